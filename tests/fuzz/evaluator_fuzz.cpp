// Feeds arbitrary bytes to the expression evaluator as an expression text.
// Whatever it answers must fit the calculator's buffer, be a finite number a
// double conversion reads, and read back as itself; a text holding "NaN"
// must fail.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calculate/ExpressionEvaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto answer = calculate::ExpressionEvaluator::evaluate(text);
    if (!answer)
        return 0;
    if (text.find("NaN") != std::string_view::npos)
        std::abort();
    if (answer->empty() || answer->size() > 100)
        std::abort();
    char* end = nullptr;
    double value = std::strtod(answer->c_str(), &end);
    if (*end != '\0' || !std::isfinite(value))
        std::abort();
    if (calculate::ExpressionEvaluator::evaluate(*answer) != answer)
        std::abort();
    return 0;
}
