#pragma once
// The registry of the front end's scene objects and the history of layers.
//
// Every screen change goes through the manager: a screen is pushed as the
// new top entry and closed by popping. The registry (`objectsList`) is scene
// data; its order decides every lookup (first match wins). The history's
// last entry is the current screen.
//
// Start-up (the first frame the component runs): every registered object is
// told "OnNavigationStart" (components implementing INavigationStart), the
// registered screens that have a parent are hidden, and the start layer
// (`layerToLoadAtStart`) becomes the bottom history entry: active when the
// player has accepted the terms of service, else inactive under the consent
// dialog, whose OK saves the acceptance and activates it and whose Cancel
// quits. Then the server clock is created, so the server time is fetched
// from the start.
//
// Each frame the back key (escape) goes to the current screen's UILayer;
// every change of application focus goes to the loader overlay.
//
// Main thread only.
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

// Receivers of the start-up notice "OnNavigationStart".
class INavigationStart {
 public:
  virtual ~INavigationStart() = default;
  virtual void OnNavigationStart() = 0;
};

// Screens that want to know when their history entry is activated again.
class INavigationScreen {
 public:
  virtual ~INavigationScreen() = default;
  virtual void OnGotFocus() = 0;
};

class MainConfig;

class NavigationManager : public engine::Component {
 public:
  struct ObjectDefinition {
    engine::Ref<engine::GameObject> sceneObject;
    bool isScreen = true;
  };

  struct HistoryObject {
    engine::Ref<engine::GameObject> sceneObject;
    bool isModal = false;
    // Activates or deactivates the object; activating tells its
    // INavigationScreen that it got the focus.
    void SetActive(bool active) const;
    void Show() const { SetActive(true); }
    void Hide() const { SetActive(false); }
  };

  std::string layerToLoadAtStart = "MainTabsHolder";
  std::vector<ObjectDefinition> objectsList;
  std::vector<HistoryObject> history;

  // The manager of the loaded scenes: found the first time it is asked for
  // while absent or destroyed, then kept.
  static NavigationManager* instance();

  // Adds an object to the registry (scene factories and tests).
  void Register(engine::GameObject* sceneObject, bool isScreen = true);

  void Push(engine::GameObject* screen, bool isModal, bool activate);
  void Push(engine::Component* behaviour, bool isModal);
  template <class T>
  void PushScreen(bool isModal);
  void Pop(bool activateNextScreen);
  void PopMultiple(int screensToPopCount, bool activateNextScreen);
  template <class T>
  void PopToScreen(bool activateNextScreen);

  // Runs the current screen's disable and enable notices again.
  void ReloadCurrentScreen();
  // Hands the back key to the current screen's UILayer, if it has one.
  void TryToGoBack();

  const HistoryObject* CurrentScreen() const { return history.empty() ? nullptr : &history.back(); }
  bool IsCurrentScreen(const engine::Component* beh) const;
  template <class T>
  bool IsCurrentScreen() const;
  template <class T>
  bool HasInHistory() const;
  // Index of the oldest history entry whose object has a T, or -1.
  template <class T>
  int GetHistoryIndex() const;

  // The oldest history entry whose object has a T, or null; and its T.
  template <class T>
  const HistoryObject* GetHistoryObject() const;
  template <class T>
  T* GetHistoryObjectBeh() const;

  template <class T>
  T* GetObject() const;
  const ObjectDefinition* GetObjectByName(const std::string& name) const;
  template <class T>
  T* GetObject(const std::string& name) const;
  engine::Camera* GetCamera() const;

  // The main configuration the loader overlay published last; null before.
  MainConfig* mainConfig() const;
  void SetMainConfig(MainConfig* config);

  // Runs the start-up now (also run by the first frame). Once only.
  void StartNavigation();
  bool IsNavigationStarted() const { return started_; }

 protected:
  void Start() override { StartNavigation(); }
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  template <class T>
  static T* FirstLive(const engine::Ref<engine::GameObject>& go) {
    engine::GameObject* g = go.Get();
    if (!g) return nullptr;
    for (T* c : g->GetComponents<T>())
      if (c->IsAlive()) return c;
    return nullptr;
  }

  void LoadStartLayer();

  bool started_ = false;
  engine::Ref<MainConfig> mainConfig_;
};

template <class T>
T* NavigationManager::GetObject() const {
  for (const ObjectDefinition& def : objectsList)
    if (T* t = FirstLive<T>(def.sceneObject)) return t;
  return nullptr;
}

template <class T>
T* NavigationManager::GetObject(const std::string& name) const {
  const ObjectDefinition* def = GetObjectByName(name);
  return def ? FirstLive<T>(def->sceneObject) : nullptr;
}

template <class T>
void NavigationManager::PushScreen(bool isModal) {
  if (T* t = GetObject<T>()) Push(t->GetGameObject(), isModal, true);
}

template <class T>
int NavigationManager::GetHistoryIndex() const {
  for (size_t i = 0; i < history.size(); ++i)
    if (FirstLive<T>(history[i].sceneObject)) return static_cast<int>(i);
  return -1;
}

template <class T>
const NavigationManager::HistoryObject* NavigationManager::GetHistoryObject() const {
  const int index = GetHistoryIndex<T>();
  return index < 0 ? nullptr : &history[static_cast<size_t>(index)];
}

template <class T>
T* NavigationManager::GetHistoryObjectBeh() const {
  const HistoryObject* entry = GetHistoryObject<T>();
  return entry ? FirstLive<T>(entry->sceneObject) : nullptr;
}

template <class T>
bool NavigationManager::HasInHistory() const {
  return GetHistoryIndex<T>() >= 0;
}

template <class T>
bool NavigationManager::IsCurrentScreen() const {
  return !history.empty() && FirstLive<T>(history.back().sceneObject) != nullptr;
}

template <class T>
void NavigationManager::PopToScreen(bool activateNextScreen) {
  const int index = GetHistoryIndex<T>();
  if (index < 0) {
    engine::Log::Error("Can't pop to screen " + engine::ShortTypeName(typeid(T)));
    return;
  }
  PopMultiple(static_cast<int>(history.size()) - 1 - index, activateNextScreen);
}
