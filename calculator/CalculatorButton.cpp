/*
 * Answers questions about a key from its number: identifier and title come from a table, partners
 * from two lists of pairs, and the operator from a switch. Typed characters travel the other way,
 * from text to key. The raw values tie these parts together: they index the table, and the
 * consecutive values of the digits let a character become a key by addition. The lookups change no
 * shared state, so they can be made in any order.
 */
#include "CalculatorButton.h"

#include <array>

#include "BinaryOperator.h"
#include "FunctionOperator.h"
#include "UnaryOperator.h"

namespace {

// One row per key, found by using the raw value as the index, so a row that is moved or left out
// shifts the texts of the keys after it. The two texts are independent: Reciprocal has the
// identifier "x(-1)" but the title "1⁄x", and CubeRoot has a title but no identifier.
// superscriptPart() and subscriptPart() in CalculatorButtonTitles.cpp address characters of these
// titles by position, so a changed title may need changed positions there.
struct KeyInfo {
    const char* stringValue;  // nullptr: none
    const char* title;
};

// Indexed by raw value.
constexpr std::array<KeyInfo, CalculatorButton::kCount> kKeys = {{
    {nullptr, nullptr},      // None
    {"c", "C"},              // Clear
    {nullptr, "delete"},     // Delete
    {"+-", "+/\u2212"},      // Invert
    {"percent", "%"},        // Percent
    {"divide", "\u00F7"},    // Divide
    {"multiply", "\u00D7"},  // Multiply
    {"subtract", "\u2212"},  // Subtract
    {"add", "+"},            // Add
    {"=", "="},              // Equals
    {"decimal", "."},        // Decimal
    {"0", "0"},              // Digit0
    {"1", "1"},              // Digit1
    {"2", "2"},              // Digit2
    {"3", "3"},              // Digit3
    {"4", "4"},              // Digit4
    {"5", "5"},              // Digit5
    {"6", "6"},              // Digit6
    {"7", "7"},              // Digit7
    {"8", "8"},              // Digit8
    {"9", "9"},              // Digit9
    {"(", "("},              // OpenParenthesis
    {")", ")"},              // CloseParenthesis
    {"mc", "mc"},            // MemoryClear
    {"m+", "m+"},            // MemoryAdd
    {"m-", "m-"},            // MemorySubtract
    {"mr", "mr"},            // MemoryRecall
    {"2nd", "2nd"},          // Shift
    {"x2", "x2"},            // Square
    {"x3", "x3"},            // Cube
    {"xy", "xy"},            // Power
    {"ex", "ex"},            // Exponential
    {"10x", "10x"},          // ExponentialBase10
    {"x(-1)", "1\u2044x"},   // Reciprocal
    {"sqrt", "2\u221Ax"},    // SquareRoot
    {nullptr, "3\u221Ax"},   // CubeRoot
    {"x(-y)", "x\u221Ay"},   // Root
    {"ln", "ln"},            // LogarithmNatural
    {"log", "log10"},        // LogarithmBase10
    {"factorial", "x!"},     // Factorial
    {"sin", "sin"},          // Sine
    {"cos", "cos"},          // Cosine
    {"tan", "tan"},          // Tangent
    {"e", "e"},              // EulerNumber
    {"EE", "EE"},            // TimesPowerOfTen
    {"rad", "Rad"},          // Radians
    {"sinh", "sinh"},        // HyperbolicSine
    {"cosh", "cosh"},        // HyperbolicCosine
    {"tanh", "tanh"},        // HyperbolicTangent
    {"pi", "\u03C0"},        // Pi
    {"Random", "Rand"},      // Random
    {"ac", "AC"},            // AllClear
    {"comma", ","},          // Comma
    {"deg", "Deg"},          // Degrees
    {"yx", "yx"},            // ReversePower
    {"2x", "2x"},            // ExponentialBase2
    {"logy", "logy"},        // Logarithm
    {"log2", "log2"},        // LogarithmBase2
    {"asin", "sin-1"},       // InverseSine
    {"acos", "cos-1"},       // InverseCosine
    {"atan", "tan-1"},       // InverseTangent
    {"asinh", "sinh-1"},     // InverseHyperbolicSine
    {"acosh", "cosh-1"},     // InverseHyperbolicCosine
    {"atanh", "tanh-1"},     // InverseHyperbolicTangent
}};

using B = CalculatorButton;

// Each key of shiftableButtons() with its 2nd-mode partner.
constexpr std::array<std::pair<B::Value, B::Value>, 10> kShiftPairs = {{
    {B::Exponential, B::ReversePower},
    {B::ExponentialBase10, B::ExponentialBase2},
    {B::LogarithmNatural, B::Logarithm},
    {B::LogarithmBase10, B::LogarithmBase2},
    {B::Sine, B::InverseSine},
    {B::Cosine, B::InverseCosine},
    {B::Tangent, B::InverseTangent},
    {B::HyperbolicSine, B::InverseHyperbolicSine},
    {B::HyperbolicCosine, B::InverseHyperbolicCosine},
    {B::HyperbolicTangent, B::InverseHyperbolicTangent},
}};

// No key here also appears in kShiftPairs, so alternateButton() gets the same answer whichever
// table it searches first. Keep the two tables disjoint when adding a pair.
constexpr std::array<std::pair<B::Value, B::Value>, 3> kTogglePairs = {{
    {B::Clear, B::AllClear},
    {B::Decimal, B::Comma},
    {B::Radians, B::Degrees},
}};

// Finds the other half of a pair, whichever half is given: with kShiftPairs, Sine gives
// InverseSine and InverseSine gives Sine. A key must occur only once in a table, since the first
// pair that contains it decides. A key in no pair gives none, which leaves the fallback to the
// caller.
template <size_t N>
std::optional<CalculatorButton> partner(const std::array<std::pair<B::Value, B::Value>, N>& pairs,
                                        CalculatorButton button) {
    for (const auto& [first, second] : pairs) {
        if (button == first)
            return second;
        if (button == second)
            return first;
    }
    return std::nullopt;
}

}  // namespace

