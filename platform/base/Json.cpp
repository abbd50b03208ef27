/*
 * Converts between JSON and Value, and between bytes and base64. Text is read through nlohmann's
 * SAX events, which a builder assembles on its own stack of open containers; writing goes through
 * a nlohmann tree that is then dumped. An existing nlohmann tree is converted recursively. Both
 * ways into Value stop at Value::kMaxNestingDepth, but parsing fails there while the tree
 * conversion puts null. Data and dates are written as strings and come back as strings.
 */
#include "base/Json.h"

#include <cmath>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

namespace base {

namespace {

// Builds a Value straight from parser events, so deep input is refused before
// anything deep is built.
class ValueBuilder {
  public:
    using json = nlohmann::json;

    // Set when a value arrives with no container open, so it is complete only after the outermost
    // one closes.
    Value root;
    std::optional<std::string> problem;

    bool null() { return put(Value()); }
    bool boolean(bool b) { return put(Value(b)); }
    bool number_integer(json::number_integer_t i) { return put(Value(int64_t{i})); }
    bool number_unsigned(json::number_unsigned_t u) {
        // Integers above the int64 range become doubles and may lose their last digits:
        // 9223372036854775808 is the first.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return put(Value(static_cast<double>(u)));
        return put(Value(static_cast<int64_t>(u)));
    }
    bool number_float(json::number_float_t d, const std::string&) { return put(Value(d)); }
    bool string(std::string& s) { return put(Value(std::move(s))); }
    bool binary(json::binary_t&) { return fail("binary values are not JSON"); }

    bool start_object(std::size_t) { return open(Value(Value::Dictionary())); }
    // Kept until the value arrives; a nested object has its own slot, so it cannot overwrite this
    // one.
    bool key(std::string& k) {
        keys_.back() = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value(Value::Array())); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        return fail(e.what());
    }

  private:
    // Both stacks grow and shrink together. An array gets a key slot too, which stays unused.
    std::vector<Value> stack_;
    std::vector<std::string> keys_;

    bool fail(const std::string& why) {
        // The first reason is kept. Returning false makes the parser stop.
        if (!problem)
            problem = why;
        return false;
    }

    // Attaches a finished value to the innermost open container, or makes it the root.
    bool put(Value v) {
        if (stack_.empty()) {
            root = std::move(v);
        } else if (stack_.back().isArray()) {
            stack_.back().append(std::move(v));
        } else {
            stack_.back().set(keys_.back(), std::move(v));
        }
        return true;
    }

    bool open(Value container) {
        // Checked before the push, so exactly kMaxNestingDepth containers may be open and the next
        // one fails.
        if (stack_.size() >= static_cast<size_t>(Value::kMaxNestingDepth))
            return fail("JSON nests deeper than " + std::to_string(Value::kMaxNestingDepth));
        stack_.push_back(std::move(container));
        keys_.emplace_back();
        return true;
    }

