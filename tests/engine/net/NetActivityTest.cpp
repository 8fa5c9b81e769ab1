// The frame driver's wait for the network: while an answer is owed, a frame
// with nothing to do waits for the next event, and the frames right after
// an event never wait (they carry the message to whoever waits for it).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/net/NetActivity.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Raises an event after `after`, as a socket's thread does; a second one,
// much later, only keeps a broken build from hanging, and tells it came.
class SocketThread {
 public:
  explicit SocketThread(std::chrono::milliseconds after)
      : thread_([this, after] {
          std::this_thread::sleep_for(after);
          NetActivity::Notify();
          std::unique_lock hold(lock_);
          if (!stop_.wait_for(hold, 60s, [this] { return stopped_; })) {
            rescued_ = true;
            NetActivity::Notify();
          }
        }) {}
  ~SocketThread() {
    {
      std::lock_guard hold(lock_);
      stopped_ = true;
    }
    stop_.notify_all();
    thread_.join();
  }
  bool rescued() const { return rescued_; }

 private:
  std::mutex lock_;
  std::condition_variable stop_;
  bool stopped_ = false;
  std::atomic<bool> rescued_{false};
  std::thread thread_;
};

TEST(NetActivityTest, AnEventThatEndsAWaitIsCarriedThroughTheNextFramesWithoutWaiting) {
  const NetActivity::Awaiting owed;  // an answer is owed: an idle frame may wait
  // Past the frames of whatever event came before.
  for (int i = 0; i < 10; ++i) NetActivity::WaitForAnswer(NetActivity::Serial(), 0us);

  SocketThread socket(20ms);
  const std::uint64_t seen = NetActivity::Serial();
  NetActivity::WaitForAnswer(seen, 1h);  // an idle frame: until the event
  EXPECT_NE(NetActivity::Serial(), seen);
  // The next frame moves the message into the connection's list, the one
  // after hands it to the rules: neither waits for another event.
  for (int frame = 0; frame < 2 && !socket.rescued(); ++frame) NetActivity::WaitForAnswer(NetActivity::Serial(), 1h);
  EXPECT_FALSE(socket.rescued()) << "a frame right after the event waited for another";
}

}  // namespace
}  // namespace engine
