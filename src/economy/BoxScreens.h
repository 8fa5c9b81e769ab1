#pragma once
// The box widgets of the home tab and the box details dialog: the slot row
// (BoxCases, one BoxCasesSlot per slot of the player), the free-box button
// and LootCaseUnlockScreen, whose single button gets the loot, starts the
// opening, speeds it up or opens at once for a price (also for a box sold
// in the shop). The rules of slots, timers and prices are the box slots'
// (LootBoxesBackend); these widgets read them, call them and hand the drawn
// loot to the opening show.
//
// A content update destroys the main configuration and its catalogues
// while these widgets wait between frames: they hold the configuration as
// a handle and find the box in its catalogue again after every wait (the
// slot views are the player's box slots, which live as long as the save).
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/routine/RoutineField.h"
#include "engine/ui/Widgets.h"
#include "src/economy/CurrencyShopDB.h"
#include "src/economy/LootBoxesBackend.h"
#include "src/economy/LootBoxesDB.h"
#include "src/foundation/Pools.h"

class MainConfig;
class NavigationManager;

class BoxCasesSlot : public engine::Cloneable<BoxCasesSlot> {
 public:
  engine::Ref<engine::GameObject> emptyContainer, fullContainer, readyToOpen, openingContainer;
  engine::Ref<engine::TextLabel> timeLabel;
  std::vector<engine::Ref<engine::GameObject>> widgetsToHide;
  std::vector<engine::Ref<engine::Image>> lootBoxImages;
  std::vector<engine::Ref<engine::TextLabel>> tourLabels;

  LootBoxSpace* space = nullptr;
  engine::Ref<MainConfig> config;
  engine::RoutineField action;
  // nullptr once the configuration is gone.
  LootBoxesDB* boxesDB() const;

  void Init(MainConfig* config, LootBoxSpace* space);
  void Reinit() { Init(config.Get(), space); }
  void UpdateTime(engine::TimeSpan timeLeft, LootBoxSpace& space);
  void Button_OnClick();
  static void CreateLootAndOpenBox(LootBoxSpace& space, LootBoxesDB& boxesDB, MainConfig& config);
  static void CreateLootAndOpenBox(const LootBoxesDB::BoxDescriptor& box, int season,
                                   LootBoxesDB::BoxDescriptor::Variation::Subtype subtype, LootBoxesDB& boxesDB,
                                   MainConfig& config);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override;

 private:
  static engine::Routine DoUpdateTime(BoxCasesSlot* self);
};

class BoxCases : public engine::Cloneable<BoxCases> {
 public:
  ComponentPool boxCasesPool;
  void Init(MainConfig* mainConfig);
  void RemapReferences(const engine::CloneMap& map) override { boxCasesPool.RemapReferences(map); }
};

class FreeBoxButton : public engine::Cloneable<FreeBoxButton> {
 public:
  std::vector<engine::Ref<engine::Image>> boxImages;
  engine::Ref<engine::GameObject> noBoxesLook, boxesAvailableLook;
  engine::Ref<engine::TextLabel> mainLabel;

  engine::Ref<MainConfig> config;
  engine::RoutineField action;

  void Init(MainConfig* config);
  void ShowBoxes(int numBoxes);
  void ButtonCallback_OnFreeBoxClick();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override;

 private:
  static engine::Routine DoChangeTime(FreeBoxButton* self);
};

class LootCaseUnlockScreen : public engine::Cloneable<LootCaseUnlockScreen> {
 public:
  enum class ActionType : int32_t { None = 0, GetLoot = 1, StartOpening = 2, SpeedUpOpening = 3, OpenNow = 4 };
  enum class ButtonType : int32_t { NormalButton = 0, OpenButton = 1 };

  struct InitArgs {
    // The box, by its type in the configuration's catalogue.
    LootBoxesDB::LootBoxType boxType = LootBoxesDB::LootBoxType::Box1;
    engine::Ref<MainConfig> config;
    LootBoxesDB::BoxDescriptor::Variation::Subtype subtype = LootBoxesDB::BoxDescriptor::Variation::Subtype::Normal;
    int season = 0;
    LootBoxSpace* space = nullptr;
    // A copy of the shop item (set for a box sold in the shop).
    bool hasShopItem = false;
    CurrencyShopDB::ShopItem shopItem;
    engine::Delegate<void()> onComplete;
    // Both nullptr once the configuration is gone.
    LootBoxesDB* boxesDB() const;
    const LootBoxesDB::BoxDescriptor* box() const;
  };

  engine::Ref<engine::Image> boxImage;
  engine::Ref<engine::TextLabel> boxNameLabel, boxSeasonLabel, totalCardCount;
  engine::Ref<engine::GameObject> atLeastRareContainer;
  engine::Ref<engine::TextLabel> atLeastRareCount;
  engine::Ref<engine::GameObject> atLeastEpicContainer;
  engine::Ref<engine::TextLabel> atLeastEpicCount;
  engine::Ref<engine::GameObject> cashContainer;
  engine::Ref<engine::TextLabel> cashLabel;
  std::vector<engine::Ref<engine::TextLabel>> buttonLabel;
  engine::Ref<engine::GameObject> timeLeftContainer;
  engine::Ref<engine::TextLabel> timeLeftLabel;
  engine::Ref<engine::GameObject> nomalButton, openButton;
  engine::Ref<engine::GameObject> loadingContainer;
  float timeBeforeLoadingAppears = 0.5f;
  float durationForLoadingFadeIn = 0.5f;

  InitArgs initArgs;
  engine::RoutineField action;
  engine::RoutineField loadingCheckAction;
  ActionType actionType = ActionType::None;

  void Show(InitArgs initArgs, NavigationManager& nav);
  void Init(InitArgs initArgs);
  void InitWithSpace(LootBoxSpace* space, LootBoxesDB& boxesDB);
  void InitWithShopItem();
  void SetPriceOnButtonLabel(const SingleCurrencyPrice& price);
  void ShowButton(ButtonType type);
  void ButtonCallback_OnOpen();
  void ButtonCallback_OnBack();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OpenForSpace();
  void OpenForShopItem();
  void CreateLootAndOpenBox();
  void CreateLootAndOpenBoxShopItem();
  void SetButtonLabels(const std::string& text);
  static engine::Routine UpdateTimer(LootCaseUnlockScreen* self, LootBoxSpace* space);
  static engine::Routine LoadingCheck(LootCaseUnlockScreen* self, InitArgs initArgs);
};