    // The container is popped before put(), so it lands in its parent. For [{"a":1}] the object is
    // appended to the array first, then the array becomes the root.
    bool close() {
        Value done = std::move(stack_.back());
        stack_.pop_back();
        keys_.pop_back();
        return put(std::move(done));
    }
};

// depth counts the containers around j, 0 for the outermost value. A container at the limit
// becomes null while its siblings are kept.
Value fromJSONObjectAt(const nlohmann::json& j, int depth) {
    switch (j.type()) {
        case nlohmann::json::value_t::boolean:
            return Value(j.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return Value(j.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                return Value(static_cast<double>(u));
            return Value(static_cast<int64_t>(u));
        }
        case nlohmann::json::value_t::number_float:
            return Value(j.get<double>());
        case nlohmann::json::value_t::string:
            return Value(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            if (depth >= Value::kMaxNestingDepth)
                return Value();
            Value::Array items;
            items.reserve(j.size());
            for (const auto& item : j)
                items.push_back(fromJSONObjectAt(item, depth + 1));
            return Value(std::move(items));
        }
        case nlohmann::json::value_t::object: {
            if (depth >= Value::kMaxNestingDepth)
                return Value();
            Value::Dictionary entries;
            for (const auto& [key, item] : j.items())
                entries[key] = fromJSONObjectAt(item, depth + 1);
            return Value(std::move(entries));
        }
        default:
            return Value();  // null, binary, discarded
    }
}

}  // namespace

Result<Value> parseJSON(std::string_view text) {
    ValueBuilder builder;
    // Text left over after the first value is an error as well.
    bool ok = nlohmann::json::sax_parse(text, &builder);
    if (!ok) {
        return Error(kBaseErrorDomain, kBaseErrorCorruptData,
                     {{Error::kDescriptionKey,
                       "The data cannot be read: it is damaged or in an unknown format."},
                      {Error::kFailureReasonKey, builder.problem.value_or("invalid JSON")}});
    }
    // The move is written out because a member of a local object is not moved implicitly on
    // return.
    return std::move(builder.root);
}

nlohmann::json toJSONObject(const Value& value) {
    switch (value.type()) {
        case Value::Type::Null:
            return nullptr;
        case Value::Type::Bool:
            return value.asBool();
        case Value::Type::Integer:
            return value.asInt64();
        case Value::Type::Real: {
            double d = *value.getDouble();
            // JSON has no form for NaN or infinity.
            if (!std::isfinite(d))
                return nullptr;
            return d;
        }
        case Value::Type::String:
            return value.asString();
        case Value::Type::Data:
            return base64Encode(value.asData());
        case Value::Type::Date:
            return value.asDate().iso8601();
        case Value::Type::Array: {
            // Created as an array explicitly, so that an empty one is written as [] and not null;
            // the object below does the same for {}.
            nlohmann::json array = nlohmann::json::array();
            for (const Value& item : value.asArray())
                array.push_back(toJSONObject(item));
            return array;
        }
        case Value::Type::Dictionary: {
            nlohmann::json object = nlohmann::json::object();
            for (const auto& [key, item] : value.asDictionary())
                object[key] = toJSONObject(item);
            return object;
        }
    }
    return nullptr;
}

Value fromJSONObject(const nlohmann::json& json) {
    return fromJSONObjectAt(json, 0);
}

std::string toJSON(const Value& value, bool prettyPrinted) {
    // An indent of -1 puts everything on one line. Invalid UTF-8 is replaced by U+FFFD; the
    // default handler would throw.
    return toJSONObject(value).dump(prettyPrinted ? 2 : -1, ' ', false,
                                    nlohmann::json::error_handler_t::replace);
}

std::string base64Encode(std::span<const uint8_t> bytes) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each group of three bytes, even a partial one, takes four characters: 4 bytes give 6 / 3 * 4
    // = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size, because size - 2 would wrap around for inputs shorter than two
    // bytes. The bytes 77, 97, 110 become "TWFu".
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += alphabet[n >> 18];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    // One byte left fills two digits, the second padded with zero bits: 77 becomes "TQ==". Two
    // bytes left fill three digits: 77, 97 become "TWE=".
    if (i + 1 == bytes.size()) {
        uint32_t n = bytes[i] << 16;
        out += alphabet[n >> 18];
        out += alphabet[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += alphabet[n >> 18];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// Accepts the standard alphabet with full padding or with none: "TQ==" and "TQ" both give the byte
// 77. Other characters, whitespace included, refuse the whole text.
std::optional<Value::Data> base64Decode(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    size_t padding = 0;
    while (padding < 2 && text.size() > padding && text[text.size() - 1 - padding] == '=')
        ++padding;
    // Padding, if present, must complete the last group of four, so "TQ=" is refused.
    if (padding && text.size() % 4 != 0)
        return std::nullopt;
    text.remove_suffix(padding);
    // A single leftover digit carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1)
        return std::nullopt;

    Value::Data out;
    out.reserve(text.size() * 3 / 4);
    uint32_t accumulator = 0;
    int bits = 0;
    for (char c : text) {
        int d = digit(c);
        if (d < 0)
            return std::nullopt;
        accumulator = (accumulator << 6) | static_cast<uint32_t>(d);
        bits += 6;
        // For "TQ" the second digit brings 12 bits: the upper 8 go out as 77 and 4 remain. Masking
        // off what was written keeps the accumulator from overflowing on long input.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(accumulator >> bits));
            accumulator &= (1u << bits) - 1;
        }
    }
    // "TR==" fails here: its last digit is 17, which leaves the bits 0001 behind.
    if (accumulator != 0)
        return std::nullopt;  // stray bits in the last digit
    return out;
}

}  // namespace base
