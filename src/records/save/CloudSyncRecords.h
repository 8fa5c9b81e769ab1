#pragma once
// The cloud-sync envelope, which travels to and from the backend and keeps
// the fields it does not know, and the roots of the two sync state files,
// which drop them.
#include <cstdint>
#include <optional>
#include <string>

#include "src/records/encoding/Declare.h"

namespace ProtoModels {

// The envelope of the cloud-sync requests. It makes its file list and starts
// `snapshotGUID` as "", which is then left out.
struct CloudSyncData final {
  struct CloudSyncFile final {
    std::optional<std::string> key;
    std::int32_t revision = 0;
    std::optional<std::string> guid;
    std::optional<std::string> data;  // standard base64
    records::ExtensionStore extensions;

    using Declaration = records::Declare<"CloudSyncData.CloudSyncFile",
        records::KeepUnknown<&CloudSyncFile::extensions>,
        records::Field<1, &CloudSyncFile::key>,
        records::Field<2, &CloudSyncFile::revision, records::AlwaysWritten>,
        records::Field<3, &CloudSyncFile::guid>,
        records::Field<4, &CloudSyncFile::data>>;
  };

  records::StableList<CloudSyncFile> files;
  std::int32_t snapshotId = 0;
  std::string snapshotGUID;
  records::ExtensionStore extensions;

  using Declaration = records::Declare<"CloudSyncData",
      records::KeepUnknown<&CloudSyncData::extensions>,
      records::Field<1, &CloudSyncData::files>,
      records::Field<2, &CloudSyncData::snapshotId>,
      records::Field<3, &CloudSyncData::snapshotGUID>>;
};

// "cloudSyncInfo.bytes": the state of the per-file sync mode.
struct CloudSyncInfo final {
  struct CloudSyncFileInfo final {
    std::optional<std::string> filename;
    std::optional<CloudSyncData::CloudSyncFile> previousServerState;
    std::optional<CloudSyncData::CloudSyncFile> serverState;
    std::optional<std::string> localGuid;
    bool isInConflict = false;

    using Declaration = records::Declare<"CloudSyncInfo.CloudSyncFileInfo",
        records::Field<1, &CloudSyncFileInfo::filename>,
        records::Field<2, &CloudSyncFileInfo::previousServerState>,
        records::Field<3, &CloudSyncFileInfo::serverState>,
        records::Field<4, &CloudSyncFileInfo::localGuid>,
        records::Field<5, &CloudSyncFileInfo::isInConflict>>;
  };

  records::StableList<CloudSyncFileInfo> files;

  using Declaration = records::Declare<"CloudSyncInfo",
      records::Field<1, &CloudSyncInfo::files>>;
};

// "snapshotSync.bytes": the state of the snapshot sync mode.
struct SnapshotSyncInfo final {
  std::int32_t localSnapVersion = 0;
  std::optional<std::string> localGuid;
  std::int32_t serverSnapSentVersion = 0;
  std::optional<std::string> serverSentGuid;
  std::int32_t serverSnapAcceptedVersion = 0;
  std::optional<std::string> serverAcceptedGuid;

  using Declaration = records::Declare<"SnapshotSyncInfo",
      records::Field<1, &SnapshotSyncInfo::localSnapVersion>,
      records::Field<2, &SnapshotSyncInfo::localGuid>,
      records::Field<3, &SnapshotSyncInfo::serverSnapSentVersion>,
      records::Field<4, &SnapshotSyncInfo::serverSentGuid>,
      records::Field<5, &SnapshotSyncInfo::serverSnapAcceptedVersion>,
      records::Field<6, &SnapshotSyncInfo::serverAcceptedGuid>>;
};

}  // namespace ProtoModels
