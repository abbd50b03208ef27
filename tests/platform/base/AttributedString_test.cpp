/*
 * Checks text that carries attributes over ranges: how edits split and join runs, how lookups and
 * enumeration report ranges, and what inserted text inherits. Ranges are a location and a length
 * in UTF-16 units. Most checks compare description(), which prints each run's text followed by its
 * attributes in braces, so one string shows both the text and where the runs divide. Neighbouring
 * runs with equal attributes are expected to be merged after every edit, which is why the number
 * of printed runs matters.
 */
#include "base/AttributedString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Assert.h"

namespace {

using base::AttributedString;
using base::Attributes;
using base::AttributeValue;
using base::Range;
using base::Value;

// Its operator== lets two separately made fonts count as the same attribute value, so their runs
// can merge.
struct Font {
    std::string family;
    double size;
    bool operator==(const Font&) const = default;
};

// No operator==: runs holding it never merge.
struct Opaque {
    int id;
};

// Makes a string of one run, with bold over the whole text.
AttributedString bold(const std::string& text) {
    return AttributedString(text, {{"bold", true}});
}

TEST(AttributedString, CountsUTF16Units) {
    // The emoji lies outside the basic plane and takes two units, so the length is 1 + 2 + 1 = 4
    // and the range {1, 2} covers exactly the emoji.
    AttributedString text("a😀é");
    EXPECT_EQ(text.length(), 4);
    EXPECT_EQ(text.string(), "a😀é");
    EXPECT_EQ(text.attributedSubstring(Range{1, 2}).string(), "😀");
    EXPECT_EQ(AttributedString().length(), 0);
    EXPECT_EQ(AttributedString().description(), "");
}

TEST(AttributedString, AttributeEditsKeepMaximalRuns) {
    AttributedString text("Hello world");
    text.addAttribute("bold", true, Range{0, 5});
    EXPECT_EQ(text.description(), "Hello{bold=true} world{}");
    text.addAttribute("bold", true, Range{5, 6});  // the same value joins the runs
    EXPECT_EQ(text.description(), "Hello world{bold=true}");
    // Adding keeps what is already there: "world" gains link and size and stays bold, which splits
    // it from "Hello ".
    text.addAttributes({{"link", "https://example.com"}, {"size", 12}}, Range{6, 5});
    EXPECT_EQ(text.description(),
              "Hello {bold=true}world{bold=true,link=\"https://example.com\",size=12}");
    // The range may include text without the attribute. The runs join again only after size is
    // gone too.
    text.removeAttribute("link", Range{0, 11});
    text.removeAttribute("size", Range{6, 5});
    EXPECT_EQ(text.description(), "Hello world{bold=true}");
    // Setting replaces instead of adding, so "llo" loses bold and one run becomes three.
    text.setAttributes({{"italic", true}}, Range{2, 3});
    EXPECT_EQ(text.description(), "He{bold=true}llo{italic=true} world{bold=true}");
    text.setAttributes({}, Range{0, 11});
    EXPECT_EQ(text.description(), "Hello world{}");
    text.addAttribute("x", 1, Range{3, 0});  // an empty range changes nothing
    EXPECT_EQ(text.description(), "Hello world{}");
}

TEST(AttributedString, EffectiveRanges) {
    AttributedString text("abcdef");
    // Color covers units 0 to 3 and bold 2 to 5, giving three runs: {0, 2} with color, {2, 2} with
    // both and {4, 2} with bold.
    text.addAttribute("color", "red", Range{0, 4});
    text.addAttribute("bold", true, Range{2, 4});
    Range range;
    const Attributes& at3 = text.attributesAtIndex(3, &range);
    EXPECT_EQ(range, (Range{2, 2}));
    EXPECT_EQ(at3.size(), 2u);

    // One attribute's effective range spans runs that differ in others.
    const AttributeValue* color = text.attribute("color", 3, &range);
    ASSERT_TRUE(color);
    EXPECT_EQ(*color->value(), Value("red"));
    EXPECT_EQ(range, (Range{0, 4}));
    // A missing attribute still yields a range, namely the stretch over which it is missing: {4,
    // 2} here, and the whole text for a name that is never used.
    EXPECT_EQ(text.attribute("color", 5, &range), nullptr);
    EXPECT_EQ(range, (Range{4, 2}));
    EXPECT_EQ(text.attribute("missing", 0, &range), nullptr);
    EXPECT_EQ(range, (Range{0, 6}));

    // Index 6 equals the length, so it is already out of bounds; there is no character there to
    // ask about.
    EXPECT_THROW(text.attributesAtIndex(6), base::AssertionFailure);
    EXPECT_THROW(text.attribute("bold", -1), base::AssertionFailure);
}

TEST(AttributedString, EnumerationClipsToTheRangeAndStops) {
    AttributedString text("aabbcc");
    text.addAttribute("k", 1, Range{0, 2});
    text.addAttribute("k", 2, Range{2, 2});
    text.addAttribute("other", true, Range{3, 1});  // splits the k=2 stretch into runs

    std::vector<Range> runs;
    // The range covers units 1 to 4, so the first and last runs are cut to one unit each.
    text.enumerateAttributes(Range{1, 4},
                             [&](const Attributes&, Range r, bool&) { runs.push_back(r); });
    EXPECT_EQ(runs, (std::vector<Range>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));

    std::vector<std::pair<int64_t, Range>> stretches;
    // Looking at k alone rejoins units 2 and 3, which differ only in the other attribute. The tail
    // without k is reported too, with a null value, recorded here as 0.
    text.enumerateAttribute("k", Range{0, 6}, [&](const AttributeValue* v, Range r, bool&) {
        stretches.emplace_back(v ? v->value()->asInt64() : 0, r);
    });
    EXPECT_EQ(stretches,
              (std::vector<std::pair<int64_t, Range>>{{1, {0, 2}}, {2, {2, 2}}, {0, {4, 2}}}));

    int calls = 0;
    text.enumerateAttribute("k", Range{0, 6}, [&](const AttributeValue*, Range, bool& stop) {
        ++calls;
        stop = true;
    });
    EXPECT_EQ(calls, 1);
    runs.clear();
    text.enumerateAttributes(Range{0, 6}, [&](const Attributes&, Range r, bool& stop) {
        runs.push_back(r);
        // The run at 0 leaves stop false and the one at 2 sets it, so the run that asks to stop is
        // still counted and the result is two.
        stop = r.location >= 2;
    });
    EXPECT_EQ(runs.size(), 2u);
    // The range would end at 7, past the length of 6.
    EXPECT_THROW(text.enumerateAttributes(Range{5, 2}, [](const Attributes&, Range, bool&) {}),
                 base::AssertionFailure);
}

// Replacement text takes the attributes of the first character it replaces; inserted text takes
// those of the character before it, or at the start those of the character after it.
TEST(AttributedString, ReplacedTextInheritsLikeThePlatform) {
    struct Row {
        const char* name;
        Range range;
        const char* replacement;
        std::string expected;
    };
    // Start: "ab" plain, "cd" bold, "ef" italic.
    const Row rows[] = {
        {"replace inside bold", {2, 1}, "XY", "ab{}XYd{bold=true}ef{italic=true}"},
        {"replace across runs", {1, 3}, "Z", "aZ{}ef{italic=true}"},
        {"insert after bold", {4, 0}, "+", "ab{}cd+{bold=true}ef{italic=true}"},
        {"insert at start", {0, 0}, "<", "<ab{}cd{bold=true}ef{italic=true}"},
        {"append", {6, 0}, ">", "ab{}cd{bold=true}ef>{italic=true}"},
        {"delete", {1, 4}, "", "a{}f{italic=true}"},
        {"non-BMP", {2, 2}, "😀", "ab{}😀{bold=true}ef{italic=true}"},
    };
    for (const Row& row : rows) {
        AttributedString text("abcdef");
        text.addAttribute("bold", true, Range{2, 2});
        text.addAttribute("italic", true, Range{4, 2});
        // The text is rebuilt for each row, so the rows don't depend on one another.
        text.replaceCharacters(row.range, row.replacement);
        EXPECT_EQ(text.description(), row.expected) << row.name;
    }

    AttributedString empty;
    empty.replaceCharacters(Range{0, 0}, "new");
    EXPECT_EQ(empty.description(), "new{}");
}

TEST(AttributedString, AttributedEditsKeepTheirOwnAttributes) {
    AttributedString text("one three");
    // Unlike a plain string, an attributed one brings its own attributes and takes nothing from
    // its neighbours.
    text.insert(bold("two "), 4);
    EXPECT_EQ(text.description(), "one {}two {bold=true}three{}");
    text.append(bold("!"));
    // Appending empty text must not leave an empty run behind, which the description would show.
    text.append(AttributedString(""));
    EXPECT_EQ(text.description(), "one {}two {bold=true}three{}!{bold=true}");
    text.replaceCharacters(Range{0, 4}, bold("zero "));
    EXPECT_EQ(text.description(), "zero two {bold=true}three{}!{bold=true}");
    // "zero two " is 9 units long, so {9, 5} is "three". With it gone, the two bold parts touch
    // and become one run.
    text.deleteCharacters(Range{9, 5});
    EXPECT_EQ(text.description(), "zero two !{bold=true}");

    AttributedString twice = bold("ab");
    // Source and target are the same object, so the append must not be upset by the text growing
    // while it is read.
    twice.append(twice);
    EXPECT_EQ(twice.description(), "abab{bold=true}");

    AttributedString sub = text.attributedSubstring(Range{5, 4});
    EXPECT_EQ(sub, bold("two "));
    EXPECT_EQ(text.attributedSubstring(Range{3, 0}), AttributedString());
    // The text is now 10 units long and this range would end at 13.
    EXPECT_THROW(text.attributedSubstring(Range{8, 5}), base::AssertionFailure);
    EXPECT_THROW(text.deleteCharacters(Range{-1, 1}), base::AssertionFailure);
}

TEST(AttributedString, AttributesMayBeAnyObject) {
    auto shared = std::make_shared<Font>(Font{"Inter", 17});
    AttributedString text("abcdef");
    text.addAttribute("font", AttributeValue(Font{"Inter", 17}), Range{0, 2});
    text.addAttribute("font", AttributeValue(Font{"Inter", 17}),
                      Range{2, 2});  // equal objects merge
    text.addAttribute("fontRef", AttributeValue(shared), Range{0, 6});
    // Splits the runs at 3, in the middle of the second font's range. The font lookup below must
    // still answer {0, 4}, as it compares only fonts.
    text.addAttribute("opaque", AttributeValue(Opaque{1}), Range{0, 3});
    text.addAttribute("opaque", AttributeValue(Opaque{1}),
                      Range{3, 3});  // cannot compare: stays apart

    Range range;
    const AttributeValue* font = text.attribute("font", 1, &range);
    ASSERT_TRUE(font);
    EXPECT_EQ(range, (Range{0, 4}));
    // value() answers only for attributes holding a base::Value, and get<T>() only for the exact
    // type stored; otherwise both give null.
    EXPECT_EQ(font->value(), nullptr);
    ASSERT_TRUE(font->get<Font>());
    EXPECT_EQ(font->get<Font>()->size, 17);
    EXPECT_EQ(font->get<int>(), nullptr);

    const AttributeValue* ref = text.attribute("fontRef", 5, &range);
    ASSERT_TRUE(ref && ref->get<std::shared_ptr<Font>>());
    // The stored shared pointer leads to the same Font object, not to a copy of it.
    EXPECT_EQ(ref->get<std::shared_ptr<Font>>()->get(), shared.get());
    EXPECT_EQ(range, (Range{0, 6}));

    text.attribute("opaque", 0, &range);
    EXPECT_EQ(range, (Range{0, 3}));

    // Values convert from their plain C++ forms.
    EXPECT_EQ(AttributeValue("text"), AttributeValue(Value("text")));
    EXPECT_EQ(AttributeValue(3), AttributeValue(Value(3)));
    // Values of different types compare as unequal instead of failing.
    EXPECT_FALSE(AttributeValue(3) == AttributeValue(Font{"Inter", 3}));
}

}  // namespace
