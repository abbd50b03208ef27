/*
 * Tests a variant value type and the binary format that stores it. The first half covers
 * construction, reading with fallbacks, building nested values, copying, ordering and the
 * property-list check. The second half encodes values to bytes and decodes them again, then feeds
 * the decoder shortened, altered and malformed input. One sample value serves both halves, and the
 * nesting limit and UTF-8 rule checked on values are the ones the coder is expected to enforce as
 * well.
 */
#include "base/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/Assert.h"
#include "base/ValueCoding/BinaryValue.h"

namespace {

using base::Value;

// Holds each type except null, which would stop it from being a property list. The smallest
// int64_t is written as a subtraction because its positive half does not fit in a literal. The
// blob has an explicit length because its first byte is zero and would otherwise end the string.
// Other tests rely on "list" having five elements.
Value sample() {
    Value v = Value::dictionary({
        {"name", "Zoë 😀"},
        {"count", 42},
        {"negative", int64_t{-9223372036854775807LL - 1}},
        {"max", std::numeric_limits<int64_t>::max()},
        {"ratio", 0.25},
        {"on", true},
        {"off", false},
        {"blob", Value::data(std::string("\x00\x01\xff", 3))},
        {"when", base::Date(734567890.5)},
        {"list", Value::array({1, "two", 3.0, Value::array(), Value::dictionary()})},
        {"nested", Value::dictionary({{"deep", Value::array({Value::dictionary({{"x", 1}})})}})},
        {"empty", ""},
    });
    return v;
}

// On failure this records the error and returns an empty vector, so callers can go on and fail at
// their own checks.
std::vector<uint8_t> encode(const Value& v) {
    auto encoded = base::encodeBinaryValue(v);
    EXPECT_TRUE(encoded.ok()) << (encoded.ok() ? "" : encoded.error().localizedDescription());
    return encoded.ok() ? *encoded : std::vector<uint8_t>{};
}

// The C++ type of the argument picks the stored type: signed and unsigned integers all become
// Integer, and float becomes Real. Raw bytes need the data() factory, since a plain string would
// become text.
TEST(Value, ConstructionPicksTheType) {
    struct Row {
        const char* name;
        Value value;
        Value::Type type;
    };
    const Row rows[] = {
        {"default", Value(), Value::Type::Null},
        {"nullptr", Value(nullptr), Value::Type::Null},
        {"bool", Value(true), Value::Type::Bool},
        {"int", Value(7), Value::Type::Integer},
        {"unsigned", Value(7u), Value::Type::Integer},
        {"int64", Value(int64_t{1} << 40), Value::Type::Integer},
        {"float", Value(1.5f), Value::Type::Real},
        {"double", Value(1.5), Value::Type::Real},
        {"c string", Value("hi"), Value::Type::String},
        {"std::string", Value(std::string("hi")), Value::Type::String},
        {"data", Value::data("ab"), Value::Type::Data},
        {"date", Value(base::Date(5)), Value::Type::Date},
        {"array", Value::array({1, 2}), Value::Type::Array},
        {"dictionary", Value::dictionary({{"a", 1}}), Value::Type::Dictionary},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.value.type(), row.type) << row.name;
    }
}

