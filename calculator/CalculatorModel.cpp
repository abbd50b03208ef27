/*
 * Turns key presses into edits of a display text and a stack of pending operations, with one
 * dispatcher routing each key to its handler. Digit keys build the right operand on the display.
 * An operator key first evaluates stacked entries of equal or higher rank, then pushes the display
 * as a left operand; equals and the closing parenthesis fold entries back into one number. Flags
 * left by one handler steer the next key: they decide whether a digit continues the number or
 * starts a new one, and whether an operator replaces the one before it. New display texts pass
 * through setDisplayValue, which informs the delegate.
 */
#include "CalculatorModel.h"

#include <locale.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "BinaryOperator.h"
#include "CalculatorEvaluation.h"
#include "base/UserDefaults.h"
#include "base/Utf16.h"
#include "base/Value.h"

namespace {

// Compares against ASCII directly, so the locale plays no part and a negative char from a UTF-8
// byte is simply not a digit, where the C library's isdigit would be undefined.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The leading number of a text as a double, 0 when there is none (how a text's
// double value is read for the factorial's sign check).
double leadingDouble(const std::string& text) {
    // Parsing in the "C" locale keeps "." as the separator; in a comma locale plain strtod could
    // stop at the point and read "0.5" as 0. The locale object is created on first use and kept
    // for the life of the process.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// A double as the platform writes a number: at most 16 significant digits,
// trailing zeros dropped.
std::string shortestText(double value) {
    // The longest output, a sign, 16 digits, a point and an exponent such as e-308, takes 23
    // characters, so 32 are enough. to_chars writes no terminator, hence the string is built from
    // the end pointer it returns.
    char buffer[32];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 16);
    return std::string(buffer, result.ptr);
}

// A missing entry and one that holds something other than a string both give nullopt, so callers
// need a single fallback for the two cases.
std::optional<std::string> storedText(base::UserDefaults& defaults, const char* key) {
    auto value = defaults.objectForKey(key);
    if (!value || !value->getString())
        return std::nullopt;
    return *value->getString();
}

}  // namespace

// The member initialisers matter here. equalsKeyPressed_ starts true, so the first digit replaces
// the shown number. maximumDigitCount_ starts at 0, and digitPressed accepts no digit until the
// owner sets a limit.
CalculatorModel::CalculatorModel() = default;

// Scans left to right with one index, each part consuming what it recognises. "12.", "-0.5" and
// "1e-7" pass; "", ".5", "+3", "1e" and "1,5" fail.
bool CalculatorModel::isAcceptableValueText(std::string_view text) {
    // factorialPressed puts this very text on the display, so a saved display has to be able to
    // come back with it.
    if (text == "NaN")
        return true;
    size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    size_t integerStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    // At least one digit must come before the point, which rejects the empty text, a lone "-" and
    // ".5".
    if (i == integerStart)
        return false;
    // Digits after the point are optional, because a number saved or copied in the middle of
    // typing can end in the separator, as in "12.".
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        size_t exponentStart = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        // An exponent mark needs at least one digit after it, so "1e" and "1e-" are refused.
        if (i == exponentStart)
            return false;
    }
    // The whole text must have been consumed. For "2+3" the scan stops at index 1 of 3 and the
    // text is refused, which keeps operators and function names out of evaluator texts.
    return i == text.size();
}

// --- Notices -----------------------------------------------------------------------

void CalculatorModel::setDisplayValue(DisplayValue value) {
    // The value is stored before the notice, so a delegate that reads the model back sees the new
    // one. The delegate receives a reference to the member, which a nested call to this method
    // would change under it. With an expired delegate the value still changes, silently.
    displayValue_ = std::move(value);
    if (auto delegate = delegate_.lock())
        delegate->calculatorModelDidUpdateDisplayValue(*this, displayValue_, shouldFlashDisplay_);
}

// The text is taken by value, so a caller can pass something derived from displayText(), which
// refers into the value about to be overwritten.
void CalculatorModel::setDisplay(std::string text, bool userEntered) {
    setDisplayValue(DisplayValue(std::move(text), userEntered));
}

void CalculatorModel::noticeActive(bool active, CalculatorButton button) {
    if (auto delegate = delegate_.lock())
        delegate->calculatorModelDidUpdateActiveState(*this, active, button);
}

