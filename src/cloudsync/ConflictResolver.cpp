#include "src/cloudsync/ConflictResolver.h"

#include <tuple>

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "src/cloudsync/XaCloudSyncFileIOSync.h"
#include "src/foundation/XaDebug.h"
#include "src/profile/CloudSaveSeam.h"
#include "src/profile/ProtoIO.h"
#include "src/records/save/SmallFileRecords.h"

using ProtoModels::PlayerModel;

namespace {

engine::Ref<ConflictResolverBase>& Held() {
  static engine::Ref<ConflictResolverBase> held;
  return held;
}

const bool kRegistered = [] {
  engine::Resources::RegisterAssetType(engine::FullTypeName<ConflictResolverBase>(),
                                       [] { return std::unique_ptr<engine::SettingsAsset>(new ConflictResolverXaRallyport2015()); });
  return true;
}();

template <class T>
bool DecodesWithContent(engine::ByteView bytes) {
  if (bytes.empty()) return false;
  std::optional<T> record;
  if (!ProtoIO::LoadFromByteStream<T>(bytes, record)) return false;
  std::optional<engine::Bytes> again = ProtoIO::SerializeToByteArray<T>(&*record);
  return again && !again->empty();
}

std::optional<PlayerModel> DecodePlayer(engine::ByteView bytes) {
  if (!ConflictResolverBase::IsLoadableSave("player.bytes", bytes)) return std::nullopt;
  std::optional<PlayerModel> model;
  ProtoIO::LoadFromByteStream<PlayerModel>(bytes, model);
  return model;
}

std::int64_t Experience(const PlayerModel& m) { return std::max<std::int64_t>(m.rankExperienceLong, m.rankExperience); }
std::int64_t GamesPlayed(const PlayerModel& m) {
  return std::int64_t{m.multiplayerWins} + m.multiplayerLoses + m.practiceModeGamesPlayed + m.aiGamesPlayed +
         m.passAndPlayGamesPlayed + m.arcadeGamesPlayed;
}

bool SamePurchase(const ProtoModels::InAppPurchaseDAO& a, const ProtoModels::InAppPurchaseDAO& b) {
  return a.productId == b.productId && a.timeUtc == b.timeUtc && a.receipt == b.receipt && a.coins == b.coins;
}

}  // namespace

ConflictResolverBase* ConflictResolverBase::instance() {
  (void)kRegistered;
  engine::Ref<ConflictResolverBase>& held = Held();
  if (!held.IsLive()) {
    held = engine::Resources::Load<ConflictResolverBase>(kResourceName);
    if (!held.IsLive()) {
      engine::Log::Error("No CloudSync resolver defined");
      return nullptr;
    }
  }
  return held.Get();
}

void ConflictResolverBase::ResetInstance() { Held().Reset(); }

bool ConflictResolverBase::IsLoadableSave(const std::string& name, engine::ByteView bytes) {
  if (name == "player.bytes") return DecodesWithContent<PlayerModel>(bytes);
  if (name == "playerInventory.bytes") return DecodesWithContent<ProtoModels::OwnedItemsDAO>(bytes);
  return !bytes.empty();
}

void ConflictResolverXaRallyport2015::FromJson(const nlohmann::json& json) {
  filesToSync.clear();
  if (!json.is_object()) throw std::invalid_argument("the conflict resolver must be an object");
  if (auto files = json.find("filesToSync"); files != json.end()) {
    if (!files->is_array()) throw std::invalid_argument("filesToSync must be a list of names");
    for (const auto& name : *files) {
      const std::string text = name.get<std::string>();
      // Only plain names can be synchronised: a listed name is also where
      // the server's bytes are written.
      if (!XaFileIOLocal::IsPlainName(text)) throw std::invalid_argument("filesToSync holds a name with a folder: " + text);
      filesToSync.push_back(text);
    }
  }
}

ConflictResolverXaRallyport2015::ConflictVersion ConflictResolverXaRallyport2015::GetVersionToResolve(
    VersionArguments localVersion, VersionArguments remoteVersion) {
  if (remoteVersion.stagesPassed > localVersion.stagesPassed) return ConflictVersion::Remote;
  if (remoteVersion.stagesPassed == localVersion.stagesPassed && remoteVersion.coins > localVersion.coins)
    return ConflictVersion::Remote;
  return ConflictVersion::Local;
}

