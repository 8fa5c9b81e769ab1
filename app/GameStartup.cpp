#include "app/GameStartup.h"

#include "engine/bundle/StreamingAssets.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/Files.h"
#include "engine/io/Preferences.h"
#include "src/balls/BocceBallsDB.h"
#include "src/balls/CardsData.h"
#include "src/cloudsync/ConflictResolver.h"
#include "src/content/ConfigBase.h"
#include "src/content/ContentTypes.h"
#include "src/content/XaApplication.h"
#include "src/economy/CurrencyShopDB.h"
#include "src/economy/LootBoxesDB.h"
#include "src/frontend/Effects.h"
#include "src/frontend/LoaderScreen.h"
#include "src/online/MultiplayerRoomsDB.h"
#include "src/cloudsync/XaFileIOCloudSync.h"
#include "src/profile/WalletManager.h"
#include "src/profile/XaPlayerSettings.h"

namespace shell {
namespace {

// The resources the game cannot start without, named by their files.
std::string CheckResources(const std::filesystem::path& root) {
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) return "the resources folder " + root.string() + " is not a folder";
  for (const char* name : {"Config", "XaApplication"})
    if (!engine::Resources::Resolve(name))
      return "the resources folder " + root.string() + " has no " + name + ".json";
  if (ConfigBase::instance() == nullptr)
    return (root / "Config.json").string() + " cannot be read as the configuration (see the log)";
  if (XaApplication::instance() == nullptr)
    return (root / "XaApplication.json").string() + " cannot be read as the application's settings (see the log)";
  return {};
}

// The loot of a box that a cloud-save merge finds no free slot for.
bool GrantBoxLoot(ProtoModels::PlayerModel& save, const ProtoModels::LootCratesModel::LootSpace& box) {
  MainConfig* config = LoaderScreen::mainConfig();
  LootBoxesDB* boxes = config ? LootBoxesDB::Of(*config) : nullptr;
  const LootBoxesDB::BoxDescriptor* descriptor = boxes ? boxes->GetBox(box.boxType) : nullptr;
  if (!descriptor) return false;
  // Drawn as opening the box in its slot draws it, credited into the
  // merged save (not the live one, which the merge replaces).
  const LootBoxesDB::Loot loot =
      descriptor->CreateLoot(LootBoxesDB::BoxDescriptor::CreateLootArguments::Create(*config, box.season, box.subtype));
  WalletManager wallet(&save, {});
  CardsData cards;
  cards.Reinit(save, {});
  for (const LootBoxesDB::LootElement& e : loot.lootList) {
    if (e.isCurrency()) {
      if (const int kept = wallet.AddCurrencyUpToCap(e.currencyType(), e.quantity).notCredited; kept > 0)
        engine::Log::Warning("Box contents over the wallet's cap: " + std::to_string(kept) + " not credited");
    } else if (e.ball) {
      e.ball->AddCards(cards, e.quantity);
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<GameStartup> GameStartup::Start(const std::filesystem::path& dataFolder,
                                                const std::filesystem::path& assets, std::string& error) {
  engine::Preferences::Close();
  engine::DataFolder::SetPath(dataFolder);
  engine::IoResult<std::unique_ptr<engine::DataFolderLock>> lock =
      engine::DataFolderLock::Acquire(engine::DataFolder::Path());
  if (!lock) {
    error = lock.status.message;
    return nullptr;
  }
  // Nobody else writes here now: what a killed write left is stale.
  if (const int removed = engine::Files::RemoveStaleTemporaries(lock.value->Folder()))
    engine::Log::Info("removed " + std::to_string(removed) + " temporary files of killed writes");
  std::unique_ptr<GameStartup> started(new GameStartup(std::move(lock.value)));

  engine::Resources::SetRoot(assets.empty() ? engine::Resources::DefaultRoot() : assets);
  engine::StreamingAssets::SetPath({});
  engine::Application::SetPlaying(true);
  RegisterContentTypes();
  // The main configuration carries the box catalogue.
  RegisterEconomyTypes();
  // ... and the currency shop.
  RegisterShopTypes();
  // ... and the rooms catalogue.
  RegisterOnlineTypes();
  // Scenes may carry the decorative behaviours.
  RegisterEffectTypes();
  // Cloud-aware saves go through the configured sync mode (local by default);
  // a merged box that finds no free slot gives its loot.
  XaFileIOCloudSync::Install();
  ConflictResolverXaRallyport2015::SetBoxLootGranter(GrantBoxLoot);
  error = CheckResources(engine::Resources::Root());
  if (!error.empty()) return nullptr;
  return started;
}

GameStartup::~GameStartup() { engine::Preferences::Close(); }

// Loaded on first ask, so a run that stops before it needs the save (an
// unknown arena) leaves no save behind.
XaPlayerSettings* GameStartup::Settings() const { return XaPlayerSettings::instance(); }

}  // namespace shell
