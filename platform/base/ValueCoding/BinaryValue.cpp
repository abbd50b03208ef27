/*
 * Turns a Value tree into tagged bytes and back. encodeBinaryValue writes a five-byte header, then
 * Writer recurses through the tree, appending to one buffer; decodeBinaryValue checks that header
 * and gives the rest to Reader, which moves one cursor forward and recurses the same way. A false
 * return stops the walk at once, and the outer functions turn the message left in problem into an
 * Error. Writer and Reader mirror each other case by case, so tags, number forms and the depth
 * rule have to change in both.
 */
#include "base/ValueCoding/BinaryValue.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace base {

namespace {

constexpr uint8_t kMagic[4] = {'B', 'V', 'A', 'L'};

// These numbers are part of the stored bytes: renumbering one would make existing data read back
// as another type. A boolean is wholly in its tag and has no payload.
enum Tag : uint8_t {
    kNull = 0x00,
    kFalse = 0x01,
    kTrue = 0x02,
    kInteger = 0x03,
    kReal = 0x04,
    kString = 0x05,
    kData = 0x06,
    kDate = 0x07,
    kArray = 0x08,
    kDictionary = 0x09,
};

// Nothing is rolled back on failure, so after a false return out holds a partial encoding that has
// to be discarded.
class Writer {
  public:
    Value::Data out;
    std::optional<std::string> problem;

    // Writes seven bits a byte, lowest group first, with the top bit set on all but the last byte:
    // 300 goes out as 0xAC 0x02.
    void varint(uint64_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<uint8_t>(v));
    }

    void real(double d) {
        uint64_t bits;
        // Copying the bit pattern keeps negative zero and NaN bits as they are, and shifting makes
        // the byte order independent of the host. 1.0 goes out as six zero bytes, then 0xF0 0x3F.
        std::memcpy(&bits, &d, sizeof bits);
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }

    void bytes(std::string_view text) {
        varint(text.size());
        out.insert(out.end(), text.begin(), text.end());
    }

    // Serves both string values and dictionary keys, so the two meet the same UTF-8 rule that
    // Reader::text enforces.
    bool text(std::string_view text) {
        if (!Value::isValidUTF8(text)) {
            problem = "a string is not valid UTF-8";
            return false;
        }
        bytes(text);
        return true;
    }

    // depth counts the containers around v, 0 at the top. Only arrays and dictionaries test it,
    // since scalars do not recurse.
    bool value(const Value& v, int depth) {
        switch (v.type()) {
            case Value::Type::Null:
                out.push_back(kNull);
                return true;
            case Value::Type::Bool:
                out.push_back(v.asBool() ? kTrue : kFalse);
                return true;
            case Value::Type::Integer: {
                int64_t i = v.asInt64();
                out.push_back(kInteger);
                // Zigzag keeps numbers near zero short whatever their sign: 0, -1, 1, -2 become 0,
                // 1, 2, 3. The right shift gives all ones for a negative i and 0 otherwise; the
                // left shift is done unsigned so that large values cannot overflow a signed type.
                varint((static_cast<uint64_t>(i) << 1) ^ static_cast<uint64_t>(i >> 63));
                return true;
            }
            case Value::Type::Real:
                out.push_back(kReal);
                real(*v.getDouble());
                return true;
            case Value::Type::String:
                out.push_back(kString);
                return text(v.asString());
            case Value::Type::Data: {
                const auto& data = v.asData();
                out.push_back(kData);
                varint(data.size());
                out.insert(out.end(), data.begin(), data.end());
                return true;
            }
            case Value::Type::Date:
                out.push_back(kDate);
                real(v.asDate().timeIntervalSinceReferenceDate());
                return true;
            case Value::Type::Array:
                // Containers at depths 0 to kMaxNestingDepth - 1 pass, which bounds the recursion.
                // Reader makes the same comparison, so nesting accepted here is also accepted on
                // reading.
                if (depth >= Value::kMaxNestingDepth)
                    return tooDeep();
                out.push_back(kArray);
                varint(v.size());
                for (const Value& item : v.asArray()) {
                    if (!value(item, depth + 1))
                        return false;
                }
                return true;
            case Value::Type::Dictionary:
                if (depth >= Value::kMaxNestingDepth)
                    return tooDeep();
                out.push_back(kDictionary);
                varint(v.size());
                // Entries go out in the order the dictionary yields them, with no sorting here.
                // Reader refuses keys that are not strictly ascending, so reading back depends on
                // that iteration order.
                for (const auto& [key, item] : v.asDictionary()) {
                    if (!text(key) || !value(item, depth + 1))
                        return false;
                }
                return true;
        }
        // Reached only when type() matches no case. problem is still empty then, which is why
        // encodeBinaryValue has a fallback text.
        return false;
    }

