#pragma once
// The experiment engine: the player's global bucket and per-experiment
// state (kept in the save's ExperimentsData), which experiments apply, and
// property lookup through their variations and the defaults.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/profile_periphery/ExperimentsDefinition.h"
#include "src/records/save/PlayerModel.h"

class Optimize {
 public:
  ExperimentsDefinition experimentsDefinition;

  // The state in use: the save model's own record once Init has stored or
  // found it there, else a record of this object's own; nullptr before
  // anything made one. Resolved on every call, since the save model is
  // replaced on every reload of the save.
  ProtoModels::ExperimentsData* dataModel();

  // Keeps the definition and takes the player's state from the save; a
  // save without a global bucket gets one drawn (0..99), the new-user marks
  // when its version is the initial one, and is saved.
  void Init(const ExperimentsDefinition& definition);

  int32_t userBucket() const;
  // The bucket that applies to an experiment: the global one, or the
  // experiment's own (drawn and saved on first need) with useLocalBucket.
  int32_t GetUserBucket(const Experiment& experiment);
  // The player's state record for an experiment (first with its guid), or
  // nullptr.
  ProtoModels::ExperimentsData::ExperimentData* GetExperimentData(const Experiment& experiment);
  bool IsNewUserOnExperiment(const Experiment& experiment);
  // Marks the player as new on the experiment; does not save.
  void SetUserIsNewOnExperiment(const Experiment& experiment);

  // The applying experiments in definition order; the same list object,
  // refilled, on every call.
  std::vector<Experiment*>& GetActiveExperiments();
  // The property of that name from the last applying experiment that has
  // it in its variation, else from the defaults, else nullptr.
  NamedProperty* GetNamedProperty(const std::string& name);
  int32_t GetInt(const std::string& name, int32_t defaultValue);
  bool GetBool(const std::string& name, bool defaultValue);
  float GetFloat(const std::string& name, float defaultValue);
  // The stored text (which may be absent) of a found property.
  std::optional<std::string> GetString(const std::string& name, std::optional<std::string> defaultValue);

 private:
  // The save model's experiments record, or nullptr (no settings, or the
  // record is absent).
  static ProtoModels::ExperimentsData* SavedExperiments();
  // dataModel, made when there is none (a detached record).
  ProtoModels::ExperimentsData& Data();
  // Stores dataModel as the save model's record and saves.
  void StoreAndSave();

  bool shared_ = false;  // dataModel is the save model's record
  std::optional<ProtoModels::ExperimentsData> detached_;  // state held while no save model has it
  std::vector<Experiment*> activeExperiments_;
};
