#pragma once
// The developer launcher: the developer footer, the developer test menu
// (a local game of two humans; the split screen of the two-client test) and
// the stage and rig chooser of the test-match sandbox with its two
// previous/next pickers. Reached only from developer scenes.
//
// The chooser remembers the last stage in a developer preference of its
// own ("DevTools.StageIndex" in the preferences store), never in the
// player's save.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "src/content/MainConfig.h"
#include "src/frontend/UILayer.h"
#include "src/profile/XaUser.h"
#include "src/records/match/XaBoccePlayer.h"

namespace engine::physics {
class LoopBinding;
class World;
}  // namespace engine::physics

class BocceGameScreen;
class FindMatchScreen;
class GameArguments;
class GameMechanicsUI;
class RoomServer;
namespace engine {
class Camera;
}

// A previous/next picker over a list of names.
class StringListSelect : public engine::Cloneable<StringListSelect> {
 public:
  struct InitArguments {
    std::vector<std::string> names;
    int32_t selectedIndex = 0;
    engine::Delegate<void()> onUpdate;
  };

  engine::Ref<engine::TextLabel> nameLabel;
  InitArguments initArguments;

  int32_t selectedIndex() const { return selectedIndex_; }
  void SetSelectedIndexValue(int32_t index) { selectedIndex_ = index; }

  void Init(InitArguments arguments);
  // Wrapped into the names (kept as it is when there are none), then shown.
  void SetSelectedIndex(int32_t newIndex);
  // "{index}-{name}", or "NO NAMES".
  void UpdateUI();
  void ButtonCallback_Previous();
  void ButtonCallback_Next();

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(nameLabel); }

 private:
  int32_t selectedIndex_ = 0;
};

// The stage and rig chooser; its Play starts the sandbox.
class MatchStartScreen : public engine::Cloneable<MatchStartScreen, UILayer> {
 public:
  // The developer preference that remembers the chosen stage.
  static constexpr const char* kStagePreference = "DevTools.StageIndex";

  engine::Ref<engine::RectTransform> loadingTransform;
  engine::Ref<StringListSelect> stageSelect;
  engine::Ref<StringListSelect> controllerSelect;
  bool newPhysics = false;
  engine::RoutineField action;
  engine::Ref<MainConfig> config;

  void Init();
  void UpdateStageVisuals();
  engine::Routine DoUpdateStageVisuals(int32_t selectedIndex);
  // Starts the sandbox on the chosen stage with the chosen rig. Without the
  // main configuration, a stage or a rig it does nothing but log.
  void BttonCallback_Play();
  void ButtonCallback_OnSelectBocce();
  // Whether Play can start a sandbox now.
  bool CanPlay();

  static int32_t RememberedStage();
  static void RememberStage(int32_t index);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
  void Update() override;
};

// The split screen of the two-client test: each half holds at most one
// clone.
class DoubleScreen : public engine::Cloneable<DoubleScreen> {
 public:
  class Holder {
   public:
    engine::Ref<engine::RectTransform> transform;
    engine::Ref<engine::Component> child;
    // Destroys the current child's object at once and forgets it.
    void ClearChild();
  };

  std::vector<engine::Ref<engine::RectTransform>> holders;

  std::vector<Holder>& allHolders();
  // Replaces the holder's child by a clone of the behaviour's object placed
  // in the holder, and returns the clone's component of the same type; none
  // for a holder that does not exist. Shows nothing.
  template <class T>
  T* CreateAndShow(T* behaviour, int index) {
    engine::GameObject* clone = CloneInto(behaviour, index);
    return clone ? clone->GetComponent<T>() : nullptr;
  }
  // The same for a screen built afresh (the way the scene builds the
  // first one) rather than cloned: the holder's old child is destroyed and
  // the component's object moves into the holder where it stands on the
  // screen. False (the object left alone) for a holder that does not exist.
  bool Place(engine::Component* built, int index);
  // The holder's rectangle on the screen, in pixels; empty for a holder
  // that does not exist.
  engine::Rect ScreenRect(int index, const engine::Camera& uiCamera);

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(holders); }

 private:
  engine::GameObject* CloneInto(engine::Component* behaviour, int index);
  std::vector<Holder> allHolders_;
  bool holdersBuilt_ = false;
};

