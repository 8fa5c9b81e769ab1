#pragma once
// The protocol-buffers reader over libprotobuf's CodedInputStream. Every read
// is bounded: a length never runs past the current message, sub-messages nest
// at most kMaxDepth deep, and nothing is allocated beyond the input's size.
// Damaged input raises WireException.
#include <google/protobuf/io/coded_stream.h>

#include <bit>
#include <cstdint>
#include <string>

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
  // length-delimited value inside a sub-message.
  std::uint32_t ReadTag() {
    // Headers of fields up to 2047 take two bytes; the cutoff keeps both
    // one- and two-byte headers on the stream's inline path.
    last_tag_ = in_.ReadTagWithCutoffNoLastTag(kTwoByteTagMax).first;
    if (last_tag_ == 0) [[unlikely]] CheckEnd();
    return last_tag_;
  }
  // Consumes the next header only when it is exactly `tag`.
  bool TryReadTag(std::uint32_t tag) {
    if (!in_.ExpectTag(tag)) return false;
    last_tag_ = tag;
    return true;
  }
  std::uint32_t LastTag() const { return last_tag_; }
  std::uint32_t FieldNumber() const { return TagField(last_tag_); }
  WireType CurrentWireType() const { return TagWireType(last_tag_); }

  // --- values, after their header
  std::uint32_t ReadVarint32() {
    std::uint32_t v;
    if (!in_.ReadVarint32(&v)) [[unlikely]] Fail(ErrorKind::Truncated, "varint");
    return v;
  }
  std::uint64_t ReadVarint64() {
    std::uint64_t v;
    if (!in_.ReadVarint64(&v)) [[unlikely]] Fail(ErrorKind::Truncated, "varint");
    return v;
  }
  // The low 32 bits of the varint, so the ten-byte form of a negative number
  // reads back as that number.
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadVarint32()); }
  std::int64_t ReadInt64() { return static_cast<std::int64_t>(ReadVarint64()); }
  bool ReadBool() { return ReadVarint64() != 0; }
  std::uint32_t ReadFixed32() {
    std::uint32_t v;
    if (!in_.ReadLittleEndian32(&v)) [[unlikely]] Fail(ErrorKind::Truncated, "fixed32 value");
    return v;
  }
  std::uint64_t ReadFixed64() {
    std::uint64_t v;
    if (!in_.ReadLittleEndian64(&v)) [[unlikely]] Fail(ErrorKind::Truncated, "fixed64 value");
    return v;
  }
  float ReadFloat() { return std::bit_cast<float>(ReadFixed32()); }
  double ReadDouble() { return std::bit_cast<double>(ReadFixed64()); }
  // Replaces `text` with the length-delimited value.
  void ReadString(std::string& text) {
    const int length = ReadLength();
    // The value lies inside the input (ReadLength checked it): copied
    // straight from there, without clearing the text's room first.
    text.assign(reinterpret_cast<const char*>(base_) + in_.CurrentPosition(), static_cast<std::size_t>(length));
    in_.Skip(length);
  }
  // Appends the length-delimited value to `bytes`.
  void AppendBytes(Bytes& bytes);

  // --- sub-messages and packed blocks: Begin reads the length and confines
  // reading to it; End checks the value was read to its end.
  struct Limit {
    google::protobuf::io::CodedInputStream::Limit saved;
    int savedEnd;
  };
  Limit BeginSubMessage() {
    const int length = ReadLength();
    if (++depth_ > kMaxDepth) [[unlikely]] Fail(ErrorKind::TooDeep, "sub-records nested too deep");
    return Push(length);
  }
  void EndSubMessage(Limit limit) {
    if (BytesLeft() != 0) [[unlikely]] Fail(ErrorKind::NotReadToEnd, "sub-record");
    Pop(limit);
    --depth_;
  }
  Limit BeginPacked() { return Push(ReadLength()); }
  // Whether the packed block holds another value.
  bool HasPackedValue() const { return BytesLeft() > 0; }
  void EndPacked(Limit limit) {
    if (BytesLeft() != 0) [[unlikely]] Fail(ErrorKind::Truncated, "packed value");
    Pop(limit);
  }

  // --- unknown fields
  // Skips the value of the field whose header `tag` was just read.
  void SkipField(std::uint32_t tag);
  // Appends the field (header, then value; varints in their shortest form) to `store`.
  void CopyField(std::uint32_t tag, Bytes& store);

  // Bytes left in the current message. Kept here rather than asked of the
  // stream, whose answer is an out-of-line call on every text and sub-record.
  int BytesLeft() const { return limitEnd_ - in_.CurrentPosition(); }
  int Position() const { return in_.CurrentPosition(); }

  [[noreturn]] void Fail(ErrorKind kind, const char* what) const;

 private:
  int ReadLength() {
    int length;
    if (!in_.ReadVarintSizeAsInt(&length)) [[unlikely]] FailLengthVarint();
    if (length > BytesLeft()) [[unlikely]] FailLength();
    return length;
  }
  Limit Push(int length) {
    Limit limit{in_.PushLimit(length), limitEnd_};
    limitEnd_ = in_.CurrentPosition() + length;
    return limit;
  }
  void Pop(Limit limit) {
    in_.PopLimit(limit.saved);
    limitEnd_ = limit.savedEnd;
  }
  static constexpr std::uint32_t kTwoByteTagMax = (1u << 14) - 1;
  [[noreturn]] void FailLength() const;
  [[noreturn]] void FailLengthVarint() const;
  void CheckEnd();

  const std::uint8_t* base_;
  google::protobuf::io::CodedInputStream in_;
  int limitEnd_;
  std::uint32_t last_tag_ = 0;
  int depth_ = 0;
};

}  // namespace engine::wire
