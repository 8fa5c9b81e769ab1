/*
 * Shows the visible rooms as a horizontal strip of cards and reports the player's choice. Show
 * stores its arguments, Init rebuilds the strip from the button pool, and each card fills itself
 * from its room and sends a RoomSelected to the caller's delegate when pressed. While the screen
 * is up, LateUpdate shrinks cards by their distance from the middle.
 */
#include "src/online/RoomsScreen.h"

#include <cmath>
#include <utility>

#include "engine/core/Math.h"
#include "src/content/MainConfig.h"
#include "src/foundation/Xa.h"
#include "src/foundation/XaUI.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/NavigationManager.h"

// ---------------------------------------------------------------- card

void RoomsScreenButton::Init(MultiplayerRoomsDB::Room* room_, engine::Delegate<void(const RoomSelected&)> onClick_) {
  room = room_;
  onClick = std::move(onClick_);
  const std::pair<engine::Ref<engine::Button>*, void (RoomsScreenButton::*)()> buttons[] = {
      {&playButton, &RoomsScreenButton::ButtonCallback_OnPlay},
      {&practiceButton, &RoomsScreenButton::ButtonCallback_OnPractice},
      {&prizeTabButton, &RoomsScreenButton::ButtonCallback_OnPrizeTab},
      {&rulesTabButton, &RoomsScreenButton::ButtonCallback_OnRulesTab}};
  for (const auto& [button, callback] : buttons)
    if (engine::Button* b = button->Get()) {
      // Cards are pooled and filled again on each Show; without the clear, one press would fire
      // once for every earlier Init.
      b->onClick.Clear();
      b->onClick.Add(engine::Delegate<void()>(this, callback));
    }
  if (!room) return;
  Xa::SetSprite(mainSprite, room->displaySprite());
  Xa::ChangeText(nameLabel, room->displayName);
  Xa::ChangeText(trophyLoseLabel, room->losesTrophy);
  Xa::ChangeText(trophyWinLabel, room->winTrophy);
  Xa::ChangeText(feeLabel, "Fee: " + std::to_string(room->fee.cost) + room->fee.CurrencyRichTextString());
  Xa::ChangeText(prizeLabel, std::to_string(room->prize.cost) + room->prize.CurrencyRichTextString());
  const int32_t won = room->wonTrophyCount();
  // With maxTrophy 120 and 30 won, the bar is a quarter full.
  Xa::SetFill(trophyFill, engine::Mathf::InverseLerp(0.0f, static_cast<float>(room->maxTrophy), static_cast<float>(won)));
  Xa::ChangeText(trophyCountLabel, std::to_string(won) + "/" + std::to_string(room->maxTrophy));
  Xa::ChangeText(rulesLabel, room->rulesText);
  ShowTab(TabType::Prize);

  const LockCondition::LockOpenArgs args = LockCondition::LockOpenArgs::Create(&room->displayName);
  Xa::SetActive(lockContainer, !room->lockCondition.IsOpen(args));
  Xa::ChangeText(lockLabel, room->lockCondition.UnlockMessage(args));
  if (engine::Transform* lock = lockContainer.Get()) lock->SetLocalPosition(engine::Vector3::Zero());
}

// Also moves each tab's content to its parent's origin, so the template may keep the contents
// apart.
void RoomsScreenButton::ShowTab(TabType tabType) {
  for (const Tab& tab : tabs) {
    Xa::SetActive(tab.notSelectedOverlay, tab.tabType != tabType);
    Xa::SetActive(tab.content, tab.tabType == tabType);
    if (engine::GameObject* content = tab.content.Get()) content->GetTransform()->SetLocalPosition(engine::Vector3::Zero());
  }
}

// Carries the pointer to the database's room, not a copy.
RoomSelected RoomsScreenButton::CreateRoomSelected(RoomSelected::PlayType playType) const {
  RoomSelected selected;
  selected.playType = playType;
  selected.room = room;
  return selected;
}

void RoomsScreenButton::ButtonCallback_OnPlay() {
  if (onClick) onClick(CreateRoomSelected(RoomSelected::PlayType::Play));
}

void RoomsScreenButton::ButtonCallback_OnPractice() {
  if (onClick) onClick(CreateRoomSelected(RoomSelected::PlayType::Practice));
}

// Points a cloned card's references at its own parts instead of the template's. A new reference
// field must be added here too; room and onClick are left out because Init sets them.
void RoomsScreenButton::RemapReferences(const engine::CloneMap& map) {
  map.Remap(mainSprite);
  map.Remap(nameLabel);
  map.Remap(trophyLoseLabel);
  map.Remap(trophyWinLabel);
  map.Remap(trophyCountLabel);
  map.Remap(feeLabel);
  map.Remap(prizeLabel);
  map.Remap(rulesLabel);
  map.Remap(lockLabel);
  map.Remap(trophyFill);
  map.Remap(lockContainer);
  map.Remap(playButton);
  map.Remap(practiceButton);
  map.Remap(prizeTabButton);
  map.Remap(rulesTabButton);
  for (Tab& tab : tabs) {
    map.Remap(tab.notSelectedOverlay);
    map.Remap(tab.content);
  }
}