TEST(Value, AccessorsGiveDefaultsForOtherTypes) {
    Value s("text");
    EXPECT_EQ(s.asInt64(), 0);
    // The argument is the fallback for a type that does not fit; without one the fallback is zero,
    // false or empty.
    EXPECT_EQ(s.asInt64(-1), -1);
    EXPECT_FALSE(s.asBool());
    EXPECT_TRUE(s.asBool(true));
    EXPECT_EQ(s.asDouble(2.5), 2.5);
    EXPECT_TRUE(s.asData().empty());
    EXPECT_TRUE(s.asArray().empty());
    EXPECT_TRUE(s.asDictionary().empty());
    EXPECT_EQ(s.getInt64(), std::nullopt);
    // This getter returns a pointer, so null means another type, which an empty result from
    // asArray() cannot tell apart from an empty array.
    EXPECT_EQ(s.getArray(), nullptr);
    EXPECT_EQ(Value(3).asString(), "");
    EXPECT_EQ(*s.getString(), "text");

    // Numbers convert between integer and real, but optional getters do not.
    EXPECT_EQ(Value(3).asDouble(), 3.0);
    // Conversion drops the fraction towards zero, so -3.9 gives -3. Reals with no int64_t
    // equivalent give the fallback: 1e300, NaN, and 9223372036854775808.0, which is one above the
    // largest int64_t.
    EXPECT_EQ(Value(-3.9).asInt64(), -3);
    EXPECT_EQ(Value(1e300).asInt64(77), 77);
    EXPECT_EQ(Value(std::nan("")).asInt64(77), 77);
    EXPECT_EQ(Value(9223372036854775808.0).asInt64(5), 5);
    EXPECT_EQ(Value(3).getDouble(), std::nullopt);
    EXPECT_EQ(Value(3.0).getInt64(), std::nullopt);
}

TEST(Value, SubscriptsReadSafelyAndBuildOnWrite) {
    Value v = sample();
    EXPECT_EQ(v["count"].asInt64(), 42);
    EXPECT_TRUE(v["missing"].isNull());
    // Subscripting something that is not a container gives null, so a long path can be read
    // without testing each step.
    EXPECT_TRUE(v["count"]["deeper"].isNull());
    EXPECT_EQ(v["list"][1].asString(), "two");
    EXPECT_TRUE(v["list"][99].isNull());
    EXPECT_EQ(v["nested"]["deep"][0]["x"].asInt64(), 1);

    Value built;
    // entry() turns a null value into a dictionary and adds a null under the new key, so the chain
    // builds both levels. append() likewise turns a null into an array.
    built.entry("a").entry("b") = 1;
    built.entry("list").append("x").append(2);
    built.set("c", true).set("d", 1.5);
    EXPECT_EQ(built, Value::dictionary({{"a", Value::dictionary({{"b", 1}})},
                                        {"list", Value::array({"x", 2})},
                                        {"c", true},
                                        {"d", 1.5}}));
    // remove() reports whether the key was there, so the second call returns false. Keys "a",
    // "list" and "d" remain.
    EXPECT_TRUE(built.remove("c"));
    EXPECT_FALSE(built.remove("c"));
    EXPECT_EQ(built.size(), 3u);

    Value number(5);
    // Only null turns into a container. A value that already holds a number is refused and not
    // silently replaced.
    EXPECT_THROW(number.entry("key") = 1, base::AssertionFailure);
    EXPECT_THROW(number.append(1), base::AssertionFailure);
    Value list = Value::array({1});
    // element() reaches existing elements and does not lengthen the array; only index 0 exists
    // here.
    EXPECT_THROW(list.element(3) = 1, base::AssertionFailure);
    list.element(0) = 5;
    EXPECT_EQ(list, Value::array({5}));
    // Reading a non-const value inserts nothing.
    EXPECT_TRUE(built["nope"]["deeper"].isNull());
    EXPECT_FALSE(built.contains("nope"));
}

TEST(Value, CopiesDoNotShareWrites) {
    Value original = sample();
    Value copy = original;
    copy.entry("list").append("more");
    // Writes four levels down. If copies shared their inner containers, the original's "x" would
    // change to 2 as well.
    copy.entry("nested").entry("deep").element(0).entry("x") = 2;
    copy.getDictionary()->erase("name");
    EXPECT_EQ(original["list"].size(), 5u);
    EXPECT_EQ(original["nested"]["deep"][0]["x"].asInt64(), 1);
    EXPECT_TRUE(original.contains("name"));
    EXPECT_EQ(copy["list"].size(), 6u);
    EXPECT_NE(copy, original);
}

