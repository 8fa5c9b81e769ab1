/*
 * Sends log lines to one process-wide sink, or to standard error while that sink is empty. The
 * level shortcuts funnel into Write, which filters by the minimum level, copies the sink under a
 * mutex and calls the copy. LogCapture installs a sink that appends to its own locked State and
 * puts the previous sink back when destroyed, so nested captures must end in reverse order of
 * creation.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// Built on first use, so a line logged during another file's static initialization still finds a
// constructed mutex.
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
std::atomic<int> gMinimum{0};

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "I";
    case LogLevel::Warning: return "W";
    case LogLevel::Error: return "E";
  }
  return "?";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  if (static_cast<int>(level) < gMinimum.load(std::memory_order_relaxed)) return;
  // The copy lets the sink run unlocked; a sink that calls SetSink would otherwise deadlock on
  // this non-recursive mutex.
  Sink sink;
  {
    std::lock_guard lock(SinkMutex());
    sink = CurrentSink();
  }
  if (sink) {
    sink(level, text);
  } else {
    // A string_view need not end in a null, so the precision bounds the read.
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::SetMinimumLevel(LogLevel level) { gMinimum.store(static_cast<int>(level)); }

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<LogEntry> entries;
};

LogCapture::LogCapture() : state_(new State) {
  State* s = state_;
  previous_ = Log::SetSink([s](LogLevel level, std::string_view text) {
    std::lock_guard lock(s->mutex);
    s->entries.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  Log::SetSink(std::move(previous_));
  delete state_;
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(state_->mutex);
  return state_->entries;
}

// An empty text matches any entry, so the result is then true as soon as one line was captured.
bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(state_->mutex);
  for (const auto& e : state_->entries)
    if (e.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(state_->mutex);
  for (const auto& e : state_->entries)
    if (e.level == level && e.text.find(text) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(state_->mutex);
  size_t n = 0;
  for (const auto& e : state_->entries) n += e.level == level;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->entries.clear();
}

}  // namespace engine
