/*
 * Paces the shell's frames against the clock, and builds and takes down one play session. Start
 * fills the session member by member and hands it over only when complete; a failed step returns
 * null, and the destructor of the half-built session then undoes what exists. The loop, the random
 * stream and the default physics world are reached through static calls, so two sessions alive
 * together would disturb each other.
 */
#include "app/ShellSession.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/net/Http.h"
#include "engine/physics/LoopBinding.h"
#include "engine/physics/Conversion.h"
#include "engine/physics/World.h"
#include "src/physics/PhysicsSystems.h"
#include "src/profile/XaPlayerSettings.h"

namespace shell {

void AwaitNetwork(bool briefly) {
  using Clock = std::chrono::steady_clock;
  // Kept across calls, so the caller's own work counts towards the frame: after 10 ms of it, about
  // 6.7 ms are left to wait.
  static Clock::time_point previous = Clock::now();
  engine::HttpClient& http = engine::HttpClient::Shared();
  const auto due = previous + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(kShellFrame));
  bool waited = false;
  // A transfer's activity ends a wait early: the frame still lasts its time.
  for (auto now = Clock::now(); http.ActiveCount() > 0 && now < due; now = Clock::now()) {
    // Rounded up: 0.4 ms left would otherwise become a wait of 0 ms, and the loop would spin until
    // `due`.
    http.Wait(std::chrono::ceil<std::chrono::milliseconds>(due - now));
    waited = true;
  }
  if (!waited && briefly) http.Wait(std::chrono::milliseconds(1));
  previous = Clock::now();
}

std::unique_ptr<ShellSession> ShellSession::Start(const Options& options, const LineSink& say, std::string& error) {
  engine::Loop::Reset();
  engine::Random::InitState(options.seed);
  std::unique_ptr<ShellSession> session(new ShellSession());
  session->game_ = GameStartup::Start(options.dataFolder, options.assets, error);
  if (!session->game_) return nullptr;
  if (options.killAfterSaves > 0)
    if (XaPlayerSettings* settings = session->game_->Settings()) {
      // Counted by the settings' change event, raised once per write.
      auto saves = std::make_shared<int>(0);
      settings->onChange += [saves, last = options.killAfterSaves] {
        // SIGKILL cannot be caught, so no destructor or buffered write runs after this save.
        if (++*saves >= last) ::kill(::getpid(), SIGKILL);
      };
    }
  if (options.localServices) {
    LocalServices::Options services;
    services.dataFolder = session->game_->DataFolder();
    services.other = options.otherServices;
    services.cloudSync = options.cloudSync;
    services.scriptedStore = options.scriptedStore;
    const auto began = std::chrono::steady_clock::now();
    session->services_ = LocalServices::Start(services, error);
    session->servicesTook_ = std::chrono::steady_clock::now() - began;
    if (!session->services_) return nullptr;
    if (options.announceServices && say)
      for (const std::string& line : session->services_->Describe()) say(line);
    session->services_->PointGameAtThem();
  }
  session->world_ = std::make_unique<engine::physics::World>(GamePhysicsWorldSettings());
  AddGamePhysicsSystems(*session->world_);
  engine::physics::SetDefaultWorld(session->world_.get());
  session->binding_ = std::make_unique<engine::physics::LoopBinding>(*session->world_);
  return session;
}

ShellSession::~ShellSession() {
  engine::Loop::Reset();
  binding_.reset();
  // Cleared before the world it points to is destroyed; a session that failed before making a
  // world leaves the default alone.
  if (world_) engine::physics::SetDefaultWorld(nullptr);
  world_.reset();
  services_.reset();
  game_.reset();
}

}  // namespace shell
