/*
 * Holds the experiment definitions, picks the variation for a bucket and loads everything from a
 * JSON settings asset. The asset's FromJson hands its root object to the free FromJson overloads,
 * which descend from definition to experiment, variation and property. Experiment::IsActive asks
 * Optimize for the player's bucket, and GetActiveVariation turns that bucket into one of the
 * experiment's variations. Lookups return pointers into the owning vectors, so they last only
 * until those lists change.
 */
#include "src/profile_periphery/ExperimentsDefinition.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "src/foundation/Singleton.h"
#include "src/profile_periphery/Optimize.h"
#include "src/profile_periphery/PeripheryConfig.h"

// --- properties and variations

void NamedProperty::Set(const NamedProperty& other) {
  name = other.name;
  dataType = other.dataType;
  intVal = other.intVal;
  boolVal = other.boolVal;
  strVal = other.strVal;
  floatVal = other.floatVal;
}

const std::unordered_map<std::string, std::size_t>& Variation::propertyDictionary() {
  // Only the list's size is compared, so names and order must not be edited at an unchanged count
  // once a lookup has been made. Storing positions instead of pointers keeps the index usable when
  // the vector reallocates.
  if (!indexed_ || indexedCount_ != properties.size()) {
    index_.clear();
    // A later property of the same name replaces an earlier one.
    for (std::size_t i = 0; i < properties.size(); ++i) index_[properties[i].name] = i;
    indexedCount_ = properties.size();
    indexed_ = true;
  }
  return index_;
}

NamedProperty* Variation::GetProperty(const std::string& propertyName) {
  const auto& index = propertyDictionary();
  auto it = index.find(propertyName);
  if (it == index.end()) return nullptr;
  return &properties[it->second];
}

NamedProperty* Variation::GetProperty(const std::optional<std::string>& propertyName) {
  return propertyName ? GetProperty(*propertyName) : nullptr;
}

NamedProperty* Variation::GetProperty(const char* propertyName) {
  return propertyName != nullptr ? GetProperty(std::string(propertyName)) : nullptr;
}

Variation Variation::Clone() const {
  // The index is left out of the copy, which builds its own on first lookup.
  Variation copy(name);
  copy.properties = properties;
  return copy;
}

// --- experiments

bool Experiment::IsActive(Optimize& optimize) const {
  // The cheap tests come first because GetUserBucket may draw a bucket and save it; an archived
  // experiment, or one closed to this player, must not cause that.
  if (isArchived) return false;
  if (onlyNewUsers && !optimize.IsNewUserOnExperiment(*this)) return false;
  return bucketRange.IsAcceptable(optimize.GetUserBucket(*this));
}

Variation* Experiment::GetActiveVariation(int32_t bucket) {
  if (!bucketRange.IsAcceptable(bucket) || variations.empty()) return nullptr;
  const int32_t n = static_cast<int32_t>(variations.size());
  // A range narrower than its number of variations would give slices of no
  // width; each bucket then takes its own variation, in order.
  const int32_t slice = std::max(1, bucketRange.count() / n);
  // For range 10 to 20 with three variations, the slice is 10 / 3 = 3: buckets 10-12 give index 0,
  // 13-15 index 1 and 16-18 index 2. Bucket 19 computes 3 and is clamped to 2, which is how the
  // last variation takes the remainder. With a range of two buckets and three variations, the
  // slice is 1 and the third variation is not reached.
  const int32_t index = std::clamp((bucket - bucketRange.min) / slice, 0, n - 1);
  return &variations[static_cast<std::size_t>(index)];
}

void ExperimentsDefinition::ApplyVariationToDefaultProperties(const Variation& variation) {
  for (const NamedProperty& property : variation.properties) {
    NamedProperty* target = defaultProperties.GetProperty(property.name);
    if (target == nullptr) {
      defaultProperties.properties.push_back(property.Clone());
      // The added clone has the same type, so the Set below merely repeats its values. Growing the
      // list makes the next GetProperty rebuild its index, so a repeated name in the variation
      // finds this entry instead of adding another.
      target = &defaultProperties.properties.back();
    }
    if (target->dataType == property.dataType)
      target->Set(property);
    else
      engine::Log::Error("CANT COPY AS THE DATA TYPE IS DIFFERENT");
  }
}

// --- the settings asset

namespace {

engine::Ref<ExperimentDefinitionAssetStore> storedAsset;

void RegisterReset() {
  // The static's initializer runs once, so repeated calls to instance() register a single reset
  // hook; the comma expression only supplies a value to store.
  static const bool registered = (RegisterSingletonReset([] { ExperimentDefinitionAssetStore::ResetSingleton(); }), true);
  (void)registered;
}

ExperimentDefinitionAssetStore* LoadNamed(const std::string& name) {
  // An unset resource name counts as not found, which lets instance() go on to the default name.
  if (name.empty()) return nullptr;
  return engine::Resources::Load<ExperimentDefinitionAssetStore>(name);
}

}  // namespace

void ExperimentDefinitionAssetStore::ResetSingleton() {
  storedAsset.Reset();
  applicationIsQuitting = false;
}

ExperimentDefinitionAssetStore* ExperimentDefinitionAssetStore::instance() {
  RegisterReset();
  if (storedAsset.IsLive()) return storedAsset.Get();
  // Tested after the live check, so that a destroyed asset is not loaded again during shutdown.
  // ResetSingleton clears the flag and makes loading possible again.
  if (applicationIsQuitting) return nullptr;
  ExperimentDefinitionAssetStore* asset = LoadNamed(periphery_config::experimentsResourceName());
  if (asset == nullptr) asset = LoadNamed("ExperimentDefinitionAssetStore");
  storedAsset = asset;
  return asset;
}

