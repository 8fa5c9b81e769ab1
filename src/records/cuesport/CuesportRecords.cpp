/*
 * Turns the family's type list into the entries for the registry.
 */
#include "src/records/cuesport/CuesportRecords.h"

#include "src/records/encoding/Registry.h"

namespace records::family {

std::span<const TypeEntry> CuesportEntries() { return MakeEntries(CuesportTypes{}); }

}  // namespace records::family
