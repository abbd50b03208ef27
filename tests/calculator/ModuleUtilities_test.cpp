// The calculator module's small utilities: look-ahead iteration, lazy
// mapping, clamping and indexing helpers, character offsets into text with
// combining marks and emoji, and the queue helpers on the manual clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LazyMapCollection.h"
#include "ModuleUtilities.h"
#include "PeekIterator.h"
#include "QueueHelpers.h"
#include "StringCharacterOffsets.h"
#include "base/Assert.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"

namespace {

using namespace utility;

// Pins down how the helpers behave at their edges: empty input, the last element, and offsets that
// are out of range. Two outcomes are kept apart: a missing answer comes back as nullopt, while a
// broken precondition throws base::AssertionFailure. Some tests change the source vector after an
// iterator or view has been built on it, which fixes the moment an element is read. The queue test
// drives the main run loop by hand, under a clock that moves only when told to.
TEST(PeekIterator, LooksAheadWithoutAdvancing) {
    std::vector<int> numbers = {1, 2, 3};
    auto walk = makePeekIterator(numbers);
    EXPECT_EQ(walk.peek(), 1);
    EXPECT_EQ(walk.peek(), 1);
    EXPECT_EQ(walk.next(), 1);
    EXPECT_EQ(walk.peek(), 2);
    EXPECT_EQ(walk.advanceAndPeek(), 3);
    EXPECT_EQ(walk.next(), 3);
    EXPECT_EQ(walk.peek(), std::nullopt);
    EXPECT_EQ(walk.next(), std::nullopt);

    std::vector<int> none;
    EXPECT_EQ(makePeekIterator(none).peek(), std::nullopt);

    // An element is read when the one before it is taken (the first when the
    // iterator is made), so a later change shows only beyond that point.
    std::vector<int> changing = {1, 2, 3};
    auto ahead = makePeekIterator(changing);
    changing[0] = 9;
    changing[2] = 8;
    EXPECT_EQ(ahead.next(), 1);
    EXPECT_EQ(ahead.next(), 2);
    EXPECT_EQ(ahead.next(), 8);
}

TEST(LazyMapCollection, MapsAtEachReadAndNeverAhead) {
    std::vector<int> numbers = {1, 2, 3};
    int calls = 0;
    // std::ref makes the collection refer to the vector instead of holding a copy; without it the
    // write to numbers[1] below would not show.
    LazyMapCollection doubled(std::ref(numbers), [&calls](int n) {
        ++calls;
        return n * 2;
    });
    EXPECT_EQ(calls, 0);
    auto second = doubled.indexAfter(doubled.startIndex());
    EXPECT_EQ(doubled[second], 4);
    EXPECT_EQ(doubled[second], 4);
    // Two reads of one index cost two calls, because no result is kept, and stepping with
    // indexAfter costs none.
    EXPECT_EQ(calls, 2);
    numbers[1] = 10;  // read through to the collection
    EXPECT_EQ(doubled[second], 20);
    std::vector<int> all(doubled.begin(), doubled.end());
    EXPECT_EQ(all, (std::vector<int>{2, 20, 6}));
}

TEST(ModuleUtilities, CompareAndClamp) {
    EXPECT_EQ(compare(2, 1), base::ComparisonResult::OrderedDescending);
    EXPECT_EQ(compare(1, 1), base::ComparisonResult::OrderedSame);
    EXPECT_EQ(compare(std::string("a"), std::string("b")),
              base::ComparisonResult::OrderedAscending);

    struct Row {
        double minVal, x, maxVal, clamped;
    };
    // With crossed bounds the lower one is applied last: max(10, min(5, 0)) is 10.
    for (const Row& row :
         {Row{0, 5, 10, 5}, Row{0, -1, 10, 0}, Row{0, 11, 10, 10}, Row{0, 0, 10, 0},
          Row{0, 10, 10, 10}, Row{10, 5, 0, 10}}) {  // crossed bounds: minVal wins
        EXPECT_EQ(clamp(row.minVal, row.x, row.maxVal), row.clamped)
            << row.minVal << " " << row.x << " " << row.maxVal;
    }
    EXPECT_EQ(clampValue(0, ClosedRange<int>{1, 3}), 1);
    EXPECT_EQ(clampValue(2, ClosedRange<int>{1, 3}), 2);
    EXPECT_EQ(clampValue(4, ClosedRange<int>{1, 3}), 3);
}

TEST(ModuleUtilities, IndexingFromTheEndWithOffsets) {
    const std::vector<int> empty;
    const std::vector<int> numbers = {1, 2, 3};
    struct Row {
        const std::vector<int>* array;
        int64_t offset;
        std::optional<int64_t> index;
        std::optional<int> element;
    };
    const Row rows[] = {
        {&empty, 1, std::nullopt, std::nullopt},
        {&numbers, 1, 2, 3},
        {&numbers, 2, 1, 2},
        {&numbers, 3, 0, 1},
        {&numbers, 4, std::nullopt, std::nullopt},
    };
    // The index is the size less the offset, so offset 1 is the last element: 3 - 1 = 2. Offset 4
    // would give -1 and offset 1 on the empty vector also falls before the start, so both have no
    // answer.
    for (const Row& row : rows) {
        EXPECT_EQ(lastIndex(*row.array, row.offset), row.index) << "offset " << row.offset;
        EXPECT_EQ(lastElement(*row.array, row.offset), row.element) << "offset " << row.offset;
    }
    EXPECT_EQ(lastElement(numbers), 3);
    EXPECT_EQ(lastIndex(numbers), 2);
    // Offset 0 would point one past the end; it counts as a caller's mistake, not as a missing
    // element.
    EXPECT_THROW(lastElement(numbers, 0), base::AssertionFailure);

    std::vector<std::string> letters = {"a", "b"};
    // The new element goes after the one at the index, so index 0 gives a, x, b. An index equal to
    // the size, as in the next call, appends.
    insert(letters, std::string("x"), 0);
    EXPECT_EQ(letters, (std::vector<std::string>{"a", "x", "b"}));
    letters = {"a", "b"};
    insert(letters, std::string("x"), 2);
    EXPECT_EQ(letters, (std::vector<std::string>{"a", "b", "x"}));
    // The vector holds three elements by now, so 4 is beyond even the appending position.
    EXPECT_THROW(insert(letters, std::string("y"), 4), base::AssertionFailure);

    // The end is exclusive: 1 to 3 takes the elements at 1 and 2, and equal bounds give an empty
    // result. An end past the size, 4 for three elements, throws instead of being cut short.
    EXPECT_EQ(subsequence(numbers, 1, 3), (std::vector<int>{2, 3}));
    EXPECT_EQ(subsequence(std::string("calc"), 1, 1), "");
    EXPECT_THROW(subsequence(numbers, 2, 4), base::AssertionFailure);
}

TEST(ModuleUtilities, OptionalsSearchesAndChanges) {
    EXPECT_EQ(unwrap(std::optional<int>(1), std::optional<std::string>("a")),
              std::make_tuple(1, std::string("a")));
    // One empty optional empties the whole result; no partial tuple comes back.
    EXPECT_EQ(unwrap(std::optional<int>(1), std::optional<int>(), std::optional<int>(3)),
              std::nullopt);

    std::vector<int> numbers = {1, 4, 6, 7};
    auto even = [](int n) { return n % 2 == 0; };
    EXPECT_EQ(find(numbers, even), 4);
    EXPECT_EQ(findElement(std::string("calc"), [](char c) { return c > 'b'; }), 'c');
    EXPECT_EQ(find(numbers, [](int n) { return n > 7; }), std::nullopt);

    auto reversed = reverseSequenceLazy(numbers);
    numbers[0] = 9;  // the view reads the elements as it walks
    EXPECT_EQ(std::vector<int>(reversed.begin(), reversed.end()), (std::vector<int>{7, 6, 4, 9}));

    EXPECT_EQ(diffValues(3, 3), std::nullopt);
    // The old value comes first and the new one second; equal values give no change at all.
    EXPECT_EQ(diffValues(3, 5), (ChangedValue<int>{3, 5}));

    auto ok = Result<int>::success(2);
    auto failed = Result<int>::error("no value");
    ASSERT_TRUE(ok.isSuccess());
    EXPECT_EQ(*ok.value(), 2);
    EXPECT_EQ(ok.errorMessage(), nullptr);
    EXPECT_FALSE(failed.isSuccess());
    EXPECT_EQ(*failed.errorMessage(), "no value");
}

// é written as e and a combining acute (3 bytes), x, a thumb with a skin tone
// (8 bytes), a family joined by zero-width joiners (18 bytes) and "!".
TEST(StringCharacterOffsets, CountWhatAReaderSeesAsOneCharacter) {
    const std::string text =
        "e\u0301x\U0001F44D\U0001F3FD\U0001F468\u200D\U0001F469\u200D\U0001F467!";
    EXPECT_EQ(characterLength(text), 5);
    // Two scalars for é, one for x, two for the thumb, five for the family (three people and two
    // joiners) and one for the mark make 11.
    EXPECT_EQ(unicodeScalarLength(text), 11);
    EXPECT_EQ(characterAtOffset(text, 0), "e\u0301");
    EXPECT_EQ(characterAtOffset(text, 2), "\U0001F44D\U0001F3FD");
    EXPECT_EQ(characterAtOffset(text, 4), "!");
    EXPECT_THROW(characterAtOffset(text, 5), base::AssertionFailure);

    struct Row {
        int64_t offset;
        std::optional<size_t> position;
    };
    // Positions are byte offsets where a character starts, the running sum of the sizes before it:
    // 3, 3 + 1 = 4, 4 + 8 = 12, 12 + 18 = 30.
    for (const Row& row : {Row{0, 0}, Row{1, 3}, Row{2, 4}, Row{3, 12}, Row{4, 30},
                           Row{5, std::nullopt}, Row{-1, std::nullopt}}) {
        EXPECT_EQ(stringIndexForIndex(text, row.offset), row.position) << "offset " << row.offset;
        if (row.position) {
            EXPECT_EQ(indexForStringIndex(text, *row.position), row.offset);
        }
    }
    // The end, and positions inside a character, have no offset.
    EXPECT_EQ(indexForStringIndex(text, text.size()), std::nullopt);
    EXPECT_EQ(indexForStringIndex(text, 1), std::nullopt);
    // Byte 20 lies within the family, which covers bytes 12 to 29; byte 1 above falls between the
    // e and its accent.
    EXPECT_EQ(indexForStringIndex(text, 20), std::nullopt);

    EXPECT_EQ(indexForStringIndex("abc", 3), std::nullopt);
    EXPECT_EQ(stringIndexForIndex("abc", 3), std::nullopt);
    EXPECT_EQ(characterLength(""), 0);
    // The literal is split because a hex escape takes every hex digit after it, so "\xFFa" would
    // be read as one escape.
    EXPECT_EQ(unicodeScalarLength("\xFF"
                                  "a"),
              2);  // a bad byte counts once
}

TEST(QueueHelpers, RunLaterOnTheMainQueueOrTheOneGiven) {
    base::ScopedManualClock clock;
    std::vector<std::string> ran;
    async([&ran] { ran.push_back("async"); });
    after(2.0, [&ran] { ran.push_back("after"); });
    EXPECT_TRUE(ran.empty());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"async"}));
    clock->advance(1.5);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(ran.size(), 1u);
    // This brings the clock to exactly 2.0, which is already enough for the delayed block to run;
    // at 1.5 it was still waiting.
    clock->advance(0.5);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"async", "after"}));

    auto queue = base::make<base::DispatchQueue>("helpers");
    bool onQueue = false;
    async([&] { onQueue = queue->isCurrent(); }, queue);
    // The empty block serves as a wait: the queue runs it after the block queued before it, so
    // onQueue is set by the time it is read.
    queue->sync([] {});
    EXPECT_TRUE(onQueue);
}

}  // namespace
