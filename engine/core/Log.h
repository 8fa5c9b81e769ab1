#pragma once
// The engine log: information, warning and error lines. Tests capture it
// with LogCapture; by default lines go to standard error.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Replaces the sink; returns the previous one. An empty sink restores stderr.
  static Sink SetSink(Sink sink);
  // Lines below this level are dropped before reaching the sink (default Info).
  static void SetMinimumLevel(LogLevel level);
};

// Collects every log line written while it lives (thread-safe), then
// restores the previous sink.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  // True when some line of that level (any level when omitted) contains the text.
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  struct State;
  State* state_;
  Log::Sink previous_;
};

}  // namespace engine
