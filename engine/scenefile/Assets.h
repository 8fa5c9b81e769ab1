#pragma once
// Assets that scene files and settings assets refer to by name: JSON
// documents, raw bytes, settings assets and object templates ("prefabs").
//
// An AssetResolver answers those names for one source (a content bundle, a
// folder). Settings assets are made by type name through AssetTypes; a type
// nobody registered is kept as a JsonAsset holding the document as read, so
// no data is lost while the type's reader does not exist yet.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeName.h"

namespace engine {

class AssetResolver {
 public:
  virtual ~AssetResolver() = default;
  // Where the assets come from, for messages ("bundle 'mainconfig'").
  virtual std::string Describe() const = 0;
  // The parsed JSON document of the asset, or nothing (missing or not JSON;
  // logged).
  virtual std::optional<nlohmann::json> LoadJson(const std::string& name) = 0;
  // The asset's bytes, or nothing when it is missing.
  virtual std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& name) = 0;
  // The settings asset of that name made as `typeName`, kept by the
  // resolver: the same name gives the same object. Nothing when missing or
  // unreadable (logged).
  virtual SettingsAsset* LoadSettingsAsset(const std::string& name, const std::string& typeName) = 0;
  // The object template of that name (inactive, outside every playing
  // scene), kept by the resolver. Nothing when missing or unreadable.
  virtual GameObject* LoadPrefab(const std::string& name) = 0;

  template <class T>
  T* LoadAsset(const std::string& name) {
    return dynamic_cast<T*>(LoadSettingsAsset(name, FullTypeName<T>()));
  }
};

// A settings asset of a type that no reader was registered for: the JSON
// document as read.
class JsonAsset : public SettingsAsset {
 public:
  nlohmann::json data;
  void FromJson(const nlohmann::json& json) override { data = json; }
};

class AssetTypes {
 public:
  using Factory = std::function<std::unique_ptr<SettingsAsset>()>;

  static void Register(const std::string& typeName, Factory factory);
  template <class T>
  static void Register(const std::string& typeName = FullTypeName<T>()) {
    Register(typeName, [] { return std::unique_ptr<SettingsAsset>(new T()); });
  }
  static bool IsRegistered(const std::string& typeName);
  // A new, empty asset of the type; a JsonAsset for an unknown type.
  static std::unique_ptr<SettingsAsset> Create(const std::string& typeName);
};

// The resolver of the file being read, so that a settings asset's FromJson
// can load the assets its fields name. Set for the duration of a read.
class AssetContext {
 public:
  static AssetResolver* Current();

  class Scope {
   public:
    explicit Scope(AssetResolver* resolver);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    AssetResolver* previous_;
  };
};

// Resolves names against a folder: "<name>.json" documents, "<name>" or
// "<name>.bytes" bytes, prefabs in "<name>.prefab". Used for scenes built
// into the application (the resources folder).
class FolderAssetResolver : public AssetResolver {
 public:
  explicit FolderAssetResolver(std::filesystem::path root) : root_(std::move(root)) {}
  ~FolderAssetResolver() override;
  std::string Describe() const override;
  std::optional<nlohmann::json> LoadJson(const std::string& name) override;
  std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& name) override;
  SettingsAsset* LoadSettingsAsset(const std::string& name, const std::string& typeName) override;
  GameObject* LoadPrefab(const std::string& name) override;

 private:
  std::filesystem::path root_;
  std::vector<std::unique_ptr<SettingsAsset>> assets_;
  std::vector<std::pair<std::string, SettingsAsset*>> byName_;
  std::vector<std::pair<std::string, Ref<GameObject>>> prefabs_;
  Ref<GameObject> holder_;
};

// Reads a whole file; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path);

}  // namespace engine
