#pragma once
// The bundle loader test: at start, loads the main configuration from the
// embedded content bundles and logs how many balls its catalogue holds. On
// request, LoadAllAssetBundles loads the manifest and, four times over, a
// bundle that does not exist and the main configuration's bundle through
// the bundle loader, logging what each holds, and shows the look of the
// ball `ballUid` under this object.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"

class BundleLoaderTest : public engine::Cloneable<BundleLoaderTest> {
 public:
  engine::RoutineField action;
  std::string ballUid;  // the ball the bundle routine would show

  engine::Routine LoadMainConfig();
  // Nothing in the game starts it.
  engine::Routine LoadAllAssetBundles();

 protected:
  void Start() override;
  void Update() override;
};
