#pragma once
// Results of file and store operations: never thrown, always returned.
#include <string>
#include <utility>

namespace engine {

enum class IoCode {
  Ok,
  NotFound,  // the file or key does not exist
  Corrupt,   // the data exists but cannot be read as what it should be
  Failed,    // anything else: permissions, a full disk, a missing folder, ...
};

struct [[nodiscard]] IoStatus {
  IoCode code = IoCode::Ok;
  std::string message;  // empty when ok; names paths and keys, never contents

  static IoStatus Ok() { return {}; }
  static IoStatus Error(IoCode code, std::string message) { return {code, std::move(message)}; }
  bool ok() const { return code == IoCode::Ok; }
  explicit operator bool() const { return ok(); }
};

template <typename T>
struct [[nodiscard]] IoResult {
  IoStatus status;
  T value{};

  bool ok() const { return status.ok(); }
  explicit operator bool() const { return status.ok(); }
};

}  // namespace engine
