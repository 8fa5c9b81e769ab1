#pragma once
// A/B experiment definitions: named, typed properties grouped in variations,
// experiments that hand one variation to the players whose bucket (0..99)
// lies in their range, and the settings asset that holds them all.
//
// The asset is JSON with the members' names as keys:
//   { "experimentsDefinition": {
//       "defaultProperties": { "name": "Default_Properties",
//                              "properties": [ { "name": "x", "dataType": "Int", "intVal": 3 } ] },
//       "experiments": [ { "name": "e", "guid": "g-1", "bucketRange": { "min": 10, "max": 20 },
//                          "onlyNewUsers": false, "acceptsNewUsers": true, "useLocalBucket": false,
//                          "isArchived": false, "variations": [ { "name": "A", "properties": [] } ] } ] } }
// A member left out keeps its constructor default; "dataType" is a number
// (0..3) or its name.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"

class Optimize;

enum class NamedPropertyDataType : int32_t { Int = 0, String = 1, Bool = 2, Float = 3 };

// One value under a name. All four values are kept; the type matters only
// when a variation is merged into the defaults.
class NamedProperty {
 public:
  std::string name;
  NamedPropertyDataType dataType = NamedPropertyDataType::Int;
  int32_t intVal = 0;
  bool boolVal = false;
  std::optional<std::string> strVal;
  float floatVal = 0;

  int32_t GetInt() const { return intVal; }
  bool GetBool() const { return boolVal; }
  const std::optional<std::string>& GetString() const { return strVal; }
  float GetFloat() const { return floatVal; }
  // Copies all six fields of `other`.
  void Set(const NamedProperty& other);
  NamedProperty Clone() const { return *this; }
};

class Variation {
 public:
  std::string name;
  std::vector<NamedProperty> properties;

  Variation() = default;
  explicit Variation(std::string name_) : name(std::move(name_)) {}

  // The property of that name (the last of that name in the list), or
  // nullptr, also for an absent name.
  NamedProperty* GetProperty(const std::optional<std::string>& propertyName);
  NamedProperty* GetProperty(const std::string& propertyName);
  NamedProperty* GetProperty(const char* propertyName);  // nullptr: an absent name
  // Name to position in `properties`; made on first lookup and made again
  // whenever the list has grown or shrunk since.
  const std::unordered_map<std::string, std::size_t>& propertyDictionary();
  Variation Clone() const;

 private:
  std::unordered_map<std::string, std::size_t> index_;
  std::size_t indexedCount_ = 0;
  bool indexed_ = false;
};

// Buckets min (inclusive) to max (exclusive).
class BucketRange {
 public:
  int32_t min = 0;
  int32_t max = 100;

  int32_t count() const { return max - min; }
  bool IsAcceptable(int32_t bucket) const { return min <= bucket && bucket < max; }
  BucketRange Clone() const { return *this; }
};

class Experiment {
 public:
  std::string name;
  std::string guid;  // the key of the player's state for this experiment
  BucketRange bucketRange;
  std::string customDimensionToMark;
  bool onlyNewUsers = false;
  bool acceptsNewUsers = true;
  bool useLocalBucket = false;
  bool isArchived = false;
  std::vector<Variation> variations;

  // Whether the experiment applies to the player (may draw and save the
  // experiment's own bucket).
  bool IsActive(Optimize& optimize) const;
  // The variation for a bucket: the range is cut into equal consecutive
  // slices, one per variation, the last also taking the remainder. Nothing
  // for a bucket outside the range or without variations.
  Variation* GetActiveVariation(int32_t bucket);
  Experiment Clone() const { return *this; }
};

class ExperimentsDefinition {
 public:
  Variation defaultProperties{"Default_Properties"};
  std::vector<Experiment> experiments;

  // Merges a variation's properties into the defaults: a name not yet there
  // is added; one of the same type is overwritten; one of another type is
  // refused with an error and keeps its value.
  void ApplyVariationToDefaultProperties(const Variation& variation);
};

// The settings asset of the definitions.
class ExperimentDefinitionAssetStore : public engine::SettingsAsset {
 public:
  ExperimentsDefinition experimentsDefinition;

  // The asset named by the configuration's experimentsResourceName, else the
  // one named after this type; kept once loaded. Nothing once the
  // application is quitting (the asset was destroyed).
  static ExperimentDefinitionAssetStore* instance();
  static bool IsApplicationQuitting() { return applicationIsQuitting; }
  // Forgets the asset and the quitting flag (tests; also run by
  // ResetAllSingletons).
  static void ResetSingleton();

  void FromJson(const nlohmann::json& json) override;

 protected:
  void OnDestroy() override { applicationIsQuitting = true; }

 private:
  static inline bool applicationIsQuitting = false;
};

// Readers of the JSON forms above (throw std::exception on a value of the
// wrong kind).
void FromJson(const nlohmann::json& json, NamedProperty& property);
void FromJson(const nlohmann::json& json, Variation& variation);
void FromJson(const nlohmann::json& json, BucketRange& range);
void FromJson(const nlohmann::json& json, Experiment& experiment);
void FromJson(const nlohmann::json& json, ExperimentsDefinition& definition);
