#include "src/cloudsync/ConflictResolver.h"

#include <tuple>

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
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
  const int order = CompareProgress(*remote, *local);
  const bool remoteIsBase = order > 0 || (order == 0 && conflict.preferRemoteOnTie);
  PlayerModel merged = MergeProgress(remoteIsBase ? *remote : *local, remoteIsBase ? *local : *remote);
  std::optional<engine::Bytes> mergedBytes = ProtoIO::SerializeToByteArray<PlayerModel>(&merged);
  std::optional<engine::Bytes> remoteBytes = ProtoIO::SerializeToByteArray<PlayerModel>(&*remote);
  if (!mergedBytes) {
    conflict.decision = "keep the local save: the merged save cannot be encoded";
    return conflict.takeMerged({});
  }
  if (remoteIsBase && remoteBytes && *remoteBytes == *mergedBytes) {
    conflict.decision = "take the server's save: it holds all progress of both copies";
    return conflict.takeTheirs();
  }
  conflict.decision = std::string("merge: the ") + (remoteIsBase ? "server's" : "device's") +
                      " save has more progress and keeps its wallet and cards; the other copy's levels, "
                      "experience, games and purchases are merged in";
  std::vector<std::pair<std::string, engine::Bytes>> files{{"player.bytes", std::move(*mergedBytes)}};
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