// ---------------------------------------------------------------- picker

void RoomsScreen::Show(Args args) {
  // Must be stored before Init, which reads the config, the selected room and the delegate from
  // it.
  showArgs = std::move(args);
  Init();
  NavigationManager* nav = showArgs.nav ? showArgs.nav : NavigationManager::instance();
  if (nav) nav->Push(this, true);
}

float RoomsScreen::ViewWidth() const {
  const engine::RectTransform* view = mainTransform.Get();
  return view ? view->GetRect().width : 0.0f;
}

// Can run again at each Show. Without a config or database the list is empty and the old cards are
// just hidden.
void RoomsScreen::Init() {
  MultiplayerRoomsDB* db = showArgs.config ? MultiplayerRoomsDB::Of(*showArgs.config) : nullptr;
  const std::vector<MultiplayerRoomsDB::Room*> rooms = db ? db->visibleRooms() : std::vector<MultiplayerRoomsDB::Room*>{};
  const float n = static_cast<float>(rooms.size());
  const float w = buttonPool.templateSizeDelta().x;
  const float p = padding;
  const float v = ViewWidth();

  buttonPool.Clear();
  // Three cards 300 wide with padding 20 make 20 * 2 + 300 * 3 = 940. No rooms need their own
  // case, as the formula would give -20. In a view 800 wide the content becomes 940 + 500 = 1440.
  const float total = rooms.empty() ? 0.0f : p * (n - 1) + w * n;
  // The first and the last card can both reach the middle of the view.
  if (engine::ScrollRect* scroll = scrollRect.Get())
    Xa::SetSizeDeltaWidth(scroll->content, total + (v - w));

  btns.clear();
  for (size_t i = 0; i < rooms.size(); ++i) {
    RoomsScreenButton* card = buttonPool.Next<RoomsScreenButton>(false);
    if (!card) break;
    btns.push_back(card);
    card->Init(rooms[i], showArgs.onSelected);
    engine::Transform* t = card->GetTransform();
    const engine::Vector3 at = t->LocalPosition();
    // Centres the strip on x = 0: the three cards of the example land at -320, 0 and 320. The
    // outer ones are then 720 - 320 = 400 from the content's edge, half the view.
    t->SetLocalPosition({w / 2 + (w + p) * static_cast<float>(i) - total / 2, at.y, at.z});
    // Shown only once filled and placed.
    card->GetGameObject()->SetActive(true);
  }
  // Belongs with Clear above: cards not taken again since then are hidden.
  buttonPool.HideNotUsed();

  if (showArgs.selectedRoom) showArgs.selectedRoom->setSeenUnlocked(true);
  // A null room, or one without a card, finds nothing, and the strip starts at its left end.
  if (RoomsScreenButton* selected = GetButtonWithRoom(showArgs.selectedRoom))
    Xa::Center(scrollRect, selected->GetTransform());
  else if (engine::ScrollRect* scroll = scrollRect.Get())
    scroll->SetHorizontalNormalizedPosition(0);
}

RoomsScreenButton* RoomsScreen::GetButtonWithRoom(const MultiplayerRoomsDB::Room* room) const {
  if (!room) return nullptr;
  for (const engine::Ref<RoomsScreenButton>& b : btns)
    if (RoomsScreenButton* card = b.Get(); card && card->IsRoom(room)) return card;
  return nullptr;
}

void RoomsScreen::ButtonCallback_OnBack() {
  if (NavigationManager* nav = NavigationManager::instance()) nav->Pop(true);
}

// Full size within a quarter of the view, then down evenly to half size at a full view width. For
// a view of 800, a card 500 away is halfway between 200 and 800 and gets 0.75.
float RoomsScreen::CardScale(float distance, float viewWidth) {
  if (distance < viewWidth / 4) return 1.0f;
  return engine::Mathf::Lerp(1.0f, 0.5f, engine::Mathf::InverseLerp(viewWidth / 4, viewWidth, distance));
}

// Pushed and popped with enabling and disabling, so the blur stack stays balanced however the
// screen is closed.
void RoomsScreen::OnEnable() { BlurBackground::Push(BlurBackground::SourceType::UICamera, false); }

void RoomsScreen::OnDisable() { BlurBackground::Pop(); }

// Runs after the frame's Update calls, so scrolling done there already counts. Distances are taken
// in the scroll rect's local space, which keeps them free of the canvas's own scale.
void RoomsScreen::LateUpdate() {
  const engine::ScrollRect* scroll = scrollRect.Get();
  if (!scroll) return;
  const engine::Transform* view = scroll->GetTransform();
  const float v = ViewWidth();
  for (const engine::Ref<RoomsScreenButton>& b : btns) {
    RoomsScreenButton* card = b.Get();
    if (!card) continue;
    const float d = std::fabs(view->InverseTransformPoint(card->GetTransform()->Position()).x);
    const float s = CardScale(d, v);
    card->GetTransform()->SetLocalScale({s, s, s});
  }
}