std::optional<CalculatorButton> CalculatorButton::fromRawValue(int64_t rawValue) {
    // The range is tested on the 64-bit number, before the cast narrows it: 4294967303 (2^32 + 7)
    // would otherwise turn into 7, Subtract. Zero passes and gives the key None, which is not the
    // same as an empty optional.
    if (rawValue < 0 || rawValue >= kCount)
        return std::nullopt;
    return CalculatorButton(static_cast<Value>(rawValue));
}

std::optional<std::string> CalculatorButton::stringValue() const {
    const char* text = kKeys[static_cast<size_t>(value_)].stringValue;
    // A std::string must not be built from a null pointer, so the missing text is turned into an
    // empty optional first.
    if (!text)
        return std::nullopt;
    return std::string(text);
}

std::optional<std::string> CalculatorButton::title() const {
    const char* text = kKeys[static_cast<size_t>(value_)].title;
    if (!text)
        return std::nullopt;
    return std::string(text);
}

// Because the pairs work in both directions, a second call undoes the first: Exponential gives
// ReversePower, which gives Exponential again. A key without a partner, such as Square, returns
// itself, so callers can apply this to any key.
CalculatorButton CalculatorButton::shiftedButton() const {
    return partner(kShiftPairs, *this).value_or(*this);
}

CalculatorButton CalculatorButton::alternateButton() const {
    // Toggle pairs are tried first: Radians gives Degrees here, while Sine is not found and goes
    // on to shiftedButton(), which gives InverseSine.
    if (auto toggled = partner(kTogglePairs, *this))
        return *toggled;
    return shiftedButton();
}

