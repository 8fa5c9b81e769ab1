#include "src/online/PeerName.h"

#include <cstdint>

namespace {

// Length of the UTF-8 sequence starting at s[i]; 0 when it is broken.
std::size_t SequenceLength(const std::string& s, std::size_t i) {
  const auto c = static_cast<std::uint8_t>(s[i]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<std::uint8_t>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

std::string PeerDisplayName(const std::string& name) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < name.size() && chars < kMaxPeerNameLength;) {
    const char c = name[i];
    if (c == '<') {
      // A tag runs to the next '>'; a '<' without one is dropped alone.
      const std::size_t close = name.find('>', i);
      i = close == std::string::npos ? i + 1 : close + 1;
      continue;
    }
    const std::size_t n = SequenceLength(name, i);
    if (n == 0) {
      ++i;
      continue;
    }
    const auto u = static_cast<std::uint8_t>(c);
    if (n == 1 && (u < 0x20 || u == 0x7F)) {
      ++i;
      continue;
    }
    out.append(name, i, n);
    i += n;
    ++chars;
  }
  return out;
}
