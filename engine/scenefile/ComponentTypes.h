#pragma once
// The registry of component types that scene files can create, and the
// reader that hands a component its fields from the file.
//
//   engine::ComponentTypes::Register<ArtScene>("ArtScene", [](ArtScene& c, const engine::FieldReader& f) {
//     f.Read("velocityMult", c.velocityMult);
//     f.Read("floorTransform", c.floorTransform);   // {"ref": "<object id>"}
//   });
//
// A field the file does not hold keeps the component's own value. A field
// of the wrong kind is an error that fails the whole file (SceneReadError);
// a field that no reader asked for is reported as a warning, so typing
// mistakes in content show up.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scenefile/Assets.h"

namespace engine {

class SceneReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a reader needs to resolve references: the objects of the file by id
// and the assets of the file's source.
struct SceneReadContext {
  std::string source;  // for messages
  std::unordered_map<std::string, GameObject*> objectsById;
  AssetResolver* assets = nullptr;
};

class FieldReader {
 public:
  FieldReader(const nlohmann::json& fields, SceneReadContext& context, std::string where);
  ~FieldReader();
  FieldReader(const FieldReader&) = delete;
  FieldReader& operator=(const FieldReader&) = delete;

  bool Has(std::string_view key) const;
  const nlohmann::json& Raw(std::string_view key) const;
  // The whole field object.
  const nlohmann::json& Fields() const { return fields_; }
  SceneReadContext& Context() const { return context_; }
  AssetResolver* Assets() const { return context_.assets; }
  const std::string& Where() const { return where_; }

  // Plain values: bool, integers, floats, text, vectors (arrays of 2, 3 or
  // 4 numbers), Quaternion (4 numbers x y z w, or 3 Euler angles in
  // degrees), Color (3 or 4 numbers 0..1, or "#RRGGBB" / "#RRGGBBAA").
  void Read(const char* key, bool& out) const;
  void Read(const char* key, int& out) const;
  void Read(const char* key, std::uint32_t& out) const;
  void Read(const char* key, std::int64_t& out) const;
  void Read(const char* key, float& out) const;
  void Read(const char* key, double& out) const;
  void Read(const char* key, std::string& out) const;
  void Read(const char* key, Vector2& out) const;
  void Read(const char* key, Vector3& out) const;
  void Read(const char* key, Vector4& out) const;
  void Read(const char* key, Quaternion& out) const;
  void Read(const char* key, Color& out) const;
  // References to objects of the same file: {"ref": "<id>"} (or null for
  // none). A component reference takes the component of that type on the
  // named object; it is an error when the object has none.
  void Read(const char* key, Ref<GameObject>& out) const;
  void Read(const char* key, Ref<Transform>& out) const;
  template <class T>
    requires(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>)
  void Read(const char* key, Ref<T>& out) const {
    if (const nlohmann::json* v = Find(key)) out = ComponentRef<T>(*v, key);
  }
  // References to settings assets of the source: {"asset": "<name>"}.
  template <class T>
    requires std::is_base_of_v<SettingsAsset, T>
  void Read(const char* key, Ref<T>& out) const {
    if (const nlohmann::json* v = Find(key)) out = AssetRef<T>(*v, key);
  }
  // A settings asset made as the named type (for a field whose type lives
  // in a library built later; an unregistered type gives a JsonAsset).
  void ReadAsset(const char* key, Ref<SettingsAsset>& out, const std::string& typeName) const {
    if (const nlohmann::json* v = Find(key)) out = AssetRefRaw(*v, key, typeName);
  }
  template <class T>
  void Read(const char* key, std::vector<T>& out) const {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (!v->is_array()) Fail(key, "a list");
    std::vector<T> values;
    values.reserve(v->size());
    for (size_t i = 0; i < v->size(); ++i) {
      const std::string itemKey = std::string(key) + "[" + std::to_string(i) + "]";
      nlohmann::json wrapper = nlohmann::json::object({{"item", (*v)[i]}});
      SceneReadContext& ctx = context_;
      FieldReader item(wrapper, ctx, where_ + "." + itemKey);
      T value{};
      item.Read("item", value);
      values.push_back(std::move(value));
    }
    out = std::move(values);
  }
  // An enumeration by its value or by the name at that value's position.
  template <class E>
    requires std::is_enum_v<E>
  void ReadEnum(const char* key, E& out, const std::vector<std::string_view>& names) const {
    if (const nlohmann::json* v = Find(key)) out = static_cast<E>(EnumValue(*v, key, names));
  }
  // A nested record: {"key": {...}} read by `read`.
  void ReadObject(const char* key, const std::function<void(const FieldReader&)>& read) const;
  // A list of nested records.
  void ReadObjects(const char* key, const std::function<void(const FieldReader&, size_t index)>& read) const;
  // The bytes of an asset of the source: {"asset": "<name>"}.
  std::optional<std::vector<std::uint8_t>> ReadBytesAsset(const char* key) const;
  // The JSON document of an asset of the source: {"asset": "<name>"}; the
  // asset's name goes to `assetName` when given.
  std::optional<nlohmann::json> ReadJsonAsset(const char* key, std::string* assetName = nullptr) const;

  [[noreturn]] void Fail(std::string_view key, std::string_view expected) const;
  // Keys of the field object that no Read asked for.
  std::vector<std::string> UnreadKeys() const;

 private:
  const nlohmann::json* Find(std::string_view key) const;
  GameObject* ObjectRef(const nlohmann::json& v, std::string_view key) const;
  SettingsAsset* AssetRefRaw(const nlohmann::json& v, std::string_view key, const std::string& typeName) const;
  int EnumValue(const nlohmann::json& v, std::string_view key, const std::vector<std::string_view>& names) const;

  template <class T>
  Ref<T> ComponentRef(const nlohmann::json& v, std::string_view key) const {
    GameObject* go = ObjectRef(v, key);
    if (!go) return Ref<T>();
    T* c = go->GetComponent<T>();
    if (!c) Fail(key, "a reference to an object carrying " + FullTypeName<T>());
    return Ref<T>(c);
  }
  template <class T>
  Ref<T> AssetRef(const nlohmann::json& v, std::string_view key) const {
    SettingsAsset* a = AssetRefRaw(v, key, FullTypeName<T>());
    if (!a) return Ref<T>();
    T* t = dynamic_cast<T*>(a);
    if (!t) Fail(key, "an asset of type " + FullTypeName<T>());
    return Ref<T>(t);
  }

  const nlohmann::json& fields_;
  SceneReadContext& context_;
  std::string where_;
  mutable std::set<std::string, std::less<>> read_;
};

// A component of a type that no reader was registered for, kept with its
// fields as read so the content survives until the type exists.
class UnknownComponent : public Cloneable<UnknownComponent> {
 public:
  std::string typeName;
  nlohmann::json fields;
};

class ComponentTypes {
 public:
  using Adder = std::function<Component*(GameObject&)>;
  using Reader = std::function<void(Component&, const FieldReader&)>;

  template <class T>
  static void Register(const std::string& typeName, std::function<void(T&, const FieldReader&)> read) {
    Register(
        typeName, [](GameObject& go) -> Component* { return go.AddComponent<T>(); },
        [read = std::move(read)](Component& c, const FieldReader& f) {
          if (read) read(static_cast<T&>(c), f);
        });
  }
  static void Register(const std::string& typeName, Adder add, Reader read);
  static bool IsRegistered(const std::string& typeName);
  // Engine internals.
  static const Adder* FindAdder(const std::string& typeName);
  static const Reader* FindReader(const std::string& typeName);
};

}  // namespace engine
