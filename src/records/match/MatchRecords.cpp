/*
 * Expands the compile-time MatchTypes list into the family's registry entries.
 */
#include "src/records/match/MatchRecords.h"

#include "src/records/encoding/Registry.h"

namespace records::family {

std::span<const TypeEntry> MatchEntries() { return MakeEntries(MatchTypes{}); }

}  // namespace records::family
