#pragma once
// Stepped routines as C++20 coroutines.
//
//   engine::Routine Blink(Image* img) {
//     for (int i = 0; i < 3; ++i) {
//       img->SetAlpha(0);
//       co_yield engine::NextFrame{};        // pause until the next step
//       img->SetAlpha(1);
//       co_await engine::WaitSeconds(0.5f);  // run a nested routine to its end
//     }
//   }
//
// A routine starts lazily: nothing runs until the first Step(). Each Step()
// runs to the next pause and returns true while more remains, false once
// finished; a finished routine is never resumed again (Step() keeps
// returning false). Awaiting a nested routine runs the nested one's first
// part within the same step, and each later step resumes the innermost
// routine; when it finishes, its parent carries on in that same step.
// An exception thrown by a routine (or by a nested one it did not catch)
// leaves Step() and the routine counts as finished.
//
// Keep coroutine parameters by value: references and lambda captures must
// outlive every step. Do not write coroutine lambdas with captures.
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

// Pause until the next step: `co_yield NextFrame{}` or `co_await NextFrame{}`.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Handle parent{};            // the routine awaiting this one
    promise_type* root = this;  // the outermost routine of the chain
    Handle leaf{};              // on the root: the innermost routine to resume
    std::exception_ptr exception;
    bool running = false;  // on the root: inside Step()

    Routine get_return_object() {
      leaf = Handle::from_promise(*this);
      return Routine(leaf);
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(NextFrame) noexcept { return {}; }
    std::suspend_always yield_value(std::nullptr_t) noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
  };

  // Runs `child` inside the awaiting routine.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const;
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Runs to the next pause. True while more remains. Rethrows what the
  // routine threw; it is finished then. Stepping a routine from inside its
  // own step throws std::logic_error.
  bool Step();
  // True when finished (or empty).
  bool Done() const { return !handle_ || handle_.done(); }
  // A default-constructed routine: nothing to run.
  bool IsEmpty() const { return !handle_; }

  // `co_await SomeRoutine()` inside another routine.
  ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle_}; }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_{};
};

// A routine that finishes on the first step at which the scaled frame times
// it has added up reach `seconds` (a step adds the current frame's time and
// pauses while the sum is below). 0 or less finishes on the first step.
Routine WaitSeconds(float seconds);
// The same, counted in unscaled frame time.
Routine WaitSecondsUnscaled(float seconds);
// Pauses for the given number of steps.
Routine WaitFrames(int frames);

}  // namespace engine
