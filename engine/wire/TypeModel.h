#pragma once
// The type-model base: encodes a root value into bytes and decodes a
// requested type from bytes, asking the concrete model for the type's key and
// handing the whole value to its Serialize or Deserialize. A root value is its
// fields alone; an enumeration at the root is a single field 1.
#include <typeinfo>

#include "engine/wire/Bytes.h"
#include "engine/wire/Error.h"
#include "engine/wire/Object.h"
#include "engine/wire/Reader.h"
#include "engine/wire/Writer.h"

namespace engine::wire {

// What the base needs to know of a requested type.
struct TypeDesc {
  const std::type_info* type;
  bool isEnum;
  Object (*makeDefault)();  // an enumeration's 0 value; null for records

  template <class T>
  static TypeDesc Of() {
    if constexpr (std::is_enum_v<T>) {
      return {&typeid(T), true, [] { return Object::Own<T>(T{}); }};
    } else {
      return {&typeid(T), false, nullptr};
    }
  }
};

class TypeModel {
 public:
  virtual ~TypeModel() = default;

  // The type's key, or -1 when the model does not know exactly that type.
  virtual int GetKeyImpl(const std::type_info& type) const = 0;
  // Writes `value` as the type with that key at the writer's position.
  virtual void Serialize(int key, const Object& value, Writer& writer) const = 0;
  // Reads a value of the type with that key, into `value` when present.
  virtual Object Deserialize(int key, Object value, Reader& reader) const = 0;

  // Encodes a root value. The bytes are handed out only when the whole value
  // encoded; on an error nothing partial escapes.
  Result<Bytes> Encode(const Object& root) const;
  // Decodes a root value of `type` from the whole of `input`, into `into`
  // when given. On an error `into` keeps what was read so far.
  Result<Object> Decode(const TypeDesc& type, ByteView input, Object into = {}) const;
};

}  // namespace engine::wire
