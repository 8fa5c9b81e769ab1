#pragma once
// The content-bundle loader: finds bundles through the manifest, fetches
// each from an ordered list of base addresses (the local folder first, then
// the storage host), keeps the loaded bundles with their hashes and reuses
// one while the manifest still names its hash. Requests run one at a time,
// first in first out, each as a stepped routine that the loader steps once
// per frame.
//
// What it guarantees, so no damaged or stale bundle is opened:
//  - a bundle file is opened only when it matches the checksum its manifest
//    entry gives ("sha256"); a mismatch, or an entry without a checksum, is
//    refused with an error and nothing is cached;
//  - a dependency named twice in a bundle's graph is fetched and registered
//    once, and a dependency that another loaded bundle shares and that is
//    still current is kept rather than fetched again;
//  - unloading a bundle unloads only the dependencies that no other loaded
//    bundle still names.
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/Hash128.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineField.h"
#include "src/content/BundleManifest.h"
#include "src/foundation/Singleton.h"

namespace XarvelGames::BundleLoader {

class BundleLoader : public BehaviourSingletonInit<BundleLoader> {
 public:
  class Request : public std::enable_shared_from_this<Request> {
   public:
    virtual ~Request() = default;
    bool IsDone = false;
    bool IsError = false;
    float progress = 0;
    engine::RoutineField action;
    bool IsSuccess() const { return IsDone && !IsError; }
    // Called when the request's turn comes; sets `action`. The base sets none.
    virtual void CreateAction(BundleLoader& loader) { (void)loader; }
  };

  class ManifestRequest : public Request {
   public:
    std::string manifestName = "AssetBundleManifest.bmani";
    void CreateAction(BundleLoader& loader) override;
  };

  class AssetBundleRequest : public Request {
   public:
    std::string bundleName;
    bool IsManifestError = false;
    engine::Ref<engine::AssetBundle> assetBundle;
    void CreateAction(BundleLoader& loader) override;
  };

  // A download inside a request's routine.
  class RequestBase {
   public:
    virtual ~RequestBase() = default;
    float progress = 0;
    bool isError = false;
    virtual engine::Routine Download();
  };

  class DownloadJsonObjectRequest : public RequestBase {
   public:
    std::string uri;
    std::optional<BundleManifest> data;
    engine::Routine Download() override;
  };

  class DownloadAssetBundleRequest : public RequestBase {
   public:
    std::vector<std::string> baseUris;
    BundleManifest::BundleId bundleId;
    std::string sha256;  // the file checksum the manifest gives
    engine::Ref<engine::AssetBundle> assetBundle;
    engine::Routine Download() override;
  };

  struct AssetBundleContainer {
    engine::Ref<engine::AssetBundle> bundle;
    engine::Hash128 hash;
    std::vector<std::string> dependencies;
  };

  // --- state
  std::vector<std::shared_ptr<Request>> requests;
  std::map<std::string, AssetBundleContainer> activeBundles;
  std::optional<BundleManifest> manifest;
  engine::RoutineField downloadAction;
  std::vector<std::string> baseUris;
  std::vector<std::string> manifestBaseUris;

  void InitUris(std::vector<std::string> manifestUris, std::vector<std::string> assetUris);
  std::shared_ptr<ManifestRequest> LoadManifest();
  std::shared_ptr<AssetBundleRequest> LoadBundle(const std::string& bundleName);

  // The manifest asks for a newer application than XaApplication.currentVersion.
  bool IsNewVersionNeeded() const;
  bool IsDownloadMessageSet() const;
  std::string DownloadMessage() const;

  static const BundleManifest::BundleDescrption* GetBundleDescription(const std::optional<BundleManifest>& manifest,
                                                                      const std::string& bundleName);
  bool IsActiveBundleOK(const std::string& bundleName) const;
  bool IsActiveBundleOk(const BundleManifest& manifest, const BundleManifest::BundleDescrption& description) const;
  AssetBundleContainer* GetBundleContainer(const std::string& bundleName);
  // Unloads the bundle with every object loaded from it, then each of its
  // dependencies that no other registered bundle names.
  void UnloadBundle(const std::string& bundleName);
  void AddActiveAssetBundle(engine::AssetBundle* bundle, const BundleManifest::BundleDescrption* description);
  virtual void Dispose();

  // "file://" + the data folder + "/../AssetBundles/Staging/".
  static std::string SimulatedUri();
  // The shipped bundles: the streaming-assets folder's "EmbeddedAssetBundles/".
  static std::string StreamingAssetsFolder();
  static std::string StreamingAssetsFolder(const std::string& streamingAssetsUrl);
  static std::string JoinUri(const std::string& path, const std::string& name);

 protected:
  void Update() override;

 private:
  void AddRequest(std::shared_ptr<Request> request);
  void TryStartRequest(bool force);
  static engine::Routine DoRequest(BundleLoader* loader, std::shared_ptr<Request> request);
  static engine::Routine GetManifests(BundleLoader* loader, std::shared_ptr<ManifestRequest> request);
  static engine::Routine DoGetBundle(BundleLoader* loader, std::shared_ptr<AssetBundleRequest> request,
                                     BundleManifest manifest, BundleManifest::BundleDescrption description);
  bool IsActiveBundleOk(const BundleManifest& manifest, const BundleManifest::BundleDescrption& description,
                        std::vector<std::string>& visiting) const;
  void UnloadContainer(const std::string& bundleName, std::vector<std::string>& visiting);
};

}  // namespace XarvelGames::BundleLoader
