/*
 * Runs the game's servers inside this process and redirects the game's process-wide settings to
 * them, undoing that on destruction. Start works through the services in order of dependence: an
 * address already given is kept, an empty one is filled in by a server started here. The resulting
 * addresses_ and the owned server pointers are the state the other methods read. PointGameAtThem
 * copies the addresses into the game's global overrides, so it comes after Start, and the object
 * has to outlive the game's use of the services because its destructor withdraws them.
 */
#include "app/LocalServices.h"

#include <algorithm>

#include "engine/bundle/StreamingAssets.h"
#include "engine/core/Log.h"
#include "servers/backend/BackendServer.h"
#include "servers/login/LoginService.h"
#include "servers/matchmaker/Matchmaker.h"
#include "servers/roomserver/RoomHost.h"
#include "servers/storagehost/StorageHost.h"
#include "servers/wshost/RoomToken.h"
#include "src/cloudsync/XaFileIOCloudSync.h"
#include "src/cloudsync/XaSnapshotCloudSync.h"
#include "src/backend/XaServerConstants.h"
#include "src/content/ConfigBase.h"
#include "src/economy/XaInAppPurchase.h"
#include "src/economy/XaInAppPurchaseScripted.h"
#include "src/content/MainConfig.h"
#include "src/profile/ProfileConfig.h"

