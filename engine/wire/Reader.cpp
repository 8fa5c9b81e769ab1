#include "engine/wire/Reader.h"

#include <bit>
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

Reader::Reader(ByteView input) : base_(CheckedData(input)), pos_(base_), end_(base_ + input.size()) {}

void Reader::Fail(ErrorKind kind, const char* what) const {
  Raise(kind, std::string(ToString(kind)) + " (" + what + ") at byte " + std::to_string(Position()));
}

void Reader::FailLength() const {
  Raise(ErrorKind::LengthPastEnd, "length past the end at byte " + std::to_string(Position()) + " (" +
                                      std::to_string(BytesLeft()) + " bytes left)");
}

namespace {

// Eight 7-bit groups, lowest first in the low bytes of `w`, into 56 bits.
std::uint64_t JoinGroups(std::uint64_t w) {
  w &= 0x7f7f7f7f7f7f7f7full;
  w = ((w & 0x7f007f007f007f00ull) >> 1) | (w & 0x007f007f007f007full);
  w = ((w & 0x3fff00003fff0000ull) >> 2) | (w & 0x00003fff00003fffull);
  w = ((w & 0x0fffffff00000000ull) >> 4) | (w & 0x000000000fffffffull);
  return w;
}

}  // namespace

bool Reader::TryReadVarint(std::uint64_t& value) {
  if constexpr (std::endian::native == std::endian::little) {
    // With room for the longest form, the first eight bytes are read as one
    // word: the varint ends at the first byte whose high bit is clear. Save
    // records are full of long varints (times, scrambled numbers).
    if (end_ - pos_ >= 10) [[likely]] {
      std::uint64_t w;
      std::memcpy(&w, pos_, 8);
      if (const std::uint64_t ends = ~w & 0x8080808080808080ull; ends != 0) {
        const int bytes = std::countr_zero(ends) / 8 + 1;
        if (bytes < 8) w &= (std::uint64_t{1} << (8 * bytes)) - 1;
        value = JoinGroups(w);
        pos_ += bytes;
        return true;
      }
      std::uint64_t v = JoinGroups(w);
      const std::uint8_t ninth = pos_[8];
      v |= std::uint64_t{ninth & 0x7fu} << 56;
      if (ninth < 0x80) {
        value = v;
        pos_ += 9;
        return true;
      }
      const std::uint8_t tenth = pos_[9];
      v |= std::uint64_t{tenth & 0x7fu} << 63;
      if (tenth >= 0x80) return false;  // an eleventh byte: no varint is that long
      value = v;
      pos_ += 10;
      return true;
    }
  }
  std::uint64_t v = 0;
  const std::uint8_t* p = pos_;
  for (int shift = 0; shift < 70; shift += 7) {
    if (p == end_) return false;
    const std::uint8_t byte = *p++;
    v |= std::uint64_t{byte & 0x7fu} << shift;
    if (byte < 0x80) {
      value = v;
      pos_ = p;
      return true;
    }
  }
  return false;  // an eleventh byte: no varint is that long
}

std::uint64_t Reader::ReadVarintFallback() {
  std::uint64_t v;
  if (!TryReadVarint(v)) Fail(ErrorKind::Truncated, "varint");
  return v;
}

std::uint32_t Reader::ReadTagFallback() {
  std::uint64_t v;
  if (!TryReadVarint(v)) Fail(ErrorKind::Truncated, "field header");
  const auto tag = static_cast<std::uint32_t>(v);
  if (tag == 0) Fail(ErrorKind::BadFieldHeader, "field number 0");
  return tag;
}

std::uint64_t Reader::ReadLengthFallback() {
  std::uint64_t length;
  // Either the input ends inside the length, or it runs past ten bytes.
  if (!TryReadVarint(length)) Fail(ErrorKind::Truncated, "length");
  // Beyond 2 GB no input here can hold it.
  if (length > static_cast<std::uint64_t>(INT_MAX)) FailLength();
  return length;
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
    case WireType::LengthDelimited:
      pos_ += ReadLength();
      return;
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
      store.insert(store.end(), pos_, pos_ + length);
      pos_ += length;
      return;
    }
    default:
      Fail(ErrorKind::BadFieldHeader, "unsupported wire type");
  }
}

}  // namespace engine::wire
