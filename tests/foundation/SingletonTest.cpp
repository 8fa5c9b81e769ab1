/*
 * Takes small types, built on the different singleton bases, through creation, reuse, failure,
 * destruction and quit, counting constructions, Init calls and data updates to see what happened.
 * Accessors store what they find or make, so a repeated read gives the same pointer and does no
 * further work. The bases differ in where an instance comes from: plain construction, a component
 * found in or added to the scene, or a JSON asset. Stored instances and quit flags are static
 * state, so each test starts and ends with a loop reset.
 */
#include "src/foundation/Singleton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Scene.h"
#include "tests/doubles/TempFolder.h"

namespace singleton_test {

struct Counters {
  int constructed = 0;
  int inits = 0;
  int updates = 0;
};
// Shared by the types below and cleared in SetUp, so a test's numbers hold just what its own types
// did.
inline Counters gCount;

class PlainService : public Singleton<PlainService> {
 public:
  PlainService() { ++gCount.constructed; }
  void Init() { ++gCount.inits; }  // never called by Singleton
};

class InitService : public SingletonInit<InitService> {
 public:
  InitService() { ++gCount.constructed; }
  InitService* seenInInit = nullptr;
  void Init() override {
    ++gCount.inits;
    // Asking for the instance from inside Init gives this object only if it was stored before Init
    // ran.
    seenInInit = InitService::instance();
  }
};

// Makes the Init methods that check it throw. They raise the count first, so failed attempts are
// counted too.
inline bool gFailInit = false;
class FailingInit : public SingletonInit<FailingInit> {
 public:
  void Init() override {
    ++gCount.inits;
    if (gFailInit) throw std::runtime_error("init failed");
  }
};

class Service : public BehaviourSingleton<Service> {};

// Records what is visible while Init runs, so tests can check the order of storing, Init and
// naming.
class InitComponent : public BehaviourSingletonInit<InitComponent> {
 public:
  InitComponent* seenInInit = nullptr;
  std::string nameAtInit;
  void Init() override {
    ++gCount.inits;
    nameAtInit = GetGameObject()->Name();
    seenInInit = InitComponent::Instance();  // re-entrant lock
    if (gFailInit) throw std::runtime_error("component init failed");
  }
};

// A clock type and its holder: the holder's accessor serves the clock.
class Clock : public engine::Component {};
class ClockHolder : public BehaviourSingleton<Clock> {};

class Settings : public SettingsAssetSingleton<Settings> {
 public:
  int value = 0;
  // at() throws when the key is absent, so a Settings file needs a "value" entry.
  void FromJson(const nlohmann::json& j) override { value = j.at("value").get<int>(); }
  void UpdateData() override { ++gCount.updates; }
};

class MissingSettings : public SettingsAssetSingleton<MissingSettings> {};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Loop::Reset();
    // Cleared after the reset, so nothing the reset runs can show up in the counts.
    gCount = {};
    gFailInit = false;
  }
  void TearDown() override { engine::Loop::Reset(); }
};

TEST_F(SingletonTest, PlainSingletonConstructsOnceWithoutInit) {
  PlainService* a = PlainService::Instance();
  EXPECT_EQ(PlainService::instance(), a);
  EXPECT_EQ(gCount.constructed, 1);
  EXPECT_EQ(gCount.inits, 0);
}

TEST_F(SingletonTest, SingletonInitSeesItselfInInitAndRunsInitOnce) {
  InitService* s = InitService::instance();
  EXPECT_EQ(InitService::Instance(), s);
  EXPECT_EQ(s->seenInInit, s);
  EXPECT_EQ(gCount.constructed, 1);
  EXPECT_EQ(gCount.inits, 1);
}

TEST_F(SingletonTest, AFailingInitLeavesNothingStored) {
  gFailInit = true;
  EXPECT_THROW(FailingInit::instance(), std::runtime_error);
  gFailInit = false;
  FailingInit* s = FailingInit::instance();  // made again, Init again
  ASSERT_NE(s, nullptr);
  // One Init from the failed attempt and one from the second object.
  EXPECT_EQ(gCount.inits, 2);
}

TEST_F(SingletonTest, CreatesAKeptObjectNamedAfterTheType) {
  engine::LogCapture log;
  Service* s = Service::Instance();
  ASSERT_NE(s, nullptr);
  // The namespace separator becomes a dot; settings assets are looked up by the same form of name.
  EXPECT_EQ(s->GetGameObject()->Name(), "singleton_test.Service");
  EXPECT_TRUE(s->GetGameObject()->IsKeptAcrossSceneLoads());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                           "[Singleton] An instance of singleton_test.Service is needed in the scene, so "
                           "'singleton_test.Service (engine.GameObject)' was created with KeepAcrossSceneLoads."));
  log.Clear();
  EXPECT_EQ(Service::instance(), s);
  EXPECT_TRUE(log.Entries().empty());  // later reads log nothing
  // It survives a scene load.
  engine::SceneManager::Register("Other", [](engine::Scene&) {});
  engine::SceneManager::LoadScene("Other");
  EXPECT_EQ(Service::Instance(), s);
}

