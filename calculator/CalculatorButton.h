#pragma once
// The identity of one of the calculator's 64 keys, with what belongs to the
// key alone: its identifier text, its plain title, its 2nd-mode and toggle
// partners, the key families and the keys that typed characters stand for.
// A value with a fixed integer raw value (0 to 63) that keypad, model and
// controllers share. Not a view: how a title is set in type lives with the keys.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Operator;

class CalculatorButton {
  public:
    // The raw values are fixed: they cross into the object runtime as integers.
    enum Value : int {
        None = 0,
        Clear = 1,
        Delete = 2,
        Invert = 3,
        Percent = 4,
        Divide = 5,
        Multiply = 6,
        Subtract = 7,
        Add = 8,
        Equals = 9,
        Decimal = 10,
        Digit0 = 11,
        Digit1 = 12,
        Digit2 = 13,
        Digit3 = 14,
        Digit4 = 15,
        Digit5 = 16,
        Digit6 = 17,
        Digit7 = 18,
        Digit8 = 19,
        Digit9 = 20,
        OpenParenthesis = 21,
        CloseParenthesis = 22,
        MemoryClear = 23,
        MemoryAdd = 24,
        MemorySubtract = 25,
        MemoryRecall = 26,
        Shift = 27,
        Square = 28,
        Cube = 29,
        Power = 30,
        Exponential = 31,
        ExponentialBase10 = 32,
        Reciprocal = 33,
        SquareRoot = 34,
        CubeRoot = 35,
        Root = 36,
        LogarithmNatural = 37,
        LogarithmBase10 = 38,
        Factorial = 39,
        Sine = 40,
        Cosine = 41,
        Tangent = 42,
        EulerNumber = 43,
        TimesPowerOfTen = 44,
        Radians = 45,
        HyperbolicSine = 46,
        HyperbolicCosine = 47,
        HyperbolicTangent = 48,
        Pi = 49,
        Random = 50,
        AllClear = 51,
        Comma = 52,
        Degrees = 53,
        ReversePower = 54,
        ExponentialBase2 = 55,
        Logarithm = 56,
        LogarithmBase2 = 57,
        InverseSine = 58,
        InverseCosine = 59,
        InverseTangent = 60,
        InverseHyperbolicSine = 61,
        InverseHyperbolicCosine = 62,
        InverseHyperbolicTangent = 63,
    };
    static constexpr int kCount = 64;

    constexpr CalculatorButton(Value value = None) : value_(value) {}
    // For switch statements and comparisons.
    constexpr operator Value() const { return value_; }

    // 0 to 63 give their key; anything else none.
    static std::optional<CalculatorButton> fromRawValue(int64_t rawValue);
    constexpr int64_t rawValue() const { return value_; }

    // The identifier text ("7", "sin", "m+"), or none (None, Delete, CubeRoot).
    std::optional<std::string> stringValue() const;
    // The plain title the keypad sets in type ("sin-1", "×"), or none for None.
    std::optional<std::string> title() const;

    // The 2nd-mode partner of the twenty keys of the 2nd-mode pairs, else the key itself.
    CalculatorButton shiftedButton() const;
    // The toggle partner of Clear, AllClear, Decimal, Comma, Radians and
    // Degrees, else shiftedButton().
    CalculatorButton alternateButton() const;

    // The operator the key stands for, or nullptr (digits, Equals, memory keys …).
    std::shared_ptr<const Operator> operatorValue() const;

    // The ten keys the 2nd key switches, in keypad order.
    static const std::vector<CalculatorButton>& shiftableButtons();
    static const std::vector<CalculatorButton>& groupingButtons();

    // The key a typed text stands for ("7", "*", "x", a line feed …); exact
    // and case-sensitive, else none.
    static std::optional<CalculatorButton> fromString(std::string_view text);

  private:
    Value value_;
};

template <>
struct std::hash<CalculatorButton> {
    size_t operator()(CalculatorButton button) const noexcept {
        return static_cast<size_t>(button.rawValue());
    }
};
