/*
 * Keeps a table of component types by name and reads typed values out of a component's JSON
 * fields. A scene reader finds a type's adder and reader here, then hands the reader a FieldReader
 * over the fields. The Read methods go through one look-up that also notes the key as read, which
 * is how leftover keys are found afterwards. A missing key leaves the target untouched, while a
 * wrong kind throws a SceneReadError naming the source, the place and the field. References are
 * resolved through the shared SceneReadContext, so its objects and asset source must be filled in
 * before fields are read.
 */
#include "engine/scenefile/ComponentTypes.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/scenefile/BuiltinTypes.h"

namespace engine {
namespace {

// The two steps are kept apart so that a component can be added first and its fields read later,
// once the objects they refer to exist.
struct Entry {
  ComponentTypes::Adder add;
  ComponentTypes::Reader read;
};

// std::less<> allows look-ups by string_view without building a string.
std::map<std::string, Entry, std::less<>>& Registry() {
  static std::map<std::string, Entry, std::less<>> registry;
  return registry;
}

// The wording completes the "must be ..., not ..." sentence that Fail and the constructor build.
const char* KindOf(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a flag";
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::object: return "an object";
    // Integers, unsigned integers and floats are separate types in the library but the same thing
    // to someone editing a file.
    default: return "a number";
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------- registry

void ComponentTypes::Register(const std::string& typeName, Adder add, Reader read) {
  // Registering a name again replaces its entry.
  Registry()[typeName] = Entry{std::move(add), std::move(read)};
}

bool ComponentTypes::IsRegistered(const std::string& typeName) {
  RegisterBuiltinTypes();
  return Registry().count(typeName) != 0;
}

const ComponentTypes::Adder* ComponentTypes::FindAdder(const std::string& typeName) {
  RegisterBuiltinTypes();
  auto it = Registry().find(typeName);
  // Map entries do not move when others are added, so the pointer outlives later registrations.
  return it == Registry().end() ? nullptr : &it->second.add;
}

const ComponentTypes::Reader* ComponentTypes::FindReader(const std::string& typeName) {
  RegisterBuiltinTypes();
  auto it = Registry().find(typeName);
  return it == Registry().end() ? nullptr : &it->second.read;
}

// ---------------------------------------------------------------- reader

FieldReader::FieldReader(const nlohmann::json& fields, SceneReadContext& context, std::string where)
    : fields_(fields), context_(context), where_(std::move(where)) {
  // Null is accepted as "no fields": look-ups then find nothing and the component keeps its
  // values. The JSON is held by reference and must outlive the reader.
  if (!fields_.is_object() && !fields_.is_null())
    throw SceneReadError(context_.source + ": " + where_ + ": the fields must be an object, not " + KindOf(fields_));
}

FieldReader::~FieldReader() = default;

const nlohmann::json* FieldReader::Find(std::string_view key) const {
  if (!fields_.is_object()) return nullptr;
  auto it = fields_.find(key);
  if (it == fields_.end()) return nullptr;
  // Noted even if the value later proves to be of the wrong kind. The set is mutable because
  // reading is const for callers.
  read_.emplace(key);
  return &*it;
}

// Does not note the key as read, so a key that is only tested with Has still shows up in
// UnreadKeys.
bool FieldReader::Has(std::string_view key) const { return fields_.is_object() && fields_.contains(key); }

const nlohmann::json& FieldReader::Raw(std::string_view key) const {
  // Static because a reference to it is returned. A missing key and an explicit null look alike to
  // the caller; Has tells them apart.
  static const nlohmann::json null;
  const nlohmann::json* v = Find(key);
  return v ? *v : null;
}

void FieldReader::Fail(std::string_view key, std::string_view expected) const {
  // Stays "nothing" when the key is missing, which happens when a caller demands a field that Raw
  // did not find.
  std::string got = "nothing";
  if (fields_.is_object()) {
    auto it = fields_.find(key);
    if (it != fields_.end()) got = KindOf(*it);
  }
  throw SceneReadError(context_.source + ": " + where_ + ": field '" + std::string(key) + "' must be " +
                       std::string(expected) + ", not " + got);
}

std::vector<std::string> FieldReader::UnreadKeys() const {
  std::vector<std::string> out;
  if (!fields_.is_object()) return out;
  // Covers this level only; nested records are tracked by their own readers.
  for (auto it = fields_.begin(); it != fields_.end(); ++it)
    if (!read_.count(it.key())) out.push_back(it.key());
  return out;
}

void FieldReader::Read(const char* key, bool& out) const {
  if (const nlohmann::json* v = Find(key)) {
    if (!v->is_boolean()) Fail(key, "true or false");
    out = v->get<bool>();
  }
}

void FieldReader::Read(const char* key, int& out) const {
  if (const nlohmann::json* v = Find(key)) {
    if (!v->is_number_integer()) Fail(key, "a whole number");
    // Taken as 64 bits first so that the range can be tested before narrowing: 3000000000 is
    // refused here but fits the unsigned overload below.
    const auto n = v->get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) Fail(key, "a 32-bit number");
    out = static_cast<int>(n);
  }
}

void FieldReader::Read(const char* key, std::uint32_t& out) const {
  if (const nlohmann::json* v = Find(key)) {
    if (!v->is_number_integer()) Fail(key, "a whole number");
    const auto n = v->get<std::int64_t>();
    if (n < 0 || n > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()))
      Fail(key, "an unsigned 32-bit number");
    out = static_cast<std::uint32_t>(n);
  }
}

void FieldReader::Read(const char* key, std::int64_t& out) const {
  if (const nlohmann::json* v = Find(key)) {
    if (!v->is_number_integer()) Fail(key, "a whole number");
    out = v->get<std::int64_t>();
  }
}

void FieldReader::Read(const char* key, float& out) const {
  if (const nlohmann::json* v = Find(key)) {
    // Whole numbers are accepted too, so 5 and 5.0 read the same.
    if (!v->is_number()) Fail(key, "a number");
    out = v->get<float>();
  }
}

void FieldReader::Read(const char* key, double& out) const {
  if (const nlohmann::json* v = Find(key)) {
    if (!v->is_number()) Fail(key, "a number");
    out = v->get<double>();
  }
}

void FieldReader::Read(const char* key, std::string& out) const {
  if (const nlohmann::json* v = Find(key)) {
    // Null means an empty text here, whereas the flag and number overloads refuse it.
    if (v->is_null()) {
      out.clear();
      return;
    }
    if (!v->is_string()) Fail(key, "a text");
    out = v->get<std::string>();
  }
}

namespace {

// Numbers of a list of exactly `min`..`max` numbers; empty on a mismatch.
std::vector<float> Numbers(const nlohmann::json& v, size_t min, size_t max) {
  std::vector<float> out;
  // An empty result can stand for a mismatch only while min is at least 1, as it is for every
  // caller here.
  if (!v.is_array() || v.size() < min || v.size() > max) return out;
  for (const auto& n : v) {
    if (!n.is_number()) return {};
    out.push_back(n.get<float>());
  }
  return out;
}

}  // namespace

void FieldReader::Read(const char* key, Vector2& out) const {
  if (const nlohmann::json* v = Find(key)) {
    const auto n = Numbers(*v, 2, 2);
    if (n.empty()) Fail(key, "a list of 2 numbers");
    out = {n[0], n[1]};
  }
}

void FieldReader::Read(const char* key, Vector3& out) const {
  if (const nlohmann::json* v = Find(key)) {
    const auto n = Numbers(*v, 3, 3);
    if (n.empty()) Fail(key, "a list of 3 numbers");
    out = {n[0], n[1], n[2]};
  }
}

void FieldReader::Read(const char* key, Vector4& out) const {
  if (const nlohmann::json* v = Find(key)) {
    const auto n = Numbers(*v, 4, 4);
    if (n.empty()) Fail(key, "a list of 4 numbers");
    out = {n[0], n[1], n[2], n[3]};
  }
}

void FieldReader::Read(const char* key, Quaternion& out) const {
  if (const nlohmann::json* v = Find(key)) {
    const auto n = Numbers(*v, 3, 4);
    if (n.empty()) Fail(key, "a list of 3 Euler angles or 4 quaternion numbers");
    // The count picks the meaning: [0, 90, 0] is taken as Euler angles and [0, 0, 0, 1] as x, y,
    // z, w.
    out = n.size() == 3 ? Quaternion::Euler(n[0], n[1], n[2]) : Quaternion{n[0], n[1], n[2], n[3]};
  }
}

void FieldReader::Read(const char* key, Color& out) const {
  const nlohmann::json* v = Find(key);
  if (!v) return;
  if (v->is_string()) {
    const std::string s = v->get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 1 because "#RRGGBB" fills only the first three channels.
      float channels[4] = {0, 0, 0, 1};
      bool ok = true;
      // Each pair of digits is one channel: (7 - 1) / 2 = 3 pairs, or 4 for nine characters. In
      // "#FF8000", i = 1 reads characters 3 and 4, "80", giving 128 / 255, about 0.5.
      for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        const int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
        // A bad digit leaves a meaningless channel value behind, but ok then keeps the result from
        // being used and the text ends in Fail.
        if (hi < 0 || lo < 0) ok = false;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        out = {channels[0], channels[1], channels[2], channels[3]};
        return;
      }
    }
    Fail(key, "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or 3 or 4 numbers)");
  }
  const auto n = Numbers(*v, 3, 4);
  if (n.empty()) Fail(key, "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or 3 or 4 numbers)");
  out = {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}

