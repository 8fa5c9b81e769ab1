#pragma once
// ProtoSerializer: the type model of every record and enumeration of the
// type list. The per-type writer and reader are the static Write and Read
// (made by the compiler from each declaration); the virtual operations
// dispatch on a type key through a dense table (built in bocce_records,
// which links every record family).
//
// Most callers want the root helpers at the bottom: Encode, Decode and
// DecodeInto, which go straight to the type's own writer and reader.
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/wire/Error.h"
#include "engine/wire/TypeModel.h"
#include "src/records/encoding/Codec.h"

namespace records {

using engine::wire::Error;
using engine::wire::ErrorKind;
using engine::wire::Object;
using engine::wire::Result;
using engine::wire::Status;

// The key of exactly T, or -1 for a type outside the list.
template <class T>
constexpr int KeyOfType() {
  if constexpr (Record<T>) {
    return T::Declaration::kKey;
  } else if constexpr (DeclaredEnum<T>) {
    return EnumInfo<T>::key;
  } else {
    return -1;
  }
}

class ProtoSerializer final : public engine::wire::TypeModel {
 public:
  ProtoSerializer() = default;

  int GetKeyImpl(const std::type_info& type) const override;
  void Serialize(int key, const Object& value, Writer& writer) const override;
  Object Deserialize(int key, Object value, Reader& reader) const override;

  // Type to key, for the 372 types of the list; built once, on first use.
  static const std::unordered_map<std::type_index, int>& knownTypes();

  // --- per-type writer and reader
  template <Record T>
  static void Write(const T& record, Writer& writer) {
    Codec<T>::Write(record, writer);
  }
  template <Record T>
  static void Write(const T* record, Writer& writer) {
    if (record == nullptr) engine::wire::Raise(ErrorKind::NullReference, "no record to write");
    Codec<T>::Write(*record, writer);
  }
  // Reads the current message into `record`, which keeps every member whose
  // field does not occur.
  template <Record T>
  static T& Read(T& record, Reader& reader) {
    Codec<T>::Read(record, reader);
    return record;
  }
  // Reads into `record` when given, else into a new record (made before the
  // first field, so an empty message gives the constructor's values).
  template <Record T>
  static std::unique_ptr<T> Read(std::unique_ptr<T> record, Reader& reader) {
    if (!record) record = std::make_unique<T>();
    Codec<T>::Read(*record, reader);
    return record;
  }
  // An enumeration's root form: field 1, then the value (also when 0). An
  // undeclared value fails after the header.
  template <DeclaredEnum E>
  static void Write(E value, Writer& writer) {
    std::uint8_t* p = writer.Ensure(writer.Cursor(), 1 + detail::Elem<E>::kMaxBytes);
    p = Writer::PutTag<engine::wire::MakeTag(1, WireType::Varint)>(p);
    writer.SetCursor(detail::Elem<E>::Put(writer, p, value));
  }
  // One enumeration value, after its header; the value passed in is ignored.
  template <DeclaredEnum E>
  static E Read(E /*ignored*/, Reader& reader) {
    E value{};
    detail::Elem<E>::Get(reader, value);
    return value;
  }
};

// --- root helpers

namespace detail {
// Encoding goes into a per-thread scratch buffer, so a failed encode hands out
// nothing and a successful one allocates once, for the exact size.
Bytes TakeScratch();
void ReturnScratch(Bytes buffer);
}  // namespace detail

template <class F>
Result<Bytes> EncodeWith(F&& write) {
  Writer writer(detail::TakeScratch());
  try {
    write(writer);
  } catch (const engine::wire::WireException& e) {
    detail::ReturnScratch(writer.ReleaseRoom());
    return e.error();
  }
  const ByteView view = writer.View();
  Bytes out(view.begin(), view.end());
  detail::ReturnScratch(writer.ReleaseRoom());
  return out;
}

// The root encoding of a record: its fields alone.
template <Record T>
Result<Bytes> Encode(const T& record) {
  return EncodeWith([&](Writer& w) { Codec<T>::Write(record, w); });
}
// The root form of an enumeration value.
template <DeclaredEnum E>
Result<Bytes> Encode(E value) {
  return EncodeWith([&](Writer& w) { ProtoSerializer::Write(value, w); });
}

// Reads the whole input into `record`. On an error the record keeps what was
// read before it.
template <Record T>
Status DecodeInto(T& record, ByteView input) {
  try {
    Reader reader(input);
    Codec<T>::Read(record, reader);
    return {};
  } catch (const engine::wire::WireException& e) {
    return e.error();
  }
}

// A new record read from the whole input.
template <Record T>
Result<T> Decode(ByteView input) {
  T record;
  Status status = DecodeInto(record, input);
  if (!status) return status.error();
  return record;
}

// An enumeration at the root: the last field 1 wins; other fields are skipped.
template <DeclaredEnum E>
Result<E> Decode(ByteView input) {
  try {
    Reader reader(input);
    E value{};
    while (const std::uint32_t tag = reader.ReadTag()) {
      if (tag == engine::wire::MakeTag(1, WireType::Varint)) {
        value = ProtoSerializer::Read(value, reader);
      } else if (engine::wire::TagField(tag) == 1) {
        reader.Fail(ErrorKind::WrongWireType, "enumeration field 1");
      } else {
        reader.SkipField(tag);
      }
    }
    return value;
  } catch (const engine::wire::WireException& e) {
    return e.error();
  }
}

}  // namespace records
