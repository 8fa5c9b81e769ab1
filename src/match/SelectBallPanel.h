#pragma once
// One entry of a ball picker: what the 3D ball panel shows for a ball at a
// level. The developer tools' ball grid builds the same entries from bare
// properties.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "src/balls/BallProperties.h"
#include "src/balls/BocceBallsDB.h"

class SelectBallPanel {
 public:
  struct ButtonDesc {
    std::string name;          // the ball's display name
    std::string ballTypeName;  // the name of its type
    engine::Color color = engine::Color::White();
    std::shared_ptr<BallProperties> attachment;  // the properties it was built from
    BallAndLevel ballAndLevel;
    int32_t level = 0;

    ButtonDesc() = default;
    // From a ball at a level (its properties at that level).
    explicit ButtonDesc(const BallAndLevel& ballAndLevel);
    // From bare properties: no ball, level 0.
    explicit ButtonDesc(std::shared_ptr<BallProperties> properties);
  };
};
