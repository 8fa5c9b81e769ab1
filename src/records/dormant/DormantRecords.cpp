/*
 * Hands out the entries that MakeEntries builds from the DormantTypes list.
 */
#include "src/records/dormant/DormantRecords.h"

#include "src/records/encoding/Registry.h"

namespace records::family {

std::span<const TypeEntry> DormantEntries() { return MakeEntries(DormantTypes{}); }

}  // namespace records::family
