/*
 * Routes a record by its integer key to the type entry that can make, read or write it, and maps a
 * C++ type back to its key. Five families supply the entries, which are gathered on first use into
 * one table indexed by key. Serialize and Deserialize check the key's range, find the entry and
 * check a present value's type before they hand its pointer to the entry's functions.
 */
#include "src/records/encoding/ProtoSerializer.h"

#include <array>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "src/records/backend/BackendRecords.h"
#include "src/records/cuesport/CuesportRecords.h"
#include "src/records/dormant/DormantRecords.h"
#include "src/records/encoding/Registry.h"
#include "src/records/match/MatchRecords.h"
#include "src/records/save/SaveRecords.h"

namespace records {

namespace {

using engine::wire::Raise;

// Every key of the list is held by exactly one family's type list.
template <class... T>
constexpr bool CoversEveryKeyOnce(TypeList<T...>) {
  // Counts the uses of each key. With kTypeCount 3, keys 0, 2, 2 fail at the second 2, while keys
  // 0, 2 pass the first loop and fail below because key 1 has count 0.
  std::array<int, kTypeCount> seen{};
  for (int key : {KeyOfType<T>()...}) {
    if (key < 0 || key >= kTypeCount || seen[key]++ != 0) return false;
  }
  for (int n : seen) {
    if (n != 1) return false;
  }
  return true;
}
using AllTypes = detail::Concat<family::MatchTypes, family::SaveTypes, family::BackendTypes, family::DormantTypes,
                                family::CuesportTypes>::type;
static_assert(AllTypes::size == kTypeCount);
static_assert(CoversEveryKeyOnce(AllTypes{}), "the record families must hold every key of the type list once");

using Table = std::array<const TypeEntry*, kTypeCount>;

// A function-local static is built once, at the first call, and later calls return the same table.
const Table& Entries() {
  static const Table table = [] {
    Table t{};
    for (auto entries : {family::MatchEntries(), family::SaveEntries(), family::BackendEntries(),
                         family::DormantEntries(), family::CuesportEntries()}) {
      // The slot comes from the entry's own key, so family order does not matter. The table keeps
      // addresses, so the entries must live as long as it does.
      for (const TypeEntry& e : entries) t[e.key] = &e;
    }
    // The static_assert covers the type lists; this covers the entries, so a gap stops the program
    // before a null slot is used.
    for (int key = 0; key < kTypeCount; ++key) {
      if (t[key] == nullptr) {
        std::fprintf(stderr, "record type list: no entry for key %d\n", key);
        std::abort();
      }
    }
    return t;
  }();
  return table;
}

// Compares the type_info objects themselves, not their addresses.
void CheckType(const TypeEntry& entry, const Object& value) {
  if (*value.type() != *entry.type) {
    Raise(ErrorKind::InvalidCast, "a " + std::string(value.type()->name()) + " is not a " +
                                      std::string(TypeName(entry.key)));
  }
}

}  // namespace

const std::unordered_map<std::type_index, int>& ProtoSerializer::knownTypes() {
  static const std::unordered_map<std::type_index, int> map = [] {
    std::unordered_map<std::type_index, int> m;
    m.reserve(kTypeCount);
    // The walk is in key order and emplace keeps an existing element, so if two keys shared a type
    // the lower one would win.
    for (const TypeEntry* e : Entries()) m.emplace(*e->type, e->key);
    return m;
  }();
  return map;
}

int ProtoSerializer::GetKeyImpl(const std::type_info& type) const {
  const auto& known = knownTypes();
  const auto it = known.find(std::type_index(type));
  // -1 is below the valid range, so passing it on to Serialize writes nothing.
  return it == known.end() ? -1 : it->second;
}

void ProtoSerializer::Serialize(int key, const Object& value, Writer& writer) const {
  // An unknown key returns silently, whereas an absent value under a known key raises an error.
  if (key < 0 || key >= kTypeCount) return;
  const TypeEntry& entry = *Entries()[key];
  if (!value.present()) {
    Raise(ErrorKind::NullReference, "no value to write as " + std::string(TypeName(key)));
  }
  CheckType(entry, value);
  entry.write(value.get(), writer);
}

Object ProtoSerializer::Deserialize(int key, Object value, Reader& reader) const {
  if (key < 0 || key >= kTypeCount) return Object();
  const TypeEntry& entry = *Entries()[key];
  if (value.present()) CheckType(entry, value);
  // An enum is made anew from the reader; a value passed in is type-checked but not updated.
  if (entry.isEnum) return entry.make(&reader);
  // A present record is read into as it stands; an absent one is first made without a reader and
  // then filled.
  if (!value.present()) value = entry.make(nullptr);
  entry.read(value.get(), reader);
  return value;
}

}  // namespace records