void CalculatorModel::noticeAlternate(bool alternate, CalculatorButton button) {
    if (auto delegate = delegate_.lock())
        delegate->calculatorModelDidUpdateAlternate(*this, alternate, button);
}

// Derived from lastOperator_ at each call, so handlers must ask for the key before they reset or
// replace that pointer; afterwards the old highlight could no longer be switched off. Without a
// pending operator the cast of null yields null and the result is None.
CalculatorButton CalculatorModel::lastOperatorButton() const {
    auto* binary = dynamic_cast<const BinaryOperator*>(lastOperator_.get());
    if (!binary)
        return CalculatorButton::None;
    switch (binary->value()) {
        case BinaryOperator::Add:
            return CalculatorButton::Add;
        case BinaryOperator::Subtract:
            return CalculatorButton::Subtract;
        case BinaryOperator::Multiply:
            return CalculatorButton::Multiply;
        case BinaryOperator::Divide:
            return CalculatorButton::Divide;
        case BinaryOperator::Power:
            return CalculatorButton::Power;
        case BinaryOperator::ReversePower:
            return CalculatorButton::ReversePower;
        case BinaryOperator::Root:
            return CalculatorButton::Root;
        case BinaryOperator::Exponent:
            return CalculatorButton::TimesPowerOfTen;
        case BinaryOperator::Logarithm:
            return CalculatorButton::Logarithm;
    }
    return CalculatorButton::None;
}

// --- Dispatch ----------------------------------------------------------------------

void CalculatorModel::buttonPressed(CalculatorButton button) {
    using B = CalculatorButton;
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added key that has no route. Until it gets one, such a key does nothing.
    switch (button) {
        case B::None:
            return;
        case B::Clear:
        case B::AllClear:
            clearButtonPressed();
            return;
        case B::Digit0:
        case B::Digit1:
        case B::Digit2:
        case B::Digit3:
        case B::Digit4:
        case B::Digit5:
        case B::Digit6:
        case B::Digit7:
        case B::Digit8:
        case B::Digit9:
            digitPressed(button);
            return;
        case B::Decimal:
        case B::Comma:
        case B::Delete:
        case B::Invert:
        case B::Percent:
        case B::Shift:
            basicButtonPressed(button);
            return;
        case B::Divide:
        case B::Multiply:
        case B::Subtract:
        case B::Add:
        case B::Power:
        case B::Root:
        case B::TimesPowerOfTen:
        case B::ReversePower:
        case B::Logarithm:
            operatorButtonPressed(button);
            return;
        case B::Equals:
            equalsButtonPressed();
            return;
        case B::OpenParenthesis:
        case B::CloseParenthesis:
        case B::Reciprocal:
        case B::Factorial:
        case B::Radians:
        case B::Degrees:
            advancedButtonPressed(button);
            return;
        case B::Square:
        case B::Cube:
        case B::SquareRoot:
        case B::CubeRoot:
        case B::Exponential:
        case B::ExponentialBase10:
        case B::ExponentialBase2:
        case B::LogarithmNatural:
        case B::LogarithmBase10:
        case B::LogarithmBase2:
            unaryOperatorButtonPressed(button);
            return;
        case B::Sine:
        case B::Cosine:
        case B::Tangent:
        case B::InverseSine:
        case B::InverseCosine:
        case B::InverseTangent:
        case B::HyperbolicSine:
        case B::HyperbolicCosine:
        case B::HyperbolicTangent:
        case B::InverseHyperbolicSine:
        case B::InverseHyperbolicCosine:
        case B::InverseHyperbolicTangent:
            trigonometricButtonPressed(button);
            return;
        case B::Pi:
        case B::EulerNumber:
        case B::Random:
            constantButtonPressed(button);
            return;
        case B::MemoryClear:
        case B::MemoryAdd:
        case B::MemorySubtract:
        case B::MemoryRecall:
            memoryButtonPressed(button);
            return;
    }
}

void CalculatorModel::basicButtonPressed(CalculatorButton button) {
    switch (button) {
        case CalculatorButton::Delete:
            deletePressed();
            break;
        case CalculatorButton::Invert:
            invertPressed();
            break;
        case CalculatorButton::Percent:
            percentPressed();
            break;
        // Both separator keys take the same path, since typed numbers always hold "." whatever the
        // key shows.
        case CalculatorButton::Decimal:
        case CalculatorButton::Comma:
            decimalPressed();
            break;
        case CalculatorButton::Shift:
            shiftPressed();
            break;
        default:
            break;
    }
}

