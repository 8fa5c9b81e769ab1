/*
 * Lays out the ball collection and handles putting a ball into a match slot. Update calls ShowTab
 * whenever the screen's size differs from the last one built, and ShowTab builds one of two views:
 * Init draws the slots and a section per ball type, InitWithBallToChange draws the slots beside
 * the ball to be placed. A tap on a ball opens the details screen; its choice comes back through
 * OnSelectedSlot, the slot tapped next goes to OnSlotSelected, and that returns to the first view.
 * Both views place widgets with a cursor in state that runs downwards.
 */
#include "src/balls_screens/BocceBallsScreen.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "src/balls_screens/BallPropertiesScreen.h"
#include "src/foundation/Xa.h"
#include "src/frontend/NavigationManager.h"
#include "src/profile/XaPlayerSettings.h"

using engine::Vector3;

namespace {

// Rounds up, so a part row counts as a whole one: with four columns, 5 balls need 2 rows, 4 need 1
// and none need 0.
int Rows(size_t count) { return static_cast<int>((count + BocceBallsScreen::kColumns - 1) / BocceBallsScreen::kColumns); }

void SetLocalXY(engine::Transform* t, float x, float y) {
  // The position is read first so that z survives.
  Vector3 p = t->LocalPosition();
  p.x = x;
  p.y = y;
  t->SetLocalPosition(p);
}

void SetLocalY(engine::Transform* t, float y) {
  Vector3 p = t->LocalPosition();
  p.y = y;
  t->SetLocalPosition(p);
}

}  // namespace

SavedCard* BocceBallsScreen::Slots() const {
  XaPlayerSettings* settings = XaPlayerSettings::instance();
  return settings ? settings->savedCards() : nullptr;
}

engine::Vector2 BocceBallsScreen::RectSize() const {
  auto* rect = dynamic_cast<engine::RectTransform*>(GetTransform());
  return rect ? rect->Size() : engine::Vector2();
}

void BocceBallsScreen::Show(BocceBallsDB* db, NavigationManager* navigation) {
  // Only the catalogue is set here; the lists are built by Update once the screen is active, when
  // its size is known.
  ballsDb = db;
  if (navigation)
    navigation->Push(GetGameObject(), false, true);
  else
    GetGameObject()->SetActive(true);
}

void BocceBallsScreen::ShowTab(BocceBallsDB* db) {
  ballsDb = db;
  // Noted before the build, so Update does not build again for the same size. That holds for a
  // build that fails too: its error is not logged anew each frame.
  builtSize_ = RectSize();
  if (ballToChange)
    InitWithBallToChange(ballToChange);
  else
    Init();
  GetGameObject()->SetActive(true);
}

void BocceBallsScreen::Update() {
  if (!ballsDb) return;
  const engine::Vector2 size = RectSize();
  // Positions are computed from the rectangle's width, so a new size needs a whole new layout.
  if (!builtSize_ || !(*builtSize_ == size)) ShowTab(ballsDb.Get());
}

