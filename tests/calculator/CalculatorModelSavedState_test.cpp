// The model's saved state across launches, and the texts it accepts from
// outside (saved state, paste).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "CalculatorModel.h"
#include "base/UserDefaults.h"
#include "base/Value.h"
#include "support/CalculatorTestSupport.h"
#include "support/ChildProcess.h"

namespace {

using calculator_testing::CalculatorTest;
using B = CalculatorButton;

// Saves a model's state and rebuilds a model from it, either in this process or in a forked child,
// then compares a one-line summary of what came back. The path runs from key presses through
// saveData and the user defaults to loadData in a fresh model. Some tests skip the first half and
// write stored values directly, to see which texts loading accepts. Pasted texts are tested here
// too.
class CalculatorSavedStateTest : public CalculatorTest {
  protected:
    // What a fresh model shows after loadData, as "display|memory|radians|memoryLit".
    std::string relaunched() {
        // The reset has to precede the new model, so that loadData works on a fresh defaults
        // object as it would after a launch.
        base::UserDefaults::resetStandardUserDefaults();
        makeModelKeepingNotices();
        // If loading sent no notice for the recall key, value_or counts it as unlit.
        return model->displayValue().value() + "|" + model->memoryValue() + "|" +
               (model->isUsingRadians() ? "rad" : "deg") + "|" +
               (delegate->lastActive(B::MemoryRecall).value_or(false) ? "lit" : "unlit");
    }

    // The delegate is attached before loadData so that it receives the notices sent while loading;
    // attached later, it would miss the state of the recall key.
    void makeModelKeepingNotices() {
        model = std::make_shared<CalculatorModel>();
        delegate = std::make_shared<calculator_testing::RecordingDelegate>();
        model->setDelegate(delegate);
        model->setMaximumDigitCount(9);
        model->loadData();
    }

    // Runs relaunched() in a child process that reads the same data directory.
    std::string relaunchedInNewProcess() {
        auto child = testing_support::ChildProcess::fork(
            [&] {
                std::string state = relaunched();
                // A short write makes the child exit with 1, so a truncated summary shows up as a
                // failed child and not just as a wrong text.
                return std::fwrite(state.data(), 1, state.size(), stdout) == state.size() ? 0 : 1;
            },
            testing_support::ChildProcess::Output::Capture);
        EXPECT_EQ(child.wait(), 0) << child.errors();
        return child.output();
    }

