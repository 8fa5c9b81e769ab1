#pragma once
// Process-wide services that come into being on first use.
//
//   class XaAB : public SingletonInit<XaAB> { void Init() override; };
//   XaAB::instance()->...
//
// Five bases, one per kind of service object:
//   Singleton<T>               a plain object, constructed on first read;
//   SingletonInit<T>           the same, then Init() once;
//   BehaviourSingleton<T>      a scene component found among the loaded
//                              scenes or created on its own kept object;
//   BehaviourSingletonInit<T>  the same, calling Init() on a component it
//                              created itself;
//   SettingsAssetSingleton<T>  a settings asset loaded once from the
//                              resource named by T's full type name.
// A type's full name comes from its C++ namespaces
// ("XarvelGames::BundleLoader::BundleLoader" is named
// "XarvelGames.BundleLoader.BundleLoader"); specialise
// engine::TypeNameOverride<T> where it must differ.
//
// Every instantiation keeps its own statics. engine::Loop::Reset() resets all
// of them (tests), as does ResetAllSingletons().
//
// Two rules for the end of a service:
//  - destroying a BehaviourSingleton component marks the service as shut
//    down only while the application is quitting; otherwise the stored
//    instance is simply dropped and the next read finds or creates one;
//  - an Init() that throws leaves nothing stored: the half-made instance is
//    destroyed and the error reaches the caller.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeName.h"

// Registers a reset function run by ResetAllSingletons() and by
// engine::Loop::Reset().
void RegisterSingletonReset(std::function<void()> reset);
void ResetAllSingletons();

// Init hooks of the three kinds of service object; empty in the bases.
class InitClass {
 public:
  virtual ~InitClass() = default;
  virtual void Init() {}
};

class ComponentInit : public engine::Component {
 public:
  virtual void Init() {}
};

class SettingsAssetInit : public engine::SettingsAsset {
 public:
  virtual void Init() {}
};

namespace singleton_detail {
template <class Owner>
void RegisterOnce() {
  static const bool registered = (RegisterSingletonReset([] { Owner::ResetSingleton(); }), true);
  (void)registered;
}
}  // namespace singleton_detail

template <class T>
class Singleton {
 public:
  static T* Instance() {
    if (!_instance) {
      singleton_detail::RegisterOnce<Singleton>();
      _instance = new T();
    }
    return _instance;
  }
  static T* instance() { return Instance(); }

  // Drops the instance (tests).
  static void ResetSingleton() {
    delete _instance;
    _instance = nullptr;
  }

 private:
  // Held for the whole process; never released at exit.
  static inline T* _instance = nullptr;
};

template <class T>
class SingletonInit : public InitClass {
 public:
  static T* instance() {
    if (!_instance) {
      singleton_detail::RegisterOnce<SingletonInit>();
      // Stored before Init, so an Init that reads the accessor gets this one.
      _instance = new T();
      try {
        static_cast<InitClass*>(_instance)->Init();
      } catch (...) {
        delete _instance;
        _instance = nullptr;
        throw;
      }
    }
    return _instance;
  }
  static T* Instance() { return instance(); }

  static void ResetSingleton() {
    delete _instance;
    _instance = nullptr;
  }

 private:
  static inline T* _instance = nullptr;
};

// Shared by the two component bases: find among the loaded scenes, or
// create on a new kept object named after T.
namespace singleton_detail {

inline constexpr const char* kMoreThanOne =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the scene "
    "might fix it.";

// Returns true when it created the component (stored in `stored`).
template <class T, class AfterAdd>
bool FindOrCreate(engine::Ref<T>& stored, bool logCreation, AfterAdd&& afterAdd) {
  stored = engine::FindObjectOfType<T>();
  if (engine::FindObjectsOfType<T>().size() > 1) {
    engine::Log::Error(kMoreThanOne);
    return false;
  }
  if (stored) {
    engine::Log::Info("[Singleton] Using instance already created: " + stored->GetGameObject()->Name());
    return false;
  }
  engine::GameObject* singleton = engine::GameObject::Create();
  T* component = singleton->template AddComponent<T>();
  stored = component;
  try {
    afterAdd(component);
  } catch (...) {
    stored.Reset();
    engine::DestroyImmediate(singleton);
    throw;
  }
  singleton->SetName(engine::FullTypeName<T>());
  engine::KeepAcrossSceneLoads(singleton);
  if (logCreation)
    engine::Log::Info("[Singleton] An instance of " + engine::FullTypeName<T>() + " is needed in the scene, so '" +
                      singleton->ToString() + "' was created with KeepAcrossSceneLoads.");
  return true;
}

}  // namespace singleton_detail

