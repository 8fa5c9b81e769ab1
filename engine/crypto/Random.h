#pragma once
// Cryptographically strong random bytes and random GUID texts.
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// Fills `out` from the system's secure generator; false when it failed.
bool RandomBytes(std::span<std::uint8_t> out);

// A new random (version 4) GUID as 36-character lower-case hyphenated text,
// groups of 8, 4, 4, 4 and 12 hexadecimal digits.
std::string NewGuid();

}  // namespace engine