// The developer test menu.
class MainScreen : public engine::Component {
 public:
  static constexpr const char* kTestRoom = "TestRoom";
  static constexpr const char* kGameType = "bocce_3";
  static constexpr const char* kTestLogin1 = "user1.bytes";
  static constexpr const char* kTestLogin2 = "user2.bytes";

  static constexpr float kSecondClientOffset = 3000;
  static constexpr int kMaxDrawnTrophies = 99;

  engine::Ref<MainConfig> config;
  // The test login of the online test (a login file of its own, kept
  // owner-only like the player's).
  std::unique_ptr<XaUser> testUser;
  // The matchmaker the two-client test searches on when the configuration
  // says it runs on the local host (a developer setting; empty: the
  // configured match address).
  std::string localMatchAddress;

  // One half of the two-client test: its find-match screen, then its match
  // screen, world hub and match camera, each built afresh for that half
  // the way the scene builds the first ones, and its match. The second
  // half's match has a physics world of its own, standing at its game
  // offset and stepped with the frame loop: each client simulates alone,
  // in the same coordinates as the other (the first plays in the default
  // world, as a single match does).
  struct Client {
    Client();
    ~Client();
    Client(Client&&) noexcept;
    Client& operator=(Client&&) noexcept;
    std::unique_ptr<engine::physics::World> world;
    std::unique_ptr<engine::physics::LoopBinding> binding;
    std::unique_ptr<XaUser> user;
    XaBoccePlayer::PlayerData profile;
    engine::Ref<FindMatchScreen> findMatch;
    engine::Ref<BocceGameScreen> screen;
    engine::Ref<GameMechanicsUI> hub;
    engine::Ref<engine::Camera> camera;
    std::shared_ptr<GameArguments> ga;
    std::string localId, remoteId;
    // Set once the room was joined.
    bool found = false;
    engine::Ref<RoomServer> roomServer;
    int32_t maxTurns = 3;
    // "Won", "Lost" or "Cancel" once its match has ended.
    std::string result;
  };
  Client clients[2];
  // Each press starts the two-client test afresh (the pair made before is
  // dropped).
  int twoClientRuns = 0;

  // An online match in the test room with the test login: the find-match
  // screen, then the match. The lobby's find-match screen needs a room to
  // load an arena from: the catalogue's first room lends its arena (the
  // room name stays the test room's). Without the configuration, a room or
  // the screen: logged, nothing.
  void ButtonCallback_OnOnlineMatch();
  void OnFoundOnlineMatchComplete(RoomServer* roomServer, FindMatchScreen* screen);
  // Two online clients side by side, each with its own test login, in a
  // test room named after the catalogue's first room; they find each other
  // through the matchmaker and play each other in the two halves of the
  // split screen. Without the configuration, a room, the split screen or
  // the navigation: logged, nothing.
  void ButtonCallback_OnFindMatch();
  engine::Routine DoFindMatch();
  // Once per client when its room is joined; its match starts in the test's
  // routine (see the .cpp).
  void OnFoundMatchComplete(RoomServer* roomServer, FindMatchScreen* screen);
  // A local game of two human players on the catalogue's selected arena.
  // Without the configuration or a valid selected arena: logged, nothing.
  void ButtonCallback_OnPlayGame();

  // Clones a component's object under the same parent and returns the
  // clone's component of the same type.
  template <class T>
  static T* Clone(T* objectToClone) {
    if (!objectToClone) return nullptr;
    engine::GameObject* go = objectToClone->GetGameObject();
    engine::GameObject* copy = engine::Instantiate(*go, go->GetTransform()->Parent());
    return copy ? copy->GetComponent<T>() : nullptr;
  }

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void DropClients();
  void StartClientMatch(int index);
};

// The developer footer: the ball collection or the developer test menu.
class FooterPanel : public engine::Component {
 public:
  void ButtonCallback_Shop();
  void ButtonCallback_Main();
};
