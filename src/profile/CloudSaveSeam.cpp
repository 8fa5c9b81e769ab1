#include "src/profile/CloudSaveSeam.h"

#include "engine/core/Log.h"
#include "src/foundation/XaNotificationCenter.h"

namespace {

CloudSaveStore::Chooser& InstalledChooser() {
  static CloudSaveStore::Chooser chooser;
  return chooser;
}

}  // namespace

XaFileIO* CloudSaveStore::GetDefaultFileIO() {
  if (const CloudSaveStore::Chooser& chooser = InstalledChooser()) {
    if (XaFileIO* store = chooser()) return store;
  }
  return XaFileIO::instance();
}

void CloudSaveStore::Install(Chooser chooser) { InstalledChooser() = std::move(chooser); }

void FileIOChanges::Init() {
  if (XaNotificationCenter* bus = XaNotificationCenter::instance()) {
    bus->onMessage += XaNotificationCenter::XaNotificationCenterDelegate(this, &FileIOChanges::OnMessage);
    bus_ = bus;
  }
}

FileIOChanges::~FileIOChanges() {
  // The bus outlives this object in the game; in tests either may go first.
  if (auto* bus = dynamic_cast<XaNotificationCenter*>(bus_.Get()))
    bus->onMessage -= XaNotificationCenter::XaNotificationCenterDelegate(this, &FileIOChanges::OnMessage);
}

void FileIOChanges::OnMessage(const std::string& message) {
  if (message == MessageConflictResolved) ReloadModels();
}

void FileIOChanges::ReloadModels() {
  engine::Log::Info("Reload Models");
  onDataChanged.Invoke();
}

void FileIOChanges::OnChange(engine::Delegate<void()> listener) {
  onDataChanged.Remove(listener);
  onDataChanged.Add(std::move(listener));
}

namespace ProtoModelExtensions {

const ProtoModels::CloudSyncData::CloudSyncFile* GetFile(const ProtoModels::CloudSyncData* data,
                                                        std::string_view key) {
  if (data == nullptr) return nullptr;
  for (const ProtoModels::CloudSyncData::CloudSyncFile& file : data->files)
    if (file.key && *file.key == key) return &file;
  return nullptr;
}

}  // namespace ProtoModelExtensions