// Makes a new immutable object on each call, so two results for the same key are different
// pointers. Compare them by content, as isEqualToToken() does, not by address. The result can be
// null and must be tested before use.
std::shared_ptr<const Operator> CalculatorButton::operatorValue() const {
    auto binary = [](BinaryOperator::Value op) {
        return std::make_shared<const BinaryOperator>(op);
    };
    auto unary = [](UnaryOperator::Value op) { return std::make_shared<const UnaryOperator>(op); };
    auto function = [](FunctionOperator::Value op) {
        return std::make_shared<const FunctionOperator>(op);
    };
    switch (value_) {
        // The sign key becomes a unary operator with one operand; the minus key below is the
        // binary one.
        case Invert:
            return unary(UnaryOperator::Negative);
        case Percent:
            return unary(UnaryOperator::Percentage);
        case Divide:
            return binary(BinaryOperator::Divide);
        case Multiply:
            return binary(BinaryOperator::Multiply);
        case Subtract:
            return binary(BinaryOperator::Subtract);
        case Add:
            return binary(BinaryOperator::Add);
        case Power:
            return binary(BinaryOperator::Power);
        case Root:
            return binary(BinaryOperator::Root);
        case LogarithmNatural:
            return function(FunctionOperator::LogNatural);
        case LogarithmBase10:
            return function(FunctionOperator::LogBase10);
        case Sine:
            return function(FunctionOperator::Sin);
        case Cosine:
            return function(FunctionOperator::Cos);
        case Tangent:
            return function(FunctionOperator::Tan);
        // BinaryOperator::Exponent is the "EE" operator, which multiplies by a power of ten;
        // raising to a power is BinaryOperator::Power.
        case TimesPowerOfTen:
            return binary(BinaryOperator::Exponent);
        case HyperbolicSine:
            return function(FunctionOperator::Sinh);
        case HyperbolicCosine:
            return function(FunctionOperator::Cosh);
        case HyperbolicTangent:
            return function(FunctionOperator::Tanh);
        case ReversePower:
            return binary(BinaryOperator::ReversePower);
        case Logarithm:
            return binary(BinaryOperator::Logarithm);
        case LogarithmBase2:
            return function(FunctionOperator::LogBase2);
        case InverseSine:
            return function(FunctionOperator::InvSin);
        case InverseCosine:
            return function(FunctionOperator::InvCos);
        case InverseTangent:
            return function(FunctionOperator::InvTan);
        case InverseHyperbolicSine:
            return function(FunctionOperator::InvSinh);
        case InverseHyperbolicCosine:
            return function(FunctionOperator::InvCosh);
        case InverseHyperbolicTangent:
            return function(FunctionOperator::InvTanh);
        // Besides digits and memory keys, this also catches keys that stand for a calculation,
        // among them Square, Cube, Reciprocal, SquareRoot, CubeRoot, Factorial and the Exponential
        // keys. A null result therefore does not mean that the key has no mathematical effect.
        default:
            return nullptr;
    }
}

const std::vector<CalculatorButton>& CalculatorButton::shiftableButtons() {
    // Built once, from the first half of each pair, so a pair added to kShiftPairs appears here
    // without a second edit. The order of the pairs is the order of the result.
    static const std::vector<CalculatorButton> buttons = [] {
        std::vector<CalculatorButton> out;
        for (const auto& pair : kShiftPairs)
            out.push_back(pair.first);
        return out;
    }();
    return buttons;
}

const std::vector<CalculatorButton>& CalculatorButton::groupingButtons() {
    static const std::vector<CalculatorButton> buttons = {OpenParenthesis, CloseParenthesis};
    return buttons;
}

std::optional<CalculatorButton> CalculatorButton::fromString(std::string_view text) {
    // The size counts bytes, so "10" gives none, and so does a UTF-8 "×", which takes two bytes.
    // An empty text also stops here, before text[0] is read.
    if (text.size() != 1)
        return std::nullopt;
    char c = text[0];
    // Works only while Digit0 to Digit9 have consecutive raw values: '7' gives 11 + 7 = 18, which
    // is Digit7.
    if (c >= '0' && c <= '9')
        return CalculatorButton(static_cast<Value>(Digit0 + (c - '0')));
    switch (c) {
        case 'c':
            return Clear;
        case '+':
            return Add;
        // A typed minus is always the binary key; no character in this switch gives Invert.
        case '-':
            return Subtract;
        case 'x':
        case '*':
            return Multiply;
        case '/':
            return Divide;
        case '.':
            return Decimal;
        case ',':
            return Comma;
        case '=':
        case '\n':
            return Equals;
        case '(':
            return OpenParenthesis;
        case ')':
            return CloseParenthesis;
        case '%':
            return Percent;
        case '!':
            return Factorial;
        case 'e':
            return EulerNumber;
        default:
            return std::nullopt;
    }
}
