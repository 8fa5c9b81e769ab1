#pragma once
// The bundle loader test: at start, loads the main configuration from the
// embedded content bundles and logs how many balls its catalogue holds.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"

class BundleLoaderTest : public engine::Cloneable<BundleLoaderTest> {
 public:
  engine::RoutineField action;
  std::string ballUid;  // the ball the bundle routine would show

  engine::Routine LoadMainConfig();

 protected:
  void Start() override;
  void Update() override;
};
