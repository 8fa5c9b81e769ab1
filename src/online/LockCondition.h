#pragma once
// A room's unlock rule: open always, or once the player's best trophy
// counts over all rooms reach a number.
#include <cstdint>
#include <string>

class LockCondition {
 public:
  enum class LockType : int32_t { None = 0, Trophies = 1 };

  struct LockOpenArgs {
    int32_t totalTrophyCount = 0;
    std::string whatToOpen;
    // The player's best trophy counts summed over all rooms (0 without a
    // save), so a room once unlocked stays unlocked after trophies are lost.
    static LockOpenArgs Create(const std::string* whatToOpen);
  };

  LockType lockType = LockType::None;
  int32_t count = 0;  // the trophies needed

  bool isAlwaysOpen() const { return lockType == LockType::None; }
  bool canOpen() const { return lockType != LockType::None; }
  bool IsOpen(const LockOpenArgs& args) const;
  // "Open", or how many trophies are still missing and what they open.
  std::string UnlockMessage(const LockOpenArgs& args) const;
};
