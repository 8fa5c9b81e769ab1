#pragma once
// How a record family hands its types to the type model. Each family lists
// its types once (records::TypeList<...>) and defines, in its own library,
//   std::span<const records::TypeEntry> records::family::<Family>Entries()
// with MakeEntries<ThatList>(); the model gathers the 372 entries into its
// dense table by key and checks, once, that every key is covered exactly once.
#include <array>
#include <span>
#include <typeinfo>

#include "src/records/encoding/ProtoSerializer.h"

namespace records {

struct TypeEntry {
  int key;
  const std::type_info* type;
  bool isEnum;
  // Records: the whole record. Enumerations: the root form of the value.
  void (*write)(const void* value, Writer& writer);
  // Records only: reads the current message into the record.
  void (*read)(void* value, Reader& reader);
  // Records: a new record. Enumerations: one value read after its header.
  Object (*make)(Reader* reader);
};

template <class T>
TypeEntry EntryOf() {
  if constexpr (DeclaredEnum<T>) {
    return {EnumInfo<T>::key, &typeid(T), true,
            [](const void* v, Writer& w) { ProtoSerializer::Write(*static_cast<const T*>(v), w); }, nullptr,
            [](Reader* r) { return Object::Own<T>(ProtoSerializer::Read(T{}, *r)); }};
  } else {
    return {T::Declaration::kKey, &typeid(T), false,
            [](const void* v, Writer& w) { Codec<T>::Write(*static_cast<const T*>(v), w); },
            [](void* v, Reader& r) { Codec<T>::Read(*static_cast<T*>(v), r); },
            [](Reader*) { return Object::Own<T>(T{}); }};
  }
}

template <class... T>
std::span<const TypeEntry> MakeEntries(TypeList<T...>) {
  static const std::array<TypeEntry, sizeof...(T)> entries{EntryOf<T>()...};
  return entries;
}

namespace family {
// One per family library.
std::span<const TypeEntry> MatchEntries();
std::span<const TypeEntry> SaveEntries();
std::span<const TypeEntry> BackendEntries();
std::span<const TypeEntry> DormantEntries();
std::span<const TypeEntry> CuesportEntries();
}  // namespace family

}  // namespace records
