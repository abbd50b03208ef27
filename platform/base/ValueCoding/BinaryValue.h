#pragma once
// The compact binary encoding of Value, our own format for stored values
// (defaults files, archives). Decoding checks everything it reads: a
// truncated, malformed or hostile input gives an Error, never a crash, and no
// length field can make it allocate more than the input could hold.
//
// Layout (all multi-byte numbers little-endian):
//   header   "BVAL" then one version byte (kBinaryValueVersion)
//   value    one type tag byte, then its payload:
//     0x00 null   0x01 false   0x02 true
//     0x03 integer      zigzag varint (LEB128, at most 10 bytes)
//     0x04 real         8-byte IEEE 754 double
//     0x05 string       varint byte length, then UTF-8 (must be well-formed)
//     0x06 data         varint byte length, then the bytes
//     0x07 date         8-byte double, seconds since 2001-01-01 UTC
//     0x08 array        varint count, then that many values
//     0x09 dictionary   varint count, then (varint key length, UTF-8 key, value) pairs
//                       with keys in strictly ascending byte order (so unique)
//   Nothing may follow the top-level value; nesting deeper than
//   Value::kMaxNestingDepth is refused.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/Error.h"
#include "base/Value.h"

namespace base {

inline constexpr uint8_t kBinaryValueVersion = 1;

// Errors are of kBaseErrorDomain: kBaseErrorCorruptData,
// kBaseErrorUnknownVersion and kBaseErrorInvalidValue.

// Fails (kBaseErrorInvalidValue) for a string or key that is not
// UTF-8 or nesting deeper than the limit; null is encoded.
Result<Value::Data> encodeBinaryValue(const Value& value);

Result<Value> decodeBinaryValue(std::span<const uint8_t> bytes);
Result<Value> decodeBinaryValue(std::string_view bytes);

// Whether bytes start with the header (any version).
bool hasBinaryValueHeader(std::span<const uint8_t> bytes);

}  // namespace base
