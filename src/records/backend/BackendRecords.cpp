/*
 * Hands out the family's type entries, made from the BackendTypes list.
 */
#include "src/records/backend/BackendRecords.h"

#include "src/records/encoding/Registry.h"

namespace records::family {

std::span<const TypeEntry> BackendEntries() { return MakeEntries(BackendTypes{}); }

}  // namespace records::family
