/*
 * Wraps the C++ evaluator in a plain C call, writing to the caller's buffer only once the answer
 * is known to fit.
 */
#include "calculate/CalculatePerformExpression.h"

#include <cstring>
#include <string>

#include "calculate/ExpressionEvaluator.h"

extern "C" bool CalculatePerformExpression(const char* expression,
                                           int maximumLength,
                                           int mode,
                                           char* answer) {
    if (!expression || !answer || maximumLength < 1 || mode != CALCULATE_MODE_DECIMAL_TEXT)
        return false;
    // Nothing may escape into the caller, which is C.
    try {
        // Looking one character past the limit is enough for the evaluator to see that a text is
        // too long and refuse it.
        auto text = calculate::ExpressionEvaluator::evaluate(std::string_view(
            expression, strnlen(expression, calculate::ExpressionEvaluator::kMaximumLength + 1)));
        if (!text || text->size() > static_cast<size_t>(maximumLength))
            return false;
        std::memcpy(answer, text->c_str(), text->size() + 1);
        return true;
    } catch (...) {
        return false;
    }
}
