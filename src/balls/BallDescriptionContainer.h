#pragma once
// The label block that names a ball at a level: its level, its display
// name and its type. The match shows it for the ball in play.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "src/balls/BocceBallsDB.h"
#include "src/foundation/Xa.h"

class BallDescriptionContainer : public engine::Cloneable<BallDescriptionContainer> {
 public:
  engine::Ref<engine::TextLabel> levelLabel;
  engine::Ref<engine::TextLabel> nameLabel;
  engine::Ref<engine::TextLabel> typeLabel;
  BallAndLevel shown;  // as last shown

  // "Level {n}" with the level + 1, the display name and the type name;
  // then shows itself.
  void Show(const BallAndLevel& ballAndLevel) {
    shown = ballAndLevel;
    Xa::ChangeText(levelLabel, "Level " + std::to_string(ballAndLevel.level + 1));
    if (const BocceBallsDB::Ball* ball = ballAndLevel.ball) {
      Xa::ChangeText(nameLabel, ball->displayName());
      Xa::ChangeText(typeLabel, ball->ballTypeName());
    }
    GetGameObject()->SetActive(true);
  }
  void Hide() { GetGameObject()->SetActive(false); }

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(levelLabel);
    map.Remap(nameLabel);
    map.Remap(typeLabel);
  }
};
