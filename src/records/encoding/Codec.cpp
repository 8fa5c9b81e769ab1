/*
 * Holds the parts of the codec that need not be templates: the error raisers and a per-thread
 * spare buffer. The raisers build their message only on failure, which keeps that code out of
 * every record's writer and reader.
 */
#include <string>

#include "src/records/encoding/ProtoSerializer.h"

namespace records {

namespace detail {

void FailEnumWrite(std::string_view enumName, std::int32_t value, std::size_t position) {
  engine::wire::Raise(ErrorKind::EnumOutOfRange, "value " + std::to_string(value) + " is not declared by " +
                                                     std::string(enumName) + " (writing, at byte " +
                                                     std::to_string(position) + ")");
}

void FailEnumRead(std::string_view enumName, std::int32_t value, int position) {
  engine::wire::Raise(ErrorKind::EnumOutOfRange, "value " + std::to_string(value) + " is not declared by " +
                                                     std::string(enumName) + " (reading, at byte " +
                                                     std::to_string(position) + ")");
}

// Splits the header it was given: tag 18 is reported as field 18 >> 3 = 2 with wire type 18 & 7 =
// 2.
void FailWireType(std::string_view recordName, std::uint32_t tag, int position) {
  engine::wire::Raise(ErrorKind::WrongWireType, "field " + std::to_string(tag >> 3) + " of " +
                                                    std::string(recordName) + " arrived with wire type " +
                                                    std::to_string(tag & 7) + " at byte " +
                                                    std::to_string(position));
}

namespace {
// A buffer that grew beyond this for one large record is not kept.
constexpr std::size_t kKeptScratch = 1 << 20;
// One per thread, so it needs no lock.
thread_local Bytes scratch;
}  // namespace

// Moves the storage out, so a second take before the return cannot share it.
Bytes TakeScratch() { return std::move(scratch); }

// Tests the capacity, not the size, and clears nothing.
void ReturnScratch(Bytes buffer) {
  if (buffer.capacity() <= kKeptScratch) scratch = std::move(buffer);
}

}  // namespace detail

}  // namespace records
