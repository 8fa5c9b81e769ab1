#include "engine/net/NetActivity.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "engine/net/Http.h"

namespace engine {

namespace {

// Frames after an event that do not wait (a message goes from the socket's
// queue to the connection's, to the room client's state, to the rules).
constexpr int kWorkThroughFrames = 3;

struct Shared {
  std::mutex lock;
  std::condition_variable changed;
  std::atomic<std::uint64_t> serial{0};
  std::atomic<int> awaiting{0};
  std::atomic<bool> frameAwaits{false};
  std::atomic<int> framesSinceEvent{0};  // the driver's thread only
};

Shared& State() {
  static Shared* shared = new Shared;  // I/O threads may outlive static destruction
  return *shared;
}

}  // namespace

NetActivity::Awaiting::Awaiting() { State().awaiting.fetch_add(1); }

NetActivity::Awaiting::~Awaiting() {
  State().awaiting.fetch_sub(1);
  Notify();  // a driver waiting on this answer can stop waiting
}

void NetActivity::AwaitThisFrame() { State().frameAwaits.store(true); }

void NetActivity::Notify() {
  Shared& s = State();
  {
    std::lock_guard hold(s.lock);
    s.serial.fetch_add(1);
  }
  s.changed.notify_all();
}

std::uint64_t NetActivity::Serial() { return State().serial.load(); }

int NetActivity::AwaitingCount() { return State().awaiting.load(); }

void NetActivity::WaitForAnswer(std::uint64_t since, std::chrono::microseconds limit) {
  Shared& s = State();
  const bool frameAwaits = s.frameAwaits.exchange(false);
  if (s.serial.load() != since) {
    s.framesSinceEvent.store(0);
    return;
  }
  if (s.framesSinceEvent.load() < kWorkThroughFrames) {
    s.framesSinceEvent.fetch_add(1);
    return;
  }
  if (HttpClient::Shared().ActiveCount() > 0) {
    // Transfers move only inside the client's poll, on this thread: wait on
    // their sockets (at least a millisecond, curl's unit).
    HttpClient::Shared().Wait(std::max(std::chrono::milliseconds(1),
                                       std::chrono::duration_cast<std::chrono::milliseconds>(limit)));
  } else if (s.awaiting.load() > 0 || frameAwaits) {
    std::unique_lock hold(s.lock);
    s.changed.wait_for(hold, limit, [&] { return s.serial.load() != since; });
  }
  // An event that came while waiting is carried through the frames after it
  // like any other: the next frame only moves it into the connection's list.
  if (s.serial.load() != since) s.framesSinceEvent.store(0);
}

}  // namespace engine
