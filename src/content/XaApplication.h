#pragma once
// The application's own settings asset (resource "XaApplication"): its
// version number, which the content manifest's minimum version is checked
// against.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/foundation/Singleton.h"

class XaApplication : public SettingsAssetSingleton<XaApplication> {
 public:
  int currentVersion = 0;
  std::string downloadMessage;             // not read
  std::vector<std::string> locationsToAdd;  // not read

  void FromJson(const nlohmann::json& json) override;
};
