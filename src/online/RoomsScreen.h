#pragma once
// The room picker: the visible rooms of the catalogue as a horizontally
// scrolled row of cards. A card offers Play and Practice and hands the
// choice to whoever showed the picker, as a RoomSelected. Cards shrink as
// they move away from the middle of the view.
#include <cstdint>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "src/foundation/Pools.h"
#include "src/frontend/UILayer.h"
#include "src/online/MultiplayerRoomsDB.h"

class MainConfig;
class NavigationManager;

// A room chosen on the picker, with how it is to be played.
struct RoomSelected {
  enum class PlayType : int32_t { Play = 0, Practice = 1 };
  PlayType playType = PlayType::Play;
  MultiplayerRoomsDB::Room* room = nullptr;

  ArtSceneDB::ArtSceneDef* artScene() const { return room ? room->artSceneDef() : nullptr; }
};

// One room's card.
class RoomsScreenButton : public engine::Cloneable<RoomsScreenButton> {
 public:
  enum class TabType : int32_t { Prize = 0, Rules = 1 };
  struct Tab {
    TabType tabType = TabType::Prize;
    engine::Ref<engine::GameObject> notSelectedOverlay;
    engine::Ref<engine::GameObject> content;
  };

  engine::Ref<engine::Image> mainSprite;
  engine::Ref<engine::TextLabel> nameLabel;
  engine::Ref<engine::TextLabel> trophyLoseLabel;
  engine::Ref<engine::TextLabel> trophyWinLabel;
  engine::Ref<engine::TextLabel> trophyCountLabel;
  engine::Ref<engine::TextLabel> feeLabel;
  engine::Ref<engine::TextLabel> prizeLabel;
  engine::Ref<engine::TextLabel> rulesLabel;
  engine::Ref<engine::TextLabel> lockLabel;
  engine::Ref<engine::Image> trophyFill;
  engine::Ref<engine::Transform> lockContainer;
  std::vector<Tab> tabs;
  // The card's buttons; Init points them at this card (a pooled clone
  // must not call the template's card).
  engine::Ref<engine::Button> playButton;
  engine::Ref<engine::Button> practiceButton;
  engine::Ref<engine::Button> prizeTabButton;
  engine::Ref<engine::Button> rulesTabButton;

  engine::Delegate<void(const RoomSelected&)> onClick;
  MultiplayerRoomsDB::Room* room = nullptr;

  // Fills the card from the room (picture, name, trophies, fee, prize,
  // rules, lock) and shows the prize tab.
  void Init(MultiplayerRoomsDB::Room* room, engine::Delegate<void(const RoomSelected&)> onClick);
  void ShowTab(TabType tabType);
  RoomSelected CreateRoomSelected(RoomSelected::PlayType playType) const;
  bool IsRoom(const MultiplayerRoomsDB::Room* other) const { return room != nullptr && room == other; }

  void ButtonCallback_OnPlay();
  void ButtonCallback_OnPractice();
  void ButtonCallback_OnPrizeTab() { ShowTab(TabType::Prize); }
  void ButtonCallback_OnRulesTab() { ShowTab(TabType::Rules); }

  void RemapReferences(const engine::CloneMap& map) override;
};

class RoomsScreen : public UILayer {
 public:
  struct Args {
    MainConfig* config = nullptr;
    engine::Delegate<void(const RoomSelected&)> onSelected;
    NavigationManager* nav = nullptr;
    MultiplayerRoomsDB::Room* selectedRoom = nullptr;  // may be none
  };

  // Set on the scene object.
  ComponentPool buttonPool;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> mainTransform;  // its width is the view width
  float padding = 10;

  // Set at run time.
  std::vector<engine::Ref<RoomsScreenButton>> btns;
  Args showArgs;

  // Keeps the arguments, lays the cards out and pushes the screen as a
  // modal, active history entry.
  void Show(Args args);
  // The card layout for showArgs.
  void Init();
  RoomsScreenButton* GetButtonWithRoom(const MultiplayerRoomsDB::Room* room) const;
  void ButtonCallback_OnBack();

  // A card's scale at `distance` from the middle of a view `viewWidth`
  // wide: full size within a quarter of the view, half size a whole view
  // away.
  static float CardScale(float distance, float viewWidth);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  float ViewWidth() const;
};
