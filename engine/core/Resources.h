#pragma once
// Resources loaded by name from the assets folder. A name is a path below
// the folder without extension ("Config", "XaServerAssets/XaServerConstants");
// the file is the first of <name>, <name>.json and <name>.txt that exists.
//
// Settings assets are engine objects read from a JSON resource: a type
// derives from SettingsAsset, reads its fields in FromJson, and is loaded
// with Resources::Load<T>(name). A factory registered under a type name
// (RegisterAssetType) builds the object; without one Load<T> builds a T.
// A loaded asset is kept and handed out again for the same name until it is
// destroyed (DestroyImmediate) or the world is reset.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/TypeName.h"

namespace engine {

class SettingsAsset : public Object {
 public:
  ~SettingsAsset() override;
  std::string Name() const override { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Reads the fields from the resource's JSON; may throw on bad content.
  virtual void FromJson(const nlohmann::json& json) { (void)json; }

 protected:
  // Notice that the asset is being destroyed.
  virtual void OnDestroy() {}

 private:
  friend struct AssetAccess;
  std::string name_;
};

class Resources {
 public:
  using Factory = std::function<std::unique_ptr<SettingsAsset>()>;

  // The assets folder (default: the repository's assets/ folder).
  static void SetRoot(std::filesystem::path root);
  static std::filesystem::path Root();
  static std::filesystem::path DefaultRoot();

  // The file a name resolves to, if any.
  static std::optional<std::filesystem::path> Resolve(const std::string& name);
  static std::optional<std::string> LoadText(const std::string& name);
  // Parsed JSON; a parse error is logged and gives nothing.
  static std::optional<nlohmann::json> LoadJson(const std::string& name);

  static void RegisterAssetType(const std::string& typeName, Factory factory);
  template <class T>
  static void RegisterAssetType() {
    RegisterAssetType(FullTypeName<T>(), [] { return std::unique_ptr<SettingsAsset>(new T()); });
  }

  // The settings asset stored under `name`, built by the factory of
  // `typeName` (or by `fallback`); nullptr when the resource is missing or
  // cannot be read (logged).
  static SettingsAsset* LoadAsset(const std::string& name, const std::string& typeName, const Factory& fallback = {});
  template <class T>
  static T* Load(const std::string& name) {
    Factory fallback;
    if constexpr (std::is_default_constructible_v<T>)
      fallback = [] { return std::unique_ptr<SettingsAsset>(new T()); };
    return dynamic_cast<T*>(LoadAsset(name, FullTypeName<T>(), fallback));
  }

  // Destroys every loaded asset (their OnDestroy runs).
  static void UnloadAll();
  // Engine internals: DestroyImmediate of an asset.
  static void DestroyAsset(SettingsAsset* asset);
};

}  // namespace engine
