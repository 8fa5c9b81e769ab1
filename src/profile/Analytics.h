#pragma once
// The analytics stub: counters kept in "ans.bytes" and events handed to the
// event bus. Nothing in the game calls it.
//
// It lives with the player profile rather than with the foundation because
// it reads the file store, the record I/O and the player's save, all of
// which are built on top of the foundation.
#include <string>

#include "src/foundation/Singleton.h"
#include "src/records/save/SaveRecords.h"

class Analytics : public BehaviourSingletonInit<Analytics> {
 public:
  static constexpr const char* Filename = "ans.bytes";

  // Base of analytics events: Send hands the event to the event bus.
  class EventBase {
   public:
    virtual ~EventBase() = default;
    void Send() const;
  };

  class RateDialog : public EventBase {
   public:
    int stage = 0;
    int timesShown = 0;
    bool isLike = false;
    bool isGoingToRate = false;
  };

  ProtoModels::AnalyticsDAO model;

  // Loads "ans.bytes"; without it (or when it does not decode) a new record
  // carrying the version of the player's save.
  void Init() override;
  bool Save();
  // lastTimeWhenExited = now (UTC ticks), then saves.
  void SetExited();
  // Seconds from lastTimeWhenExited to now.
  float secondsTillExited() const;
  // sessionNum + 1, then saves.
  void IncSessionNum();
};

// Settings of the analytics stream, loaded once from the resource of the
// type's name; nothing reads them.
class AWSFirehoseAnalyticsConfig : public SettingsAssetSingleton<AWSFirehoseAnalyticsConfig> {
 public:
  std::string kinesisFirehoseStreamName;
  bool sendEventsInEditor = false;

  void FromJson(const nlohmann::json& json) override;
};