template <class T>
class BehaviourSingleton : public engine::Component {
 public:
  // T, or nullptr once the application is shutting down.
  static T* Instance() {
    singleton_detail::RegisterOnce<BehaviourSingleton>();
    if (applicationIsQuitting) {
      engine::Log::Warning("[Singleton] Instance '" + engine::FullTypeName<T>() +
                           "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(_lock);
    if (!_instance.IsLive()) singleton_detail::FindOrCreate(_instance, true, [](T*) {});
    return _instance.Get();
  }
  static T* instance() { return Instance(); }

  static bool IsApplicationQuitting() { return applicationIsQuitting; }
  static void ResetSingleton() {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    _instance.Reset();
    applicationIsQuitting = false;
  }

 protected:
  // Derived classes that override OnDestroy call this one too.
  void OnDestroy() override {
    if (engine::Application::IsEditor())
      applicationIsQuitting = false;
    else if (engine::Application::IsQuitting())
      applicationIsQuitting = true;
    if (_instance.RawPointer() == static_cast<engine::Component*>(this)) _instance.Reset();
  }

 private:
  static inline engine::Ref<T> _instance;
  static inline std::recursive_mutex _lock;
  static inline bool applicationIsQuitting = false;
};

template <class T>
class BehaviourSingletonInit : public ComponentInit {
 public:
  // T, or nullptr while the application is not playing.
  static T* Instance() {
    if (!engine::Application::IsPlaying()) return nullptr;
    singleton_detail::RegisterOnce<BehaviourSingletonInit>();
    std::lock_guard<std::recursive_mutex> lock(_lock);
    if (!_instance.IsLive())
      singleton_detail::FindOrCreate(_instance, false, [](T* created) { static_cast<ComponentInit*>(created)->Init(); });
    return _instance.Get();
  }
  static T* instance() { return Instance(); }

  static void ResetSingleton() {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    _instance.Reset();
  }

 protected:
  void OnDestroy() override {
    if (_instance.RawPointer() == static_cast<engine::Component*>(this)) _instance.Reset();
  }

 private:
  static inline engine::Ref<T> _instance;
  static inline std::recursive_mutex _lock;
};

template <class T>
class SettingsAssetSingleton : public engine::SettingsAsset {
 public:
  // Loaded once, from the resource named by T's full type name; nullptr when
  // missing (looked up only once) or destroyed since.
  static T* instance() {
    singleton_detail::RegisterOnce<SettingsAssetSingleton>();
    if (!didTryToLoadSingleton_ && !instance_.IsLive()) {
      if (applicationIsQuitting) return nullptr;
      didTryToLoadSingleton_ = true;
      instance_ = engine::Resources::Load<T>(engine::FullTypeName<T>());
      if (T* loaded = instance_.Get()) static_cast<SettingsAssetSingleton*>(loaded)->UpdateData();
    }
    return instance_.Get();
  }

  // Run once after a successful load.
  virtual void UpdateData() {}

  static void ResetSingleton() {
    instance_.Reset();
    didTryToLoadSingleton_ = false;
    applicationIsQuitting = false;
  }

 protected:
  // Another asset of the same type going away (an unloaded content bundle
  // holds its own copies) must not block the first load for good: only the
  // stored asset, or any asset while the application quits, sets the flag.
  void OnDestroy() override {
    if (engine::Application::IsQuitting() ||
        static_cast<const engine::Object*>(instance_.RawPointer()) == static_cast<const engine::Object*>(this))
      applicationIsQuitting = true;
  }

  static inline bool didTryToLoadSingleton_ = false;
  static inline engine::Ref<T> instance_;

 private:
  static inline bool applicationIsQuitting = false;
};
