/*
 * Turns an operator and its operands into expression text, and has a dynamically loaded library
 * compute the answer as text. The library is opened on the first evaluation: the evaluator pointer
 * starts at a loader with the same signature, which replaces itself and forwards the call. Failed
 * evaluations come back as "NaN", while a library that cannot be loaded ends the process. Roots
 * get extra care before and after evaluation, for negative operands and for results that just miss
 * an integer.
 */
#include "CalculatorEvaluation.h"

#include <dlfcn.h>
#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "BinaryOperator.h"
#include "base/FileSystem.h"
#include "base/LocalizedString.h"
#include "calculate/CalculatePerformExpression.h"

namespace {

// The longest answer accepted, in characters without the terminator; the buffer is one larger.
constexpr int kAnswerLength = 100;
constexpr int kEvaluatorMode = CALCULATE_MODE_DECIMAL_TEXT;

bool loadEvaluator(const char* expression, int maximumLength, int mode, char* answer);

// Points at the loader until the first evaluation replaces it with the evaluator.
CalculatePerformExpressionFunction evaluator = &loadEvaluator;
// Never closed, because evaluator points into the library for the rest of the process.
void* libraryHandle = nullptr;

// A function-local static is built on first use, so an observer can be set during static
// initialization.
std::function<void(const std::string&)>& expressionObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

[[noreturn]] void stop(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
}

bool loadEvaluator(const char* expression, int maximumLength, int mode, char* answer) {
    if (!libraryHandle) {
        auto path = base::executableDirectory() / kCalculationLibraryFileName;
        libraryHandle = dlopen(path.c_str(), RTLD_NOW);
        if (!libraryHandle)
            stop(dlerror());
    }
    // Clears any earlier error, so that the dlerror call after a failed dlsym describes this
    // lookup.
    dlerror();
    void* symbol = dlsym(libraryHandle, "CalculatePerformExpression");
    if (!symbol) {
        const char* error = dlerror();
        stop(error ? error : "CalculatePerformExpression is missing");
    }
    evaluator = reinterpret_cast<CalculatePerformExpressionFunction>(symbol);
    return evaluator(expression, maximumLength, mode, answer);
}

bool isAscii(const std::string& text) {
    // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative and pass
    // the test.
    for (unsigned char c : text) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

// An optional "-" and digits, and odd. "1e40" and "3.0" are not.
bool isOddIntegerText(const std::string& text) {
    // Skipping the sign and then comparing with the size rejects both "" and "-".
    size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (start == text.size())
        return false;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    // The last digit alone decides parity, so the number may be of any length: "-13" gives 3 % 2 =
    // 1, odd.
    return (text.back() - '0') % 2 == 1;
}

// Fills "%@" in order, and "%1$@" and "%2$@" by position.
std::string fillFormat(const std::string& format,
                       const std::string& first,
                       const std::string& second) {
    // "pow(%@,%@)" with "2" and "3" gives "pow(2,3)". Inserted text is not scanned again, and
    // positional marks do not advance the count of plain ones.
    std::string out;
    int next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "%@") == 0) {
            out += next++ == 0 ? first : second;
            ++i;
        } else if (format.compare(i, 4, "%1$@") == 0) {
            out += first;
            i += 3;
        } else if (format.compare(i, 4, "%2$@") == 0) {
            out += second;
            i += 3;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::optional<double> doubleFromText(const std::string& text) {
    // The C locale keeps "." as the decimal point whatever the user's region.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    double value = strtod_l(text.c_str(), &end, cLocale);
    // The whole text must be a number, so "1.5x" gives none instead of 1.5.
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

bool isRoot(const Operator& op) {
    auto* binary = dynamic_cast<const BinaryOperator*>(&op);
    return binary && *binary == BinaryOperator::Root;
}

}  // namespace

void setCalculatorExpressionObserver(std::function<void(const std::string&)> observer) {
    // Replaces the previous observer; an empty function turns observation off.
    expressionObserver() = std::move(observer);
}

std::string calculatorEvaluateExpression(const std::optional<std::string>& expression) {
    if (!expression)
        return base::localizedString("Error", "Localizable");
    // The observer sees the text before the ASCII check, so it also gets expressions that are then
    // refused, and the power checks made for roots.
    if (expressionObserver())
        expressionObserver()(*expression);
    if (!isAscii(*expression))
        return "NaN";
    auto buffer = std::make_unique<char[]>(kAnswerLength + 1);
    if (!evaluator(expression->c_str(), kAnswerLength, kEvaluatorMode, buffer.get()))
        return "NaN";
    // The search stops after 101 bytes. A full 100-character answer passes, while a buffer without
    // a terminator gives 101 and is refused.
    size_t length = strnlen(buffer.get(), kAnswerLength + 1);
    if (length > static_cast<size_t>(kAnswerLength))
        return "NaN";
    std::string answer(buffer.get(), length);
    return isAscii(answer) ? answer : "NaN";
}

std::string calculatorEvaluateOperator(const Operator& op,
                                       const std::string& leftOperand,
                                       const std::string& rightOperand) {
    bool root = isRoot(op);
    std::string text;
    // An odd root of a negative number is computed on its absolute value and negated: "-8" with
    // "3" becomes a minus sign before the root of "8". Other roots are passed on unchanged.
    if (root && !leftOperand.empty() && leftOperand[0] == '-' &&
        rightOperand.find('.') == std::string::npos && isOddIntegerText(rightOperand)) {
        text = "-" + fillFormat(op.formatString(), leftOperand.substr(1), rightOperand);
    } else {
        text = fillFormat(op.formatString(), leftOperand, rightOperand);
    }
    std::string answer = calculatorEvaluateExpression(text);

    // A root that lands next to an integer is that integer when its power gives the operand back.
    if (root && answer.find('.') != std::string::npos) {
        if (auto d = doubleFromText(answer)) {
            double r = std::round(*d);
            constexpr double kTwoTo63 = 9223372036854775808.0;
            // For "2.99999999999" the distance to 3 is about 1e-11, so 3 becomes a candidate. The
            // range test must come before the cast, as converting a double outside int64_t is
            // undefined; 2^63 itself is already too large.
            if (std::fabs(*d - r) < 1e-10 && r >= -kTwoTo63 && r < kTwoTo63) {
                std::string integer = std::to_string(static_cast<int64_t>(r));
                // Closeness alone is not enough: pow(3,3) must answer exactly "27", compared as
                // text with the operand. Otherwise the evaluator's own answer stands.
                if (calculatorEvaluateExpression(fillFormat("pow(%@,%@)", integer, rightOperand)) ==
                    leftOperand) {
                    return integer;
                }
            }
        }
    }
    return answer;
}
