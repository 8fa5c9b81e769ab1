#pragma once
// A small list component of ball entries with their looks and card
// pictures, found by id.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "src/balls/BocceBallsDB.h"

class BocceBalls : public engine::Cloneable<BocceBalls> {
 public:
  class Ball {
   public:
    std::string uniqueId;
    engine::Ref<engine::GameObject> lookTemplate;
    std::string cardSprite;
  };

  std::vector<BocceBallsDB::Ball*> balls;

  int Count() const { return int(balls.size()); }
  // The first entry; an empty list is an error (logged, null).
  BocceBallsDB::Ball* GetDefaultBall() const;
  // The first entry whose name is the id, or null.
  BocceBallsDB::Ball* GetBall(const std::string& uniqueId) const;
};
