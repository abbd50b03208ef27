#pragma once
// Value <-> JSON text through nlohmann-json. JSON has no data or date types:
// data is written as base64 text and dates as ISO 8601 text, and both read
// back as strings (JSON cannot tell what a string was). Reals that are not
// finite are written as null. Dictionaries are ordered maps, so object keys
// come out sorted; a repeated key in the input keeps its last value.
// JSON integers read as Integer (past the int64 range, as Real) and numbers
// with a fraction or exponent as Real.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "base/Error.h"
#include "base/Value.h"

namespace base {

// Parsing fails (kBaseErrorDomain, kBaseErrorCorruptData) on malformed text, invalid UTF-8,
// trailing garbage or nesting deeper than Value::kMaxNestingDepth.
Result<Value> parseJSON(std::string_view text);

// Invalid UTF-8 in strings is replaced with U+FFFD rather than failing.
std::string toJSON(const Value& value, bool prettyPrinted = false);

// For code that already speaks nlohmann::json.
nlohmann::json toJSONObject(const Value& value);
Value fromJSONObject(const nlohmann::json& json);

// Standard base64 with padding; decoding accepts missing padding and refuses
// anything outside the alphabet.
std::string base64Encode(std::span<const uint8_t> bytes);
std::optional<Value::Data> base64Decode(std::string_view text);

}  // namespace base
