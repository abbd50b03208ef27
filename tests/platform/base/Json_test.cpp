/*
 * Checks the JSON reader, the JSON writer and the Base64 helpers against hand-built values. Text
 * goes through parseJSON, whose result has to pass ok() before it is dereferenced, and goes back
 * out through toJSON. Data and dates are left out of the round trip, since the writer turns both
 * into strings.
 */
#include "base/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using base::Value;

TEST(Json, ParsesIntoTypedValues) {
    auto parsed = base::parseJSON(
        R"({"i": -3, "big": 18446744073709551615, "r": 2.0, "e": 1e3, "s": "Zo\u00eb",
            "b": true, "n": null, "a": [1, "x", {}], "o": {"k": []}})");
    ASSERT_TRUE(parsed.ok()) << parsed.error().localizedDescription();
    const Value& v = *parsed;
    EXPECT_EQ(v["i"], Value(-3));
    // 2^64 - 1 is above the int64 maximum of 2^63 - 1, so it arrives as a Real instead of wrapping
    // or failing.
    EXPECT_EQ(v["big"].type(), Value::Type::Real);
    EXPECT_EQ(v["r"], Value(2.0));
    EXPECT_EQ(v["e"], Value(1000.0));
    EXPECT_EQ(v["s"], Value("Zoë"));
    EXPECT_EQ(v["b"], Value(true));
    EXPECT_TRUE(v.contains("n"));
    EXPECT_TRUE(v["n"].isNull());
    EXPECT_EQ(v["a"], Value::array({1, "x", Value::dictionary()}));
    EXPECT_EQ(v["o"], Value::dictionary({{"k", Value::array()}}));
}

TEST(Json, WritesDataAsBase64AndDatesAsISO8601) {
    Value v = Value::dictionary({{"d", Value::data("hi!")},
                                 {"t", *base::Date::fromISO8601("2024-03-31T12:00:00Z")},
                                 {"r", 2.0},
                                 {"nan", std::nan("")},
                                 {"z", Value::array({1, Value()})}});
    // Keys come out sorted, not in insertion order. NaN has no JSON spelling and becomes null, and
    // 2.0 keeps its fraction.
    EXPECT_EQ(base::toJSON(v),
              R"({"d":"aGkh","nan":null,"r":2.0,"t":"2024-03-31T12:00:00Z","z":[1,null]})");
    EXPECT_EQ(base::toJSON(Value::dictionary({{"a", 1}}), true), "{\n  \"a\": 1\n}");
    // Invalid UTF-8 must not throw out of the writer.
    EXPECT_EQ(base::toJSON(Value(std::string("a\xff"))), "\"a\xef\xbf\xbd\"");
}

TEST(Json, RoundTripsWhatJSONCanSay) {
    // The smallest int64 has a magnitude one above the largest, so reading its digits as an int64
    // and negating afterwards would overflow.
    Value v = Value::dictionary({{"list", Value::array({1, 2.5, "three", true, Value()})},
                                 {"nested", Value::dictionary({{"x", Value::dictionary()}})},
                                 {"min", std::numeric_limits<int64_t>::min()}});
    auto back = base::parseJSON(base::toJSON(v));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, v);
    EXPECT_EQ(base::fromJSONObject(base::toJSONObject(v)), v);
}

TEST(Json, MalformedTextIsAnError) {
    const char* rows[] = {"",    "{",        "[1,]",       "{\"a\" 1}", "tru",
                          "1 2", "\"\xff\"", "{\"a\":1}x", "[01]",      "/* comment */ 1"};
    for (const char* text : rows) {
        auto parsed = base::parseJSON(text);
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_EQ(parsed.error().domain(), base::kBaseErrorDomain);
        EXPECT_EQ(parsed.error().code(), base::kBaseErrorCorruptData);
        EXPECT_TRUE(parsed.error().userInfoValue(base::Error::kFailureReasonKey)) << text;
    }
}

TEST(Json, DeepNestingIsRefused) {
    // Exactly kMaxNestingDepth brackets still pass. A parser that recursed without a limit could
    // exhaust the stack on the million below.
    std::string ok(Value::kMaxNestingDepth, '[');
    ok += std::string(Value::kMaxNestingDepth, ']');
    EXPECT_TRUE(base::parseJSON(ok).ok());
    std::string deep(1000000, '[');
    deep += std::string(1000000, ']');
    EXPECT_FALSE(base::parseJSON(deep).ok());
}

TEST(Json, Base64) {
    struct Row {
        std::string bytes;
        std::string text;
    };
    // In the last row 00 FF FE splits into the six-bit groups 0, 15, 63, 62, giving A, P, / and +.
    // The explicit length keeps the leading zero byte.
    const Row rows[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xff\xfe", 3), "AP/+"}};
    for (const Row& row : rows) {
        Value::Data bytes(row.bytes.begin(), row.bytes.end());
        EXPECT_EQ(base::base64Encode(bytes), row.text);
        EXPECT_EQ(base::base64Decode(row.text), bytes) << row.text;
    }
    EXPECT_EQ(base::base64Decode("Zm8"), Value::Data({'f', 'o'}));
    // The "h" in "Zh==" is 33, whose low four bits are not zero. They belong to no whole byte, so
    // the text is refused.
    for (const char* bad : {"Z", "Zm9v!", "Zm=9", "Zh==", "Zm9=v", "===="}) {
        EXPECT_EQ(base::base64Decode(bad), std::nullopt) << bad;
    }
}

}  // namespace