TEST(Value, EqualityIsTypeStrictAndOrderIsTotal) {
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(true), Value(1));
    // Unlike a plain double comparison, NaN equals itself here. Comparing a value with its own
    // copy or decoded form depends on that.
    EXPECT_EQ(Value(std::nan("")), Value(std::nan("")));
    EXPECT_EQ(Value("a"), "a");
    EXPECT_EQ(sample(), sample());

    // Ascending, row by row.
    const std::vector<Value> ascending = {
        Value(),
        false,
        true,
        -5,
        3,
        -1.5,
        2.0,
        std::nan(""),
        "",
        "a",
        "b",
        Value::data("\x01"),
        base::Date(1),
        Value::array({1}),
        Value::array({1, 0}),
        Value::array({2}),
        Value::dictionary({{"a", 1}}),
        Value::dictionary({{"a", 2}}),
        Value::dictionary({{"b", 0}}),
    };
    // Checking neighbours in both directions covers the table. Type comes before content, so the
    // real -1.5 follows the integer 3. NaN follows the other reals, and an array sorts after its
    // own prefix but by element first, so [1, 0] comes before [2].
    for (size_t i = 0; i + 1 < ascending.size(); ++i) {
        EXPECT_LT(ascending[i], ascending[i + 1]) << "row " << i << ": " << ascending[i];
        EXPECT_GT(ascending[i + 1], ascending[i]) << "row " << i;
    }
}

TEST(Value, PropertyListCheckNamesTheFault) {
    EXPECT_TRUE(sample().isPropertyList());
    Value withNull = sample();
    withNull.entry("list").append(Value());
    // The sample list has elements 0 to 4, so the appended null is at index 5. The message gives
    // the path to the fault, not just its kind.
    EXPECT_EQ(withNull.propertyListProblem(), "null at list[5]");
    EXPECT_FALSE(Value().isPropertyList());

    // 0xC3 announces a two-byte character, but 0x28 is not a continuation byte. Dictionary keys
    // have to pass the same test as text.
    Value badText = Value::dictionary({{"k", std::string("\xc3\x28")}});
    EXPECT_FALSE(badText.isPropertyList());
    Value badKey = Value::dictionary({{std::string("\xff"), 1}});
    EXPECT_FALSE(badKey.isPropertyList());

    // The number itself adds no level, so kMaxNestingDepth arrays around it are still accepted and
    // one more is not.
    Value deep = 1;
    for (int i = 0; i < Value::kMaxNestingDepth; ++i)
        deep = Value::array({deep});
    EXPECT_TRUE(deep.isPropertyList());
    deep = Value::array({deep});
    EXPECT_FALSE(deep.isPropertyList());
}