void CalculatorModel::advancedButtonPressed(CalculatorButton button) {
    switch (button) {
        case CalculatorButton::OpenParenthesis:
            openParenthesisPressed();
            break;
        case CalculatorButton::CloseParenthesis:
            closeParenthesisPressed();
            break;
        case CalculatorButton::Reciprocal:
            // The constant goes in as the left operand, so a display of 4 becomes 1 / 4 = 0.25.
            setDisplay(calculatorEvaluateOperator(BinaryOperator(BinaryOperator::Divide), "1",
                                                  displayText()),
                       false);
            // Marks the display as a finished result: the next digit starts a new number instead
            // of being appended to this one. The other computing handlers set the flag for the
            // same reason.
            equalsKeyPressed_ = true;
            enteringDecimal_ = false;
            break;
        case CalculatorButton::Factorial:
            factorialPressed();
            break;
        // Either key flips the mode rather than selecting the one it names, so pressing the same
        // key twice returns to the starting mode.
        case CalculatorButton::Radians:
        case CalculatorButton::Degrees:
            angleModePressed();
            break;
        default:
            break;
    }
}

// --- Number entry ------------------------------------------------------------------

void CalculatorModel::clearIfOperatorOrEqualsKeyPressed() {
    if (hasActiveOperator_ || equalsKeyPressed_) {
        // Keeps the left operand before the display is wiped, since percentPressed needs it. In
        // 100 - 20 + 10 % the operator key has already folded the display to 80, so 80 is what
        // gets stored here and 10 % becomes 8.
        backupValue_ = displayText();
        setDisplay(kZeroValue, false);
        integerDigitCount_ = 0;
        fractionDigitCount_ = 0;
        enteringDecimal_ = false;
        noticeActive(false, lastOperatorButton());
    }
    if (isAllClearActive_)
        noticeAlternate(false, CalculatorButton::Clear);
    // Clearing this tells operatorButtonPressed that a right operand now exists, so the next
    // operator key continues the calculation instead of replacing the pending operator.
    // lastOperator_ itself stays set for equals and percent.
    hasActiveOperator_ = false;
    equalsKeyPressed_ = false;
    isAllClearActive_ = false;
}

void CalculatorModel::digitPressed(CalculatorButton button) {
    std::string digit = button.stringValue().value_or("");
    if (lastOperator_)
        noticeActive(false, lastOperatorButton());
    // Leading zeros are not typed.
    if (!enteringDecimal_ && displayText() == kZeroValue && button == CalculatorButton::Digit0)
        return;
    // Must run before the counters are tested, because it resets them when a new number begins;
    // otherwise the digits of the previous number would count against the limit.
    clearIfOperatorOrEqualsKeyPressed();
    std::string text;
    if (!enteringDecimal_ && integerDigitCount_ < maximumDigitCount_) {
        ++integerDigitCount_;
        // A lone "0" is replaced rather than extended, so typing 5 gives "5" and not "05".
        text = displayText() == kZeroValue ? digit : displayText() + digit;
    } else {
        // Integer and fraction digits share one limit. With a limit of 9, "123.456789" is full and
        // a further digit is dropped without a notice; a full integer without a separator ends
        // here as well.
        if (integerDigitCount_ + fractionDigitCount_ >= maximumDigitCount_)
            return;
        ++fractionDigitCount_;
        text = displayText() + digit;
    }
    setDisplay(std::move(text), true);
}

void CalculatorModel::decimalPressed() {
    // Comes first so that a separator typed after an operator or a result starts a new "0."
    // instead of extending the old number.
    clearIfOperatorOrEqualsKeyPressed();
    // A second separator is ignored, and so is one after a full integer part, where no fraction
    // digit could follow.
    if (enteringDecimal_ || integerDigitCount_ >= maximumDigitCount_)
        return;
    enteringDecimal_ = true;
    setDisplay(displayText() + kDefaultDecimalSeparator, true);
    if (integerDigitCount_ == 0)
        integerDigitCount_ = 1;  // the "0" before the separator
}

