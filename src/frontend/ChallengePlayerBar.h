#pragma once
// One player's bar on the result screen: the avatar, the entry animation,
// the winner markers and the parts that mirror for a right-hand bar.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "src/frontend/AvatarDisplay.h"
#include "src/records/match/XaBoccePlayer.h"

class ChallengePlayerBar : public engine::Cloneable<ChallengePlayerBar> {
 public:
  struct InitArgs {
    XaBoccePlayer::PlayerData profile;
  };
  struct FlipDef {
    enum class Belongs : int { All = 0, Left = 1, Right = 2 };
    engine::Ref<engine::Transform> transform;
    Belongs belongs = Belongs::All;
    bool isFlip = false;
  };

  engine::Ref<AvatarDisplay> avatar;
  engine::Ref<engine::Transform> animationTransform;
  std::vector<engine::Ref<engine::Transform>> winnerTransform;
  std::vector<FlipDef> transformsToFlip;

  void Init(const InitArgs& args);
  void SetAnimationActive(bool active);
  // Scales from the current local scale to endScaleFactor over `duration`
  // seconds of frame time.
  static engine::Routine ChangeScale(engine::Ref<ChallengePlayerBar> self, float endScaleFactor, float duration);
  void ShowWinnerTransform();
  engine::Vector3 avatarPosition() const;
  // Mirrors the flip parts for a right-hand bar and shows only the parts
  // belonging to that side. (Labels carry no alignment in this UI layer, so
  // only scale and visibility change.)
  void SetFlip(bool isRight);
};
