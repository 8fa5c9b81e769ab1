/*
 * Builds a grid of avatar cells from a pool and stores the one the player taps. Enabling the
 * screen runs Init, then scrolls to the marked cell. A tap travels from the cell through its
 * onSelected delegate to Callback_OnAvatarSelected, which stores a changed choice, rebuilds the
 * grid and plays the animation. Back either runs the callback left by Show, once, or pops the
 * screen.
 */
#include "src/frontend/AvatarScreen.h"

#include "src/content/MainConfig.h"
#include "src/foundation/Xa.h"
#include "src/frontend/BlurBackground.h"
#include "src/frontend/LoaderScreen.h"
#include "src/frontend/NavigationManager.h"

void AvatarScreenAvatar::Init(const AvatarsDB::Avatar* avatar_, engine::Delegate<void(AvatarScreenAvatar*)> onSelected_,
                              bool isSelected_) {
  // Cells come from a pool, so a scale left by an earlier use is reset here and old playback is
  // stopped below.
  Xa::SetLocalScale(transformsToReset, engine::Vector3::One());
  onSelected = std::move(onSelected_);
  avatar = avatar_;
  isSelected = isSelected_;
  if (avatar) Xa::SetSprite(avatarImage, avatar->sprite);
  Xa::SetActive(selectedTransform, isSelected);
  if (StateAnimator* a = animator.Get()) a->StopPlayback();
}

void AvatarScreenAvatar::AnimateSelected() {
  if (StateAnimator* a = animator.Get()) {
    a->StopPlayback();
    a->Play(selectedStateName, 0);
  }
}

void AvatarScreenAvatar::ButtonCallback_OnSelected() {
  if (onSelected) onSelected(this);
}

void AvatarScreenAvatar::RemapReferences(const engine::CloneMap& map) {
  map.Remap(animator);
  map.Remap(transformsToReset);
  map.Remap(avatarImage);
  map.Remap(selectedTransform);
}

void AvatarScreen::Show(engine::Delegate<void()> complete) {
  onComplete = std::move(complete);
  if (NavigationManager* nav = NavigationManager::instance()) nav->Push(GetGameObject(), true, true);
}

void AvatarScreen::Init() {
  MainConfig* config = LoaderScreen::mainConfig();
  AvatarsDB* db = config ? config->avatarsDB.Get() : nullptr;
  if (!db) return;
  const std::vector<AvatarsDB::Avatar*> avatars = db->avatarsAvailableToPick();
  const AvatarsDB::Avatar* selected = db->selectedAvatar();
  const engine::Vector2 size = avatarsPool.templateSizeDelta();
  const float w = size.x, h = size.y, p = padding;
  const int c = columns > 0 ? columns : 1;
  const int n = static_cast<int>(avatars.size());
  // Rounds up: 7 avatars in 3 columns make (7 + 2) / 3 = 3 rows. With padding 10 and cells 100
  // high the container becomes 10 * 4 + 100 * 3 = 340 high, a gap above each row and one below the
  // last.
  const int rows = (n + c - 1) / c;
  Xa::SetSizeDeltaHeight(container, p * static_cast<float>(rows + 1) + h * static_cast<float>(rows));

  engine::Ref<AvatarScreen> self(this);
  auto onSelected = [self](AvatarScreenAvatar* item) {
    if (AvatarScreen* screen = self.Get()) screen->Callback_OnAvatarSelected(item);
  };
  avatarsPool.Clear();
  for (int i = 0; i < n; ++i) {
    AvatarScreenAvatar* item = avatarsPool.Next<AvatarScreenAvatar>(false);
    if (!item) break;
    item->Init(avatars[static_cast<size_t>(i)], onSelected, avatars[static_cast<size_t>(i)] == selected);
    item->GetGameObject()->SetActive(true);
    const int row = i / c, column = i % c;
    // Columns are centred on x = 0 and rows run down from y = 0. With 3 columns, cells of 100 by
    // 100 and padding 10, the columns sit at -110, 0 and 110 and the first two rows at -60 and
    // -170.
    item->GetTransform()->SetLocalPosition(
        {w / 2 + (p + w) * static_cast<float>(column) - (p * static_cast<float>(c - 1) + w * static_cast<float>(c)) / 2,
         -(p + h) * static_cast<float>(row) - p - h / 2, 0});
  }
  if (AvatarScreenAvatar* main = mainAvatar.Get()) main->Init(selected, nullptr, false);
  avatarsPool.HideNotUsed();
}

void AvatarScreen::Callback_OnAvatarSelected(AvatarScreenAvatar* item) {
  MainConfig* config = LoaderScreen::mainConfig();
  AvatarsDB* db = config ? config->avatarsDB.Get() : nullptr;
  if (!db || !item) return;
  engine::Ref<AvatarScreenAvatar> keep(item);
  if (item->avatar != db->selectedAvatar()) {
    db->SetSelectedAvatar(item->avatar);
    Init();
  }
  // Must follow Init, which stops the playback of each cell it fills. A tap on the current choice
  // skips the rebuild and only replays the animation.
  if (AvatarScreenAvatar* i = keep.Get()) i->AnimateSelected();
}

AvatarScreenAvatar* AvatarScreen::GetSelected() const {
  for (const auto& go : avatarsPool.usedObjects) {
    engine::GameObject* g = go.Get();
    AvatarScreenAvatar* item = g ? g->GetComponent<AvatarScreenAvatar>() : nullptr;
    if (item && item->isSelected) return item;
  }
  return nullptr;
}

void AvatarScreen::ScrollToSelected() {
  AvatarScreenAvatar* selected = GetSelected();
  // CenterVertical skips only an absent reference, so Get() is tested here to rule out a destroyed
  // scroll view too.
  if (!selected || !scroll.Get()) return;
  Xa::CenterVertical(scroll, selected->GetTransform());
}

void AvatarScreen::OnEnable() {
  BlurBackground::Push(BlurBackground::SourceType::UICamera, false);
  Init();
  ScrollToSelected();
}

void AvatarScreen::OnDisable() {
  BlurBackground::Pop();
  // A picker closed any other way than by its callback (a focus change
  // popping to the menu) forgets the flow that opened it, so a later Back
  // never starts that flow's match.
  onComplete = nullptr;
}

void AvatarScreen::ButtonCallback_OnBack() {
  // Taken out first: the callback may close the screen, and OnDisable then clears onComplete while
  // the callback is still running.
  engine::Delegate<void()> complete = std::move(onComplete);
  onComplete = nullptr;
  if (complete)
    complete();
  else if (NavigationManager* nav = NavigationManager::instance())
    nav->Pop(true);
}