void CalculatorModel::deletePressed() {
    // A computed result or a left operand already taken by an operator cannot be shortened; only a
    // number being entered can.
    if (equalsKeyPressed_ || hasActiveOperator_)
        return;
    std::string text = displayText();
    std::vector<base::Range> characters = base::composedCharacterSequenceRanges(text);
    size_t count = characters.size();
    if (count > 0) {
        // Removing the separator returns to integer entry. Deleting twice from "12.3" first lowers
        // the fraction count and leaves "12.", then comes here and leaves "12", with the integer
        // count still 2.
        if (base::substringWithRange(text, characters.back()) == kDefaultDecimalSeparator) {
            enteringDecimal_ = false;
            fractionDigitCount_ = 0;
        } else {
            uint64_t& counter = enteringDecimal_ ? fractionDigitCount_ : integerDigitCount_;
            // The counters are unsigned, so the test keeps them from wrapping to a huge value that
            // would block all further digits.
            if (counter > 0)
                --counter;
        }
    }
    // Deleting the last character empties the right operand, so the pending operator's key is lit
    // again, as it was before the first digit. Without a pending operator the key is None.
    if (count == 1)
        noticeActive(true, lastOperatorButton());
    std::string shortened;
    if (count == 1) {
        shortened = kZeroValue;
    } else if (count > 1) {
        shortened = base::substringToIndex(text, characters.back().location);
    }
    setDisplay(std::move(shortened), true);
}

void CalculatorModel::invertPressed() {
    // Right after an operator the display still shows the left operand. Entry restarts from zero
    // here, so the sign goes to the new right operand: 5 + followed by the sign key shows "-0",
    // not "-5".
    if (hasActiveOperator_) {
        setDisplay(kZeroValue, false);
        integerDigitCount_ = 0;
        fractionDigitCount_ = 0;
        enteringDecimal_ = false;
        hasActiveOperator_ = false;
    }
    const std::string& text = displayText();
    std::string inverted = (!text.empty() && text[0] == '-') ? text.substr(1) : "-" + text;
    // The entered mark is carried over and equalsKeyPressed_ is not touched, so a negated result
    // is still a result and the next digit replaces it.
    setDisplay(std::move(inverted), displayValue_.userEntered());
}

void CalculatorModel::clearButtonPressed() {
    // Clearing has two stages. The first press zeroes just the number and keeps the stack, so 7 +
    // 3, clear, 4 = gives 11; a second press in a row drops the pending operations too.
    if (isAllClearActive_) {
        clearAll();
        return;
    }
    isAllClearActive_ = true;
    setDisplay(kZeroValue, false);
    integerDigitCount_ = 0;
    fractionDigitCount_ = 0;
    enteringDecimal_ = false;
    // The right operand is gone but the operation is still pending, so its key lights up again.
    noticeActive(true, lastOperatorButton());
    noticeAlternate(true, CalculatorButton::Clear);
}

// Memory and angle mode survive this; they have keys of their own.
void CalculatorModel::clearAll() {
    stack_.popAll();
    backupStack_.popAll();
    backupValue_ = kZeroValue;
    setDisplay(kZeroValue, false);
    integerDigitCount_ = 0;
    fractionDigitCount_ = 0;
    enteringDecimal_ = false;
    // Has to come before lastOperator_ is reset, because the key to switch off is derived from it.
    noticeActive(false, lastOperatorButton());
    lastOperator_ = nullptr;
    repeatButton_ = CalculatorButton::None;
    hasActiveOperator_ = false;
    equalsKeyPressed_ = false;
}

// --- Operations --------------------------------------------------------------------

std::string CalculatorModel::evaluateStackToPrecedence(uint64_t precedence,
                                                       const std::string& number) {
    // The running result is always the right operand and each popped entry supplies the left one.
    // With Multiply ranking above Add, the entries 2 + and 3 × and the number 4 give 3 × 4 = 12,
    // then 2 + 12 = 14. An empty stack returns the number unchanged.
    std::string result = number;
    while (auto top = stack_.peek()) {
        // Entries equal to the bound are evaluated too, which makes operators of the same rank
        // group from the left: 8 - 3 - 2 becomes 5 - 2 = 3.
        if (top->precedence() < precedence)
            break;
        result = calculatorEvaluateOperator(*top->op(), top->operand(), result);
        stack_.pop();
    }
    return result;
}