void ExperimentDefinitionAssetStore::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("the experiment definitions must be a JSON object");
  // A missing or null key leaves the built-in defaults. The leading :: is needed because this
  // member function hides the free overloads of the same name.
  if (auto it = json.find("experimentsDefinition"); it != json.end() && !it->is_null())
    ::FromJson(*it, experimentsDefinition);
}

// --- JSON readers

namespace {

template <class T>
void Read(const nlohmann::json& json, const char* key, T& field) {
  // An absent or null key leaves the field untouched, so the caller's defaults survive; a value of
  // the wrong kind throws from get. Fields are written directly into the target, so an exception
  // leaves those read earlier already changed.
  if (auto it = json.find(key); it != json.end() && !it->is_null()) field = it->get<T>();
}

void RequireObject(const nlohmann::json& json, const char* what) {
  if (!json.is_object()) throw std::invalid_argument(std::string(what) + " must be a JSON object");
}

NamedPropertyDataType DataTypeFrom(const nlohmann::json& value) {
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    // Names are matched exactly, including case; an unknown one throws rather than falling back to
    // Int.
    if (text == "Int") return NamedPropertyDataType::Int;
    if (text == "String") return NamedPropertyDataType::String;
    if (text == "Bool") return NamedPropertyDataType::Bool;
    if (text == "Float") return NamedPropertyDataType::Float;
    throw std::invalid_argument("unknown property data type \"" + text + "\"");
  }
  const int32_t number = value.get<int32_t>();
  // Checked before the cast so that the enumeration holds only its four named values.
  if (number < 0 || number > 3) throw std::invalid_argument("property data type out of range");
  return static_cast<NamedPropertyDataType>(number);
}

}  // namespace

void FromJson(const nlohmann::json& json, NamedProperty& property) {
  RequireObject(json, "a property");
  Read(json, "name", property.name);
  if (auto it = json.find("dataType"); it != json.end() && !it->is_null()) property.dataType = DataTypeFrom(*it);
  Read(json, "intVal", property.intVal);
  Read(json, "boolVal", property.boolVal);
  // Read as a plain string and then assigned, since the field is optional: a missing or null key
  // leaves it without a value, which differs from an empty string.
  if (auto it = json.find("strVal"); it != json.end() && !it->is_null()) property.strVal = it->get<std::string>();
  Read(json, "floatVal", property.floatVal);
}

void FromJson(const nlohmann::json& json, Variation& variation) {
  RequireObject(json, "a variation");
  Read(json, "name", variation.name);
  if (auto it = json.find("properties"); it != json.end() && !it->is_null()) {
    // A list in the JSON replaces the existing one, while a missing or null key keeps it. get_ref
    // throws when the value is not an array.
    variation.properties.clear();
    for (const nlohmann::json& item : it->get_ref<const nlohmann::json::array_t&>()) {
      // A fresh object for each item, so members left out take their defaults and not the previous
      // item's values.
      NamedProperty property;
      FromJson(item, property);
      variation.properties.push_back(std::move(property));
    }
  }
}

void FromJson(const nlohmann::json& json, BucketRange& range) {
  RequireObject(json, "a bucket range");
  // Min and max are not compared here; a range whose min is not below its max accepts no bucket,
  // which leaves its experiment inactive.
  Read(json, "min", range.min);
  Read(json, "max", range.max);
}

void FromJson(const nlohmann::json& json, Experiment& experiment) {
  RequireObject(json, "an experiment");
  Read(json, "name", experiment.name);
  Read(json, "guid", experiment.guid);
  // Filled in place, so a range giving only "max" keeps the default min of 0.
  if (auto it = json.find("bucketRange"); it != json.end() && !it->is_null()) FromJson(*it, experiment.bucketRange);
  Read(json, "customDimensionToMark", experiment.customDimensionToMark);
  Read(json, "onlyNewUsers", experiment.onlyNewUsers);
  Read(json, "acceptsNewUsers", experiment.acceptsNewUsers);
  Read(json, "useLocalBucket", experiment.useLocalBucket);
  Read(json, "isArchived", experiment.isArchived);
  if (auto it = json.find("variations"); it != json.end() && !it->is_null()) {
    experiment.variations.clear();
    for (const nlohmann::json& item : it->get_ref<const nlohmann::json::array_t&>()) {
      Variation variation;
      FromJson(item, variation);
      experiment.variations.push_back(std::move(variation));
    }
  }
}

void FromJson(const nlohmann::json& json, ExperimentsDefinition& definition) {
  RequireObject(json, "the experiments definition");
  if (auto it = json.find("defaultProperties"); it != json.end() && !it->is_null())
    FromJson(*it, definition.defaultProperties);
  if (auto it = json.find("experiments"); it != json.end() && !it->is_null()) {
    // List order matters: Optimize searches active experiments from the last to the first, so a
    // later entry wins over an earlier one for the same property.
    definition.experiments.clear();
    for (const nlohmann::json& item : it->get_ref<const nlohmann::json::array_t&>()) {
      Experiment experiment;
      FromJson(item, experiment);
      definition.experiments.push_back(std::move(experiment));
    }
  }
}
