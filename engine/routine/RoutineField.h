#pragma once
// A component's slot for the routine it is running ("action"). Assigning a
// routine replaces the one held (which is dropped and never stepped again);
// assigning nullptr or an empty routine clears it. The routine is shared so
// that a stepper can keep it alive while it runs, even when the routine
// replaces the field's content during that step. A copied field (a cloned
// component) starts empty: running routines are never duplicated.
#include <cstddef>
#include <memory>

#include "engine/routine/Routine.h"

namespace engine {

class RoutineField {
 public:
  RoutineField() = default;
  RoutineField(const RoutineField&) {}
  RoutineField(RoutineField&&) noexcept = default;
  RoutineField& operator=(const RoutineField&) = delete;
  RoutineField& operator=(RoutineField&&) noexcept = default;

  RoutineField& operator=(Routine routine) {
    if (routine.IsEmpty())
      routine_.reset();
    else
      routine_ = std::make_shared<Routine>(std::move(routine));
    return *this;
  }
  RoutineField& operator=(std::nullptr_t) {
    routine_.reset();
    return *this;
  }

  bool HasRoutine() const { return routine_ != nullptr; }
  explicit operator bool() const { return HasRoutine(); }
  friend bool operator==(const RoutineField& f, std::nullptr_t) { return !f.HasRoutine(); }

  // The held routine (shared), or nullptr.
  const std::shared_ptr<Routine>& Shared() const { return routine_; }
  void Set(std::shared_ptr<Routine> routine) { routine_ = std::move(routine); }
  void Reset() { routine_.reset(); }
  // Whether the field holds exactly this routine.
  bool Holds(const Routine* routine) const { return routine_.get() == routine; }

 private:
  std::shared_ptr<Routine> routine_;
};

}  // namespace engine
