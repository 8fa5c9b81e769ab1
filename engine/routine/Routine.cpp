/*
 * Runs a chain of nested coroutines through the outermost one's handle. The root promise's leaf
 * names the coroutine to resume: awaiting a child moves it down, finishing one moves it back to
 * the parent. Step resumes whatever leaf names.
 */
#include "engine/routine/Routine.h"

#include <stdexcept>

#include "engine/core/Assert.h"
#include "engine/core/Time.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.parent) {
    // Hand control back to the awaiting routine within the same step.
    p.root->leaf = p.parent;
    return p.parent;
  }
  // Without a parent, control returns to the resume() in Step; the frame stays suspended at its
  // end, so done() and the exception can still be read.
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
  promise_type& cp = child.promise();
  cp.parent = parent;
  // Taken from the parent's root, not the parent, so at any depth the same promise is updated.
  cp.root = parent.promise().root;
  cp.root->leaf = child;
  return child;
}

void Routine::ChildAwaiter::await_resume() const {
  // Throws at the parent's co_await, where the parent may catch it.
  if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  // Destroying the root frame destroys the nested routines it owns.
  if (handle_) handle_.destroy();
}

bool Routine::Step() {
  if (!handle_ || handle_.done()) return false;
  promise_type& p = handle_.promise();
  ENGINE_ASSERT(!p.running, "a routine was stepped from inside its own step");
  p.running = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{p.running};
  p.leaf.resume();
  if (handle_.done()) {
    if (p.exception) std::rethrow_exception(std::exchange(p.exception, nullptr));
    return false;
  }
  return true;
}

Routine WaitSeconds(float seconds) {
  float sum = 0;
  while (sum < seconds) {
    sum += Time::DeltaTime();
    co_yield NextFrame{};
  }
}

Routine WaitSecondsUnscaled(float seconds) {
  float sum = 0;
  while (sum < seconds) {
    sum += Time::UnscaledDeltaTime();
    co_yield NextFrame{};
  }
}

// With 2, the first two steps pause and the third finishes; zero or less finishes on the first.
Routine WaitFrames(int frames) {
  for (int i = 0; i < frames; ++i) co_yield NextFrame{};
}

}  // namespace engine
