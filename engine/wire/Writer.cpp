/*
 * Holds the writer's slow paths: growing the buffer, shifting a sub-message body whose length
 * prefix changes size, and handing the buffer out. Growing may move the storage, so pointers into
 * it are rebuilt from buf_ afterwards.
 */
#include "engine/wire/Writer.h"

#include <algorithm>

namespace engine::wire {

void Writer::Grow(std::size_t n) {
  const std::size_t used = Position();
  // With 256 bytes full and 10 more needed, doubling wins and the buffer becomes 512.
  const std::size_t wanted = std::max<std::size_t>({used + n, buf_.size() * 2, 256});
  buf_.resize(wanted);
  ptr_ = buf_.data() + used;
  end_ = buf_.data() + buf_.size();
}

std::uint8_t* Writer::GrowAt(std::uint8_t* p, std::size_t n) {
  ptr_ = p;
  Grow(n);
  return ptr_;
}

void Writer::PatchLongLength(std::size_t start, std::size_t length) {
  const std::size_t extra = VarintSize(length) - 1;
  Need(extra);
  std::uint8_t* body = buf_.data() + start + 1;
  // A 200-byte body needs a two-byte length and moves up by 1; the ranges overlap, hence memmove.
  std::memmove(body + extra, body, length);
  PutVarintBytes(buf_.data() + start, static_cast<std::uint64_t>(length));
  ptr_ += extra;
}

void Writer::MoveBody(std::size_t start, std::size_t reserved, std::size_t size, std::size_t length) {
  if (size > reserved) Need(size - reserved);
  std::uint8_t* body = buf_.data() + start + reserved;
  std::memmove(buf_.data() + start + size, body, length);
  PutVarintBytes(buf_.data() + start, static_cast<std::uint64_t>(length));
  ptr_ = buf_.data() + start + size + length;
}

Bytes Writer::ReleaseRoom() {
  Bytes out = std::move(buf_);
  buf_ = Bytes();
  ptr_ = end_ = nullptr;
  return out;
}

Bytes Writer::Release() {
  buf_.resize(Position());
  Bytes out = std::move(buf_);
  buf_ = Bytes();
  ptr_ = end_ = nullptr;
  return out;
}

}  // namespace engine::wire
