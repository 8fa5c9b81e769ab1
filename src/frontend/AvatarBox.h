#pragma once
// The in-match player box: the player's profile, the turn-timer ring with
// its running dot, and the column of remaining balls (`ballCounter`, a
// match widget set on the scene object).
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "src/foundation/RoundRectPosition.h"
#include "src/frontend/AvatarDisplay.h"
#include "src/records/match/XaBoccePlayer.h"

class BallCounter;

class AvatarBox : public engine::Component {
 public:
  engine::Ref<AvatarDisplay> avatarDisplay;
  engine::Ref<RoundRectPosition> dot;
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::TextLabel> nameLabel;
  engine::Ref<BallCounter> ballCounter;
  engine::Ref<engine::CanvasGroup> group;
  engine::Ref<engine::Transform> timerTransform;
  XaBoccePlayer::PlayerData playerData;
  bool hasProfile = false;

  void SetProfile(const XaBoccePlayer::PlayerData& profile);
  void SetName(const std::string& text);
  void SetAlpha(float alpha);
  void SetScale(float s);
  // Shows the timer; the dot runs to `fill` along the outline and the ring
  // shows what is left (1 - fill).
  void SetFill(float fill);
  void HideFill();
  // A tap opens the shown player's profile over the match.
  void ButtonCallback_OnClick();
};
