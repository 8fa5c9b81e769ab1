/*
 * Loads the game's main configuration from a content bundle and connects what its catalogues refer
 * to. Loader::Load is a coroutine that waits frame by frame: it fetches the manifest, checks the
 * version, fetches the bundle, then takes the MainConfig component off the template and runs Init.
 * ReadFields is the reader registered for that component and follows references from one catalogue
 * to further assets. Callers wait for IsDone, then test IsError before using config.
 */
#include "src/content/MainConfig.h"

#include "engine/bundle/StreamingAssets.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scenefile/ComponentTypes.h"
#include "src/content/BundleLoader.h"
#include "src/content/ContentTypes.h"
#include "src/foundation/Singleton.h"

using XarvelGames::BundleLoader::BundleLoader;

namespace {

constexpr const char* kDefaultRemoteUri = "https://content.bocce.example/bocce_vorla_ab/";

std::string& RemoteOverride() {
  static std::string uri;
  return uri;
}

}  // namespace

// A dynamic_cast of a null pointer gives null, so a missing shop catalogue is skipped just like
// one whose type has no Init.
void MainConfig::Init() {
  if (auto* shopWithInit = dynamic_cast<SettingsAssetInit*>(shopDB_.Get())) shopWithInit->Init();
}

void MainConfig::ReadFields(MainConfig& config, const engine::FieldReader& f) {
  f.Read("balls", config.balls);
  f.ReadAsset("boxesDB", config.boxesDB, "LootBoxesDB");
  f.ReadAsset("roomsDB", config.roomsDB, "MultiplayerRoomsDB");
  f.Read("avatarsDB", config.avatarsDB);
  f.ReadAsset("shopDB_", config.shopDB_, "CurrencyShopDB");

  engine::AssetResolver* assets = f.Assets();
  if (!assets) return;
  // The arena catalogue is named by the rooms catalogue.
  std::string roomsName;
  // The roomsDB field is typed only as a base SettingsAsset, so the reference is taken from the
  // catalogue's raw JSON, where artSceneDB must be an object with a string "asset". A missing or
  // differently shaped entry leaves artDB_ unset without an error.
  if (auto rooms = f.Has("roomsDB") ? f.ReadJsonAsset("roomsDB", &roomsName) : std::nullopt) {
    auto art = rooms->find("artSceneDB");
    if (art != rooms->end() && art->is_object() && art->contains("asset") && (*art)["asset"].is_string()) {
      const std::string name = (*art)["asset"].get<std::string>();
      config.artDB_ = assets->LoadAsset<ArtSceneDB>(name);
      // A named arena catalogue that fails to load aborts the read, whereas a missing ball look
      // below is only logged.
      if (!config.artDB_)
        throw engine::SceneReadError(f.Context().source + ": the rooms catalogue's arena catalogue '" + name +
                                     "' cannot be loaded from " + assets->Describe());
    }
  }
  // The balls' looks are object templates of the same source.
  if (BocceBallsDB* balls = config.balls.Get())
    for (auto& ball : balls->balls) {
      if (ball->lookTemplateName.empty()) continue;
      ball->lookTemplate = assets->LoadPrefab(ball->lookTemplateName);
      if (!ball->lookTemplate)
        engine::Log::Warning("Ball '" + ball->name + "': no look template '" + ball->lookTemplateName + "' in " +
                             assets->Describe());
    }
}

// ---------------------------------------------------------------- loader

engine::Routine MainConfig::Loader::Load(MainConfigLoadType loadType) {
  // Every result is reset first, so a second Load on the same Loader does not show the outcome of
  // the previous one.
  IsNewVersionNeeded = false;
  IsDone = false;
  IsError = false;
  Progress = 0;
  config = nullptr;
  RegisterContentTypes();
  BundleLoader* loader = BundleLoader::instance();
  if (!loader) {
    DoneError();
    co_return;
  }
  if (loadType == MainConfigLoadType::Local)
    loader->InitUris({LocalUri()}, {LocalUri(), RemoteUri()});
  else if (loadType == MainConfigLoadType::Remote)
    loader->InitUris({RemoteUri()}, {LocalUri(), RemoteUri()});

  std::shared_ptr<BundleLoader::ManifestRequest> manifest = loader->LoadManifest();
  Progress = 0;
  while (!manifest->IsDone) {
    Progress = manifest->progress;
    co_yield engine::NextFrame{};
  }
  if (manifest->IsError) {
    DoneError();
    co_return;
  }
  // Tested before the bundle is requested. IsError is set too, so callers need IsNewVersionNeeded
  // to tell an outdated application from a failed load.
  if (loader->IsNewVersionNeeded()) {
    IsNewVersionNeeded = true;
    DoneError();
    co_return;
  }
  std::shared_ptr<BundleLoader::AssetBundleRequest> bundle = loader->LoadBundle(MAIN_BUNDLE_NAME);
  while (!bundle->IsDone) {
    Progress = bundle->progress;
    co_yield engine::NextFrame{};
  }
  if (!bundle->IsError && bundle->assetBundle) {
    engine::GameObject* holder = bundle->assetBundle->LoadPrefab(MAIN_CONFIG_ASSET_NAME);
    if (MainConfig* loaded = holder ? holder->GetComponent<MainConfig>() : nullptr) {
      config = loaded;
      // Init runs before IsDone is set, so a caller polling IsDone finds the shop's Init already
      // called.
      loaded->Init();
      IsDone = true;
      co_return;
    }
  }
  // Reached when the bundle fails, the template is absent or it carries no MainConfig; config is
  // still null in these cases.
  DoneError();
}

bool MainConfig::Loader::IsDownloadMessageSet() const {
  const BundleLoader* loader = BundleLoader::instance();
  return loader && loader->IsDownloadMessageSet();
}

std::string MainConfig::Loader::DownloadMessage() const {
  const BundleLoader* loader = BundleLoader::instance();
  return loader ? loader->DownloadMessage() : std::string();
}

void MainConfig::Loader::DoneError() {
  IsDone = true;
  IsError = true;
}

std::string MainConfig::Loader::RemoteUri() { return RemoteOverride().empty() ? kDefaultRemoteUri : RemoteOverride(); }

void MainConfig::Loader::SetRemoteUri(std::string uri) { RemoteOverride() = std::move(uri); }

std::string MainConfig::Loader::LocalUri() {
  return engine::Application::IsEditor() ? BundleLoader::SimulatedUri() : BundleLoader::StreamingAssetsFolder();
}