    // Fetched anew on each call, because relaunched() resets the shared object and a kept pointer
    // would still refer to the old one.
    std::shared_ptr<base::UserDefaults> defaults() {
        return base::UserDefaults::standardUserDefaults();
    }
};

TEST_F(CalculatorSavedStateTest, FirstLaunchStartsEmpty) {
    makeModelKeepingNotices();
    EXPECT_EQ(model->displayValue(), DisplayValue("0", false));
    EXPECT_EQ(model->memoryValue(), "0");
    EXPECT_FALSE(model->isUsingRadians());
    EXPECT_TRUE(model->isAllClearActive());
    // An optional without a value does not equal false, so this also proves that loading sent a
    // notice for the key.
    EXPECT_EQ(delegate->lastActive(B::MemoryRecall), false);
    EXPECT_EQ(delegate->lastAlternate(B::Radians), false);
}

TEST_F(CalculatorSavedStateTest, DisplayMemoryAndAngleModeSurviveANewProcess) {
    makeModel();
    // The 7 goes to memory before 12.5 is typed, so display and memory differ and a mix-up of the
    // two keys would show.
    press("7 m+ rad 12.5");
    model->saveData();
    EXPECT_EQ(relaunchedInNewProcess(), "12.5|7|rad|lit");

    // The restored value is not typed: the first digit replaces it.
    relaunched();
    EXPECT_FALSE(model->displayValue().userEntered());
    press("3");
    EXPECT_EQ(display(), "3");
}

TEST_F(CalculatorSavedStateTest, MemoryValueIsRemovedWhileTheMemoryIsZero) {
    makeModel();
    press("5 m+ m+");
    model->saveData();
    EXPECT_EQ(defaults()->stringForKey(kMemoryValueKey), "10");
    press("10 m-");
    EXPECT_EQ(model->memoryValue(), "0");
    model->saveData();
    // If saving merely skipped a zero memory, the 10 from the earlier save would return at the
    // next launch.
    EXPECT_FALSE(defaults()->objectForKey(kMemoryValueKey));
    EXPECT_EQ(relaunchedInNewProcess(), "10|0|deg|unlit");
}

TEST_F(CalculatorSavedStateTest, AFailedMemoryIsSavedAsNaNAndRestored) {
    makeModel();
    press("1 ÷ 0 = m+");
    model->saveData();
    // The lamp is lit because the memory text is something other than "0", even though it is no
    // number.
    EXPECT_EQ(relaunchedInNewProcess(), "NaN|NaN|deg|lit");
}

// Accepted are "NaN" in exactly that case and numbers with an optional minus, at least one digit
// before the point, an optional fraction that may be empty, and an exponent that has digits. So
// "12." and "2E+40" survive unchanged, while ".5", "1e" and " 5" fall back to "0".
TEST_F(CalculatorSavedStateTest, TamperedOrMistypedStoredValuesRestoreAsZero) {
    struct Row {
        // A base::Value and not a string, since the defaults can also hold numbers and booleans.
        base::Value stored;
        const char* restored;
    } rows[] = {
        {base::Value("1)*(0"), "0"},
        {base::Value("1+1"), "0"},
        {base::Value("pow(10,1e9)"), "0"},
        {base::Value(" 5"), "0"},
        {base::Value("nan"), "0"},
        {base::Value("inf"), "0"},
        {base::Value(".5"), "0"},
        {base::Value("1e"), "0"},
        {base::Value(""), "0"},
        {base::Value(12.5), "0"},  // not a text
        {base::Value(true), "0"},
        {base::Value("-12.50"), "-12.50"},
        {base::Value("12."), "12."},
        {base::Value("-0"), "-0"},
        {base::Value("1.5e-7"), "1.5e-7"},
        {base::Value("2E+40"), "2E+40"},
        {base::Value("NaN"), "NaN"},
    };
    for (const auto& row : rows) {
        defaults()->setObject(row.stored, kDisplayValueKey);
        defaults()->setObject(row.stored, kMemoryValueKey);
        // The lamp follows the text and not the numeric value: a stored "-0" comes back as "-0"
        // and lit.
        std::string expected = std::string(row.restored) + "|" + row.restored + "|deg|" +
                               (std::string(row.restored) == "0" ? "unlit" : "lit");
        EXPECT_EQ(relaunched(), expected) << "stored " << row.stored;
    }

    // A tampered display value never reaches the evaluator.
    defaults()->setObject(base::Value("1)*(0"), kDisplayValueKey);
    relaunched();
    expressions.clear();
    press("+ 2 =");
    EXPECT_EQ(expressions, std::vector<std::string>{"(0)+(2)"});
    EXPECT_EQ(display(), "2");
}

TEST_F(CalculatorSavedStateTest, ARestoredZeroShowsAllClear) {
    defaults()->setObject(base::Value("0"), kDisplayValueKey);
    makeModelKeepingNotices();
    // A fresh model already has all clear active, so it is switched off first; otherwise the
    // second loadData would have nothing to prove.
    model->setAllClearActive(false);
    model->loadData();
    EXPECT_TRUE(model->isAllClearActive());
}

TEST_F(CalculatorSavedStateTest, PastedNumbersAreTypedAndOtherTextsBecomeZero) {
    makeModel();
    press("2 + 3 =");
    model->setDisplayValueFromPasteboard("12.5");
    EXPECT_EQ(model->displayValue(), DisplayValue("12.5", true));
    EXPECT_FALSE(model->isAllClearActive());
    EXPECT_EQ(delegate->lastAlternate(B::Clear), false);
    press("3");
    EXPECT_EQ(display(), "3");  // after "=" the paste is replaced by the next digit

    makeModel();
    press("4");
    model->setDisplayValueFromPasteboard("12.5");
    press("3");
    EXPECT_EQ(display(), "12.53");  // after typed digits it is extended

    // A decimal comma, the typographic minus U+2212 and the constant name pi are refused like any
    // other text; there is no partial parse that would turn "5 + 5" into 5.
    for (const char* text : {"1)*(0", "abc", "5 + 5", "pi", "1,5",
                             "\xe2\x88\x92"
                             "5"}) {
        makeModel();
        model->setDisplayValueFromPasteboard(text);
        EXPECT_EQ(display(), "0") << text;
    }
    makeModel();
    model->setDisplayValueFromPasteboard("NaN");
    EXPECT_EQ(display(), "NaN");
}

}  // namespace
