/*
 * Tests string functions that keep text as UTF-8 but count and address it in UTF-16 units. Most
 * cases use one string whose characters take one to four bytes, so byte offsets, unit offsets and
 * character counts all differ. They cover lengths, slicing, offset conversion, composed
 * characters, trimming, splitting and replacing, with attention to positions that fall inside a
 * character. Broken text is read as replacement characters, while ranges outside the string raise
 * an assertion.
 */
#include <gtest/gtest.h>

#include "base/Assert.h"
#include "base/Utf16.h"

namespace {

using base::Range;

// "a" (1 byte), "é" (2 bytes), "€" (3 bytes), "😀" (4 bytes, a surrogate pair), "z".
const std::string kMixed = "a\u00e9\u20ac\U0001F600z";

// The mixed string gives 1 + 1 + 1 + 2 + 1 = 6, since only the emoji needs two units. The flag is
// two such pairs, hence 4. A cut-off sequence counts as one unit however many of its bytes are
// present.
TEST(Utf16, LengthsCountUtf16Units) {
    struct Case {
        const char* name;
        std::string text;
        int64_t length;
    } cases[] = {
        {"empty", "", 0},
        {"ascii", "hello", 5},
        {"mixed", kMixed, 6},
        {"decomposed e with accent", "e\u0301", 2},
        {"flag", "\U0001F1E9\U0001F1EA", 4},
        {"truncated sequence reads as one unit", "a\xE2\x82", 2},
        {"stray continuation byte", "\x80z", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::utf16Length(c.text), c.length) << c.name;
}

TEST(Utf16, RoundTripsAndReplacesBrokenText) {
    // Valid text survives the trip unchanged; the broken inputs below do not, as each bad unit or
    // byte becomes U+FFFD.
    EXPECT_EQ(base::toUtf8(base::toUtf16(kMixed)), kMixed);
    EXPECT_EQ(base::toUtf16(kMixed).size(), 6u);
    EXPECT_EQ(base::toUtf8(u"a\xD800z"), "a\uFFFDz");  // lone lead surrogate
    EXPECT_EQ(base::toUtf8(u"\xDC00"), "\uFFFD");      // lone trail surrogate
    EXPECT_EQ(base::toUtf8(base::toUtf16("a\xFFz")), "a\uFFFDz");
}

TEST(Utf16, CharacterAtIndexGivesSurrogateHalves) {
    EXPECT_EQ(base::characterAtIndex(kMixed, 0), u'a');
    EXPECT_EQ(base::characterAtIndex(kMixed, 2), u'\u20ac');
    EXPECT_EQ(base::characterAtIndex(kMixed, 3), 0xD83D);
    EXPECT_EQ(base::characterAtIndex(kMixed, 4), 0xDE00);
    EXPECT_EQ(base::characterAtIndex(kMixed, 5), u'z');
    // The length is 6, so the last valid index is 5. The end position is not a character.
    EXPECT_THROW(base::characterAtIndex(kMixed, 6), base::AssertionFailure);
}

// A range may split a surrogate pair. Range {2, 2} takes the euro sign and the emoji's lead half,
// and since half a pair has no UTF-8 form it comes out as U+FFFD. An empty range at the end, {6,
// 0}, is valid.
TEST(Utf16, SubstringsByUtf16Range) {
    struct Case {
        Range range;
        std::string expected;
    } cases[] = {
        {{0, 0}, ""},
        {{0, 6}, kMixed},
        {{1, 2}, "\u00e9\u20ac"},
        {{3, 2}, "\U0001F600"},
        {{5, 1}, "z"},
        {{6, 0}, ""},
        {{2, 2}, "\u20ac\uFFFD"},  // cuts the pair after its
                                   // lead half
        {{4, 2}, "\uFFFDz"},       // starts at the pair's trail half
        {{4, 0}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base::substringWithRange(kMixed, c.range), c.expected)
            << c.range.location << "," << c.range.length;
    }
    EXPECT_EQ(base::substringFromIndex(kMixed, 3), "\U0001F600z");
    EXPECT_EQ(base::substringToIndex(kMixed, 3), "a\u00e9\u20ac");
    // 5 + 2 = 7 runs past the length of 6, and the range is refused, not shortened.
    EXPECT_THROW(base::substringWithRange(kMixed, {5, 2}), base::AssertionFailure);
    EXPECT_THROW(base::substringWithRange(kMixed, {-1, 1}), base::AssertionFailure);
    // A failed search result passed on as a range is caught even though its length is 0.
    EXPECT_THROW(base::substringWithRange("abc", {base::kNotFound, 0}), base::AssertionFailure);
}

TEST(Utf16, OffsetConversionsBothWays) {
    // Byte offsets of kMixed's characters: a 0, é 1, € 3, 😀 6, z 10, end 11.
    struct Case {
        size_t byte;
        int64_t unit;
    } exact[] = {{0, 0}, {1, 1}, {3, 2}, {6, 3}, {10, 5}, {11, 6}};
    for (const auto& c : exact) {
        EXPECT_EQ(base::utf16OffsetFromUtf8Offset(kMixed, c.byte), c.unit) << c.byte;
        EXPECT_EQ(base::utf8OffsetFromUtf16Offset(kMixed, c.unit), c.byte) << c.unit;
    }
    // An offset inside a character is moved back to that character's start, and one past the end
    // is held at the end; neither raises an assertion.
    EXPECT_EQ(base::utf16OffsetFromUtf8Offset(kMixed, 2), 1);   // inside "é"
    EXPECT_EQ(base::utf16OffsetFromUtf8Offset(kMixed, 8), 3);   // inside "😀"
    EXPECT_EQ(base::utf16OffsetFromUtf8Offset(kMixed, 99), 6);  // past the end
    EXPECT_EQ(base::utf8OffsetFromUtf16Offset(kMixed, 4), 6u);  // between the halves
    EXPECT_EQ(base::utf8OffsetFromUtf16Offset(kMixed, 99), 11u);
    // Units 1 to 5 map to bytes 1 to 10, a length of 9. With {1, 3} the end is unit 4, between the
    // halves, which moves back to byte 6, so the length is 5.
    EXPECT_EQ(base::utf8RangeFromUtf16Range(kMixed, {1, 4}), (Range{1, 9}));
    EXPECT_EQ(base::utf8RangeFromUtf16Range(kMixed, {1, 3}), (Range{1, 5}));  // ends mid-pair
    EXPECT_EQ(base::utf16RangeFromUtf8Range(kMixed, {3, 7}), (Range{2, 3}));
}

TEST(Utf16, ComposedCharacterSequences) {
    // "e" + combining acute, a flag of two regional indicators, a family emoji joined by ZWJ.
    const std::string text = "e\u0301\U0001F1E9\U0001F1EA\U0001F468\u200D\U0001F469x";
    // In units: "e" and its accent 2, two regional indicators 4, two emoji with the joiner 2 + 1 +
    // 2 = 5, and "x" 1. The ranges touch without gaps and add up to 12.
    std::vector<Range> expected = {{0, 2}, {2, 4}, {6, 5}, {11, 1}};
    EXPECT_EQ(base::composedCharacterSequenceRanges(text), expected);
    EXPECT_EQ(base::rangeOfComposedCharacterSequenceAtIndex(text, 1), (Range{0, 2}));
    EXPECT_EQ(base::rangeOfComposedCharacterSequenceAtIndex(text, 3), (Range{2, 4}));
    EXPECT_EQ(base::rangeOfComposedCharacterSequenceAtIndex(text, 8), (Range{6, 5}));
    // Units 1 and 2 belong to the first and second sequences, so the result grows to cover both, 0
    // to 6.
    EXPECT_EQ(base::rangeOfComposedCharacterSequencesForRange(text, {1, 2}), (Range{0, 6}));
    // An empty range stays empty but moves back to the start of the sequence it falls in. At 12,
    // the end of the text, it stays put, whereas asking for the sequence at index 12 raises an
    // assertion.
    EXPECT_EQ(base::rangeOfComposedCharacterSequencesForRange(text, {3, 0}), (Range{2, 0}));
    EXPECT_EQ(base::rangeOfComposedCharacterSequencesForRange(text, {12, 0}), (Range{12, 0}));
    EXPECT_TRUE(base::composedCharacterSequenceRanges("").empty());
    EXPECT_THROW(base::rangeOfComposedCharacterSequenceAtIndex(text, 12), base::AssertionFailure);
}

TEST(Utf16, Trimming) {
    // The no-break space and the thin space are trimmed like ordinary ones. A newline is not, so
    // in the next case it stops the trimming at both ends.
    EXPECT_EQ(base::trimmingWhitespace(" \t\u00a0a b\u2009 "), "a b");
    EXPECT_EQ(base::trimmingWhitespace("\na\n"), "\na\n");
    // The line separator between "a" and "b" stays, because only the ends are trimmed.
    EXPECT_EQ(base::trimmingWhitespaceAndNewlines("\r\n a\u2028b \u2029\n"), "a\u2028b");
    EXPECT_EQ(base::trimmingWhitespaceAndNewlines(" \n\t "), "");
    EXPECT_EQ(base::trimmingWhitespace(""), "");
}

TEST(Utf16, SplittingAndReplacing) {
    using Parts = std::vector<std::string>;
    // Each separator adds one piece, so a trailing one leaves an empty last piece, and empty text
    // still gives one piece.
    EXPECT_EQ(base::componentsSeparatedByString("a,b,", ","), (Parts{"a", "b", ""}));
    EXPECT_EQ(base::componentsSeparatedByString("", ","), (Parts{""}));
    EXPECT_EQ(base::componentsSeparatedByString("a::b", "::"), (Parts{"a", "b"}));
    // An empty separator matches nowhere, and neither does an empty search text in the
    // replacements below.
    EXPECT_EQ(base::componentsSeparatedByString("abc", ""), (Parts{"abc"}));
    EXPECT_EQ(base::componentsSeparatedByString("x\u00e9y\u00e9", "\u00e9"), (Parts{"x", "y", ""}));

    EXPECT_EQ(base::replacingOccurrences("aaa", "a", "bb"), "bbbbbb");
    // Matches do not overlap and the result is not searched again: two matches of "aa" give "aa",
    // not "a".
    EXPECT_EQ(base::replacingOccurrences("aaaa", "aa", "a"), "aa");
    EXPECT_EQ(base::replacingOccurrences("abc", "", "x"), "abc");
    EXPECT_EQ(base::replacingOccurrences("1.234.567", ".", ""), "1234567");

    EXPECT_EQ(base::replacingCharactersInRange(kMixed, {3, 2}, "!"), "a\u00e9\u20ac!z");
    // An empty range at the end is an insertion point, so this appends. {2, 2} would end at 4 in a
    // text of length 3 and is refused.
    EXPECT_EQ(base::replacingCharactersInRange("abc", {3, 0}, "d"), "abcd");
    EXPECT_EQ(base::replacingCharactersInRange("abc", {0, 3}, ""), "");
    EXPECT_THROW(base::replacingCharactersInRange("abc", {2, 2}, ""), base::AssertionFailure);
}

TEST(Utf16, RangeHelpers) {
    Range range{2, 3};
    EXPECT_EQ(range.end(), 5);
    // The range is half-open: 2, 3 and 4 are inside, and end() itself is not.
    EXPECT_TRUE(range.contains(2));
    EXPECT_TRUE(range.contains(4));
    EXPECT_FALSE(range.contains(5));
    EXPECT_FALSE(Range::notFound().found());
    EXPECT_EQ(Range::notFound().location, base::kNotFound);
}

}  // namespace