namespace shell {
namespace {

// The login key when the configuration names none (the local service and
// the game only have to agree on it).
constexpr const char* kLocalLoginKey = "bocce-local-login";

// The store items of the shipped shop, as the phone's store lists them.
struct StoreProduct {
  const char* id;
  const char* price;
  // The price in millionths of the currency unit, as text: "0,99 €" goes with "990000", since 0.99
  // × 1,000,000 = 990,000. A changed price has to be changed in both strings.
  const char* micros;
};
constexpr StoreProduct kStoreProducts[] = {
    {"bocce.chips.small", "0,99 €", "990000"},
    {"bocce.chips.large", "9,99 €", "9990000"},
    {"bocce.gold.small", "1,99 €", "1990000"},
    {"bocce.gold.large", "19,99 €", "19990000"},
};

}  // namespace

// Each early return destroys `services`, which stops the servers already running. An address is
// stored only after its server's Start succeeded, so addresses_ does not name a server that failed
// to come up.
std::unique_ptr<LocalServices> LocalServices::Start(const Options& options, std::string& error) {
  std::unique_ptr<LocalServices> services(new LocalServices());
  ServiceAddresses& at = services->addresses_;
  at = options.other;

  if (at.login.empty()) {
    std::string key = profile_config::servicesApiConfig().publicKey;
    if (key.empty()) key = kLocalLoginKey;
    services->login_ = std::make_unique<servers::LoginService>(key);
    services->login_->StopRecording();  // what a player's game sends is kept nowhere
    if (!services->login_->Start()) {
      error = "the local login service could not start on 127.0.0.1";
      return nullptr;
    }
    at.login = services->login_->BaseUrl();
  }

  if (at.storage.empty()) {
    services->storage_ = std::make_unique<servers::StorageHost>();
    services->storage_->Server().SetRecording(false);
    const std::filesystem::path bundles = engine::StreamingAssets::Path() / "EmbeddedAssetBundles";
    std::string why;
    // The folder is loaded before the server starts, so the first request already finds its
    // content.
    if (!services->storage_->PutFolder(bundles, &why)) {
      error = "the local storage host has no content to serve: " + why;
      return nullptr;
    }
    if (!services->storage_->Start()) {
      error = "the local storage host could not start on 127.0.0.1";
      return nullptr;
    }
    at.storage = services->storage_->FolderUrl();
  }

  // Without the game's server settings there is no backend to speak to.
  const XaServerConstants* constants = XaServerConstants::instance();
  // A given address skips this block even without server settings. With neither, at.backend stays
  // empty, which PointGameAtThem takes as nothing to override and the cloud sync check below
  // refuses.
  if (at.backend.empty() && constants) {
    if (options.dataFolder.empty()) {
      error = "the local backend needs a data folder";
      return nullptr;
    }
    servers::backend::BackendServerOptions bo;
    bo.dataFolder = options.dataFolder / "local-backend";
    bo.publicKey = constants->publicKey;
    bo.privateKey = constants->privateKey;
    bo.appName = constants->appName;
    // The game's exit waits for idle connections this long.
    bo.keepAliveSeconds = 1;
    services->backend_ = std::make_unique<servers::backend::BackendServer>(std::move(bo));
    // Unlike the other servers, a backend that fails to start does not end Start, unless cloud
    // sync was asked for and then finds no address.
    if (services->backend_->Start()) {
      if (!services->backend_->MovedAsideNotice().empty())
        engine::Log::Error("the local backend's database: " + services->backend_->MovedAsideNotice());
      at.backend = services->backend_->BaseUrl();
    } else {
      // A practice match needs no backend: the game plays on as offline.
      engine::Log::Error("the local backend could not start: " + services->backend_->LastError() +
                         "; the game goes on without it");
      // With the pointer gone, Backend() gives null, Describe leaves the backend out and
      // AdvanceServerClockTo returns false.
      services->backend_.reset();
    }
  }

  // This has to follow the backend step, because only now is it settled whether at.backend has an
  // address. A value such as 2 is refused before that address is looked at.
  if (options.cloudSync != 0) {
    if (options.cloudSync != 1 && options.cloudSync != 3) {
      error = "cloud sync is 1 (per file) or 3 (snapshot), not " + std::to_string(options.cloudSync);
      return nullptr;
    }
    if (at.backend.empty()) {
      error = "cloud sync needs a backend, and none is running (see above, or the resources have no server settings)";
      return nullptr;
    }
    services->cloudSync_ = options.cloudSync;
  }

  // A given matchmaker skips the room server too. Otherwise the room server goes first, because
  // the matchmaker's options need its host and port.
  if (at.matchmaker.empty()) {
    // Both take plain websockets on the loopback and share this run's key.
    const std::string key = servers::NewTokenKey();
    if (at.roomServer.empty()) {
      servers::RoomHost::Options ro;
      ro.tokenKey = key;
      services->rooms_ = std::make_unique<servers::RoomHost>(ro);
      if (!services->rooms_->Start(&error)) {
        error = "the local room server could not start: " + error;
        return nullptr;
      }
      at.roomServer = services->rooms_->Address();
    }
    servers::Matchmaker::Options mo;
    mo.tokenKey = key;
    mo.roomServerName = services->rooms_ ? services->rooms_->HostPort() : at.roomServer;
    // With our own login service we can tell a live login from a stale or forged one.
    if (services->login_) {
      // The lambda holds a plain pointer to the login service. That holds up because login_ is
      // declared before matchmaker_, and members are destroyed in reverse order, so the matchmaker
      // goes first.
      mo.verifyAccess = [login = services->login_.get()](const std::string& id, const std::string& token) {
        return login->IsCurrentAccessToken(id, token);
      };
    }
    services->matchmaker_ = std::make_unique<servers::Matchmaker>(mo);
    if (!services->matchmaker_->Start(&error)) {
      error = "the local matchmaker could not start: " + error;
      return nullptr;
    }
    at.matchmaker = services->matchmaker_->Address();
  }

  if (options.scriptedStore) {
    // Without a data folder the store gets an empty path instead of a ledger file; unlike the
    // backend, it does not make Start fail.
    services->store_ = std::make_unique<XaInAppPurchaseScripted>(
        options.dataFolder.empty() ? std::filesystem::path() : options.dataFolder / "local-store.json");
    for (const StoreProduct& p : kStoreProducts) services->store_->AddProduct(p.id, {p.price, "EUR", p.micros});
  }
  return services;
}

// The body runs before any member is destroyed, so the game's global settings let go of the store
// and the addresses while the servers still exist.
LocalServices::~LocalServices() {
  if (storeInstalled_) {
    XaInAppPurchase::SetInternals(nullptr);
    if (ConfigBase* config = ConfigBase::instance()) config->storePublicKey.clear();
  }
  // The flag tells a saved address that happened to be empty from one that was never saved.
  if (matchAddressSet_)
    if (ConfigBase* config = ConfigBase::instance()) config->matchAddress = matchAddressBefore_;
  XaServerConstants::SetOverrides({});
  profile_config::SetServicesApiOverrides({});
  MainConfig::Loader::SetRemoteUri({});
  if (cloudSync_ != 0) {
    XaFileIOCloudSync::ResetInstance();
    profile_config::SetCloudSyncTypeOverride(std::nullopt);
    XaSnapshotCloudSync::SetSyncWithoutConsent(false);
  }
  // The members stop their servers, the matchmaker before its room server.
}

std::vector<std::string> LocalServices::Describe() const {
  std::vector<std::string> lines;
  // An empty address gives no line. `local` comes from the owned pointer, so a service given in
  // the options reads "service login: ..." and one started here "local service login: ...".
  auto line = [&](const char* name, const std::string& address, bool local) {
    if (address.empty()) return;
    lines.push_back(std::string(local ? "local service " : "service ") + name + ": " + address);
  };
  line("login", addresses_.login, login_ != nullptr);
  line("storage host", addresses_.storage, storage_ != nullptr);
  line("backend", addresses_.backend, backend_ != nullptr);
  line("matchmaker", addresses_.matchmaker, matchmaker_ != nullptr);
  line("room server", addresses_.roomServer, rooms_ != nullptr);
  if (store_) lines.push_back("local service store: scripted, in this process");
  if (cloudSync_ != 0)
    lines.push_back(std::string("cloud save sync: ") + (cloudSync_ == 1 ? "per file" : "snapshot") + " with the backend at " +
                    addresses_.backend);
  return lines;
}

// Const because it changes the game's globals; the few members it sets are mutable notes for the
// destructor. Call it once per object, as each call saves the current match address as the one to
// restore.
void LocalServices::PointGameAtThem() const {
  profile_config::ServicesApiOverrides login;
  login.baseURL = addresses_.login;
  if (login_) {
    login.publicKey = login_->PublicKey();
  } else if (profile_config::servicesApiConfig().publicKey.empty()) {
    // Another process's local login service: it took the local key too.
    login.publicKey = kLocalLoginKey;
  }
  profile_config::SetServicesApiOverrides(login);
  MainConfig::Loader::SetRemoteUri(addresses_.storage);
  // The menu's online match searches at the configuration's address.
  if (ConfigBase* config = ConfigBase::instance(); config && !addresses_.matchmaker.empty()) {
    matchAddressBefore_ = config->matchAddress;
    config->matchAddress = addresses_.matchmaker;
    matchAddressSet_ = true;
  }
  if (!addresses_.backend.empty()) {
    // Starts from the overrides already in force, so that replacing the address keeps the other
    // fields.
    XaServerConstants::Overrides backend = XaServerConstants::GetOverrides();
    backend.urlBase = addresses_.backend;
    XaServerConstants::SetOverrides(backend);
  }
  if (cloudSync_ != 0) {
    profile_config::SetCloudSyncTypeOverride(cloudSync_);
    XaSnapshotCloudSync::SetSyncWithoutConsent(true);
    // A component made before this was of the configuration's mode.
    XaFileIOCloudSync::ResetInstance();
  }
  if (store_) {
    XaInAppPurchase::SetInternals(store_.get());
    // The store's own key, kept in its ledger (made on a first start).
    store_->WhenKeyReady([](const std::string& key) {
      // The configuration is looked up when the key arrives, not captured beforehand, so a key
      // that comes without a configuration is skipped.
      if (ConfigBase* config = ConfigBase::instance()) config->storePublicKey = key;
    });
    storeInstalled_ = true;
  }
}

bool LocalServices::AdvanceServerClockTo(engine::DateTime when) const {
  if (!backend_) return false;
  // Turns engine ticks into milliseconds since the Unix epoch, the scale ToldTimeNow is compared
  // on. With a told time of 1,000,000 and a target of 1,030,000 the clock moves 30,000 ms; with a
  // target of 900,000 the difference is -100,000, which max raises to 0, so time does not run
  // back.
  const std::int64_t target = (when.ticks - engine::DateTime::UnixEpochTicks) / engine::TimeSpan::TicksPerMillisecond;
  return backend_->AdvanceToldTime(std::chrono::milliseconds(std::max<std::int64_t>(0, target - backend_->ToldTimeNow())));
}

}  // namespace shell