TEST_F(SingletonTest, FindsAPlacedComponentWithoutInit) {
  engine::GameObject* placed = engine::GameObject::Create("placed");
  auto* c = placed->AddComponent<InitComponent>();
  engine::LogCapture log;
  EXPECT_EQ(InitComponent::Instance(), c);
  // Init belongs to creation: a component that was already placed is adopted without it, and is
  // not marked to survive scene loads.
  EXPECT_EQ(gCount.inits, 0);
  EXPECT_FALSE(placed->IsKeptAcrossSceneLoads());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[Singleton] Using instance already created: placed"));
  log.Clear();
  EXPECT_EQ(InitComponent::Instance(), c);
  EXPECT_TRUE(log.Entries().empty());

  // The found one goes with its scene; the next read creates a kept one.
  engine::SceneManager::Register("Next", [](engine::Scene&) {});
  engine::SceneManager::LoadScene("Next");
  InitComponent* created = InitComponent::Instance();
  ASSERT_NE(created, nullptr);
  EXPECT_NE(created, c);
  EXPECT_EQ(gCount.inits, 1);
  EXPECT_EQ(created->nameAtInit, "GameObject");  // Init runs before the naming
  EXPECT_EQ(created->seenInInit, created);
  EXPECT_EQ(created->GetGameObject()->Name(), "singleton_test.InitComponent");
  EXPECT_TRUE(created->GetGameObject()->IsKeptAcrossSceneLoads());
}

TEST_F(SingletonTest, TwoPlacedComponentsLogTheErrorOnce) {
  auto* first = engine::GameObject::Create("one")->AddComponent<Service>();
  engine::GameObject::Create("two")->AddComponent<Service>();
  engine::LogCapture log;
  // The first placed component is stored along with the error report, so the second read finds it
  // stored and logs nothing more. Neither component is removed.
  EXPECT_EQ(Service::Instance(), first);
  EXPECT_EQ(Service::Instance(), first);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                           "Reopenning the scene might fix it."));
  EXPECT_EQ(engine::FindObjectsOfType<Service>().size(), 2u);
}

TEST_F(SingletonTest, DestroyingTheServiceOutsideQuitLetsTheNextReadCreateOne) {
  Service* s = Service::Instance();
  engine::GameObject::Create("stray")->AddComponent<Service>();  // a second one, destroyed below
  // Destroying a component that is not the stored one must leave the accessor usable; the stored
  // one goes right after it.
  engine::DestroyImmediate(engine::FindGameObject("stray"));
  engine::DestroyImmediate(s->GetGameObject());
  EXPECT_FALSE(Service::IsApplicationQuitting());
  Service* again = Service::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->IsAlive());
}

TEST_F(SingletonTest, APlacedServiceGoingWithItsSceneIsReplacedByAKeptOne) {
  Service* placed = engine::GameObject::Create("placed")->AddComponent<Service>();
  EXPECT_EQ(Service::Instance(), placed);
  engine::SceneManager::Register("Menu", [](engine::Scene&) {});
  engine::SceneManager::LoadScene("Menu");  // unloads the placed one
  engine::LogCapture log;
  Service* created = Service::Instance();
  ASSERT_NE(created, nullptr);
  EXPECT_NE(created, placed);
  EXPECT_TRUE(created->GetGameObject()->IsKeptAcrossSceneLoads());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
  EXPECT_FALSE(Service::IsApplicationQuitting());
}

TEST_F(SingletonTest, AfterQuitTheAccessorRefusesWithAWarning) {
  Service::Instance();
  // The service exists when shutdown begins. From then on reads give null instead of creating an
  // object during teardown, and each refused read warns, hence two warnings.
  engine::Loop::Shutdown();
  engine::LogCapture log;
  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "[Singleton] Instance 'singleton_test.Service' already destroyed on application quit. "
                           "Won't create again - returning null."));
}

TEST_F(SingletonTest, InTheAuthoringToolQuitDoesNotBlockTheAccessor) {
  // With the editor flag set, the same sequence leaves the quit flag off.
  engine::Application::SetEditor(true);
  Service::Instance();
  engine::Loop::Shutdown();
  EXPECT_FALSE(Service::IsApplicationQuitting());
}

