#pragma once
// A name that came from another player (through the matchmaker or the
// room), as the screens may show it: rich-text tags removed, control
// characters and broken UTF-8 dropped, at most kMaxPeerNameLength
// characters. Empty names stay empty.
#include <cstddef>
#include <string>

inline constexpr std::size_t kMaxPeerNameLength = 24;

std::string PeerDisplayName(const std::string& name);
