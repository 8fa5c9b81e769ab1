#pragma once
// The avatar picker: a grid of the avatars a player may pick, the current
// choice shown large, a tap stores the choice in the save.
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "src/content/AvatarsDB.h"
#include "src/foundation/Pools.h"
#include "src/foundation/StateAnimator.h"

class AvatarScreenAvatar : public engine::Cloneable<AvatarScreenAvatar> {
 public:
  engine::Ref<StateAnimator> animator;
  std::string selectedStateName = "Selected";
  std::vector<engine::Ref<engine::Transform>> transformsToReset;
  engine::Ref<engine::Image> avatarImage;
  engine::Ref<engine::Transform> selectedTransform;
  engine::Delegate<void(AvatarScreenAvatar*)> onSelected;
  const AvatarsDB::Avatar* avatar = nullptr;
  bool isSelected = false;

  void Init(const AvatarsDB::Avatar* avatar, engine::Delegate<void(AvatarScreenAvatar*)> onSelected, bool isSelected);
  void AnimateSelected();
  void ButtonCallback_OnSelected();

  void RemapReferences(const engine::CloneMap& map) override;
};

class AvatarScreen : public engine::Component {
 public:
  engine::Ref<engine::ScrollRect> scroll;
  engine::Ref<AvatarScreenAvatar> mainAvatar;
  ComponentPool avatarsPool;
  engine::Ref<engine::RectTransform> container;
  int columns = 3;
  float padding = 10;
  engine::Delegate<void()> onComplete;

  // Pushes the screen as a modal entry; Back then runs `complete` once
  // instead of closing (the caller closes the screen).
  void Show(engine::Delegate<void()> complete);
  // Builds the grid; nothing before the main configuration is loaded.
  void Init();
  void Callback_OnAvatarSelected(AvatarScreenAvatar* item);
  AvatarScreenAvatar* GetSelected() const;
  void ScrollToSelected();
  void ButtonCallback_OnBack();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
