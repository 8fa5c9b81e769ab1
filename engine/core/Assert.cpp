#include "engine/core/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

void DefaultHandler(const AssertFailure& f) {
  std::fprintf(stderr, "%s:%u: assertion failed: %.*s: %.*s\n", f.where.file_name(),
               static_cast<unsigned>(f.where.line()), static_cast<int>(f.condition.size()), f.condition.data(),
               static_cast<int>(f.message.size()), f.message.data());
  std::fflush(stderr);
}

std::atomic<AssertHandler> gHandler{&DefaultHandler};

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
  return gHandler.exchange(handler ? handler : &DefaultHandler);
}

void AssertFailed(std::string_view condition, std::string_view message, std::source_location where) {
  gHandler.load()(AssertFailure{condition, message, where});
  std::abort();
}

}  // namespace engine
