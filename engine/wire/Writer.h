#pragma once
// The protocol-buffers writer: a growing buffer with length-prefixed
// sub-messages. A sub-message reserves one length byte and is patched when it
// ends; the rare value of 128 bytes or more is moved up to make room for a
// longer length. This keeps encoding to one pass over the record.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/wire/Bytes.h"

namespace engine::wire {

class Writer {
 public:
  Writer() = default;
  // Writes into `buffer`, whose capacity is reused; its contents are dropped.
  explicit Writer(Bytes buffer) : buf_(std::move(buffer)) {
    buf_.resize(buf_.capacity());
    ptr_ = buf_.data();
    end_ = ptr_ + buf_.size();
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // --- field headers
  void WriteFieldHeader(std::uint32_t field, WireType type) { WriteVarint32(MakeTag(field, type)); }
  // A header known at compile time: its bytes are folded into the code.
  template <std::uint32_t Tag>
  void WriteTag() {
    static_assert(Tag < (1u << 21), "field numbers above 262143 are not used");
    Need(3);
    if constexpr (Tag < 0x80) {
      *ptr_++ = static_cast<std::uint8_t>(Tag);
    } else if constexpr (Tag < 0x4000) {
      ptr_[0] = static_cast<std::uint8_t>(Tag | 0x80);
      ptr_[1] = static_cast<std::uint8_t>(Tag >> 7);
      ptr_ += 2;
    } else {
      ptr_[0] = static_cast<std::uint8_t>(Tag | 0x80);
      ptr_[1] = static_cast<std::uint8_t>((Tag >> 7) | 0x80);
      ptr_[2] = static_cast<std::uint8_t>(Tag >> 14);
      ptr_ += 3;
    }
  }

  // --- values
  void WriteVarint32(std::uint32_t value) {
    Need(5);
    ptr_ = PutVarintBytes(ptr_, value);
  }
  void WriteVarint64(std::uint64_t value) {
    Need(10);
    ptr_ = PutVarintBytes(ptr_, value);
  }
  // Negative numbers are sign-extended to 64 bits: ten bytes on the wire.
  void WriteInt32(std::int32_t value) {
    WriteVarint64(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
  }
  void WriteInt64(std::int64_t value) { WriteVarint64(static_cast<std::uint64_t>(value)); }
  void WriteBool(bool value) {
    Need(1);
    *ptr_++ = value ? 1 : 0;
  }
  void WriteFixed32(std::uint32_t value) {
    Need(4);
    std::memcpy(ptr_, &value, 4);  // little-endian host (checked below)
    ptr_ += 4;
  }
  void WriteFixed64(std::uint64_t value) {
    Need(8);
    std::memcpy(ptr_, &value, 8);
    ptr_ += 8;
  }
  void WriteFloat(float value) { WriteFixed32(std::bit_cast<std::uint32_t>(value)); }
  void WriteDouble(double value) { WriteFixed64(std::bit_cast<std::uint64_t>(value)); }
  // A text or byte block: its length, then its bytes.
  void WriteString(std::string_view text) { WriteLengthDelimited(text.data(), text.size()); }
  void WriteBytes(ByteView bytes) { WriteLengthDelimited(bytes.data(), bytes.size()); }
  // Bytes copied unchanged (stored unknown fields).
  void AppendRaw(ByteView bytes) {
    if (bytes.empty()) return;
    Need(bytes.size());
    std::memcpy(ptr_, bytes.data(), bytes.size());
    ptr_ += bytes.size();
  }

  // --- sub-messages: Begin, write the nested value, End with the token.
  struct SubMessage {
    std::size_t start;
  };
  SubMessage BeginSubMessage() {
    Need(1);
    SubMessage token{Position()};
    ++ptr_;
    return token;
  }
  void EndSubMessage(SubMessage token) {
    const std::size_t length = Position() - token.start - 1;
    if (length < 0x80) [[likely]] {
      buf_[token.start] = static_cast<std::uint8_t>(length);
      return;
    }
    PatchLongLength(token.start, length);
  }

  // --- unchecked writing, for generated writers. The write position is a
  // local pointer handed from field to field (and returned by every call),
  // so it stays in a register: a position kept in the writer would have to
  // be stored and loaded again around every byte written, since a byte
  // store may alias it. Take it with Cursor(), make room for a whole field
  // once with Ensure, Put its parts without further checks, and hand the
  // position back with SetCursor.
  [[gnu::always_inline]] std::uint8_t* Cursor() { return ptr_; }
  [[gnu::always_inline]] void SetCursor(std::uint8_t* p) { ptr_ = p; }
  // The cursor, with room for `n` bytes at it (the buffer may move).
  [[gnu::always_inline]] std::uint8_t* Ensure(std::uint8_t* p, std::size_t n) {
    if (static_cast<std::size_t>(end_ - p) < n) [[unlikely]] return GrowAt(p, n);
    return p;
  }
  std::size_t PositionOf(const std::uint8_t* p) const { return static_cast<std::size_t>(p - buf_.data()); }

  template <std::uint32_t Tag>
  [[gnu::always_inline]] static std::uint8_t* PutTag(std::uint8_t* p) {
    if constexpr (Tag < 0x80) {
      *p = static_cast<std::uint8_t>(Tag);
      return p + 1;
    } else if constexpr (Tag < 0x4000) {
      p[0] = static_cast<std::uint8_t>(Tag | 0x80);
      p[1] = static_cast<std::uint8_t>(Tag >> 7);
      return p + 2;
    } else {
      static_assert(Tag < (1u << 21), "field numbers above 262143 are not used");
      p[0] = static_cast<std::uint8_t>(Tag | 0x80);
      p[1] = static_cast<std::uint8_t>((Tag >> 7) | 0x80);
      p[2] = static_cast<std::uint8_t>(Tag >> 14);
      return p + 3;
    }
  }
  // Ensure must have made room for ten bytes at the cursor: a longer value
  // is stored as whole words, and the bytes past its end are written over by
  // what follows.
  [[gnu::always_inline]] static std::uint8_t* PutVarint(std::uint8_t* p, std::uint64_t value) {
    if (value < 0x80) [[likely]] {
      *p = static_cast<std::uint8_t>(value);
      return p + 1;
    }
    return PutLongVarint(p, value);
  }
  [[gnu::always_inline]] static std::uint8_t* PutFixed32(std::uint8_t* p, std::uint32_t value) {
    std::memcpy(p, &value, 4);
    return p + 4;
  }
  [[gnu::always_inline]] static std::uint8_t* PutFixed64(std::uint8_t* p, std::uint64_t value) {
    std::memcpy(p, &value, 8);
    return p + 8;
  }
  [[gnu::always_inline]] static std::uint8_t* PutByte(std::uint8_t* p, std::uint8_t value) {
    *p = value;
    return p + 1;
  }
  [[gnu::always_inline]] static std::uint8_t* PutRaw(std::uint8_t* p, const void* data, std::size_t size) {
    if (size <= 16) {
      CopySmall(p, static_cast<const std::uint8_t*>(data), size);
    } else {
      std::memcpy(p, data, size);
    }
    return p + size;
  }
  // A sub-message whose length gets `reserved` bytes (1 to 5) of the room
  // Ensure made, the body following at p + reserved. The end writes the
  // length in its shortest form, moving the body when it needs fewer or
  // more bytes, sets `used` to the bytes the length took and returns the
  // cursor after the body.
  [[gnu::always_inline]] SubMessage SubMessageAt(const std::uint8_t* p) const { return {PositionOf(p)}; }
  [[gnu::always_inline]] std::uint8_t* EndSubMessage(std::uint8_t* p, SubMessage token, std::size_t reserved,
                                                     std::size_t& used) {
    std::uint8_t* const start = buf_.data() + token.start;
    const std::size_t length = static_cast<std::size_t>(p - start) - reserved;
    if (reserved == 1 && length < 0x80) [[likely]] {
      *start = static_cast<std::uint8_t>(length);
      used = 1;
      return p;
    }
    used = VarintSize(length);
    if (used == reserved) {
      PutVarintBytes(start, static_cast<std::uint64_t>(length));  // exactly its bytes: the body follows
      return p;
    }
    ptr_ = p;
    MoveBody(token.start, reserved, used, length);
    return ptr_;
  }

  // --- output
  std::size_t Position() const { return static_cast<std::size_t>(ptr_ - buf_.data()); }
  ByteView View() const { return {buf_.data(), Position()}; }
  // The buffer holding exactly what was written; the writer is empty after.
  Bytes Release();
  // The buffer with all its room (what was written and beyond), to be handed
  // to a later Writer: it then starts without clearing that room again.
  Bytes ReleaseRoom();

 private:
  static_assert(std::endian::native == std::endian::little, "the writer assumes a little-endian host");

  // Seven bits of `v` (below 2^56) to each of the eight bytes, lowest first.
  static std::uint64_t SpreadGroups(std::uint64_t v) {
    v = ((v & 0x00fffffff0000000ull) << 4) | (v & 0x000000000fffffffull);
    v = ((v & 0x0fffc0000fffc000ull) << 2) | (v & 0x00003fff00003fffull);
    v = ((v & 0x3f803f803f803f80ull) << 1) | (v & 0x007f007f007f007full);
    return v;
  }
  // A varint of two bytes or more, written as one word (and up to two bytes
  // more) instead of byte by byte.
  [[gnu::always_inline]] static std::uint8_t* PutLongVarint(std::uint8_t* p, std::uint64_t value) {
    if (value < (std::uint64_t{1} << 56)) {
      const int bytes = (std::bit_width(value) + 6) / 7;
      const std::uint64_t more = 0x8080808080808080ull & ((std::uint64_t{1} << (8 * (bytes - 1))) - 1);
      const std::uint64_t word = SpreadGroups(value) | more;
      std::memcpy(p, &word, 8);
      return p + bytes;
    }
    const std::uint64_t word = SpreadGroups(value & ((std::uint64_t{1} << 56) - 1)) | 0x8080808080808080ull;
    std::memcpy(p, &word, 8);
    const std::uint64_t high = value >> 56;
    p[8] = static_cast<std::uint8_t>(high);  // when 0x80 or more, its top bit is the continuation
    if (high < 0x80) return p + 9;
    p[9] = 1;
    return p + 10;
  }
  // n bytes by at most two overlapping loads and stores, reading and writing
  // nothing outside either range (a call to memcpy costs more for a short text).
  [[gnu::always_inline]] static void CopySmall(std::uint8_t* d, const std::uint8_t* s, std::size_t n) {
    if (n >= 8) {
      std::uint64_t a, b;
      std::memcpy(&a, s, 8);
      std::memcpy(&b, s + n - 8, 8);
      std::memcpy(d, &a, 8);
      std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
      std::uint32_t a, b;
      std::memcpy(&a, s, 4);
      std::memcpy(&b, s + n - 4, 4);
      std::memcpy(d, &a, 4);
      std::memcpy(d + n - 4, &b, 4);
    } else if (n > 0) {
      const std::uint8_t first = s[0], middle = s[n / 2], last = s[n - 1];
      d[0] = first;
      d[n / 2] = middle;
      d[n - 1] = last;
    }
  }

  template <class U>
  static std::uint8_t* PutVarintBytes(std::uint8_t* p, U value) {
    while (value >= 0x80) {
      *p++ = static_cast<std::uint8_t>(value | 0x80);
      value >>= 7;
    }
    *p++ = static_cast<std::uint8_t>(value);
    return p;
  }
  void WriteLengthDelimited(const void* data, std::size_t size) {
    Need(5 + size);
    ptr_ = PutVarintBytes(ptr_, static_cast<std::uint64_t>(size));
    if (size != 0) std::memcpy(ptr_, data, size);
    ptr_ += size;
  }
  void Need(std::size_t n) {
    if (static_cast<std::size_t>(end_ - ptr_) < n) [[unlikely]] Grow(n);
  }
  void Grow(std::size_t n);
  std::uint8_t* GrowAt(std::uint8_t* p, std::size_t n);
  void PatchLongLength(std::size_t start, std::size_t length);
  void MoveBody(std::size_t start, std::size_t reserved, std::size_t size, std::size_t length);

  Bytes buf_;
  std::uint8_t* ptr_ = nullptr;
  std::uint8_t* end_ = nullptr;
};

}  // namespace engine::wire