void CalculatorModel::operatorButtonPressed(CalculatorButton button) {
    // The result is dereferenced below, so this handler must be given only keys that carry an
    // operator.
    std::shared_ptr<const Operator> newOperator = button.operatorValue();
    // The old key goes dark before the new one lights, so pressing the same operator twice leaves
    // it lit.
    noticeActive(false, lastOperatorButton());
    noticeActive(true, button);
    if (!hasActiveOperator_) {
        // The snapshot is taken before anything is folded or pushed, so that a replacing operator,
        // or shiftPressed, can go back to this point.
        backupStack_.setItems(stack_.items());
        backupValue_ = displayText();
        enteringDecimal_ = false;
    } else {
        // A second operator key in a row replaces the first.
        stack_.setItems(backupStack_.items());
        setDisplay(backupValue_, false);
    }
    // Each open parenthesis lifts the rank by a whole band, so an operator inside does not trigger
    // evaluation of entries pushed outside it.
    uint64_t precedence = static_cast<uint64_t>(newOperator->precedence()) +
                          kMaximumPrecedence * openParenthesisCount_;
    if (auto top = stack_.peek(); top && top->precedence() >= precedence)
        setDisplay(evaluateStackToPrecedence(precedence, displayText()), false);
    stack_.push(CalculatorStackItem(displayText(), newOperator, openParenthesisCount_));
    lastOperator_ = newOperator;
    hasActiveOperator_ = true;
}

void CalculatorModel::openParenthesisPressed() {
    ++openParenthesisCount_;
    // The next digit must start a new number inside the parenthesis, even when no operator
    // precedes it.
    equalsKeyPressed_ = true;
    enteringDecimal_ = false;
}

// Without an open parenthesis nothing is evaluated, but the shown number still becomes a finished
// result.
void CalculatorModel::closeParenthesisPressed() {
    if (openParenthesisCount_ > 0) {
        // Exactly the operations pushed inside the innermost open parenthesis.
        uint64_t bound = kMaximumPrecedence * openParenthesisCount_ + kMinimumPrecedence;
        setDisplay(evaluateStackToPrecedence(bound, displayText()), false);
        --openParenthesisCount_;
    }
    equalsKeyPressed_ = true;
    enteringDecimal_ = false;
}

void CalculatorModel::equalsButtonPressed() {
    noticeActive(false, lastOperatorButton());
    if (lastOperator_) {
        std::string x = displayText();
        repeatValue_ = x;
        repeatButton_ = lastOperatorButton();
        // No unsigned precedence is below 0, so this bound empties the stack, including entries
        // pushed inside parentheses that are still open.
        std::string result = evaluateStackToPrecedence(0, x);
        // Flashes when the answer reads the same as the number already shown, as when 0 + 5 gives
        // "5"; otherwise nothing would visibly change. The flag is read inside setDisplay and
        // lowered straight afterwards, so it covers that one notice.
        shouldFlashDisplay_ = result == x;
        setDisplay(std::move(result), false);
        shouldFlashDisplay_ = false;
    } else if (repeatButton_ != CalculatorButton::None) {
        auto repeated = repeatButton_.operatorValue();
        if (dynamic_cast<const BinaryOperator*>(repeated.get())) {
            setDisplay(calculatorEvaluateOperator(*repeated, displayText(), repeatValue_), false);
        } else {
            // Squares, cubes and their roots have no second operand and simply run again on the
            // display, so 3 squared is 9 and = then gives 81.
            unaryOperatorButtonPressed(repeatButton_);
        }
    }
    lastOperator_ = nullptr;
    hasActiveOperator_ = false;
    equalsKeyPressed_ = true;
    enteringDecimal_ = false;
}

void CalculatorModel::percentPressed() {
    auto* binary = dynamic_cast<const BinaryOperator*>(lastOperator_.get());
    std::string answer;
    // With a pending plus or minus the percentage is taken of the left operand: 50 + 10 % shows 10
    // / 100 × 50 = 5, and = then gives 55. In other cases the display is divided by 100.
    if (binary && (*binary == BinaryOperator::Add || *binary == BinaryOperator::Subtract)) {
        // x percent of the left operand.
        answer = calculatorEvaluateExpression("(" + displayText() + " / 100) * " + backupValue_);
    } else {
        answer = calculatorEvaluateOperator(BinaryOperator(BinaryOperator::Divide), displayText(),
                                            "100");
    }
    setDisplay(std::move(answer), false);
    equalsKeyPressed_ = true;
}