void BocceBallsScreen::Init() {
  BocceBallsDB* db = ballsDb.Get();
  SavedCard* slots = Slots();
  if (!db || !slots) {
    engine::Log::Error("The ball collection needs a catalogue and a save");
    return;
  }
  Xa::Hide(arsenalContainer);
  Xa::Show(scrollContainer);
  const BocceBallsDB::BallTypeMap& byType = db->BallByTypeMap();
  // May fill empty slots and save them. The holders below keep pointers to these slot objects,
  // which live on between calls.
  const auto& cards = slots->GetUsedCards(*db);

  const engine::Rect content = contentRect ? contentRect->GetRect() : engine::Rect();
  // The cursor starts below the top padding and goes negative as it moves down; each block
  // subtracts its height once it is placed.
  state = {-topPadding, content.width, content.XMin()};
  ballPool.Clear();
  sectionPool.Clear();
  selectedBallPool.Clear();

  // The slots.
  if (ArsenalGroup* group = arsenalGroup.Get()) {
    group->Init(usedBallsName);
    state.currentY -= group->reservedTop;
    const float h = selectedBallPool.templateSizeDelta().y;
    const float columnWidth = (state.contentWidth - 2 * group->paddingX) / kColumns;
    for (size_t i = 0; i < cards.size(); ++i) {
      SelectedCardHolder* holder = selectedBallPool.Next<SelectedCardHolder>(true);
      if (!holder) break;
      // A Ref rather than a bare this, since a pooled widget may still hold the callback when the
      // screen is gone.
      engine::Ref<BocceBallsScreen> self(this);
      holder->Init(cards[i].get(), [self](SelectedCardHolder* h_) {
        if (self) self->OnUsedBallClick(h_);
      });
      const int column = static_cast<int>(i) % kColumns;
      const int row = static_cast<int>(i) / kColumns;
      // With topPadding 20, reservedTop 40, slots 100 high and arsenalPadding 10, the cursor
      // stands at -60 and the rows are centred at -110 and -220.
      SetLocalXY(holder->GetTransform(), group->paddingX + state.leftX + columnWidth * (column + 0.5f),
                 state.currentY - (h * 0.5f + (arsenalPadding + h) * row));
    }
    const float blockHeight = (arsenalPadding + h) * Rows(cards.size());
    state.currentY -= blockHeight + group->reservedBottom;
    group->SetBackgroundHeight(blockHeight);
    // The cursor is at the block's lower edge here, so half the full height is added to reach its
    // centre. Continuing the numbers with two rows and reservedBottom 20: the edge is at -300, the
    // block is 280 high and its centre is at -160.
    SetLocalY(group->GetTransform(),
              state.currentY + (blockHeight + group->reservedTop + group->reservedBottom) * 0.5f);
    state.currentY -= sectionPadding;
  }

  // A section per ball type.
  const float headerHeight = sectionPool.templateSizeDelta().y;
  const float c = ballPool.templateSizeDelta().y;
  for (const auto& [type, balls] : byType) {
    // Balls of this type get neither a header nor cards.
    if (type == BocceBallsDB::BallType::Palina) continue;
    BallsSelectionSectionPanel* header = sectionPool.Next<BallsSelectionSectionPanel>(true);
    if (header) {
      header->Init(db->BallTypeName(type));
      // Placed by its centre, like the slots and cards, hence the half height.
      SetLocalY(header->GetTransform(), state.currentY - headerHeight * 0.5f);
    }
    state.currentY -= headerHeight;
    for (size_t i = 0; i < balls.size(); ++i) {
      BocceBallCard* card = ballPool.Next<BocceBallCard>(true);
      if (!card) break;
      engine::Ref<BocceBallsScreen> self(this);
      // Locked balls keep their click callback, so their details can be opened as well.
      card->Init(balls[i], !balls[i]->isOwned(XaPlayerSettings::PlayerCards()), [self](Ball* b) {
        if (self) self->OnBallClick(b);
      });
      const int column = static_cast<int>(i) % kColumns;
      const int row = static_cast<int>(i) / kColumns;
      SetLocalXY(card->GetTransform(), state.leftX + state.contentWidth / kColumns * (column + 0.5f),
                 state.currentY - (c * 0.5f + (c + kCardRowGap) * row));
    }
    // Counts a gap after the last row too, and counts the rows from the ball list even if the pool
    // ran out of cards.
    const float sectionHeight = (c + kCardRowGap) * Rows(balls.size());
    state.currentY -= sectionHeight;
    if (header) header->SetBackgroundHeight(sectionHeight);
    state.currentY -= sectionPadding;
  }

  ballPool.HideNotUsed();
  sectionPool.HideNotUsed();
  selectedBallPool.HideNotUsed();
  // The cursor ends below zero, and its distance from zero is the height to scroll: -1500 gives
  // 1500.
  Xa::SetSizeDeltaHeight(contentRect, std::fabs(state.currentY));
}