TEST_F(SingletonTest, InitVariantGivesNothingWhileNotPlaying) {
  engine::Application::SetPlaying(false);
  engine::LogCapture log;
  // While not playing, the read neither logs nor creates. The refusal is not remembered, so the
  // read after SetPlaying(true) works.
  EXPECT_EQ(InitComponent::Instance(), nullptr);
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(engine::FindObjectOfType<InitComponent>(), nullptr);
  engine::Application::SetPlaying(true);
  EXPECT_NE(InitComponent::Instance(), nullptr);
}

TEST_F(SingletonTest, AFailingComponentInitIsUndoneAndReachesTheCaller) {
  gFailInit = true;
  // The new component is destroyed before the exception reaches the caller; otherwise the next
  // read would find it in the scene and adopt it without Init. The retry starts afresh, which
  // makes two Init calls.
  EXPECT_THROW(InitComponent::Instance(), std::runtime_error);
  EXPECT_EQ(engine::FindObjectOfType<InitComponent>(), nullptr);  // half-made one destroyed
  gFailInit = false;
  InitComponent* c = InitComponent::Instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(gCount.inits, 2);
}

TEST_F(SingletonTest, HolderAccessorServesTheClockType) {
  Clock* clock = ClockHolder::Instance();
  ASSERT_NE(clock, nullptr);
  // The name comes from the type that is served, not from the holder.
  EXPECT_EQ(clock->GetGameObject()->Name(), "singleton_test.Clock");
  EXPECT_EQ(ClockHolder::Instance(), clock);
}

class SettingsSingletonTest : public SingletonTest {
 protected:
  void SetUp() override {
    // The base resets the engine first; the resource root is set afterwards, so the reset cannot
    // undo it.
    SingletonTest::SetUp();
    dir_ = folder_.Path();
    engine::Resources::SetRoot(dir_);
  }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    std::ofstream(dir_ / (name + ".json")) << text;
  }
  // Unique per test even when two runs of this binary go at once.
  doubles::TempFolder folder_;
  std::filesystem::path dir_;
};

TEST_F(SettingsSingletonTest, LoadsOnceByFullTypeNameAndUpdatesOnce) {
  Write("singleton_test.Settings", R"({"value": 42})");
  Settings* s = Settings::instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->value, 42);
  EXPECT_EQ(Settings::instance(), s);
  EXPECT_EQ(gCount.updates, 1);
  // Destroyed: counts as absent from then on and is not loaded again.
  engine::DestroyImmediate(s);
  // Unlike a component singleton, a destroyed settings asset is not replaced, even though its file
  // is still there.
  EXPECT_EQ(Settings::instance(), nullptr);
  EXPECT_EQ(gCount.updates, 1);
}

TEST_F(SettingsSingletonTest, AnotherAssetOfTheTypeGoingAwayDoesNotBlockTheLoad) {
  // A copy of the type loaded from elsewhere (as an unloaded content bundle
  // holds) is destroyed before the service is first read.
  Write("singleton_test.Settings", R"({"value": 7})");
  Write("bundle_copy", R"({"value": 1})");
  Settings* copy = engine::Resources::Load<Settings>("bundle_copy");
  ASSERT_NE(copy, nullptr);
  // Destroyed outside quit, so the accessor stays open and loads the file named after the type,
  // with 7, not the copy's 1.
  engine::DestroyImmediate(copy);
  Settings* s = Settings::instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->value, 7);
}

TEST_F(SettingsSingletonTest, AnAssetGoingAwayWhileQuittingRefusesTheLoad) {
  Write("singleton_test.Settings", R"({"value": 7})");
  Write("bundle_copy", R"({"value": 1})");
  Settings* copy = engine::Resources::Load<Settings>("bundle_copy");
  ASSERT_NE(copy, nullptr);
  // What counts is the flag at the moment of destruction: an asset of the type destroyed while it
  // is set closes the accessor, and clearing the flag afterwards does not open it again.
  engine::Application::SetQuitting(true);
  engine::DestroyImmediate(copy);
  engine::Application::SetQuitting(false);
  EXPECT_EQ(Settings::instance(), nullptr);
}

TEST_F(SettingsSingletonTest, AMissingAssetIsLookedUpOnlyOnce) {
  EXPECT_EQ(MissingSettings::instance(), nullptr);
  Write("singleton_test.MissingSettings", "{}");  // appears later: not looked at again
  EXPECT_EQ(MissingSettings::instance(), nullptr);
  // Forgets the failed lookup too, so the next read searches again and finds the file.
  ResetAllSingletons();
  EXPECT_NE(MissingSettings::instance(), nullptr);
}

}  // namespace singleton_test
