#include "engine/wire/Reader.h"

#include <climits>
#include <cstring>
#include <string>

namespace engine::wire {

namespace {

const std::uint8_t* CheckedData(ByteView input) {
  if (input.size() > static_cast<std::size_t>(INT_MAX)) {
    Raise(ErrorKind::TooLarge, "input of " + std::to_string(input.size()) + " bytes is too large to read");
  }
  return input.data();
}

void PutVarint(Bytes& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

Reader::Reader(ByteView input)
    : base_(CheckedData(input)),
      in_(base_, static_cast<int>(input.size())),
      limitEnd_(static_cast<int>(input.size())) {}

void Reader::Fail(ErrorKind kind, const char* what) const {
  Raise(kind, std::string(ToString(kind)) + " (" + what + ") at byte " + std::to_string(in_.CurrentPosition()));
}

void Reader::FailLength() const {
  Raise(ErrorKind::LengthPastEnd,
        "length past the end at byte " + std::to_string(in_.CurrentPosition()) + " (" +
            std::to_string(in_.BytesUntilLimit()) + " bytes left)");
}

void Reader::FailLengthVarint() const {
  // Either the input ends inside the length, or the length is beyond 2 GB,
  // which no input here can hold.
  if (in_.BytesUntilLimit() == 0) Fail(ErrorKind::Truncated, "length");
  FailLength();
}

void Reader::CheckEnd() {
  // A clean end leaves nothing in the current message and is the one the
  // stream recognised as such; a zero byte or a broken header is neither.
  if (in_.BytesUntilLimit() == 0 && in_.ConsumedEntireMessage()) return;
  // A header of value 0 ends in a zero byte; one cut short ends in a byte
  // that promises more.
  const int position = in_.CurrentPosition();
  if (position > 0 && base_[position - 1] == 0) Fail(ErrorKind::BadFieldHeader, "field number 0");
  Fail(ErrorKind::Truncated, "field header");
}

void Reader::AppendBytes(Bytes& bytes) {
  const int length = ReadLength();
  const std::size_t old = bytes.size();
  bytes.resize(old + static_cast<std::size_t>(length));
  if (length != 0 && !in_.ReadRaw(bytes.data() + old, length)) Fail(ErrorKind::Truncated, "byte block");
}

void Reader::SkipField(std::uint32_t tag) {
  if (TagField(tag) == 0) Fail(ErrorKind::BadFieldHeader, "field number 0");
  switch (TagWireType(tag)) {
    case WireType::Varint:
      ReadVarint64();
      return;
    case WireType::Fixed64:
      ReadFixed64();
      return;
    case WireType::Fixed32:
      ReadFixed32();
      return;
    case WireType::LengthDelimited: {
      const int length = ReadLength();
      if (!in_.Skip(length)) Fail(ErrorKind::Truncated, "length-delimited value");
      return;
    }
    default:
      // The records use no groups; wire types 6 and 7 do not exist.
      Fail(ErrorKind::BadFieldHeader, "unsupported wire type");
  }
}

void Reader::CopyField(std::uint32_t tag, Bytes& store) {
  if (TagField(tag) == 0) Fail(ErrorKind::BadFieldHeader, "field number 0");
  switch (TagWireType(tag)) {
    case WireType::Varint: {
      const std::uint64_t value = ReadVarint64();
      PutVarint(store, tag);
      PutVarint(store, value);
      return;
    }
    case WireType::Fixed64: {
      const std::uint64_t value = ReadFixed64();
      PutVarint(store, tag);
      const std::size_t old = store.size();
      store.resize(old + 8);
      std::memcpy(store.data() + old, &value, 8);
      return;
    }
    case WireType::Fixed32: {
      const std::uint32_t value = ReadFixed32();
      PutVarint(store, tag);
      const std::size_t old = store.size();
      store.resize(old + 4);
      std::memcpy(store.data() + old, &value, 4);
      return;
    }
    case WireType::LengthDelimited: {
      const int length = ReadLength();
      PutVarint(store, tag);
      PutVarint(store, static_cast<std::uint64_t>(length));
      const std::size_t old = store.size();
      store.resize(old + static_cast<std::size_t>(length));
      if (length != 0 && !in_.ReadRaw(store.data() + old, length)) Fail(ErrorKind::Truncated, "length-delimited value");
      return;
    }
    default:
      Fail(ErrorKind::BadFieldHeader, "unsupported wire type");
  }
}

}  // namespace engine::wire
