// The headless game shell: owns the frame loop, loads the embedded
// configuration and, until a match exists, runs a small demo scene.
//
//   bocce [--assets DIR] [--frames N]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineField.h"
#include "src/content/ConfigBase.h"
#include "src/foundation/Routines.h"
#include "src/foundation/XaFormat.h"
#include "src/foundation/XaNotificationCenter.h"

namespace {

// Turns its object about y, so the demo has something to update.
class Spinner : public engine::Component {
 public:
  float degreesPerSecond = 90;
  int updates = 0;

 protected:
  void Update() override {
    ++updates;
    engine::Transform* t = GetTransform();
    t->SetLocalRotation(engine::Quaternion::Euler(0, degreesPerSecond * engine::Time::DeltaTime(), 0) *
                        t->LocalRotation());
  }
  void OnDestroy() override {
    engine::Log::Info("demo: '" + Name() + "' destroyed after " + std::to_string(updates) + " updates");
  }
};

// Runs the demo script as a routine kept in its field and stepped each frame.
class DemoDirector : public engine::Component {
 public:
  engine::RoutineField action;

 protected:
  void Start() override {
    action = Script();
    Xa::UpdateEnumerator(action);
  }
  void Update() override { Xa::UpdateEnumerator(action); }

 private:
  engine::Routine Script() {
    // The app-wide event bus: one named broadcast, seen by a subscriber.
    XaNotificationCenter* bus = XaNotificationCenter::instance();
    int heard = 0;
    const XaNotificationCenter::XaNotificationCenterDelegate onMessage =
        [&heard](const std::string& message) {
          ++heard;
          engine::Log::Info("demo: the bus delivered '" + message + "'");
        };
    bus->onMessage += onMessage;
    bus->Broadcast("DemoStarted");
    bus->onMessage -= onMessage;
    bus->Broadcast("NobodyListens");
    engine::Log::Info("demo: the subscriber heard " + std::to_string(heard) + " broadcast(s)");
    engine::Log::Info("demo: prices " + XaFormat::FormatPrice(int64_t{1234567}) + ", scores " +
                      XaFormat::FormatScore(int64_t{5000042}) + ", winnings " +
                      XaFormat::FormatWinnings(2500000, 1000000, 1000) + ", time " +
                      XaFormat::FormatTimeSpan(engine::TimeSpan(0, 1, 2, 5)));
    engine::Log::Info("demo: waiting 1 s of game time");
    co_await Xa::Wait(1);
    engine::Log::Info("demo: frame " + std::to_string(engine::Time::FrameCount()) + ", creating a ball");
    engine::GameObject* ball = engine::GameObject::Create("Ball");
    Spinner* spinner = ball->AddComponent<Spinner>();
    engine::Ref<engine::GameObject> handle(ball);

    // A delayed callback through the engine's scheduler.
    ComponentExtensions::WaitAndExecute(spinner, 0.5f, [] {
      engine::Log::Info("demo: half a second after the ball appeared (frame " +
                        std::to_string(engine::Time::FrameCount()) + ")");
    });

    co_await Xa::Wait(2);
    const engine::Vector3 e = handle->GetTransform()->LocalEulerAngles();
    engine::Log::Info("demo: the ball turned to " + std::to_string(static_cast<int>(e.y + 0.5f)) +
                      " degrees; destroying it at the end of this frame");
    engine::Destroy(handle.Get());
    co_yield engine::NextFrame{};
    engine::Log::Info(std::string("demo: the ball handle now reads ") +
                      (handle.IsDestroyed() ? "destroyed" : (handle.IsLive() ? "live" : "absent")));
    engine::Log::Info("demo: done at frame " + std::to_string(engine::Time::FrameCount()) + ", " +
                      std::to_string(engine::Time::TimeSinceStart()).substr(0, 4) + " s of game time");
    engine::Application::Quit();
  }
};

void BuildDemoScene(engine::Scene&) {
  engine::GameObject::Create("Director")->AddComponent<DemoDirector>();
}

}  // namespace

int main(int argc, char** argv) {
  int maxFrames = 400;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--assets" && i + 1 < argc) {
      engine::Resources::SetRoot(argv[++i]);
    } else if (arg == "--frames" && i + 1 < argc) {
      maxFrames = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bocce [--assets DIR] [--frames N]\n");
      return 2;
    }
  }
  engine::Log::SetSink([](engine::LogLevel level, std::string_view text) {
    const char* tag = level == engine::LogLevel::Error ? "E" : level == engine::LogLevel::Warning ? "W" : "I";
    std::printf("[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
  });

  if (ConfigBase::instance() != nullptr) {
    engine::Log::Info(std::string("bocce: loaded the embedded Config resource; debug channel ") +
                      (ConfigBase::debug() ? "on" : "off"));
  } else {
    engine::Log::Info("bocce: the embedded Config resource is missing under " +
                      engine::Resources::Root().string());
  }

  engine::SceneManager::Register("Demo", BuildDemoScene);
  engine::SceneManager::LoadScene("Demo");
  int frames = 0;
  while (frames < maxFrames && !engine::Application::QuitRequested()) {
    engine::Loop::Frame(engine::Time::FixedDeltaTime);
    ++frames;
  }
  engine::Loop::Shutdown();
  engine::Log::Info("bocce: stepped " + std::to_string(frames) + " frames" +
                    (engine::Application::QuitRequested() ? ", the demo asked to quit" : ", frame limit reached"));
  engine::Log::SetSink(nullptr);
  return 0;
}