    bool tooDeep() {
        problem = "the value nests too deeply";
        return false;
    }
};

// Borrows the input, which must outlive the reader. Each advance of p_ follows a check that enough
// bytes remain, so p_ does not pass end_.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> input)
        : p_(input.data()), end_(p_ + input.size()), start_(p_) {}

    std::optional<std::string> problem;

    size_t remaining() const { return static_cast<size_t>(end_ - p_); }
    size_t offset() const { return static_cast<size_t>(p_ - start_); }

    // The offset is where the cursor stands at the failure, counted from the start of the span
    // given to Reader; for decodeBinaryValue that is the first byte after the header.
    bool fail(const std::string& why) {
        if (!problem)
            problem = why + " at byte " + std::to_string(offset());
        return false;
    }

    bool byte(uint8_t& b) {
        if (p_ == end_)
            return fail("unexpected end of data");
        b = *p_++;
        return true;
    }

    bool varint(uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            uint8_t b = 0;
            if (!byte(b))
                return false;
            // Nine groups fill bits 0 to 62, so the tenth byte has room for bit 63 alone. A larger
            // value would lose bits in the shift, and a continuation bit here is also above 1, so
            // no eleventh byte is read.
            if (shift == 63 && b > 1)
                return fail("varint overflows 64 bits");
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                return true;
        }
        return fail("varint too long");
    }

    // A length that the rest of the input can hold, at unitSize bytes an element at least.
    bool length(uint64_t& n, size_t unitSize) {
        if (!varint(n))
            return false;
        // Dividing avoids n * unitSize, which could wrap around for a huge n. With 7 bytes left
        // and 2 bytes a unit, 3 is the largest count accepted. Passing this check also makes the
        // later pointer advance by n valid.
        if (n > remaining() / unitSize)
            return fail("length runs past the end of data");
        return true;
    }

    bool real(double& d) {
        if (remaining() < 8)
            return fail("unexpected end of data");
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<uint64_t>(p_[i]) << (8 * i);
        p_ += 8;
        std::memcpy(&d, &bits, sizeof d);
        return true;
    }

    bool text(std::string& s) {
        uint64_t n;
        if (!length(n, 1))
            return false;
        s.assign(reinterpret_cast<const char*>(p_), static_cast<size_t>(n));
        if (!Value::isValidUTF8(s))
            return fail("string is not valid UTF-8");
        // Advancing only after the UTF-8 check makes the failure message point at the first byte
        // of the string.
        p_ += n;
        return true;
    }

    // out is assigned only just before a successful return; a container that fails halfway is a
    // local and is dropped.
    bool value(Value& out, int depth) {
        uint8_t tag = 0;
        if (!byte(tag))
            return false;
        switch (tag) {
            case kNull:
                out = Value();
                return true;
            case kFalse:
                out = Value(false);
                return true;
            case kTrue:
                out = Value(true);
                return true;
            case kInteger: {
                uint64_t z;
                if (!varint(z))
                    return false;
                // Undoes the zigzag. ~(z & 1) + 1 is an unsigned negation, giving 0 for even z and
                // all ones for odd z: z = 5 gives 2 with every bit flipped, which is -3.
                out = Value(static_cast<int64_t>((z >> 1) ^ (~(z & 1) + 1)));
                return true;
            }
            case kReal: {
                double d;
                if (!real(d))
                    return false;
                out = Value(d);
                return true;
            }
            case kString: {
                std::string s;
                if (!text(s))
                    return false;
                out = Value(std::move(s));
                return true;
            }
            case kData: {
                uint64_t n;
                if (!length(n, 1))
                    return false;
                out = Value(Value::Data(p_, p_ + n));
                p_ += n;
                return true;
            }
            case kDate: {
                double d;
                if (!real(d))
                    return false;
                out = Value(Date(d));
                return true;
            }
            case kArray: {
                if (depth >= Value::kMaxNestingDepth)
                    return fail("nesting too deep");
                uint64_t n;
                if (!length(n, 1))
                    return false;  // every element takes a byte at least
                // Grown as elements arrive rather than sized from the count, so nested
                // arrays that all claim the rest of the input cannot multiply allocation.
                Value::Array items;
                items.reserve(static_cast<size_t>(std::min<uint64_t>(n, 1024)));
                for (uint64_t i = 0; i < n; ++i) {
                    // The recursive call fills the new element in place. The reference stays valid
                    // because items does not grow again until that call returns.
                    if (!value(items.emplace_back(), depth + 1))
                        return false;
                }
                out = Value(std::move(items));
                return true;
            }
            case kDictionary: {
                if (depth >= Value::kMaxNestingDepth)
                    return fail("nesting too deep");
                uint64_t n;
                if (!length(n, 2))
                    return false;  // a key length and a tag at least
                Value::Dictionary entries;
                const std::string* previous = nullptr;
                for (uint64_t i = 0; i < n; ++i) {
                    std::string key;
                    if (!text(key))
                        return false;
                    // Strictly less also refuses a repeated key. std::string compares chars as
                    // unsigned bytes, so "Z" (0x5A) comes before "a" (0x61).
                    if (previous && !(*previous < key))
                        return fail("dictionary keys out of order");
                    Value item;
                    if (!value(item, depth + 1))
                        return false;
                    // Keys arrive in ascending order, so the end is the right hint and spares a
                    // search for each entry.
                    auto it = entries.emplace_hint(entries.end(), std::move(key), std::move(item));
                    // key has been moved from by now, so the next comparison has to look at the
                    // stored key.
                    previous = &it->first;
                }
                out = Value(std::move(entries));
                return true;
            }
            default:
                return fail("unknown type tag " + std::to_string(tag));
        }
    }

  private:
    const uint8_t* p_;
    const uint8_t* end_;
    const uint8_t* start_;
};