TEST(Value, UTF8Validation) {
    struct Row {
        const char* name;
        std::string text;
        bool valid;
    };
    // The rejected rows cover characters written with more bytes than needed, a surrogate encoded
    // on its own, a value above U+10FFFF, and sequences cut short or broken in the middle. A zero
    // byte is valid, so the length must come from the string and not from a terminator.
    const Row rows[] = {
        {"ascii", "abc", true},
        {"two-byte", "\xc3\xa9", true},
        {"three-byte", "\xe2\x82\xac", true},
        {"four-byte", "\xf0\x9f\x98\x80", true},
        {"embedded nul", std::string("a\0b", 3), true},
        {"lone continuation", "\x80", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three", "\xe0\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"truncated", "\xe2\x82", false},
        {"bad continuation", "\xe2\x28\xa1", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Value::isValidUTF8(row.text), row.valid) << row.name;
}

TEST(BinaryValue, RoundTripsEveryType) {
    Value v = sample();
    // The encoded bytes are a temporary that is gone after this statement, so the decoded value
    // must hold its own copies of text and data.
    auto decoded = base::decodeBinaryValue(std::span<const uint8_t>(encode(v)));
    ASSERT_TRUE(decoded.ok()) << decoded.error().localizedDescription();
    EXPECT_EQ(*decoded, v);
    // Type is checked apart from content, since 0.25 and 42 must not come back as each other's
    // kind of number.
    EXPECT_EQ((*decoded)["ratio"].type(), Value::Type::Real);
    EXPECT_EQ((*decoded)["count"].type(), Value::Type::Integer);

    for (const Value& scalar : {Value(), Value(0), Value(-1), Value(std::nan("")), Value(-0.0),
                                Value(std::numeric_limits<double>::infinity())}) {
        auto back = base::decodeBinaryValue(std::span<const uint8_t>(encode(scalar)));
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(*back, scalar);
    }
}

TEST(BinaryValue, LayoutIsStable) {
    // Pins the format: files written today must read tomorrow.
    std::vector<uint8_t> expected = {'B', 'V', 'A',  'L',  1,    0x09, 2,        // dictionary of 2
                                     1,   'a', 0x03, 0x03,                       // "a": -2 zigzag
                                     1,   'b', 0x08, 2,    0x02, 0x05, 1, 'x'};  // "b": [true, "x"]
    // The keys are given as "b", "a" but written in order, so equal dictionaries give equal bytes.
    // -2 becomes 3 in zigzag form, and true is a single tag byte with nothing after it.
    EXPECT_EQ(encode(Value::dictionary({{"b", Value::array({true, "x"})}, {"a", -2}})), expected);
}

TEST(BinaryValue, EveryTruncatedPrefixIsRejected) {
    std::vector<uint8_t> bytes = encode(sample());
    // Stops one byte short of the full length, which is the only prefix that should decode. The
    // empty prefix is included.
    for (size_t n = 0; n < bytes.size(); ++n) {
        auto decoded = base::decodeBinaryValue(std::span<const uint8_t>(bytes.data(), n));
        EXPECT_FALSE(decoded.ok()) << "prefix of " << n << " bytes";
        if (!decoded.ok()) {
            EXPECT_EQ(decoded.error().domain(), base::kBaseErrorDomain);
        }
    }
}

TEST(BinaryValue, FlippedBytesNeverBreakTheDecoder) {
    const std::vector<uint8_t> bytes = encode(sample());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Changes the lowest bit, the highest bit, then all bits of one byte, each time in a new
        // copy so that changes do not add up. Some results are still valid input, so success is
        // allowed.
        for (uint8_t flip : {0x01, 0x80, 0xff}) {
            std::vector<uint8_t> mutated = bytes;
            mutated[i] ^= flip;
            auto decoded = base::decodeBinaryValue(std::span<const uint8_t>(mutated));
            if (decoded.ok()) {
                // Whatever it decoded to must encode again.
                EXPECT_TRUE(base::encodeBinaryValue(*decoded).ok()) << "byte " << i;
            }
        }
    }
}