int ConflictResolverXaRallyport2015::CompareProgress(const PlayerModel& a, const PlayerModel& b) {
  const auto key = [](const PlayerModel& m) {
    return std::make_tuple(Experience(m), m.rankLevel, GamesPlayed(m), m.purchases.size());
  };
  const auto ka = key(a), kb = key(b);
  return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

PlayerModel ConflictResolverXaRallyport2015::MergeProgress(const PlayerModel& base, const PlayerModel& other) {
  using XaResolveConflict::ResolveConflictTakeMax;
  PlayerModel merged = base;
  merged.rankLevel = ResolveConflictTakeMax(other.rankLevel, base.rankLevel);
  merged.rankLevelFloat = ResolveConflictTakeMax(other.rankLevelFloat, base.rankLevelFloat);
  merged.rankLevelDouble = ResolveConflictTakeMax(other.rankLevelDouble, base.rankLevelDouble);
  merged.rankExperience = ResolveConflictTakeMax(other.rankExperience, base.rankExperience);
  merged.rankExperienceLong = ResolveConflictTakeMax(other.rankExperienceLong, base.rankExperienceLong);
  merged.multiplayerWins = ResolveConflictTakeMax(other.multiplayerWins, base.multiplayerWins);
  merged.multiplayerLoses = ResolveConflictTakeMax(other.multiplayerLoses, base.multiplayerLoses);
  merged.practiceModeGamesPlayed = ResolveConflictTakeMax(other.practiceModeGamesPlayed, base.practiceModeGamesPlayed);
  merged.aiGamesPlayed = ResolveConflictTakeMax(other.aiGamesPlayed, base.aiGamesPlayed);
  merged.passAndPlayGamesPlayed = ResolveConflictTakeMax(other.passAndPlayGamesPlayed, base.passAndPlayGamesPlayed);
  merged.arcadeGamesPlayed = ResolveConflictTakeMax(other.arcadeGamesPlayed, base.arcadeGamesPlayed);
  // A purchase made on either device stays bought.
  for (const auto& purchase : other.purchases) {
    bool known = false;
    for (const auto& kept : merged.purchases) known = known || SamePurchase(kept, purchase);
    if (!known) merged.purchases.push_back(purchase);
  }
  return merged;
}

ConflictResolverXaRallyport2015::PlayerOutcome ConflictResolverXaRallyport2015::MergePlayers(const PlayerModel& remote,
                                                                                         const PlayerModel& local,
                                                                                         bool preferRemoteOnTie) {
  PlayerOutcome outcome;
  const int order = CompareProgress(remote, local);
  outcome.remoteIsBase = order > 0 || (order == 0 && preferRemoteOnTie);
  PlayerModel merged = MergeProgress(outcome.remoteIsBase ? remote : local, outcome.remoteIsBase ? local : remote);
  outcome.merged = ProtoIO::SerializeToByteArray<PlayerModel>(&merged);
  std::optional<engine::Bytes> remoteBytes = ProtoIO::SerializeToByteArray<PlayerModel>(&remote);
  outcome.takeRemote = outcome.remoteIsBase && outcome.merged && remoteBytes && *remoteBytes == *outcome.merged;
  if (outcome.takeRemote) outcome.merged.reset();
  return outcome;
}

void ConflictResolverXaRallyport2015::OnConflict(XaCloudSyncFileIOSync& sync) {
  for (const std::string& name : sync.ConflictedFiles()) {
    if (std::find(filesToSync.begin(), filesToSync.end(), name) == filesToSync.end()) {
      engine::Log::Info("The server's " + name.substr(0, 64) + " is not synchronised here: recorded, not written");
      sync.KeepServerOnly(name);
      continue;
    }
    std::optional<engine::Bytes> server = sync.GetServerBytes(name);
    std::optional<engine::Bytes> local = sync.GetLocalBytes(name);
    const bool serverLoads = server && IsLoadableSave(name, engine::ByteView(*server));
    const bool localLoads = local && IsLoadableSave(name, engine::ByteView(*local));
    bool done = false;
    std::string decision;
    if (!serverLoads) {
      decision = "keep the device's: the server's copy is no loadable save";
      done = sync.KeepLocalFile(name, std::nullopt);
    } else if (!localLoads || !sync.LocalChangedSinceLastSync(name)) {
      decision = "take the server's: the device's copy did not change";
      done = sync.TakeServerFile(name, *server);
    } else if (name == "player.bytes") {
      std::optional<PlayerModel> remoteModel = DecodePlayer(engine::ByteView(*server));
      std::optional<PlayerModel> localModel = DecodePlayer(engine::ByteView(*local));
      // A device that never agreed with the server takes its save on a tie.
      PlayerOutcome outcome = MergePlayers(*remoteModel, *localModel, sync.GetPreviousServerFileGuid(name).empty());
      if (outcome.takeRemote) {
        decision = "take the server's: it holds all progress of both copies";
        done = sync.TakeServerFile(name, *server);
      } else {
        decision = std::string("merge: the ") + (outcome.remoteIsBase ? "server's" : "device's") +
                   " save is the base, the other's progress merged in";
        done = outcome.merged && sync.KeepLocalFile(name, outcome.merged);
      }
    } else if (sync.GetPreviousServerFileGuid(name).empty()) {
      decision = "take the server's: the device never agreed with it before";
      done = sync.TakeServerFile(name, *server);
    } else {
      decision = "keep the device's: both changed";
      done = sync.KeepLocalFile(name, std::nullopt);
    }
    if (done)
      engine::Log::Info("Cloud save conflict of " + name + ": " + decision);
    else
      engine::Log::Error("Cloud save conflict of " + name + " left open: " + decision + " could not be written");
  }
}

bool ConflictResolverBase::Conflict::ResolveConflictUsingServerVersion() {
  if (isResolved) return false;
  isResolved = takeTheirs && takeTheirs();
  return isResolved;
}

bool ConflictResolverBase::Conflict::ResolveConflictUsingLocalVersion() {
  if (isResolved) return false;
  isResolved = takeMerged && takeMerged({});
  return isResolved;
}

bool ConflictResolverXaRallyport2015::ResolveConflict(Conflict& conflict) {
  std::optional<PlayerModel> remote;
  if (const auto* file = ProtoModelExtensions::GetFile(&conflict.serverData, "player.bytes"); file && file->data) {
    if (std::optional<engine::Bytes> bytes = engine::Base64Decode(*file->data)) remote = DecodePlayer(engine::ByteView(*bytes));
  }
  std::optional<PlayerModel> local;
  if (std::optional<engine::Bytes> bytes = XaFileIO::instance()->Read("player.bytes")) local = DecodePlayer(engine::ByteView(*bytes));

  if (!remote) {
    conflict.decision = "keep the local save: the server's copy holds no loadable player.bytes";
    return conflict.takeMerged({});
  }
  if (!local) {
    conflict.decision = "take the server's save: the device holds no loadable player.bytes";
    return conflict.takeTheirs();
  }
  PlayerOutcome outcome = MergePlayers(*remote, *local, conflict.preferRemoteOnTie);
  const bool remoteIsBase = outcome.remoteIsBase;
  if (outcome.takeRemote) {
    conflict.decision = "take the server's save: it holds all progress of both copies";
    return conflict.takeTheirs();
  }
  if (!outcome.merged) {
    conflict.decision = "keep the local save: the merged save cannot be encoded";
    return conflict.takeMerged({});
  }
  conflict.decision = std::string("merge: the ") + (remoteIsBase ? "server's" : "device's") +
                      " save has more progress and keeps its wallet and cards; the other copy's levels, "
                      "experience, games and purchases are merged in";
  std::vector<std::pair<std::string, engine::Bytes>> files{{"player.bytes", std::move(*outcome.merged)}};
  if (remoteIsBase) {
    for (const auto& file : conflict.serverData.files) {
      if (!file.key || *file.key == "player.bytes" || !file.data) continue;
      std::optional<engine::Bytes> bytes = engine::Base64Decode(*file.data);
      if (bytes && IsLoadableSave(*file.key, engine::ByteView(*bytes))) files.emplace_back(*file.key, std::move(*bytes));
    }
  }
  return conflict.takeMerged(files);
}

namespace XaResolveConflict {
void DebugLog(const std::string& text) { XaDebug::DebugLog(text); }
}  // namespace XaResolveConflict
