/*
 * Assigns the player's experiment buckets and answers property lookups from the active
 * experiments, falling back to the defaults. Init must come first: it copies the definitions and
 * finds or creates the bucket record. That record lives either in the player's save (shared_) or
 * in detached_ until StoreAndSave moves it there. Typed getters go through GetNamedProperty, which
 * may itself draw and save an experiment's own bucket.
 */
#include "src/profile_periphery/Optimize.h"

#include "engine/core/Random.h"
#include "src/profile/ProfileConfig.h"
#include "src/profile_periphery/PlayerAccess.h"

namespace {

int32_t DrawBucket() { return engine::Random::Range(0, 100); }

}  // namespace

ProtoModels::ExperimentsData* Optimize::SavedExperiments() {
  // Looked up anew at each call instead of being cached, since a reload can replace the record.
  ProtoModels::PlayerModel* model = player_access::Model();
  if (model == nullptr || !model->experiments) return nullptr;
  return &*model->experiments;
}

ProtoModels::ExperimentsData* Optimize::dataModel() {
  if (shared_) {
    if (ProtoModels::ExperimentsData* saved = SavedExperiments()) return saved;
    return nullptr;
  }
  return detached_ ? &*detached_ : nullptr;
}

ProtoModels::ExperimentsData& Optimize::Data() {
  if (ProtoModels::ExperimentsData* data = dataModel()) return *data;
  // The save lost its record (a reload) or none was ever made: start one of
  // our own, stored into the save by the next draw.
  shared_ = false;
  detached_.emplace();
  return *detached_;
}

void Optimize::StoreAndSave() {
  ProtoModels::PlayerModel* model = player_access::Model();
  // Without a player model nothing is moved, so the detached record keeps its buckets and a later
  // call can still store them.
  if (model == nullptr) return;
  if (!shared_) {
    // Moving the record invalidates pointers into detached_; the flag then directs later reads to
    // the saved copy.
    model->experiments = std::move(detached_).value_or(ProtoModels::ExperimentsData{});
    detached_.reset();
    shared_ = true;
  }
  player_access::Save();
}

void Optimize::Init(const ExperimentsDefinition& definition) {
  experimentsDefinition = definition;
  shared_ = SavedExperiments() != nullptr;
  detached_.reset();
  // A player who already has a global bucket keeps it, so calling Init again changes the
  // definitions but not the player's assignment.
  if (ProtoModels::ExperimentsData* data = dataModel(); data != nullptr && data->isUserBucketSet) return;

  // A stored record without a global bucket is discarded.
  shared_ = false;
  detached_.emplace();
  const ProtoModels::PlayerModel* model = player_access::Model();
  // Only a save still at the initial version counts as a new player. The marks go into the
  // detached record before it is stored, so they are saved together with the bucket.
  if (model != nullptr && model->version == profile_config::initialPlayerVersion())
    for (const Experiment& experiment : experimentsDefinition.experiments)
      if (experiment.acceptsNewUsers) SetUserIsNewOnExperiment(experiment);

  ProtoModels::ExperimentsData& data = Data();
  data.userBucket = DrawBucket();
  data.isUserBucketSet = true;
  StoreAndSave();
}

int32_t Optimize::userBucket() const {
  if (shared_) {
    if (const ProtoModels::ExperimentsData* saved = SavedExperiments()) return saved->userBucket;
    return 0;
  }
  return detached_ ? detached_->userBucket : 0;
}

ProtoModels::ExperimentsData::ExperimentData* Optimize::GetExperimentData(const Experiment& experiment) {
  ProtoModels::ExperimentsData* data = dataModel();
  if (data == nullptr) return nullptr;
  // Records are matched by guid, so renaming an experiment keeps its state. The pointer is into a
  // vector and is invalidated when a record is added.
  for (auto& record : data->experiments)
    if (record.guid && *record.guid == experiment.guid) return &record;
  return nullptr;
}

bool Optimize::IsNewUserOnExperiment(const Experiment& experiment) {
  const auto* record = GetExperimentData(experiment);
  return record != nullptr && record->isNewUserOnExperiment;
}

void Optimize::SetUserIsNewOnExperiment(const Experiment& experiment) {
  ProtoModels::ExperimentsData::ExperimentData* record = GetExperimentData(experiment);
  if (record == nullptr) {
    record = &Data().experiments.emplace_back();
    record->guid = experiment.guid;
  }
  record->isNewUserOnExperiment = true;
}

int32_t Optimize::GetUserBucket(const Experiment& experiment) {
  if (!experiment.useLocalBucket) return userBucket();

  ProtoModels::ExperimentsData::ExperimentData* record = GetExperimentData(experiment);
  // When no local bucket is known here but the save has a record, switch to the saved one before
  // drawing. Otherwise StoreAndSave would replace it with the detached record and lose the buckets
  // it holds.
  if ((record == nullptr || !record->isBucketSet) && SavedExperiments() != nullptr) {
    shared_ = true;
    detached_.reset();
    record = GetExperimentData(experiment);
  }
  if (record != nullptr && record->isBucketSet) return record->userBucket;

  if (record == nullptr) {
    record = &Data().experiments.emplace_back();
    record->guid = experiment.guid;
  }
  record->isBucketSet = true;
  record->userBucket = DrawBucket();
  // Copied before saving, because StoreAndSave may move the record that `record` points into.
  const int32_t bucket = record->userBucket;
  StoreAndSave();
  return bucket;
}

std::vector<Experiment*>& Optimize::GetActiveExperiments() {
  // The returned list is a member refilled by each call, so a caller must not hold it across
  // another lookup. Its pointers refer to the definitions copied by Init.
  activeExperiments_.clear();
  for (Experiment& experiment : experimentsDefinition.experiments)
    if (experiment.IsActive(*this)) activeExperiments_.push_back(&experiment);
  return activeExperiments_;
}

NamedProperty* Optimize::GetNamedProperty(const std::string& name) {
  std::vector<Experiment*>& active = GetActiveExperiments();
  // Searched backwards so the last active experiment defining the name wins; one whose variation
  // lacks it passes the search on. The bucket asked for here is the one IsActive tested, because a
  // drawn bucket is kept.
  for (auto it = active.rbegin(); it != active.rend(); ++it) {
    Variation* variation = (*it)->GetActiveVariation(GetUserBucket(**it));
    if (variation == nullptr) continue;
    if (NamedProperty* property = variation->GetProperty(name)) return property;
  }
  return experimentsDefinition.defaultProperties.GetProperty(name);
}

int32_t Optimize::GetInt(const std::string& name, int32_t defaultValue) {
  const NamedProperty* property = GetNamedProperty(name);
  // The declared dataType is not consulted: a String property found under this name yields its
  // intVal, 0 unless set. The default applies only when no property is found.
  return property != nullptr ? property->GetInt() : defaultValue;
}

bool Optimize::GetBool(const std::string& name, bool defaultValue) {
  const NamedProperty* property = GetNamedProperty(name);
  return property != nullptr ? property->GetBool() : defaultValue;
}

float Optimize::GetFloat(const std::string& name, float defaultValue) {
  const NamedProperty* property = GetNamedProperty(name);
  return property != nullptr ? property->GetFloat() : defaultValue;
}

std::optional<std::string> Optimize::GetString(const std::string& name, std::optional<std::string> defaultValue) {
  const NamedProperty* property = GetNamedProperty(name);
  // A property found without a string value returns nothing, not defaultValue.
  return property != nullptr ? property->GetString() : defaultValue;
}
