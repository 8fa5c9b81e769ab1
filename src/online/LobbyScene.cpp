/*
 * Builds the lobby's two screens as object trees and wires their component pointers by hand. Build
 * lays out the room picker with its scroll area, hidden card template and Back button, then has
 * BuildFindMatchScreen make the second screen over the whole display. Both roots use a corner
 * pivot, so their direct children are placed in pixels from that corner. The returned LobbyScene
 * holds plain pointers to components that live on objects under the given parent.
 */
#include "src/online/LobbyScene.h"

#include <string>

#include "engine/core/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "src/frontend/NavigationManager.h"
#include "src/frontend/SceneParts.h"

namespace {

using engine::Vector2;

using scene_parts::Child;
using scene_parts::Label;
using scene_parts::Rect;

// The name serves twice, as the object's name and as the text shown on the button, so renaming the
// object also changes what the player reads.
engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, Vector2 at) {
  engine::RectTransform* rect = Rect(parent, name, {240, 100}, at);
  rect->GetGameObject()->AddComponent<engine::TextLabel>()->SetText(name);
  return rect->GetGameObject()->AddComponent<engine::Button>();
}

// The card template: picture, name, trophies, fee, prize and rules tabs,
// the lock overlay and the Play and Practice buttons.
engine::GameObject* BuildCardTemplate(engine::GameObject* content, float cardWidth, float cardHeight) {
  // The template is created inactive, so it does not show up as a card of its own between the real
  // ones.
  engine::RectTransform* rect = Rect(content, "RoomCard", {cardWidth, cardHeight}, {}, false);
  engine::GameObject* c = rect->GetGameObject();
  auto* card = c->AddComponent<RoomsScreenButton>();
  card->mainSprite = Child<engine::Image>(c, "Picture");
  card->nameLabel = Label(c, "Name");
  card->trophyLoseLabel = Label(c, "TrophyLose");
  card->trophyWinLabel = Label(c, "TrophyWin");
  card->trophyCountLabel = Label(c, "TrophyCount");
  card->trophyFill = Child<engine::Image>(c, "TrophyFill");
  card->feeLabel = Label(c, "Fee");
  // One pass per tab: each gets a content panel, an overlay for the unselected state and one
  // label, stored in prizeLabel or rulesLabel according to the type.
  for (const auto& [name, type] : {std::pair{"Prize", RoomsScreenButton::TabType::Prize},
                                   std::pair{"Rules", RoomsScreenButton::TabType::Rules}}) {
    RoomsScreenButton::Tab tab;
    tab.tabType = type;
    // From here to the end of the loop body, content means this tab's panel and hides the
    // parameter of the same name, which is the scroll content.
    engine::GameObject* content = Rect(c, std::string(name) + "Tab", {cardWidth, cardHeight * 0.3f})->GetGameObject();
    tab.content = content;
    tab.notSelectedOverlay = Rect(c, std::string(name) + "TabOverlay", {cardWidth * 0.5f, 60})->GetGameObject();
    if (type == RoomsScreenButton::TabType::Prize)
      card->prizeLabel = Label(content, "Prize");
    else
      card->rulesLabel = Label(content, "Rules");
    card->tabs.push_back(tab);
  }
  // The offsets are fractions of the card. On a 1920 pixel wide screen the card is 576 wide, so
  // the two tab buttons sit 144 to either side of its middle.
  card->prizeTabButton = MakeButton(c, "PrizeTabButton", {-cardWidth * 0.25f, 0});
  card->rulesTabButton = MakeButton(c, "RulesTabButton", {cardWidth * 0.25f, 0});
  card->playButton = MakeButton(c, "Play", {-cardWidth * 0.25f, -cardHeight * 0.4f});
  card->practiceButton = MakeButton(c, "Practice", {cardWidth * 0.25f, -cardHeight * 0.4f});
  engine::RectTransform* lock = Rect(c, "Lock", {cardWidth, cardHeight});
  card->lockContainer = lock;
  card->lockLabel = Label(lock->GetGameObject(), "UnlockMessage");
  return c;
}

}  // namespace