TEST(BinaryValue, MalformedInputIsRejected) {
    using Bytes = std::vector<uint8_t>;
    const Bytes header = {'B', 'V', 'A', 'L', 1};
    // Puts a correct header before the given body, so the decoder gets past the header and fails
    // on the fault the row is about.
    auto with = [&](Bytes body) {
        Bytes b = header;
        b.insert(b.end(), body.begin(), body.end());
        return b;
    };
    struct Row {
        const char* name;
        Bytes bytes;
        // Rows that leave the code out expect the corrupt-data error; only the unknown version
        // needs its own.
        int64_t code = base::kBaseErrorCorruptData;
    };
    // A varint carries 7 bits per byte. After nine bytes, 63 bits are used and the tenth has room
    // for one more, so 0x02 there overflows; eleven bytes are too long even when the extra bits
    // are zero. The huge array count is 4294967295 with one byte left, so a count has to be
    // checked against the remaining input before space is reserved for it.
    const Row rows[] = {
        {"empty", {}},
        {"wrong magic", {'X', 'V', 'A', 'L', 1, 0}},
        {"unknown version", {'B', 'V', 'A', 'L', 9, 0}, base::kBaseErrorUnknownVersion},
        {"no value", with({})},
        {"unknown tag", with({0x0a})},
        {"trailing bytes", with({0x00, 0x00})},
        {"string longer than input", with({0x05, 0x05, 'a'})},
        {"huge string length", with({0x05, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f})},
        {"varint overflow",
         with({0x03, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x02})},
        {"varint too long",
         with({0x03, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00})},
        {"huge array count", with({0x08, 0xff, 0xff, 0xff, 0xff, 0x0f, 0x00})},
        {"huge dictionary count", with({0x09, 0xff, 0xff, 0xff, 0xff, 0x0f, 0x00, 0x00})},
        {"short real", with({0x04, 1, 2, 3})},
        {"short date", with({0x07, 1})},
        {"invalid UTF-8 string", with({0x05, 0x01, 0xff})},
        {"invalid UTF-8 key", with({0x09, 0x01, 0x01, 0xc0, 0x00})},
        {"duplicate keys", with({0x09, 0x02, 0x01, 'a', 0x00, 0x01, 'a', 0x00})},
        {"unordered keys", with({0x09, 0x02, 0x01, 'b', 0x00, 0x01, 'a', 0x00})},
        {"data past end", with({0x06, 0x02, 0x00})},
    };
    for (const Row& row : rows) {
        auto decoded = base::decodeBinaryValue(std::span<const uint8_t>(row.bytes));
        // ASSERT and not EXPECT, because the next lines read error(), which needs a failed result.
        ASSERT_FALSE(decoded.ok()) << row.name;
        EXPECT_EQ(decoded.error().code(), row.code) << row.name;
        EXPECT_TRUE(decoded.error().userInfoValue(base::Error::kFailureReasonKey)) << row.name;
    }
}

TEST(BinaryValue, NestingBeyondTheLimitIsRejectedBothWays) {
    // Writes arrays of one element inside each other with a null in the middle. nested(2) is the
    // header followed by 08 01 08 01 00.
    auto nested = [](int depth) {
        std::vector<uint8_t> b = {'B', 'V', 'A', 'L', 1};
        for (int i = 0; i < depth; ++i)
            b.insert(b.end(), {0x08, 0x01});
        b.push_back(0x00);
        return b;
    };
    EXPECT_TRUE(
        base::decodeBinaryValue(std::span<const uint8_t>(nested(Value::kMaxNestingDepth))).ok());
    EXPECT_FALSE(
        base::decodeBinaryValue(std::span<const uint8_t>(nested(Value::kMaxNestingDepth + 1)))
            .ok());
    // A hostile depth far past the limit fails quickly, without recursing that far.
    EXPECT_FALSE(base::decodeBinaryValue(std::span<const uint8_t>(nested(1000000))).ok());

    Value deep = 1;
    // The condition is <=, so this wraps one array more than the limit allows, and the encoder
    // must refuse it just as the decoder does above.
    for (int i = 0; i <= Value::kMaxNestingDepth; ++i)
        deep = Value::array({deep});
    auto encoded = base::encodeBinaryValue(deep);
    ASSERT_FALSE(encoded.ok());
    EXPECT_EQ(encoded.error().code(), base::kBaseErrorInvalidValue);
}

// A Value can be built from invalid text without complaint, so the encoder has to check both
// strings and keys; otherwise it would write bytes that the decoder rejects.
TEST(BinaryValue, InvalidStringsAreNotEncoded) {
    EXPECT_FALSE(base::encodeBinaryValue(Value(std::string("\xff"))).ok());
    EXPECT_FALSE(base::encodeBinaryValue(Value::dictionary({{std::string("\xfe"), 1}})).ok());
}

}  // namespace
