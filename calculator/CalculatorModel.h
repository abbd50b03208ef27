#pragma once
// The calculator's state machine. It takes every key press, keeps the number
// being typed, the pending operations (a stack with precedence, parentheses
// raising it by one band each), the memory and the modes, has every
// computation done by the expression evaluator, and tells its delegate about
// each new display value, key highlight and alternate key title. All numbers
// are texts. No view and no drawing; main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "CalculatorButton.h"
#include "CalculatorModelDelegate.h"
#include "CalculatorStackItem.h"
#include "DisplayValue.h"
#include "Operator.h"
#include "Stack.h"

// The cleared display value and the empty memory value.
inline constexpr const char* kZeroValue = "0";
// The separator written into typed numbers, whatever key typed it.
inline constexpr const char* kDefaultDecimalSeparator = ".";
// Compared with the locale's separator to title the decimal key.
inline constexpr const char* kCommaDecimalSeparator = ",";

// The saved state in the app's user defaults.
inline constexpr const char* kDisplayValueKey = "DisplayValue";
inline constexpr const char* kMemoryValueKey = "MemoryValue";
inline constexpr const char* kTrigonometricModeKey = "TrigonometricModeKey";

class CalculatorModel {
  public:
    CalculatorModel();
    CalculatorModel(const CalculatorModel&) = delete;
    CalculatorModel& operator=(const CalculatorModel&) = delete;

    const std::weak_ptr<CalculatorModelDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<CalculatorModelDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // The digit limit of a typed number (9, or 16 in a compact height).
    uint64_t maximumDigitCount() const { return maximumDigitCount_; }
    void setMaximumDigitCount(uint64_t count) { maximumDigitCount_ = count; }
    // True: the clear key acts as AC; false: as C.
    bool isAllClearActive() const { return isAllClearActive_; }
    void setAllClearActive(bool active) { isAllClearActive_ = active; }
    const DisplayValue& displayValue() const { return displayValue_; }
    // Notifies the delegate.
    void setDisplayValue(DisplayValue value);
    const std::string& memoryValue() const { return memoryValue_; }
    void setMemoryValue(std::string value) { memoryValue_ = std::move(value); }
    bool isUsingRadians() const { return isUsingRadians_; }
    void setUsingRadians(bool usingRadians) { isUsingRadians_ = usingRadians; }
    // The binary operator pushed last and not yet completed by "=".
    const std::shared_ptr<const Operator>& lastOperator() const { return lastOperator_; }

    // Restores the display, the memory and the angle mode from the user
    // defaults, and seeds the random key.
    void loadData();
    // Saves them and writes the defaults through to storage.
    void saveData();
    // Shows a pasted number as typed.
    void setDisplayValueFromPasteboard(const std::string& text);

    void buttonPressed(CalculatorButton button);

    // What a restored or pasted text must be to be used: a plain decimal
    // literal (an optional "-", digits, an optional "." with digits, an
    // optional exponent) or exactly "NaN". Anything else reads as "0", so
    // outside text never becomes part of an evaluator text.
    static bool isAcceptableValueText(std::string_view text);

  private:
    void setDisplay(std::string text, bool userEntered);
    void noticeActive(bool active, CalculatorButton button);
    void noticeAlternate(bool alternate, CalculatorButton button);
    // The key of the pending operator, or None.
    CalculatorButton lastOperatorButton() const;
    const std::string& displayText() const { return displayValue_.value(); }

    // Number entry.
    void digitPressed(CalculatorButton button);
    void basicButtonPressed(CalculatorButton button);
    void advancedButtonPressed(CalculatorButton button);
    void decimalPressed();
    void deletePressed();
    void invertPressed();
    void clearButtonPressed();
    void clearIfOperatorOrEqualsKeyPressed();
    void clearAll();

    // Operations.
    void operatorButtonPressed(CalculatorButton button);
    void unaryOperatorButtonPressed(CalculatorButton button);
    void trigonometricButtonPressed(CalculatorButton button);
    void constantButtonPressed(CalculatorButton button);
    void equalsButtonPressed();
    void percentPressed();
    void factorialPressed();
    void openParenthesisPressed();
    void closeParenthesisPressed();
    std::string evaluateStackToPrecedence(uint64_t precedence, const std::string& number);

    // Memory and modes.
    void memoryButtonPressed(CalculatorButton button);
    void shiftPressed();
    void angleModePressed();

    std::weak_ptr<CalculatorModelDelegate> delegate_;
    uint64_t maximumDigitCount_ = 0;
    bool isAllClearActive_ = true;
    DisplayValue displayValue_{kZeroValue};
    std::string memoryValue_ = kZeroValue;
    bool isUsingRadians_ = false;
    std::shared_ptr<const Operator> lastOperator_;
    bool hasActiveOperator_ = false;
    bool enteringDecimal_ = false;
    bool equalsKeyPressed_ = true;
    bool shouldFlashDisplay_ = false;
    bool isShifted_ = false;
    uint64_t integerDigitCount_ = 0;
    uint64_t fractionDigitCount_ = 0;
    uint64_t openParenthesisCount_ = 0;
    Stack<CalculatorStackItem> stack_;
    Stack<CalculatorStackItem> backupStack_;
    std::string backupValue_ = kZeroValue;
    CalculatorButton repeatButton_ = CalculatorButton::None;
    std::string repeatValue_ = kZeroValue;
};