Error corrupt(int64_t code, const std::string& why) {
    return Error(kBaseErrorDomain, code,
                 {{Error::kDescriptionKey,
                   "The data cannot be read: it is damaged or in an unknown format."},
                  {Error::kFailureReasonKey, why}});
}

}  // namespace

Result<Value::Data> encodeBinaryValue(const Value& value) {
    Writer writer;
    writer.out.assign(std::begin(kMagic), std::end(kMagic));
    writer.out.push_back(kBinaryValueVersion);
    if (!writer.value(value, 0)) {
        return Error(kBaseErrorDomain, kBaseErrorInvalidValue,
                     {{Error::kDescriptionKey, "The value cannot be stored in this format."},
                      {Error::kFailureReasonKey, writer.problem.value_or("invalid value")}});
    }
    // A member is not moved implicitly on return; without the move the whole buffer would be
    // copied.
    return std::move(writer.out);
}

bool hasBinaryValueHeader(std::span<const uint8_t> bytes) {
    // Asking for five bytes, not four, lets decodeBinaryValue read the version at bytes[4] once
    // this returns true.
    return bytes.size() >= 5 && std::memcmp(bytes.data(), kMagic, 4) == 0;
}

Result<Value> decodeBinaryValue(std::span<const uint8_t> bytes) {
    if (!hasBinaryValueHeader(bytes)) {
        return corrupt(kBaseErrorCorruptData, "missing header");
    }
    if (bytes[4] != kBinaryValueVersion) {
        return corrupt(kBaseErrorUnknownVersion, "unknown version " + std::to_string(bytes[4]));
    }
    Reader reader(bytes.subspan(5));
    Value value;
    // Dereferencing problem relies on every false return in Reader starting from fail(). A new
    // failure path has to call it too.
    if (!reader.value(value, 0))
        return corrupt(kBaseErrorCorruptData, *reader.problem);
    if (reader.remaining() != 0) {
        return corrupt(kBaseErrorCorruptData,
                       "trailing bytes after the value at byte " + std::to_string(reader.offset()));
    }
    return value;
}

// Views the same bytes as unsigned and copies nothing, so both overloads share one set of checks.
Result<Value> decodeBinaryValue(std::string_view bytes) {
    return decodeBinaryValue(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace base
