#pragma once
// The game's default local services: the login service, the storage host of
// the content bundles, the backend, the matchmaker and the room server it
// names, each started on 127.0.0.1 with a free port, and the game pointed at
// them. A service given an address in the options is not started: the game
// is pointed at that address instead.
//
//   auto services = shell::LocalServices::Start({.dataFolder = game->DataFolder()}, error);
//   for (const std::string& line : services->Describe()) print(line);
//   services->PointGameAtThem();   // also the save's sync, with .cloudSync = 3
//   ... play; services->Addresses().matchmaker for an online match ...
//
// Start after the resources are set (GameStartup): the backend takes the
// game's own signing keys and application name from the server settings
// asset (no backend starts when the resources have none), the login
// service the configuration's public key. The phone's store is played by
// the scripted store (no network). Stopping (the
// destructor) takes the game's overrides back.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"

namespace servers {
class LoginService;
class StorageHost;
class Matchmaker;
class RoomHost;
namespace backend {
class BackendServer;
}
}  // namespace servers

class XaInAppPurchaseScripted;

namespace shell {

// Where the game finds each service. Empty: not known (not started).
struct ServiceAddresses {
  std::string login;       // the login service's base address, "http://127.0.0.1:P/"
  std::string storage;     // the storage host's bundle folder, ".../bocce_vorla_ab/"
  std::string backend;     // the backend's base address, "http://127.0.0.1:P/"
  std::string matchmaker;  // "ws://127.0.0.1:P/"
  std::string roomServer;  // the room server the matchmaker names (its own address)
};

class LocalServices {
 public:
  struct Options {
    // The game's data folder: the local backend keeps its database in
    // "local-backend" under it, so a second run finds the same players.
    std::filesystem::path dataFolder;
    // A service with an address here is not started; the game uses the
    // address. A given matchmaker names its own room server, so then no room
    // server starts either.
    ServiceAddresses other;
    // Turns cloud save sync on against the backend (local or given): 1 the
    // per-file sync, 3 the snapshot sync (without the player's consent,
    // which nothing asks for yet); 0 keeps the configuration's mode.
    int cloudSync = 0;
    // The phone store's stand-in (Store()). A game that never shops (the
    // online run's clients) goes without it, and without the signing key
    // it makes first.
    bool scriptedStore = true;
  };

  // Starts the services; nothing (with the reason in `error`) when one
  // cannot start. Those started before it are stopped again.
  static std::unique_ptr<LocalServices> Start(const Options& options, std::string& error);
  ~LocalServices();
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  const ServiceAddresses& Addresses() const { return addresses_; }
  // One line per service: its name, its address and whether it runs here
  // ("local service login: http://127.0.0.1:40123/").
  std::vector<std::string> Describe() const;
  // Points the game's login, content loads, backend and matchmaker (the
  // configuration's match address) at the services, and the save's sync
  // when it was asked for.
  void PointGameAtThem() const;
  // Moves the time the local backend tells the game ("client/time") ahead
  // until it says at least `when` (never back), as if that much time had
  // passed: the server clock's timers (a box opening) can be waited out at
  // once. The game learns it when it next asks (after a pause). False when
  // the backend is not in this process.
  bool AdvanceServerClockTo(engine::DateTime when) const;

  // The services running in this process (nullptr for one at another address).
  servers::LoginService* Login() const { return login_.get(); }
  servers::StorageHost* Storage() const { return storage_.get(); }
  servers::backend::BackendServer* Backend() const { return backend_.get(); }
  servers::Matchmaker* Matchmaker() const { return matchmaker_.get(); }
  servers::RoomHost* RoomServer() const { return rooms_.get(); }
  // The phone store's stand-in: the scripted store, in this process, with
  // the shipped store items and its ledger in "local-store.json" under the
  // data folder. PointGameAtThem puts it behind the store bridge and makes
  // the configuration trust its key.
  XaInAppPurchaseScripted* Store() const { return store_.get(); }

 private:
  LocalServices() = default;

  ServiceAddresses addresses_;
  int cloudSync_ = 0;
  std::unique_ptr<servers::LoginService> login_;
  std::unique_ptr<servers::StorageHost> storage_;
  std::unique_ptr<servers::backend::BackendServer> backend_;
  std::unique_ptr<servers::RoomHost> rooms_;
  std::unique_ptr<servers::Matchmaker> matchmaker_;
  std::unique_ptr<XaInAppPurchaseScripted> store_;
  mutable bool storeInstalled_ = false;
  mutable bool matchAddressSet_ = false;
  mutable std::string matchAddressBefore_;
};

}  // namespace shell