void CalculatorModel::unaryOperatorButtonPressed(CalculatorButton button) {
    using B = CalculatorButton;
    const std::string x = displayText();
    std::string answer;
    switch (button) {
        case B::Square:
        case B::Cube:
            answer = calculatorEvaluateOperator(BinaryOperator(BinaryOperator::Power), x,
                                                button == B::Square ? "2" : "3");
            // Remembers the key so that equals can apply it again. The exponential and logarithm
            // cases leave the remembered operation as it was.
            repeatButton_ = button;
            break;
        case B::SquareRoot:
        case B::CubeRoot:
            answer = calculatorEvaluateOperator(BinaryOperator(BinaryOperator::Root), x,
                                                button == B::SquareRoot ? "2" : "3");
            repeatButton_ = button;
            break;
        case B::Exponential:
            answer = calculatorEvaluateExpression("exp(" + x + ")");
            break;
        case B::ExponentialBase10:
            answer = calculatorEvaluateExpression("pow(10," + x + ")");
            break;
        case B::ExponentialBase2:
            answer = calculatorEvaluateExpression("pow(2," + x + ")");
            break;
        case B::LogarithmNatural:
            answer = calculatorEvaluateExpression("ln(" + x + ")");
            break;
        case B::LogarithmBase10:
            // Dividing two logarithms cancels whatever base the evaluator's log uses, so 1000
            // gives 3 either way; the base 2 case works alike.
            answer = calculatorEvaluateExpression("log(" + x + ")/log(10)");
            break;
        case B::LogarithmBase2:
            answer = calculatorEvaluateExpression("log(" + x + ")/log(2)");
            break;
        default:
            return;
    }
    setDisplay(std::move(answer), false);
    equalsKeyPressed_ = true;
    enteringDecimal_ = false;
}

void CalculatorModel::factorialPressed() {
    std::string x = displayText();
    // A negative zero ("-0", "-0.", "-0.0") is zero: without the sign, the
    // evaluator would read "-0!" as -(0!).
    if (!x.empty() && x[0] == '-' && leadingDouble(x) == 0 && isAcceptableValueText(x))
        x.erase(0, 1);
    // The sign would otherwise bind after the factorial and -3 would give -6, so negative numbers
    // show NaN directly. A NaN display compares false here and goes to the evaluator.
    if (leadingDouble(x) < 0) {
        setDisplay("NaN", false);
    } else {
        setDisplay(calculatorEvaluateExpression(x + "!"), false);
    }
    equalsKeyPressed_ = true;
    enteringDecimal_ = false;
}

void CalculatorModel::trigonometricButtonPressed(CalculatorButton button) {
    using B = CalculatorButton;
    bool circular = button == B::Sine || button == B::Cosine || button == B::Tangent ||
                    button == B::InverseSine || button == B::InverseCosine ||
                    button == B::InverseTangent;
    std::string name = button.stringValue().value_or("");
    // In degree mode the function name gets a "d" suffix to pick the evaluator's degree variant.
    // Hyperbolic functions take no angle, so the mode does not affect them.
    if (circular && !isUsingRadians_)
        name += "d";
    setDisplay(calculatorEvaluateExpression(name + "(" + displayText() + ")"), false);
    equalsKeyPressed_ = true;
    enteringDecimal_ = false;
}

void CalculatorModel::constantButtonPressed(CalculatorButton button) {
    // Makes the constant count as a right operand, so in 2 × pi the multiplication stays pending
    // and = completes it.
    clearIfOperatorOrEqualsKeyPressed();
    std::string value;
    switch (button) {
        case CalculatorButton::Pi:
            value = calculatorEvaluateExpression("pi");
            break;
        case CalculatorButton::EulerNumber:
            value = calculatorEvaluateExpression("exp(1)");
            break;
        default:
            // Serves the Random key: drand48 yields a value from 0 up to but not including 1, from
            // the sequence seeded in loadData.
            value = shortestText(drand48());
            break;
    }
    setDisplay(std::move(value), false);
}

// --- Memory, 2nd and angle modes ---------------------------------------------------

