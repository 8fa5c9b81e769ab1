#pragma once
// The cloud-sync mode and its component.
//
// The configuration's cloudSyncType decides once per process through which
// store the cloud-aware saves are written: 1 is the per-file sync, 3 the
// snapshot sync, anything else keeps saves local. The component lives on the scene object
// "XaFileIOCloudSync"; Install() connects it to the profile's cloud-save
// seam, so that ProtoIO::SaveToFileCS writes through it.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "src/profile/XaFileIO.h"

class XaFileIOCloudSync : public engine::Component {
 public:
  static constexpr std::string_view NOTIFICATION_NEW_DATA = "CloudSync.NewData";
  static constexpr std::string_view NOTIFICATION_DATA_UPLOADED = "CloudSync.DataUploaded";
  static bool isCloudSyncNotification(std::string_view message) {
    return message == NOTIFICATION_NEW_DATA || message == NOTIFICATION_DATA_UPLOADED;
  }

  // The one component, created on first use from the configured mode.
  static XaFileIOCloudSync* instance();
  // Makes the profile's cloud-aware saves go through instance().
  static void Install();
  // Ends the component, so the next use makes one of the mode configured
  // then.
  static void ResetInstance();

  virtual XaFileIO* GetDefaultFileIO() { return XaFileIO::instance(); }
  virtual XaFileIO* GetCloudFileIO() { return XaFileIO::instance(); }
  virtual bool IsInConflict(const std::string& name) {
    (void)name;
    return false;
  }
  virtual void synchronize() {}
};
