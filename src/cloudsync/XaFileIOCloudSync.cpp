/*
 * Chooses the cloud-sync component from the configured mode, creates it on first use and gives the
 * profile's save seam its store. A single reference is shared by instance() and ResetInstance()
 * and checked for life before use, so a component destroyed with its scene is replaced on the next
 * call.
 */
#include "src/cloudsync/XaFileIOCloudSync.h"

#include "engine/core/Object.h"
#include "src/cloudsync/XaCloudSyncFileIOSync.h"
#include "src/cloudsync/XaSnapshotCloudSync.h"
#include "src/profile/CloudSaveSeam.h"
#include "src/profile/ProfileConfig.h"

namespace {

engine::Ref<XaFileIOCloudSync>& Stored() {
  static engine::Ref<XaFileIOCloudSync> stored;
  return stored;
}

}  // namespace

XaFileIOCloudSync* XaFileIOCloudSync::instance() {
  engine::Ref<XaFileIOCloudSync>& stored = Stored();
  if (stored.IsLive()) return stored.Get();
  engine::GameObject* object = engine::GameObject::Create();
  object->SetName("XaFileIOCloudSync");
  const int type = profile_config::cloudSyncType();
  if (type == 1) {
    auto* sync = object->AddComponent<XaCloudSyncFileIOSync>();
    sync->Init();
    stored = sync;
    engine::KeepAcrossSceneLoads(object);
  } else if (type == 3) {
    auto* sync = object->AddComponent<XaSnapshotCloudSync>();
    sync->Init();
    stored = sync;
    engine::KeepAcrossSceneLoads(object);
  } else {
    // Local saves only; not kept across scene loads (the next use makes a
    // fresh one, which behaves the same).
    stored = object->AddComponent<XaFileIOCloudSync>();
  }
  return stored.Get();
}

void XaFileIOCloudSync::Install() {
  // The lambda asks instance() whenever it runs instead of holding a component, so it never hands
  // out the store of one that ResetInstance() has ended.
  CloudSaveStore::Install([] {
    XaFileIOCloudSync* sync = instance();
    return sync ? sync->GetDefaultFileIO() : nullptr;
  });
}

void XaFileIOCloudSync::ResetInstance() {
  engine::Ref<XaFileIOCloudSync>& stored = Stored();
  if (stored.IsLive()) engine::DestroyImmediate(stored->GetGameObject());
  stored.Reset();
}