GameObject* FieldReader::ObjectRef(const nlohmann::json& v, std::string_view key) const {
  if (v.is_null()) return nullptr;
  // contains must come before v["ref"], since operator[] on a const object requires the key to
  // exist. Fail never returns, so the code below can count on a text id.
  if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()) Fail(key, "a reference {\"ref\": \"<id>\"}");
  const std::string id = v["ref"].get<std::string>();
  // Only ids already in the context are found, so the objects of a file have to be entered before
  // the fields that refer to them are read.
  auto it = context_.objectsById.find(id);
  if (it == context_.objectsById.end())
    throw SceneReadError(context_.source + ": " + where_ + ": field '" + std::string(key) +
                         "' refers to an unknown object id '" + id + "'");
  return it->second;
}

void FieldReader::Read(const char* key, Ref<GameObject>& out) const {
  const nlohmann::json* v = Find(key);
  if (!v) return;
  // The key inside the record decides: "asset" leads to a prefab from the source, anything else
  // goes to ObjectRef as a reference within the file.
  if (v->is_object() && v->contains("asset")) {
    if (!(*v)["asset"].is_string()) Fail(key, "a prefab reference {\"asset\": \"<name>\"}");
    if (!context_.assets)
      throw SceneReadError(context_.source + ": " + where_ + ": field '" + key + "' names an asset, but the file has no asset source");
    const std::string name = (*v)["asset"].get<std::string>();
    GameObject* prefab = context_.assets->LoadPrefab(name);
    if (!prefab)
      throw SceneReadError(context_.source + ": " + where_ + ": prefab '" + name + "' of field '" + key +
                           "' is missing from " + context_.assets->Describe());
    // The field receives the very template that LoadPrefab returned; no copy is made here.
    out = prefab;
    return;
  }
  out = ObjectRef(*v, key);
}

