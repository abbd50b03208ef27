// The calculator model driven by key presses, with the real evaluator loaded
// from beside the test executable.
#include "CalculatorModel.h"

#include <gtest/gtest.h>

#include "BinaryOperator.h"
#include "DisplayStringForToken.h"
#include "Operand.h"
#include "TokenReference.h"
#include "base/Locale.h"
#include "support/CalculatorTestSupport.h"

namespace {

using calculator_testing::CalculatorTest;
using B = CalculatorButton;

// Presses space-separated keys on a model and checks the value text, the evaluator texts and the
// notices sent to the delegate. Presses go into the model, which sends expressions to the
// evaluator and reports changes of display, highlight and key titles; the fixture records both
// streams. State such as a pending operator, the memory or the angle mode lasts between presses,
// so table tests build a new model for each row. Results are compared as the model's raw text,
// except in the one test that also formats them for the two digit budgets.
class CalculatorModelTest : public CalculatorTest {
  protected:
    void SetUp() override {
        CalculatorTest::SetUp();
        makeModel();
    }
};

// The display text is the model's own value, without grouping separators and with an ASCII minus.
struct Sequence {
    const char* keys;
    const char* display;
};

// Multiplication binds tighter, so 2 + 3 × 4 is 14, but powers chain from the left: 2 ^ 3 ^ 2 is 8
// squared, 64, not 2 to the ninth. A missing right operand is taken from the display, so 5 + =
// gives 10, and an operator pressed after another replaces it.
TEST_F(CalculatorModelTest, KeySequencesGiveTheirDisplayValues) {
    // Repeated = applies the last operation again with its right operand: 5 + 3 = = = runs 8, 11,
    // 14, and 5 + 3 = 7 = gives 7 + 3. Percent after + or − is a share of the left operand, so 50
    // + 10 % shows 5, while after × it only divides by 100. The digit limit counts the leading
    // zero: 0.55555555 is nine digits.
    const Sequence rows[] = {
        {"2 + 3 × 4 =", "14"},
        {"2 × 3 +", "6"},
        {"2 × 3 + 4 =", "10"},
        {"2 × ( 3 + 4 ) =", "14"},
        {"2 × ( 3 + 4 ) = =", "21"},
        {"2 + × 3 =", "6"},
        {"5 + =", "10"},
        {"5 + = =", "15"},
        {"5 + 3 = =", "11"},
        {"5 + 3 = = =", "14"},
        {"5 + 3 = 7 =", "10"},
        {"3 x²", "9"},
        {"3 x² =", "81"},
        {"50 + 10 %", "5"},
        {"50 + 10 % =", "55"},
        {"50 + %", "25"},
        {"50 × 10 %", "0.1"},
        {"2 ^ 3 ^ 2 =", "64"},
        {"2 − ( 3 ) − 4 =", "-5"},
        {"2 × ( 3 ) + 4 =", "10"},
        {"2 + 3 × 4 −", "14"},
        {"2 + 3 × 4 − +", "14"},
        {"2 + 3 × 4 − + 1 =", "15"},
        {"( 2 + 3 =", "5"},
        {"( 2 + 3 = 1 + 2 ) × 3 =", "9"},
        {"5 + 3 C", "0"},
        {"5 + 3 C 4 =", "9"},
        {"5 + 3 C C 4 =", "4"},
        {"1 ÷ 0 =", "NaN"},
        {"1 ÷ 0 = + 1 =", "NaN"},
        {"1 ÷ 0 = 7", "7"},
        {"0.1 + 0.2 =", "0.3"},
        {"1 ÷ 3 =", "0.3333333333333333333333333333333333"},
        {"30 sin", "0.5"},
        {"90 cos", "0"},
        {"45 tan", "1"},
        {"90 tan", "NaN"},
        {"rad 0 cos", "1"},
        {"0.5 asin", "30"},
        {"2 yx 3 =", "9"},
        {"8 logy 2 =", "3"},
        {"1.5 EE 3 =", "1500"},
        {"27 root 3 =", "3"},
        {"27 ± root 3 =", "-3"},
        {"8 ± ∛", "-2"},
        {"16 ± √", "NaN"},
        {"9 √ =", "1.732050807568877293527446341505872"},
        {"3 x³", "27"},
        {"2 1/x", "0.5"},
        {"5 x!", "120"},
        {"3 ± x!", "NaN"},
        {"0 ± x!", "1"},
        {"0 . 0 ± x!", "1"},
        {"2 10x", "100"},
        {"3 2x", "8"},
        {"100 log", "2"},
        {"8 log2", "3"},
        {"1 ex", "2.718281828459045235360287471352662"},
        {"1 ln", "0"},
        {"π", "3.141592653589793238462643383279503"},
        {"= π 5", "3.1415926535897932384626433832795035"},
        {"e", "2.718281828459045235360287471352662"},
        {"1 . 5 ⌫", "1."},
        {"1.5 ⌫ ⌫", "1"},
        {"1.5 ⌫ ⌫ ⌫", "0"},
        {"5 ± ⌫", "-"},
        {"5 ± ⌫ ⌫", "0"},
        {"7 + 3 = ⌫", "10"},
        {"7 + ⌫", "7"},
        {"0 0 0", "0"},
        {"0 5", "5"},
        {".", "0."},
        {". . 5", "0.5"},
        {"5 ±", "-5"},
        {"0 ±", "-0"},
        {"12.5 ± ±", "12.5"},
        {"5 + ±", "-0"},
        {"5 + ± 3 =", "2"},
        {"5 + ± + 2 =", "7"},
        {"1111111111", "111111111"},
        {"1111111111 .", "111111111"},
        {"0 . 555555555", "0.55555555"},
        {"5 m+ mr", "5"},
        {"5 m+ + mr =", "10"},
    };
    for (const auto& row : rows) {
        // Without a new model, a pending operator or the radians switched on by one row would
        // change the results of the next.
        makeModel();
        press(row.keys);
        EXPECT_EQ(display(), row.display) << "keys: " << row.keys;
    }
}

// What the result display shows of the model's value, in the portrait
// budget (9 digits) and the landscape one (16): a carry of the rounding,
// residues of the evaluator's last digits, and ± on an error.
TEST_F(CalculatorModelTest, ResultsShowWhatTheyMeanInBothBudgets) {
    // The expected texts contain grouping commas, so the region has to be fixed before anything is
    // formatted.
    base::Locale::setCurrent(base::Locale("en_US"));
    // Rebuilds an operand from the model's text and formats it with the given digit budget. The
    // typed flag is copied along because typed fractions keep their digits while computed ones are
    // shortened.
    auto shown = [this](int64_t digits) {
        auto operand = std::make_shared<Operand>(display());
        operand->setUserEntered(model->displayValue().userEntered());
        ExpressionDisplayFormatOptions options;
        options.maxDisplayedDigits = digits;
        options.matchOperandFractionDigits = operand->userEntered();
        return displayStringForToken(std::make_shared<TokenReference>(operand), options).string();
    };
    // The same value is checked three times: raw, in 9 digits and in 16.
    struct Row {
        const char* keys;
        const char* value;
        const char* portrait;
        const char* landscape;
    };
    // 9.999999999 has ten digits: sixteen hold it, nine round it up to 10. 999999999.6 rounds to a
    // ten-digit number, which no longer fits nine digits and turns into 1e9. Thirds, sevenths and
    // roots must cancel to a plain 0 in the model's value itself, not just on screen. ± on an
    // error toggles the sign of the text, yet both forms show Error.
    const Row rows[] = {
        {"10 − 1 ÷ 100000000 ÷ 10 =", "9.999999999", "10", "9.999999999"},
        {"9999999 + 0.9999 =", "9999999.9999", "10,000,000", "9,999,999.9999"},
        {"999999999 + 0.6 =", "999999999.6", "1e9", "999,999,999.6"},
        {"1 ÷ 3 × 3 − 1 =", "0", "0", "0"},
        {"1 ÷ 7 × 7 − 1 =", "0", "0", "0"},
        {"3 √ x² − 3 =", "0", "0", "0"},
        {"2 √ x² − 2 =", "0", "0", "0"},
        {"rad π sin", "0", "0", "0"},
        {"rad π tan", "0", "0", "0"},
        {"rad π ÷ 2 = cos", "0", "0", "0"},
        {"rad π cos", "-1", "\u22121", "\u22121"},
        {"180 sin", "0", "0", "0"},
        {"1 EE 35 ± =", "1e-35", "1e\u221235", "1e\u221235"},
        {"1 EE 35 ± + 0 =", "1e-35", "1e\u221235", "1e\u221235"},
        {"1 ÷ 0 = ±", "-NaN", "Error", "Error"},
        {"1 ÷ 0 = ± ±", "NaN", "Error", "Error"},
    };
    for (const Row& row : rows) {
        makeModel();
        press(row.keys);
        EXPECT_EQ(display(), row.value) << "keys: " << row.keys;
        EXPECT_EQ(shown(9), row.portrait) << "keys: " << row.keys;
        EXPECT_EQ(shown(16), row.landscape) << "keys: " << row.keys;
    }
}

TEST_F(CalculatorModelTest, DigitLimitFollowsTheModelsMaximumAndRefusalsSendNoNotice) {
    // Ten ones pass here, whereas the same keys stop at nine ones with a limit of 9, so the limit
    // belongs to the model.
    makeModel(16);
    press("1111111111");
    EXPECT_EQ(display(), "1111111111");

    makeModel(9);
    press("123456789");
    size_t notices = delegate->displays.size();
    // The display is full, so the point is refused as well as the digits; the unchanged notice
    // count shows that no redraw was requested.
    press("1 . 2");
    EXPECT_EQ(display(), "123456789");
    EXPECT_EQ(delegate->displays.size(), notices);
}

TEST_F(CalculatorModelTest, ClearEntryRelightsThePendingOperatorAndShowsAllClear) {
    press("5 + 3");
    EXPECT_EQ(delegate->lastAlternate(B::Clear), false);
    EXPECT_EQ(delegate->lastActive(B::Add), false);  // the typed 3 put the highlight out
    press("C");
    EXPECT_EQ(display(), "0");
    EXPECT_FALSE(model->displayValue().userEntered());
    // C discards only the typed 3. The addition is still pending, so its key lights up again to
    // show what the next number will be used for.
    EXPECT_EQ(delegate->lastActive(B::Add), true);
    EXPECT_EQ(delegate->lastAlternate(B::Clear), true);
    EXPECT_TRUE(model->isAllClearActive());

    // AC then drops the pending operation, and keeps the memory and the modes.
    press("m+ 2nd rad");
    press("AC");
    EXPECT_EQ(model->lastOperator(), nullptr);
    press("4 =");
    // With the addition still pending this would be 5 + 4 = 9.
    EXPECT_EQ(display(), "4");
    EXPECT_TRUE(model->isUsingRadians());
}

TEST_F(CalculatorModelTest, OperatorKeysLightTheirKeyAndEqualsPutsItOut) {
    press("2 ×");
    EXPECT_EQ(delegate->lastActive(B::Multiply), true);
    press("+");
    // The second operator replaces the first, so the first key must go dark; otherwise two keys
    // would be lit at once.
    EXPECT_EQ(delegate->lastActive(B::Multiply), false);
    EXPECT_EQ(delegate->lastActive(B::Add), true);
    ASSERT_NE(model->lastOperator(), nullptr);
    // The temporary shared_ptr lives until the end of the full expression, so the raw pointer
    // stays valid during the comparison.
    EXPECT_TRUE(model->lastOperator()->isEqualToToken(
        std::make_shared<BinaryOperator>(BinaryOperator::Add).get()));
    press("3 =");
    EXPECT_EQ(delegate->lastActive(B::Add), false);
    EXPECT_EQ(model->lastOperator(), nullptr);

    makeModel();
    press("2 EE");
    EXPECT_EQ(delegate->lastActive(B::TimesPowerOfTen), true);
}

// After 0 + 5 the display already reads 5, so the result changes nothing visible and the flash is
// the sign that = was taken. In 2 + 3 the text goes from 3 to 5, which needs none.
TEST_F(CalculatorModelTest, EqualsFlashesOnlyWhenTheResultIsTheTextAlreadyShown) {
    press("0 + 5 =");
    ASSERT_FALSE(delegate->displays.empty());
    EXPECT_TRUE(delegate->displays.back().flash);
    press("1");
    EXPECT_FALSE(delegate->displays.back().flash);

    makeModel();
    press("2 + 3 =");
    EXPECT_FALSE(delegate->displays.back().flash);
}

// Typing, deleting, changing the sign of a typed number and memory recall count as entered;
// results, constants, functions and C do not. ± keeps the earlier state, hence true for 5 ± and
// false for = ±.
TEST_F(CalculatorModelTest, UserEnteredFollowsHowTheValueCameAbout) {
    struct Row {
        const char* keys;
        bool userEntered;
    } rows[] = {
        {"12", true}, {"1.", true},    {"12 ⌫", true},    {"2 + 3 =", false}, {"5 ±", true},
        {"π", false}, {"3 x²", false}, {"5 m+ mr", true}, {"5 + 3 C", false}, {"= ±", false},
    };
    for (const auto& row : rows) {
        makeModel();
        press(row.keys);
        EXPECT_EQ(model->displayValue().userEntered(), row.userEntered) << row.keys;
    }
}

TEST_F(CalculatorModelTest, SecondCancelsAPendingPowerOrLogarithmAndSwitchesTitles) {
    press("2 yx");
    // Drops the notices of the first presses, so that the loop below sees exactly the title
    // changes caused by 2nd.
    delegate->clear();
    press("2nd");
    EXPECT_EQ(model->lastOperator(), nullptr);
    EXPECT_EQ(display(), "2");
    EXPECT_EQ(delegate->lastActive(B::Exponential), false);
    EXPECT_EQ(delegate->lastActive(B::Shift), true);
    // Fatal on purpose: the loop indexes both lists with the same i and would run past the shorter
    // one.
    ASSERT_EQ(delegate->alternates.size(), CalculatorButton::shiftableButtons().size());
    for (size_t i = 0; i < delegate->alternates.size(); ++i) {
        EXPECT_EQ(delegate->alternates[i].button, CalculatorButton::shiftableButtons()[i]);
        EXPECT_TRUE(delegate->alternates[i].on);
    }
    expressions.clear();
    press("=");
    EXPECT_EQ(display(), "2");
    // With yx cancelled there is nothing left to compute, so = must not send a text.
    EXPECT_TRUE(expressions.empty());

    // 2nd with + pending only switches the titles.
    makeModel();
    // Pressing 2nd twice restores the titles; the addition survives both switches and gives 5 + 3
    // = 8.
    press("5 + 2nd 2nd 3 =");
    EXPECT_EQ(display(), "8");
    EXPECT_EQ(delegate->lastActive(B::Shift), false);

    // Cancelling works in either direction of the switch.
    makeModel();
    // Here 2nd is already on when logy is pressed, so the second press switches it off and must
    // still drop the pending logarithm.
    press("2nd 8 logy 2nd");
    EXPECT_EQ(model->lastOperator(), nullptr);
    EXPECT_EQ(delegate->lastActive(B::LogarithmNatural), false);
}

TEST_F(CalculatorModelTest, MemoryKeys) {
    press("5 m+ m+");
    EXPECT_EQ(model->memoryValue(), "10");
    EXPECT_EQ(delegate->lastActive(B::MemoryRecall), true);
    press("10 m-");
    EXPECT_EQ(model->memoryValue(), "0");
    // 10 − 10 leaves a zero memory, but the lamp does not follow the value while the model lives.
    // After a relaunch it does, and a zero memory comes back unlit.
    EXPECT_EQ(delegate->lastActive(B::MemoryRecall), true);  // stays lit until mc
    press("mc");
    EXPECT_EQ(delegate->lastActive(B::MemoryRecall), false);

    // Recall is typed and the next digit starts a new number.
    makeModel();
    // m+ ends the entry of the 7, so the 3 starts a new number, which mr then replaces with the
    // memory.
    press("7 m+ 3 mr");
    EXPECT_EQ(display(), "7");
    EXPECT_TRUE(model->displayValue().userEntered());
    press("4");
    EXPECT_EQ(display(), "4");

    // A failed memory computation keeps "NaN" in the memory.
    makeModel();
    press("1 ÷ 0 = m+");
    EXPECT_EQ(model->memoryValue(), "NaN");
}

TEST_F(CalculatorModelTest, AngleModeTogglesWithEitherKey) {
    EXPECT_FALSE(model->isUsingRadians());
    // Either key name toggles the mode; neither sets a fixed one. The rad in the key tables gives
    // radians only because a new model starts in degrees.
    press("deg");
    EXPECT_TRUE(model->isUsingRadians());
    EXPECT_EQ(delegate->lastAlternate(B::Radians), true);
    press("rad");
    EXPECT_FALSE(model->isUsingRadians());
    EXPECT_EQ(delegate->lastAlternate(B::Radians), false);
}

TEST_F(CalculatorModelTest, FirstDigitSwitchesTheClearKeyToC) {
    press("7");
    ASSERT_FALSE(delegate->alternates.empty());
    // The title change is the first alternate notice of the model, so the key must already read C
    // after a single digit.
    EXPECT_EQ(delegate->alternates.front(),
              (calculator_testing::RecordingDelegate::Notice{false, B::Clear}));
    EXPECT_FALSE(model->isAllClearActive());
}

TEST_F(CalculatorModelTest, WithoutADelegateTheStateChangesAlike) {
    // The model has to check for an absent delegate before each notice; the calculation itself
    // must not depend on one.
    model->setDelegate({});
    press("2 + 3 × 4 =");
    EXPECT_EQ(display(), "14");
}

// The evaluator texts of every key, produced by pressing the keys.
TEST_F(CalculatorModelTest, KeysSendTheirExpressionTexts) {
    // texts lists the whole record in order, so an extra evaluation fails a row just as a wrong
    // text does. An empty list means that the key was answered without the evaluator, as for rand
    // or the factorial of -3. Hyperbolic functions send the same name in both angle modes, while
    // sin switches between sind and sin. A failed result is passed on as an operand: after 1 ÷ 0,
    // the next addition sends (NaN)+(1).
    struct Row {
        const char* keys;
        std::vector<std::string> texts;
    } rows[] = {
        {"12 + 3.5 =", {"(12)+(3.5)"}},
        {"12 − 3.5 =", {"(12)-(3.5)"}},
        {"12 × 3.5 =", {"(12)*(3.5)"}},
        {"12 ÷ 3.5 =", {"(12)/(3.5)"}},
        {"2 ^ 3 =", {"pow(2, 3)"}},
        {"2 yx 3 =", {"pow(3,2)"}},
        {"1.5 EE 3 =", {"pow(10,3)*(1.5)"}},
        {"8 logy 2 =", {"log(8)/log(2)"}},
        {"27 root 3 =", {"pow(27,(1.0/3))"}},
        {"8 ± root 3 =", {"-pow(8,(1.0/3))"}},
        {"27 ± root 3 =", {"-pow(27,(1.0/3))"}},
        {"16 ± root 2 =", {"pow(-16,(1.0/2))"}},
        {"8 ± root 3.0 =", {"pow(-8,(1.0/3.0))"}},
        {"5 m+", {"(0)+(5)"}},
        {"5 m-", {"(0)-(5)"}},
        {"200 + 5 %", {"(5 / 100) * 200"}},
        {"200 − 5 %", {"(5 / 100) * 200"}},
        {"200 × 5 %", {"(5)/(100)"}},
        {"5 %", {"(5)/(100)"}},
        {"3 x²", {"pow(3, 2)"}},
        {"3 x³", {"pow(3, 3)"}},
        {"9 √", {"pow(9,(1.0/2))"}},
        {"27 ∛", {"pow(27,(1.0/3))"}},
        {"4 1/x", {"(1)/(4)"}},
        {"2 ex", {"exp(2)"}},
        {"2 10x", {"pow(10,2)"}},
        {"3 2x", {"pow(2,3)"}},
        {"2 ln", {"ln(2)"}},
        {"2 log", {"log(2)/log(10)"}},
        {"2 log2", {"log(2)/log(2)"}},
        {"5 x!", {"5!"}},
        {"0 ± x!", {"0!"}},
        {"3 ± x!", {}},
        {"30 sin", {"sind(30)"}},
        {"rad 30 sin", {"sin(30)"}},
        {"60 cos", {"cosd(60)"}},
        {"45 tan", {"tand(45)"}},
        {"1 asin", {"asind(1)"}},
        {"1 acos", {"acosd(1)"}},
        {"1 atan", {"atand(1)"}},
        {"rad 1 atan", {"atan(1)"}},
        {"1 sinh", {"sinh(1)"}},
        {"rad 1 cosh", {"cosh(1)"}},
        {"1 tanh", {"tanh(1)"}},
        {"rad 1 tanh", {"tanh(1)"}},
        {"1 asinh", {"asinh(1)"}},
        {"1 acosh", {"acosh(1)"}},
        {"0.5 atanh", {"atanh(0.5)"}},
        {"π", {"pi"}},
        {"e", {"exp(1)"}},
        {"rand", {}},
        {"2 + 3 × 4 =", {"(3)*(4)", "(2)+(12)"}},
        {"5 + 3 = =", {"(5)+(3)", "(8)+(3)"}},
        {"3 x² =", {"pow(3, 2)", "pow(9, 2)"}},
        {"1 ÷ 0 = + 1 =", {"(1)/(0)", "(NaN)+(1)"}},
    };
    for (const auto& row : rows) {
        makeModel();
        press(row.keys);
        // The row compares everything recorded, so the record must be empty when its first key is
        // pressed.
        EXPECT_EQ(expressions, row.texts) << "keys: " << row.keys;
    }
}

TEST_F(CalculatorModelTest, RandomIsAFractionWrittenWithAtMostSixteenDigits) {
    // One draw could meet the bounds by luck, so the properties are checked on fifty.
    for (int i = 0; i < 50; ++i) {
        press("rand");
        const std::string& text = display();
        // std::stod throws on a text that is no number, which also fails the test.
        double value = std::stod(text);
        EXPECT_GE(value, 0.0);
        EXPECT_LT(value, 1.0);
        // The exponent is cut off so that its digits are not counted. Without an e, find returns
        // npos and substr keeps the whole text.
        std::string mantissa = text.substr(0, text.find('e'));
        // Leading zeros are not significant: in 0.0123 counting starts at the 1 and finds three
        // digits. For a plain 0 the search gives npos, the loop does not run and the count stays
        // 0.
        size_t significant = mantissa.find_first_of("123456789");
        size_t digits = 0;
        for (size_t i = significant; i < mantissa.size(); ++i)
            digits += (mantissa[i] >= '0' && mantissa[i] <= '9') ? 1 : 0;
        EXPECT_LE(digits, 16u) << text;
        // A random value can be saved or reused like any other, so its text has to pass the
        // model's own check.
        EXPECT_TRUE(CalculatorModel::isAcceptableValueText(text)) << text;
        EXPECT_FALSE(model->displayValue().userEntered());
    }
}

}  // namespace
