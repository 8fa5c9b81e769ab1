/*
 * Keeps a clock based on the backend's time. Update steps a worker routine that asks for the time
 * until a valid reply comes, then adds up the seconds passed, while currentTime adds the elapsed
 * time to the last reply. Both work on the shared currentState, which a pause may replace with a
 * fresh one, so the worker reads it anew after each yield. Listeners are told when the time
 * becomes known, is being fetched or is dropped.
 */
#include "src/backend/ServerTime.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/foundation/Routines.h"

#include <random>

namespace {

// 4 or 5 seconds, drawn from a source of its own: when replies come or fail
// depends on the network, and the game's seeded random source (the
// computer's throws) must not shift with it.
int RetryPauseSeconds() {
  // Seeded once per run and kept between calls; both ends of the range can be drawn.
  static std::minstd_rand generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(4, 5)(generator);
}

}  // namespace

void TimeProvider::CallOnTimeChanged() {
  if (!onTimeKnownChanged.IsEmpty()) onTimeKnownChanged.Invoke(*this);
}

void TimeProvider::CallOnInternetChanged(engine::NetworkReachability netStatus) {
  onInternetStatusChanged.Invoke(netStatus);
}

TimeProvider* TimeProvider::timeProvider() { return ServerTime::instance(); }

const char* ToString(ServerTime::SecurityType type) {
  return type == ServerTime::SecurityType::OnlyStoppingTheAppResetsTime ? "OnlyStoppingTheAppResetsTime"
                                                                       : "OnPauseDoesNotKnowTheTime";
}

// --- the request

std::string XaServerRequestsBackend::ServerTimeRequest::GetUrl() {
  XaServerConstants* constants = XaServerConstants::instance();
  if (constants == nullptr) return {};
  UrlBuilder builder(constants->urlBase);
  builder.addPath(constants->timeUrlPath);
  return builder.ToString();
}

std::optional<engine::HttpRequestOptions> XaServerRequestsBackend::ServerTimeRequest::CreateQuery() {
  std::string url = GetUrl();
  if (url.empty()) return std::nullopt;
  return backend_detail::GetQuery(std::move(url));
}

// The reply is a count of milliseconds since the Unix epoch: "0" is the epoch itself and "1500" a
// second and a half later. Text that is no number, or is out of range, leaves currentTime and
// isTimeValid untouched.
bool XaServerRequestsBackend::ServerTimeRequest::ParseResponse(engine::ByteView bytes) {
  (void)ServerRequest::ParseResponse(bytes);  // keeps the reply's text; the time is read below
  const std::optional<std::int64_t> milliseconds = backend_detail::ParseInvariantInt64(engine::AsText(bytes));
  if (!milliseconds) return false;
  // Times outside the calendar are no time.
  constexpr std::int64_t maxMilliseconds =
      (engine::DateTime::MaxTicks - engine::DateTime::UnixEpochTicks) / engine::TimeSpan::TicksPerMillisecond;
  constexpr std::int64_t minMilliseconds = -engine::DateTime::UnixEpochTicks / engine::TimeSpan::TicksPerMillisecond;
  // Must come before the multiplication below: within these bounds neither the product nor the sum
  // can overflow 64 bits.
  if (*milliseconds > maxMilliseconds || *milliseconds < minMilliseconds) return false;
  currentTime = engine::DateTime(engine::DateTime::UnixEpochTicks + *milliseconds * engine::TimeSpan::TicksPerMillisecond,
                                 engine::DateTimeKind::Unspecified);
  isTimeValid = true;
  return true;
}

// --- the clock

engine::TimeSpan ServerTime::State::TimeSinceLastGotServerTime() const {
  // With a reply noted at second 100 and the engine at second 130, this gives 30 seconds.
  return engine::TimeSpan::FromSeconds(engine::Time::UnscaledTimeSinceStart() - timeStampWhenServerTimeGot);
}

bool ServerTime::IsTimeKnown() const { return currentState->serverTimeStatus == ServerTimeStatus::GotServerTime; }

bool ServerTime::IsGettingTime() const { return currentState->serverTimeStatus == ServerTimeStatus::GettingServerTime; }

// Does not check whether the time is known, so ask IsTimeKnown first. Under
// OnPauseDoesNotKnowTheTime the elapsed part is the sum the worker builds up frame by frame;
// otherwise it is the distance from the stored time stamp.
engine::DateTime ServerTime::currentTime() const {
  const State& state = *currentState;
  const engine::TimeSpan elapsed = securityType == SecurityType::OnPauseDoesNotKnowTheTime
                                       ? engine::TimeSpan::FromSeconds(state.cumulativeTimeInSecoundsSinceLastGotServerTime)
                                       : state.TimeSinceLastGotServerTime();
  return state.lastKnownServerTime + elapsed;
}