void FieldReader::Read(const char* key, Ref<Transform>& out) const {
  if (const nlohmann::json* v = Find(key)) {
    GameObject* go = ObjectRef(*v, key);
    // Transform has its own overload because the component template excludes it. A null reference
    // clears the field.
    out = go ? go->GetTransform() : nullptr;
  }
}

SettingsAsset* FieldReader::AssetRefRaw(const nlohmann::json& v, std::string_view key, const std::string& typeName) const {
  // Null means "no asset" and is not an error, but a named asset that fails to load stops the
  // whole read.
  if (v.is_null()) return nullptr;
  if (!v.is_object() || !v.contains("asset") || !v["asset"].is_string()) Fail(key, "an asset reference {\"asset\": \"<name>\"}");
  const std::string name = v["asset"].get<std::string>();
  if (!context_.assets)
    throw SceneReadError(context_.source + ": " + where_ + ": field '" + std::string(key) +
                         "' names an asset, but the file has no asset source");
  SettingsAsset* asset = context_.assets->LoadSettingsAsset(name, typeName);
  if (!asset)
    throw SceneReadError(context_.source + ": " + where_ + ": asset '" + name + "' of field '" + std::string(key) +
                         "' cannot be loaded from " + context_.assets->Describe());
  return asset;
}

int FieldReader::EnumValue(const nlohmann::json& v, std::string_view key, const std::vector<std::string_view>& names) const {
  if (v.is_number_integer()) {
    const auto n = v.get<std::int64_t>();
    // A number is tested only for its 32-bit range, not against the list of names.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) Fail(key, "a 32-bit number");
    return static_cast<int>(n);
  }
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    // The name's position is the value: with Sphere, Box, Mesh, "Box" gives 1. Case has to match.
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == s) return static_cast<int>(i);
  }
  std::string expected = "one of";
  for (size_t i = 0; i < names.size(); ++i) expected += (i ? ", " : " ") + std::string(names[i]);
  // Fail does not return, so this path needs no return value.
  Fail(key, expected + " (or its number)");
}

