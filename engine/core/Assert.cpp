/*
 * Holds one process-wide handler in an atomic pointer, calls it on a failed assertion and aborts
 * if it returns.
 */
#include "engine/core/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

void DefaultHandler(const AssertFailure& f) {
  // A string_view need not end in a null character, so each length is passed as the precision.
  std::fprintf(stderr, "%s:%d: assertion failed: %.*s: %.*s\n", f.file, f.line,
               static_cast<int>(f.condition.size()), f.condition.data(),
               static_cast<int>(f.message.size()), f.message.data());
  std::fflush(stderr);
}

std::atomic<AssertHandler> gHandler{&DefaultHandler};

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
  // Null is replaced before the exchange, so AssertFailed can call the stored pointer unchecked.
  return gHandler.exchange(handler ? handler : &DefaultHandler);
}

void AssertFailed(std::string_view condition, std::string_view message, const char* file, int line) {
  gHandler.load()(AssertFailure{condition, message, file, line});
  std::abort();
}

}  // namespace engine
