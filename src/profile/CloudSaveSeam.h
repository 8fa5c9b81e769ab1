#pragma once
// Where the cloud-save layer plugs into local persistence.
//
// The cloud-save layer is built on top of this library (its stores derive
// from XaFileIO), so the pieces both sides need live here:
//  - CloudSaveStore: the store every cloud-aware save writes through. Until
//    the cloud-save layer installs its chooser (per-file or snapshot sync),
//    that is the local store, XaFileIO::instance(): saves stay local.
//  - FileIOChanges: the "the local files were replaced" event, raised when a
//    resolved cloud conflict is broadcast ("MessageConflictResolved").
//  - ProtoModelExtensions::GetFile: a file entry of a cloud-sync envelope.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "src/foundation/Singleton.h"
#include "src/profile/XaFileIO.h"
#include "src/records/save/SaveRecords.h"

class CloudSaveStore {
 public:
  using Chooser = std::function<XaFileIO*()>;

  // The chooser's store, or the local store when none is installed or the
  // chooser gives none.
  static XaFileIO* GetDefaultFileIO();
  // Installs the cloud-save layer's chooser; an empty one returns to local
  // saves only.
  static void Install(Chooser chooser);
};

class FileIOChanges : public SingletonInit<FileIOChanges> {
 public:
  static constexpr std::string_view MessageConflictResolved = "MessageConflictResolved";

  engine::Event<void()> onDataChanged;

  // Subscribes OnMessage to the event bus's text broadcasts (when the bus
  // exists: only while the application is playing).
  void Init() override;
  ~FileIOChanges() override;

  // Reloads the models on "MessageConflictResolved"; ignores anything else.
  void OnMessage(const std::string& message);
  // Logs "Reload Models", then raises onDataChanged.
  void ReloadModels();
  // Subscribes a listener exactly once (removes it first, then adds it).
  void OnChange(engine::Delegate<void()> listener);

 private:
  engine::Ref<engine::Component> bus_;  // the event bus subscribed to, if any
};

namespace ProtoModelExtensions {

// The first file entry of the envelope whose key equals `key`, or nullptr
// for an absent envelope or when no entry matches.
const ProtoModels::CloudSyncData::CloudSyncFile* GetFile(const ProtoModels::CloudSyncData* data,
                                                        std::string_view key);

}  // namespace ProtoModelExtensions
