#pragma once
// Install identifiers: GUID texts made once per installation and kept in a
// small text file of the local store ("xauid.txt", "xauid_private.txt").
//
// A file that holds no identifier (empty, or white space only) counts as
// missing: a new identifier is made and written in its place. A file that
// cannot be read is left alone; the identifier is then absent for that call
// and the next call tries again.
#include <optional>
#include <string>

namespace xauid_detail {

// The state and behaviour both identifiers share; each has its own file.
struct InstallIdentifier {
  const char* filePath;
  std::optional<std::string> uid;

  std::optional<std::string> InstallId();
  void Save();
};

}  // namespace xauid_detail

class XaUID {
 public:
  static constexpr const char* filePath = "xauid.txt";

  // A new random GUID: 36 lower-case hexadecimal digits and hyphens
  // (8-4-4-4-12). Stores nothing.
  static std::string NewGuid();
  // The install identifier: kept once read or made; absent only when the
  // file exists but cannot be read.
  static std::optional<std::string> InstallId();
  // Writes the identifier through the local store; errors are logged and
  // otherwise ignored.
  static void Save();
  // The identifier once read or made; absent until then. Forgotten by
  // ResetAllSingletons (a new process, as tests see it).
  static std::optional<std::string>& uid();
};

class XaUIDPrivate {
 public:
  static constexpr const char* filePath = "xauid_private.txt";

  static std::string NewGuid() { return XaUID::NewGuid(); }
  static std::optional<std::string> InstallId();
  static void Save();
  // A new identifier, written at once.
  static void Reset();
  static std::optional<std::string>& uid();
};