void CalculatorModel::memoryButtonPressed(CalculatorButton button) {
    switch (button) {
        case CalculatorButton::MemoryClear:
            memoryValue_ = kZeroValue;
            noticeActive(false, CalculatorButton::MemoryRecall);
            break;
        case CalculatorButton::MemoryAdd:
            // The old memory is the left operand, which matters for subtraction below: memory 10
            // with 3 on the display becomes 7.
            memoryValue_ = calculatorEvaluateOperator(BinaryOperator(BinaryOperator::Add),
                                                      memoryValue_, displayText());
            noticeActive(true, CalculatorButton::MemoryRecall);
            break;
        case CalculatorButton::MemorySubtract:
            memoryValue_ = calculatorEvaluateOperator(BinaryOperator(BinaryOperator::Subtract),
                                                      memoryValue_, displayText());
            noticeActive(true, CalculatorButton::MemoryRecall);
            break;
        default:
            setDisplay(memoryValue_, true);
            // The recalled number stands as a right operand. Were the flag left set, an operator
            // pressed after 5 + and recall would replace the plus and discard the recalled number.
            hasActiveOperator_ = false;
            break;
    }
    equalsKeyPressed_ = true;
    enteringDecimal_ = false;
}

void CalculatorModel::shiftPressed() {
    isShifted_ = !isShifted_;
    for (CalculatorButton key : CalculatorButton::shiftableButtons()) {
        // A pending y^x or log-base-y is cancelled: its key changes under the finger.
        if (lastOperator_ &&
            (lastOperator_->isEqualToToken(key.operatorValue().get()) ||
             lastOperator_->isEqualToToken(key.shiftedButton().operatorValue().get()))) {
            lastOperator_ = nullptr;
            hasActiveOperator_ = false;
            equalsKeyPressed_ = false;
            // The backup dates from before the cancelled operator was pushed, so its entry goes
            // away while the display stays as it is.
            stack_.setItems(backupStack_.items());
            noticeActive(false, key);
        }
        // Sent for each shiftable key, whether or not an operation was cancelled, so the titles
        // change together.
        noticeAlternate(isShifted_, key);
    }
    noticeActive(isShifted_, CalculatorButton::Shift);
}

void CalculatorModel::angleModePressed() {
    // Only later circular functions are affected; a result already shown is not converted.
    isUsingRadians_ = !isUsingRadians_;
    noticeAlternate(isUsingRadians_, CalculatorButton::Radians);
}

// --- Saved state and paste ---------------------------------------------------------

void CalculatorModel::loadData() {
    // Seeds from the clock in whole seconds, so two launches within the same second produce the
    // same random sequence.
    srand48(static_cast<long>(time(nullptr)));
    auto defaults = base::UserDefaults::standardUserDefaults();
    // Stored texts end up inside evaluator texts, so only numbers are taken.
    std::string display = storedText(*defaults, kDisplayValueKey).value_or(kZeroValue);
    if (!isAcceptableValueText(display))
        display = kZeroValue;
    // Shown as not entered by the user. On a new model equalsKeyPressed_ is still true, so the
    // first digit replaces the restored number instead of extending it.
    setDisplay(display, false);
    if (display == kZeroValue)
        isAllClearActive_ = true;
    std::string memory = storedText(*defaults, kMemoryValueKey).value_or(kZeroValue);
    memoryValue_ = isAcceptableValueText(memory) ? memory : kZeroValue;
    // The highlight is not saved but worked out from the restored value, so the recall key is lit
    // exactly when that text differs from "0".
    noticeActive(memoryValue_ != kZeroValue, CalculatorButton::MemoryRecall);
    isUsingRadians_ = defaults->boolForKey(kTrigonometricModeKey);
    noticeAlternate(isUsingRadians_, CalculatorButton::Radians);
}

void CalculatorModel::saveData() {
    auto defaults = base::UserDefaults::standardUserDefaults();
    defaults->setObject(base::Value(displayText()), kDisplayValueKey);
    // An empty memory is stored as a missing entry, which loadData reads back as "0". Removing the
    // key also keeps an earlier value from returning at the next launch.
    if (memoryValue_ == kZeroValue) {
        defaults->removeObjectForKey(kMemoryValueKey);
    } else {
        defaults->setObject(base::Value(memoryValue_), kMemoryValueKey);
    }
    defaults->setBool(isUsingRadians_, kTrigonometricModeKey);
    defaults->synchronize();
}

void CalculatorModel::setDisplayValueFromPasteboard(const std::string& text) {
    // An unusable text still replaces the display, with "0", rather than leaving the old number
    // there.
    setDisplay(isAcceptableValueText(text) ? text : kZeroValue, true);
    // The clear key goes back to C, so its next press removes just the pasted number and keeps
    // pending operations.
    isAllClearActive_ = false;
    noticeAlternate(false, CalculatorButton::Clear);
}
