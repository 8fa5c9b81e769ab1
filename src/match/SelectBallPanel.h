#pragma once
// One entry of a ball picker: what the 3D ball panel shows for a ball at a
// level. The developer sandbox's 2D ball grid is this class as a component
// (its layout is built with the developer tools, src/devtools/SandboxScreen.cpp);
// the match uses only its entries.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"
#include "src/balls/BallProperties.h"
#include "src/balls/BocceBallsDB.h"
#include "src/foundation/Pools.h"

class SelectBallPanelUI;

class SelectBallPanel : public engine::Cloneable<SelectBallPanel> {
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

  struct InitParameters {
    engine::Color backgroundColor = engine::Color::White();
    std::vector<ButtonDesc> buttons;
    engine::Delegate<void(ButtonDesc)> onClick;
    engine::Ref<SelectBallPanelUI> panelUI;  // kept, not used
    engine::Ref<engine::Camera> uiCamera;    // kept, not used
  };

  // Pool of SelectBallPanelButton objects (template and parent: scene data).
  ComponentPool buttonPool;
  engine::Ref<engine::Image> backgroundImage;
  int32_t columns = 3;
  int32_t maxBalls = 3;
  float heightPadding = 20;
  InitParameters initParameters;

  // Lays out one button per choice (at most maxBalls, in rows of columns)
  // and shows the panel.
  void Init(InitParameters parameters);

  void RemapReferences(const engine::CloneMap& map) override {
    buttonPool.RemapReferences(map);
    map.Remap(backgroundImage);
  }
};
