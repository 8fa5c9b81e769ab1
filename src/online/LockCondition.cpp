/*
 * Decides whether a lock is open for a given trophy total and words the message for a closed one,
 * with the total taken from the player settings by Create.
 */
#include "src/online/LockCondition.h"

#include "src/profile/XaPlayerSettings.h"

LockCondition::LockOpenArgs LockCondition::LockOpenArgs::Create(const std::string* whatToOpen) {
  LockOpenArgs args;
  if (XaPlayerSettings* settings = XaPlayerSettings::instance()) args.totalTrophyCount = settings->maxTotalTrophyCount();
  args.whatToOpen = whatToOpen ? *whatToOpen : std::string();
  return args;
}

bool LockCondition::IsOpen(const LockOpenArgs& args) const {
  // The needed count itself is enough: with count 50, a total of 50 opens and 49 does not.
  return !(lockType == LockType::Trophies && args.totalTrophyCount < count);
}

std::string LockCondition::UnlockMessage(const LockOpenArgs& args) const {
  if (lockType != LockType::Trophies) return "Open";
  return "Collect " + std::to_string(count - args.totalTrophyCount) +
         " <sprite name=\"UI_Menu_Icon_Trophy\"/> to open " + args.whatToOpen;
}