FindMatchScreen* LobbyScene::BuildFindMatchScreen(engine::GameObject* parent, engine::Rect area) {
  const float width = area.width;
  const float height = area.height;
  // The screen's origin at the area's corner, its rectangle over the area:
  // the navigation's start moves a registered screen to local zero, which
  // is then the screen's corner, and its children stay on the screen.
  engine::RectTransform* root = Rect(parent, "FindMatchScreen", {width, height}, {area.x, area.y}, false);
  root->SetPivot({0, 0});
  engine::GameObject* f = root->GetGameObject();
  auto* find = f->AddComponent<FindMatchScreen>();
  // The root's pivot is its corner, so Main is moved by half the size to cover it: (960, 540) for
  // a 1920 by 1080 area. Positions inside Main then count from the middle of the screen.
  engine::GameObject* main = Rect(f, "Main", {width, height}, {width * 0.5f, height * 0.5f})->GetGameObject();
  find->mainContainer = main;
  // Shared by both avatars. The picture and labels must exist before allWidgets is filled, because
  // it collects their transforms.
  auto avatar = [&](engine::GameObject* parent, const std::string& name, Vector2 at) {
    AvatarDisplay* a = Rect(parent, name, {220, 220}, at)->GetGameObject()->AddComponent<AvatarDisplay>();
    a->image = Child<engine::Image>(a->GetGameObject(), "Picture");
    a->nameLabel = Label(a->GetGameObject(), "Name");
    a->trophyCountLabel = Label(a->GetGameObject(), "Trophies");
    a->allWidgets = {a->image->GetTransform(), a->nameLabel->GetTransform(), a->trophyCountLabel->GetTransform()};
    return a;
  };
  find->localAtavar = avatar(main, "LocalAvatar", {-width * 0.25f, 0});
  find->spinContainer = Rect(main, "Searching", {200, 200}, {width * 0.25f, 0})->GetGameObject();
  // The opponent's view takes the same spot as the spinner and starts inactive. The remote avatar
  // is built inside it, so it becomes visible only together with this container.
  engine::GameObject* found = Rect(main, "Opponent", {240, 240}, {width * 0.25f, 0}, false)->GetGameObject();
  find->avatarContainer = found;
  find->remoteAvatar = avatar(found, "RemoteAvatar", {});
  RewardPot* pot = Rect(main, "PrizePot", {240, 160}, {0, height * 0.3f})->GetGameObject()->AddComponent<RewardPot>();
  pot->prizeLabel = Label(pot->GetGameObject(), "Prize");
  // The coin animations start inactive, and the prize animation's target is its own child, so it
  // moves along with the animation object.
  pot->reward = Child<RewardCoinsAnimation>(pot->GetGameObject(), "PrizeCoins", false);
  pot->reward->target = Child<engine::Transform>(pot->reward->GetGameObject(), "Target");
  for (int i = 0; i < 2; ++i)
    pot->feeStreams.push_back(Child<RewardCoinsAnimation>(pot->GetGameObject(), "FeeCoins" + std::to_string(i), false));
  find->rewardPot = pot;
  return find;
}

// The screen size is read once here, so the layout keeps the size the display had at this call.
// With a null nav both screens are still built, but not registered.
LobbyScene LobbyScene::Build(NavigationManager* nav, engine::GameObject* ui) {
  LobbyScene lobby;
  const float width = static_cast<float>(engine::Screen::Width());
  const float height = static_cast<float>(engine::Screen::Height());
  const Vector2 middle{width * 0.5f, height * 0.5f};

  // The room picker.
  {
    // Laid out like the other screens: its origin at the screen's corner
    // (where the navigation's start puts it), its children in screen pixels.
    engine::RectTransform* root = Rect(ui, "RoomsScreen", {width, height}, {}, false);
    root->SetPivot({0, 0});
    engine::GameObject* r = root->GetGameObject();
    auto* rooms = r->AddComponent<RoomsScreen>();
    rooms->escToGoBack = true;
    rooms->mainTransform = root;
    engine::RectTransform* view = Rect(r, "Scroll", {width, height * 0.7f}, middle);
    auto* scroll = view->GetGameObject()->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    engine::RectTransform* content = Rect(view->GetGameObject(), "Content", {width, height * 0.7f});
    scroll->content = content;
    rooms->scrollRect = scroll;
    // At 0.3 of the width, three cards take 0.9 of the view and a fourth shows only in part. The
    // card height of 0.65 stays within the view's 0.7.
    const float cardWidth = width * 0.3f;
    // The pool's parent is the object that also holds the hidden template, so cards and template
    // share one coordinate space.
    rooms->buttonPool.parent = content;
    rooms->buttonPool.template_ = BuildCardTemplate(content->GetGameObject(), cardWidth, height * 0.65f);
    lobby.roomsBack = MakeButton(r, "Back", middle + Vector2(-width * 0.42f, height * 0.42f));
    // The handler holds a Ref instead of the raw pointer, so a click after the screen is gone
    // finds null and does nothing.
    engine::Ref<RoomsScreen> ref(rooms);
    lobby.roomsBack->onClick += [ref] {
      if (RoomsScreen* screen = ref.Get()) screen->ButtonCallback_OnBack();
    };
    lobby.rooms = rooms;
    if (nav) nav->Register(r);
  }

  // The find-match screen.
  lobby.findMatch = BuildFindMatchScreen(ui, engine::Rect(0, 0, width, height));
  if (nav) nav->Register(lobby.findMatch->GetGameObject());
  return lobby;
}
