#pragma once
// Programmer errors: a broken contract of the engine's own (a destroyed or
// absent handle dereferenced, an index outside its range, a frame or a
// routine entered from inside itself). These are not conditions to recover
// from, so they do not throw into code that logs and runs on: they go to the
// assert handler, which by default writes the failure to standard error and
// aborts. A test or a tool may install a handler of its own (one that throws,
// say); when a handler returns, the program still aborts.
#include <string_view>

namespace engine {

struct AssertFailure {
  std::string_view condition;
  std::string_view message;
  const char* file;
  int line;
};

using AssertHandler = void (*)(const AssertFailure&);

// Installs `handler` (nullptr restores the default); returns the previous one.
AssertHandler SetAssertHandler(AssertHandler handler);

[[noreturn]] void AssertFailed(std::string_view condition, std::string_view message, const char* file, int line);

}  // namespace engine

// Checked in every build: the cost is one predictable branch.
#define ENGINE_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(#condition, (message), __FILE__, __LINE__))