void BocceBallsScreen::InitWithBallToChange(Ball* ball) {
  BocceBallsDB* db = ballsDb.Get();
  SavedCard* slots = Slots();
  if (!db || !slots) {
    engine::Log::Error("The ball collection needs a catalogue and a save");
    return;
  }
  Xa::Show(arsenalContainer);
  Xa::Hide(scrollContainer);
  const auto& cards = slots->GetUsedCards(*db);
  const engine::Rect area = arsenalContainer ? arsenalContainer->GetRect() : engine::Rect();
  state = {-topPadding, area.width, area.XMin()};
  arsenalSelectedBallPool.Clear();

  if (ArsenalGroup* group = arsenalGroupInChangeBall.Get()) {
    group->Init(usedBallsName);
    const float h = arsenalSelectedBallPool.templateSizeDelta().y;
    const float columnWidth = (state.contentWidth - 2 * group->paddingX) / kColumns;
    for (size_t i = 0; i < cards.size(); ++i) {
      SelectedCardHolder* holder = arsenalSelectedBallPool.Next<SelectedCardHolder>(true);
      if (!holder) break;
      engine::Ref<BocceBallsScreen> self(this);
      // The callback ignores its own argument and uses this Ref, so a holder that no longer exists
      // is skipped.
      engine::Ref<SelectedCardHolder> tapped(holder);
      holder->Init(cards[i].get(), [self, tapped, ball](SelectedCardHolder*) {
        if (self && tapped) self->OnSlotSelected(tapped.Get(), ball);
      });
      const int column = static_cast<int>(i) % kColumns;
      const int row = static_cast<int>(i) / kColumns;
      // Unlike in Init, the cursor is not moved in this view, so the top reserve is subtracted in
      // each position.
      SetLocalXY(holder->GetTransform(), group->paddingX + state.leftX + columnWidth * (column + 0.5f),
                 state.currentY - group->reservedTop - (h * 0.5f + (arsenalPadding + h) * row));
      // Slots that can take the ball wobble. The one already holding it stays still, since
      // OnSlotSelected ignores a tap on it.
      if (holder->ball() != ball) holder->Shake();
    }
    const int rows = Rows(cards.size());
    // Padding counts only between rows here: two rows of 100 with padding 10 make 210, where Init
    // makes 220.
    const float blockHeight = rows * h + arsenalPadding * (rows - 1);
    group->SetBackgroundHeight(blockHeight);
    SetLocalY(group->GetTransform(), state.currentY - group->reservedTop - group->reservedBottom - blockHeight +
                                         (blockHeight + group->reservedTop + group->reservedBottom) * 0.5f);
  }

  if (BocceBallCard* card = changeBallCard.instance()) {
    card->Init(ball, false, nullptr);
    Xa::Show(card);
  }
  arsenalSelectedBallPool.HideNotUsed();
  // Cleared once the view is built, so the next ShowTab returns to the collection. After the early
  // return above it stays set, and ShowTab tries this view again.
  ballToChange = nullptr;
  if (engine::ScrollRect* scroll = scrollRect.Get()) scroll->SetVerticalNormalizedPosition(1);
}

void BocceBallsScreen::OnBallClick(Ball* ball) {
  engine::Ref<BocceBallsScreen> self(this);
  BallPropertiesScreen::Show(
      ballsDb.Get(), ball,
      [self](Ball* b) {
        if (self) self->OnSelectedSlot(b);
      },
      [self] {
        if (self) self->OnPropertiesSelectedDone();
      });
}

void BocceBallsScreen::OnUsedBallClick(SelectedCardHolder* holder) {
  if (holder) OnBallClick(holder->ball());
}

void BocceBallsScreen::OnSelectedSlot(Ball* ball) {
  ballToChange = ball;
  // The view is built before the details screen is popped, so it is in place when that screen
  // goes.
  InitWithBallToChange(ball);
  if (NavigationManager* nav = NavigationManager::instance()) nav->Pop(true);
}

void BocceBallsScreen::OnSlotSelected(SelectedCardHolder* holder, Ball* chosenBall) {
  if (!holder || !holder->card || holder->ball() == chosenBall) return;
  BocceBallsDB* db = ballsDb.Get();
  SavedCard* slots = Slots();
  // Looked up before any slot changes: once the tapped slot holds the chosen ball, the search
  // could find that slot instead of the old one.
  SavedCard::Card* holding = db && slots ? slots->GetUsedCardForBall(*db, chosenBall) : nullptr;
  Ball* previous = holder->ball();
  holder->card->SetBall(chosenBall);
  // Swaps the two balls so that none is in two slots. With A, B, C in the slots, putting C into
  // the first gives C, B, A. A ball that was in no slot simply replaces the previous one.
  if (holding && holding != holder->card) holding->SetBall(previous);
  Init();
}

void BocceBallsScreen::OnPropertiesSelectedDone() {
  // Redraws the widgets in place with their stored arguments, which brings in a level bought on
  // the details screen without a new layout. Each card keeps the locked state it was built with.
  for (const auto& go : ballPool.usedObjects)
    if (go)
      if (BocceBallCard* card = go->GetComponent<BocceBallCard>()) card->Reinit();
  for (const auto& go : selectedBallPool.usedObjects)
    if (go)
      if (SelectedCardHolder* holder = go->GetComponent<SelectedCardHolder>()) holder->Reinit();
}

void BocceBallsScreen::RemapReferences(const engine::CloneMap& map) {
  map.Remap(scrollContainer);
  map.Remap(arsenalContainer);
  map.Remap(scrollRect);
  map.Remap(contentRect);
  map.Remap(arsenalGroup);
  map.Remap(arsenalGroupInChangeBall);
  // The template and the pools hold references of their own and pass the map on to them.
  changeBallCard.RemapReferences(map);
  ballPool.RemapReferences(map);
  selectedBallPool.RemapReferences(map);
  arsenalSelectedBallPool.RemapReferences(map);
  sectionPool.RemapReferences(map);
}
