#pragma once
// The game's two clocks behind one interface: ServerTime asks the backend
// for the time ("client/time"), advances the answer by the real time that
// passes, and (by default) forgets it when the application is paused or
// resumed; LocalTime is the device clock. Both are scene-component
// singletons kept for the whole process. A failed ask is retried after 4 or
// 5 s drawn from a generator of its own, never from the game's seeded
// random source, so network timing cannot shift a match's throws.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Delegate.h"
#include "engine/net/Reachability.h"
#include "engine/routine/RoutineField.h"
#include "src/backend/ServerRequest.h"
#include "src/foundation/Singleton.h"

class TimeProvider {
 public:
  using OnTimeKnownChanged = std::function<void(TimeProvider&)>;
  using OnInteretStatusChanged = std::function<void(engine::NetworkReachability)>;

  virtual ~TimeProvider() = default;

  engine::Event<void(TimeProvider&)> onTimeKnownChanged;
  engine::Event<void(engine::NetworkReachability)> onInternetStatusChanged;

  virtual bool IsTimeKnown() const { return true; }
  virtual bool IsGettingTime() const { return true; }
  virtual engine::DateTime currentTime() const { return engine::DateTime::Now(); }

  void CallOnTimeChanged();
  void CallOnInternetChanged(engine::NetworkReachability netStatus);

  // The server clock.
  static TimeProvider* timeProvider();
};

class LocalTime : public BehaviourSingleton<LocalTime>, public TimeProvider {};

// "client/time": an unsigned GET; the reply is the UTC time in milliseconds
// since 1970 as decimal text (invariant form).
class XaServerRequestsBackend::ServerTimeRequest : public XaServerRequestsBackend::ServerRequest {
 public:
  engine::DateTime currentTime;
  bool isTimeValid = false;

  std::string GetUrl() override;
  std::optional<engine::HttpRequestOptions> CreateQuery() override;
  // The text becomes the reply; one that is no time within the calendar
  // does not decode (the request ends with Error).
  bool ParseResponse(engine::ByteView bytes) override;
};

class ServerTime : public BehaviourSingleton<ServerTime>, public TimeProvider {
 public:
  enum class SecurityType : int32_t { OnPauseDoesNotKnowTheTime = 0, OnlyStoppingTheAppResetsTime = 1 };
  enum class ServerTimeStatus : int32_t { ServerTimeNotKnown = 0, GettingServerTime = 1, GotServerTime = 2 };

  class State {
   public:
    ServerTimeStatus serverTimeStatus = ServerTimeStatus::ServerTimeNotKnown;
    engine::DateTime lastKnownServerTime;
    double cumulativeTimeInSecoundsSinceLastGotServerTime = 0;
    double timeStampWhenServerTimeGot = 0;
    engine::TimeSpan TimeSinceLastGotServerTime() const;
  };

  SecurityType securityType = SecurityType::OnPauseDoesNotKnowTheTime;
  engine::RoutineField serverWorker;
  std::shared_ptr<State> currentState = std::make_shared<State>();
  engine::NetworkReachability lastStatus = engine::NetworkReachability::NotReachable;

  bool IsTimeKnown() const override;
  bool IsGettingTime() const override;
  engine::DateTime currentTime() const override;

 protected:
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  static engine::Routine Worker(engine::Ref<ServerTime> self);
};

const char* ToString(ServerTime::SecurityType type);

// Scene components over the clocks' singleton base, for scenes that place
// one; they add nothing, and the clocks are still reached as
// ServerTime::instance() and LocalTime::instance().
class ServerTimeBehInst : public BehaviourSingleton<ServerTime> {};
class LocalTimeBehInst : public BehaviourSingleton<LocalTime> {};
