/*
 * Turns a root object into bytes and back by finding its type's key, then handing the concrete
 * model a fresh Writer or Reader; a WireException raised on the way is caught here and returned as
 * the Result's error.
 */
#include "engine/wire/TypeModel.h"

#include <string>

namespace engine::wire {

Result<Bytes> TypeModel::Encode(const Object& root) const {
  if (!root.present()) return Error{ErrorKind::NullReference, "no value to encode"};
  const int key = GetKeyImpl(*root.type());
  if (key < 0) return Error{ErrorKind::UnknownType, std::string("type not in the model: ") + root.type()->name()};
  try {
    Writer writer;
    Serialize(key, root, writer);
    return writer.Release();
  } catch (const WireException& e) {
    return e.error();
  }
}

Result<Object> TypeModel::Decode(const TypeDesc& type, ByteView input, Object into) const {
  const int key = GetKeyImpl(*type.type);
  if (key < 0) return Error{ErrorKind::UnknownType, std::string("type not in the model: ") + type.type->name()};
  try {
    Reader reader(input);
    if (!type.isEnum) return Deserialize(key, std::move(into), reader);
    // An enumeration at the root: every field 1 holds a value, the last wins;
    // other fields are skipped.
    Object current = into.present() ? std::move(into) : type.makeDefault();
    // ReadTag returns 0 only at the end of the input, since a header of value 0 throws.
    while (const std::uint32_t tag = reader.ReadTag()) {
      if (TagField(tag) == 1) {
        if (TagWireType(tag) != WireType::Varint) reader.Fail(ErrorKind::WrongWireType, "enumeration field 1");
        // The reader stands just past the header, so Deserialize starts at the bare varint.
        current = Deserialize(key, std::move(current), reader);
      } else {
        reader.SkipField(tag);
      }
    }
    return current;
  } catch (const WireException& e) {
    return e.error();
  }
}

}  // namespace engine::wire
