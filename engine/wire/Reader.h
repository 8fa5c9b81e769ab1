#pragma once
// The protocol-buffers reader: our own, over a pointer into the input, so
// every header, number and length is read inline. Every read is bounded: a
// length never runs past the current message, sub-messages nest at most
// kMaxDepth deep, and nothing is allocated beyond the input's size. Damaged
// input raises WireException.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/wire/Bytes.h"
#include "engine/wire/Error.h"

namespace engine::wire {

class Reader {
 public:
  // The deepest legitimate chain of records is 9; this leaves room without
  // letting hostile input recurse without bound.
  static constexpr int kMaxDepth = 16;

  explicit Reader(ByteView input);
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The next field header (field number × 8 + wire type), or 0 at the end of
  // the current message: the end of the input at the root, the end of the
  // length-delimited value inside a sub-message. A header of value 0 or one
  // cut short is an error. Inlined into every generated reader: it runs
  // once per field.
  [[gnu::always_inline]] std::uint32_t ReadTag() {
    if (pos_ == end_) [[unlikely]]
      return last_tag_ = 0;
    std::uint32_t tag = *pos_;
    if (tag - 1 < 0x7f) [[likely]] {  // one byte, not 0
      ++pos_;
    } else if (tag >= 0x80 && end_ - pos_ >= 2 && pos_[1] - 1u < 0x7f) {  // two bytes, the second not 0
      tag = (tag & 0x7f) | (std::uint32_t{pos_[1]} << 7);
      pos_ += 2;
    } else {
      tag = ReadTagFallback();
    }
    return last_tag_ = tag;
  }
  // Consumes the next header only when it is exactly `tag` (headers of
  // fields up to 2047; a larger one is left to ReadTag).
  bool TryReadTag(std::uint32_t tag) {
    if (tag < 0x80) {
      if (pos_ == end_ || *pos_ != tag) return false;
      ++pos_;
    } else if (tag < (1u << 14)) {
      if (end_ - pos_ < 2 || pos_[0] != ((tag & 0x7f) | 0x80) || pos_[1] != (tag >> 7)) return false;
      pos_ += 2;
    } else {
      return false;
    }
    last_tag_ = tag;
    return true;
  }
  std::uint32_t LastTag() const { return last_tag_; }
  std::uint32_t FieldNumber() const { return TagField(last_tag_); }
  WireType CurrentWireType() const { return TagWireType(last_tag_); }

  // --- values, after their header
  // The low 32 bits of the varint.
  std::uint32_t ReadVarint32() { return static_cast<std::uint32_t>(ReadVarint64()); }
  std::uint64_t ReadVarint64() {
    if (pos_ != end_ && *pos_ < 0x80) [[likely]]
      return *pos_++;
    return ReadVarintFallback();
  }
  // The low 32 bits of the varint, so the ten-byte form of a negative number
  // reads back as that number.
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadVarint32()); }
  std::int64_t ReadInt64() { return static_cast<std::int64_t>(ReadVarint64()); }
  bool ReadBool() { return ReadVarint64() != 0; }
  std::uint32_t ReadFixed32() {
    if (end_ - pos_ < 4) [[unlikely]] Fail(ErrorKind::Truncated, "fixed32 value");
    std::uint32_t v;
    std::memcpy(&v, pos_, 4);
    pos_ += 4;
    return FromLittleEndian(v);
  }
  std::uint64_t ReadFixed64() {
    if (end_ - pos_ < 8) [[unlikely]] Fail(ErrorKind::Truncated, "fixed64 value");
    std::uint64_t v;
    std::memcpy(&v, pos_, 8);
    pos_ += 8;
    return FromLittleEndian(v);
  }
  float ReadFloat() { return std::bit_cast<float>(ReadFixed32()); }
  double ReadDouble() { return std::bit_cast<double>(ReadFixed64()); }
  // Replaces `text` with the length-delimited value.
  void ReadString(std::string& text) {
    const int length = ReadLength();
    text.assign(reinterpret_cast<const char*>(pos_), static_cast<std::size_t>(length));
    pos_ += length;
  }
  // The length-delimited value as a view into the input.
  std::string_view ReadStringView() {
    const int length = ReadLength();
    const char* text = reinterpret_cast<const char*>(pos_);
    pos_ += length;
    return {text, static_cast<std::size_t>(length)};
  }
  // Appends the length-delimited value to `bytes`.
  void AppendBytes(Bytes& bytes) {
    const int length = ReadLength();
    bytes.insert(bytes.end(), pos_, pos_ + length);
    pos_ += length;
  }

  // --- sub-messages and packed blocks: Begin reads the length and confines
  // reading to it; End checks the value was read to its end.
  struct Limit {
    const std::uint8_t* savedEnd;
  };
  [[gnu::always_inline]] Limit BeginSubMessage() {
    const int length = ReadLength();
    if (++depth_ > kMaxDepth) [[unlikely]] Fail(ErrorKind::TooDeep, "sub-records nested too deep");
    return Push(length);
  }
  void EndSubMessage(Limit limit) {
    if (pos_ != end_) [[unlikely]] Fail(ErrorKind::NotReadToEnd, "sub-record");
    end_ = limit.savedEnd;
    --depth_;
  }
  Limit BeginPacked() { return Push(ReadLength()); }
  // Whether the packed block holds another value.
  bool HasPackedValue() const { return pos_ != end_; }
  void EndPacked(Limit limit) {
    if (pos_ != end_) [[unlikely]] Fail(ErrorKind::Truncated, "packed value");
    end_ = limit.savedEnd;
  }

  // --- unknown fields
  // Skips the value of the field whose header `tag` was just read.
  void SkipField(std::uint32_t tag);
  // Appends the field (header, then value; varints in their shortest form) to `store`.
  void CopyField(std::uint32_t tag, Bytes& store);

  // Bytes left in the current message.
  int BytesLeft() const { return static_cast<int>(end_ - pos_); }
  int Position() const { return static_cast<int>(pos_ - base_); }

  [[noreturn]] void Fail(ErrorKind kind, const char* what) const;

 private:
  int ReadLength() {
    std::uint64_t length;
    if (pos_ != end_ && *pos_ < 0x80) [[likely]]
      length = *pos_++;
    else
      length = ReadLengthFallback();
    if (length > static_cast<std::uint64_t>(end_ - pos_)) [[unlikely]] FailLength();
    return static_cast<int>(length);
  }
  Limit Push(int length) {
    Limit limit{end_};
    end_ = pos_ + length;
    return limit;
  }
  template <class U>
  static U FromLittleEndian(U v) {
    if constexpr (std::endian::native == std::endian::little) {
      return v;
    } else {
      U out = 0;
      for (unsigned i = 0; i < sizeof(U); ++i) out = static_cast<U>((out << 8) | ((v >> (8 * i)) & 0xff));
      return out;
    }
  }
  // The varint at pos_, up to ten bytes; false (pos_ unchanged) when the
  // current message ends inside it or it runs longer.
  bool TryReadVarint(std::uint64_t& value);
  std::uint64_t ReadVarintFallback();
  std::uint32_t ReadTagFallback();
  std::uint64_t ReadLengthFallback();
  [[noreturn]] void FailLength() const;

  const std::uint8_t* base_;
  const std::uint8_t* pos_;
  const std::uint8_t* end_;  // of the current message
  std::uint32_t last_tag_ = 0;
  int depth_ = 0;
};

}  // namespace engine::wire