void ServerTime::Update() {
  if (!serverWorker) serverWorker = Worker(engine::Ref<ServerTime>(this));
  Xa::UpdateEnumerator(serverWorker);
}

void ServerTime::OnApplicationPause(bool paused) {
  (void)paused;
  engine::Log::Info(std::string("SecurityType is ") + ::ToString(securityType));
  if (securityType == SecurityType::OnlyStoppingTheAppResetsTime) return;
  // Runs on pausing and on resuming alike. A new State drops the old server time and the summed
  // seconds together, instead of resetting fields one by one.
  currentState = std::make_shared<State>();
  CallOnTimeChanged();
}

engine::Routine ServerTime::Worker(engine::Ref<ServerTime> self) {
  while (self.IsLive()) {
    const engine::NetworkReachability reachability = engine::Network::InternetReachability();
    // Compared at the top of the loop, so a change during a request or a retry pause is reported
    // once that wait is over.
    if (reachability != self->lastStatus) {
      self->lastStatus = reachability;
      self->CallOnInternetChanged(reachability);
    }
    if (self->currentState->serverTimeStatus == ServerTimeStatus::GotServerTime) {
      // Unscaled, so slowing or stopping the game's time scale does not slow the clock.
      self->currentState->cumulativeTimeInSecoundsSinceLastGotServerTime += engine::Time::UnscaledDeltaTime();
      co_yield engine::NextFrame{};
      continue;
    }
    if (reachability == engine::NetworkReachability::NotReachable ||
        self->currentState->serverTimeStatus == ServerTimeStatus::GettingServerTime) {
      co_yield engine::NextFrame{};
      continue;
    }

    // Set before the listeners are called, so that IsGettingTime already answers true inside them.
    self->currentState->serverTimeStatus = ServerTimeStatus::GettingServerTime;
    self->CallOnTimeChanged();
    auto request = std::make_shared<XaServerRequestsBackend::ServerTimeRequest>();
    // Shared with the callback, which may run after this routine has been dropped; a plain local
    // would then be gone.
    auto finished = std::make_shared<bool>(false);
    XaServerRequestsBackend* backend = XaServerRequestsBackend::instance();
    if (backend != nullptr) {
      backend->ExecuteRequest(request, [finished](const XaServerRequestsBackend::RequestPtr&) { *finished = true; });
    }
    // Without a backend there is nothing to wait for: the request stays NotSent and the code below
    // takes the retry path.
    while (backend != nullptr && !*finished) {
      co_yield engine::NextFrame{};
      // The owner may have been destroyed while the routine was suspended, so self has to be
      // checked after a yield before it is used again.
      if (!self.IsLive()) co_return;
    }
    if (engine::Application::IsEditor()) {
      float waited = 0;
      while (waited < 4.0f) {
        co_yield engine::NextFrame{};
        if (!self.IsLive()) co_return;
        waited += RealTime::deltaTime();
      }
    }
    if (request->status == RequestStatus::Success && request->isTimeValid) {
      // Taken after the last yield and not kept across the next one, because OnApplicationPause
      // can replace the State in between.
      State& state = *self->currentState;
      state.lastKnownServerTime = request->currentTime;
      state.serverTimeStatus = ServerTimeStatus::GotServerTime;
      state.timeStampWhenServerTimeGot = engine::Time::UnscaledTimeSinceStart();
      state.cumulativeTimeInSecoundsSinceLastGotServerTime = 0;
      self->CallOnTimeChanged();
      // Counting starts in the next frame. Going on at once would add this frame's delta to a time
      // stamped in this same frame.
      co_yield engine::NextFrame{};
      continue;
    }
    // Covers a failed request, an unreadable reply and a missing backend. The status changes at
    // once, but listeners are called after the pause, shortly before the next attempt.
    self->currentState->serverTimeStatus = ServerTimeStatus::ServerTimeNotKnown;
    const float pause = static_cast<float>(RetryPauseSeconds());
    // Starts with the current frame's time: with a pause of 4 and frames of half a second, seven
    // more frames are waited.
    float waited = RealTime::deltaTime();
    while (waited < pause) {
      co_yield engine::NextFrame{};
      if (!self.IsLive()) co_return;
      waited += RealTime::deltaTime();
    }
    self->CallOnTimeChanged();
    co_yield engine::NextFrame{};
  }
}