void FieldReader::ReadObject(const char* key, const std::function<void(const FieldReader&)>& read) const {
  const nlohmann::json* v = Find(key);
  // The callback is not run for a missing or null record, so whatever it would set keeps its
  // value.
  if (!v || v->is_null()) return;
  if (!v->is_object()) Fail(key, "an object");
  // The longer path makes messages point at the exact record, such as "material" inside a shape.
  FieldReader nested(*v, context_, where_ + "." + key);
  read(nested);
  // Must follow the callback, because only then is it known which keys were asked for.
  for (const std::string& unread : nested.UnreadKeys())
    Log::Warning(context_.source + ": " + nested.Where() + ": unknown field '" + unread + "' ignored");
}

void FieldReader::ReadObjects(const char* key, const std::function<void(const FieldReader&, size_t)>& read) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return;
  if (!v->is_array()) Fail(key, "a list of objects");
  for (size_t i = 0; i < v->size(); ++i) {
    const nlohmann::json& item = (*v)[i];
    if (!item.is_object()) Fail(key, "a list of objects");
    // The index goes into the path, so an error in the third item of "points" is reported at
    // "points[2]".
    FieldReader nested(item, context_, where_ + "." + key + "[" + std::to_string(i) + "]");
    read(nested, i);
    for (const std::string& unread : nested.UnreadKeys())
      Log::Warning(context_.source + ": " + nested.Where() + ": unknown field '" + unread + "' ignored");
  }
}

std::optional<std::vector<std::uint8_t>> FieldReader::ReadBytesAsset(const char* key) const {
  const nlohmann::json* v = Find(key);
  // Nothing comes back only when no asset is named; callers can take it as "keep the default",
  // since a missing asset throws below.
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_object() || !v->contains("asset") || !(*v)["asset"].is_string()) Fail(key, "an asset reference {\"asset\": \"<name>\"}");
  if (!context_.assets)
    throw SceneReadError(context_.source + ": " + where_ + ": field '" + key + "' names an asset, but the file has no asset source");
  const std::string name = (*v)["asset"].get<std::string>();
  auto bytes = context_.assets->LoadBytes(name);
  if (!bytes)
    throw SceneReadError(context_.source + ": " + where_ + ": asset '" + name + "' of field '" + key +
                         "' is missing from " + context_.assets->Describe());
  return bytes;
}

std::optional<nlohmann::json> FieldReader::ReadJsonAsset(const char* key, std::string* assetName) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_object() || !v->contains("asset") || !(*v)["asset"].is_string()) Fail(key, "an asset reference {\"asset\": \"<name>\"}");
  if (!context_.assets)
    throw SceneReadError(context_.source + ": " + where_ + ": field '" + key + "' names an asset, but the file has no asset source");
  const std::string name = (*v)["asset"].get<std::string>();
  auto json = context_.assets->LoadJson(name);
  if (!json)
    throw SceneReadError(context_.source + ": " + where_ + ": asset '" + name + "' of field '" + key +
                         "' cannot be read from " + context_.assets->Describe());
  // Written only on success, so a caller's text is unchanged when the field is missing or null.
  if (assetName) *assetName = name;
  return json;
}

}  // namespace engine
