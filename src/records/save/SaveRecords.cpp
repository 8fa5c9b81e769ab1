/*
 * Turns the compile-time list of save types into a runtime span.
 */
#include "src/records/save/SaveRecords.h"

#include "src/records/encoding/Registry.h"

namespace records::family {

std::span<const TypeEntry> SaveEntries() { return MakeEntries(SaveTypes{}); }

}  // namespace records::family
