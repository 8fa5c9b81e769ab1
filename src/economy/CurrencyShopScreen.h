#pragma once
// The currency shop page of the main tabs: the catalogue's sections, each
// a header and a grid of tiles three wide, laid out from one template pool;
// the tiles (CurrencyShopItem) start purchases; the wallet counters of the
// menus (CurrencyDisplay) and of the box-opening show
// (CurrencyCountContainer).
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "src/economy/CurrencyShopDB.h"
#include "src/foundation/Pools.h"

class MainConfig;
class MainTabsHolder;

class CurrencyShopScreen : public engine::Cloneable<CurrencyShopScreen> {
 public:
  struct TemplateForGroup {
    CurrencyShopDB::Group group = CurrencyShopDB::Group::Coins;
    engine::Ref<engine::GameObject> template_;
  };
  struct GroupDesc {
    CurrencyShopDB::Group group = CurrencyShopDB::Group::Coins;
    engine::Ref<engine::GameObject> groupTransform;
    float height = 0;
  };
  struct State {
    int columns = 3;
    float y = 0;
    float totalHeight = 0;
    std::vector<GroupDesc> groupDescs;
    void AddHeight(float height) {
      y -= height;
      totalHeight += height;
    }
  };

  engine::Ref<engine::ScrollRect> scroll;
  engine::Ref<engine::GameObject> defaultTemplate;
  engine::Ref<engine::GameObject> sectionTemplate;
  std::vector<TemplateForGroup> gropTemplates;
  engine::Ref<engine::RectTransform> container;
  float topPadding = 30;
  float padding = 10;
  float groupPadding = 40;

  TemplatePool pool;
  MainConfig* config = nullptr;
  State state;

  void ShowTab(MainConfig* config);
  void Init(MainConfig* config);
  void ShowGroup(CurrencyShopDB::Group group);
  // Back to the main tabs, on the shop page, at the group's first section.
  // Nothing without main tabs in the history or a shop page in them.
  static void Show(CurrencyShopDB::Group group);
  static void Show(CurrencyType currency);
  static void Show(const SingleCurrencyPrice& price) { Show(price.currency); }
  void HideTemplates();
  engine::GameObject* GetTemplateForGroup(CurrencyShopDB::Group group) const;

  // The shop page among the main tabs' pages (their scene object's
  // descendants), or null.
  static CurrencyShopScreen* OfTabs(const MainTabsHolder& tabs);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override;

 private:
  void LayOutSection(CurrencyShopDB::Group group, const std::string& groupName,
                     const std::vector<const CurrencyShopDB::ShopItem*>& items, engine::GameObject* cellTemplate);
  engine::Vector2 laidOutSize_{};
};

// One tile of the shop.
class CurrencyShopItem : public engine::Cloneable<CurrencyShopItem> {
 public:
  engine::Ref<engine::TextLabel> nameLabel;
  engine::Ref<engine::TextLabel> priceLabel;
  engine::Ref<engine::TextLabel> getsCurrencyLabel;
  engine::Ref<engine::Image> image;

  // A copy of the item (a confirmation may outlive the catalogue).
  bool hasItem = false;
  CurrencyShopDB::ShopItem shopItem;
  MainConfig* config = nullptr;

  void Init(const CurrencyShopDB::ShopItem& item, MainConfig* config);
  void UpdateShopItemPrice(const CurrencyShopDB::ShopItem& item);
  static void SetPrice(const engine::Ref<engine::TextLabel>& label, const SingleCurrencyPrice& price);
  void OnInventory(bool success);
  void ButtonCallback_OnClick();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  // Hidden pooled tiles do not listen to the store.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
};

// The wallet counter of one currency; a tap opens the shop there.
class CurrencyDisplay : public engine::Cloneable<CurrencyDisplay> {
 public:
  CurrencyType currencyType = CurrencyType::coins;
  engine::Ref<engine::TextLabel> countLabel;

  void UpdateUI();
  void OnCurrencyChanded();
  void ButtonCallback_OnClick();

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(countLabel); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// The currency counter of the box-opening show.
class CurrencyCountContainer : public engine::Cloneable<CurrencyCountContainer> {
 public:
  struct ElementTypeSprites {
    CurrencyType currencyType = CurrencyType::coins;
    std::string sprite;
  };
  engine::Ref<engine::TextLabel> titleLabel;
  engine::Ref<engine::TextLabel> countLabel;
  engine::Ref<engine::Image> spriteImage;
  std::vector<ElementTypeSprites> elementSprites;

  std::string GetSprite(CurrencyType currency) const;
  void Init(CurrencyType currencyType);
  void SetCount(std::int64_t count);

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(titleLabel);
    map.Remap(countLabel);
    map.Remap(spriteImage);
  }
};
