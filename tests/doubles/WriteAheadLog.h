#pragma once
// The commits a SQLite write-ahead log holds, read from the log's own
// format: a 32-byte header (the page size at byte 8, the two salts at 16),
// then frames of a 24-byte header and one page. A commit's last frame holds
// the database's size in pages at byte 4, any other frame 0; frames whose
// salts differ from the header's are left from before the log restarted.
// Each commit is one flush of the log.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace doubles {

inline int CommitsInLog(const std::filesystem::path& log) {
  std::ifstream in(log, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto word = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  if (bytes.size() < 32) return 0;
  const std::size_t page = word(8) == 1 ? 65536 : word(8);
  int commits = 0;
  for (std::size_t frame = 32; page != 0 && frame + 24 + page <= bytes.size(); frame += 24 + page) {
    if (word(frame + 8) != word(16) || word(frame + 12) != word(20)) break;
    if (word(frame + 4) != 0) ++commits;
  }
  return commits;
}

}  // namespace doubles
