#pragma once
// The entry point of the calculation library, which the calculator loads at
// run time and looks up by name. It evaluates one expression of the language
// that calculate::ExpressionEvaluator describes.
//
// expression: a NUL-terminated ASCII text. maximumLength: the most characters
// the answer may have (the buffer holds one more, for the NUL). mode: 1, the
// decimal text answers described below; any other mode fails. answer: where
// the answer goes on success, NUL-terminated; untouched on failure.
//
// Answers are rounded to 34 significant digits with trailing zeros removed,
// in plain notation or in an exponent form the library reads back ("1e40").
// Returns true on success; false for a failure of the evaluation, an answer
// longer than maximumLength, or a null pointer.

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

// The mode of the calculator's calls.
#define CALCULATE_MODE_DECIMAL_TEXT 1

__attribute__((visibility("default"))) bool CalculatePerformExpression(const char* expression,
                                                                       int maximumLength,
                                                                       int mode,
                                                                       char* answer);

// The type of the entry point, for callers that look it up.
typedef bool (*CalculatePerformExpressionFunction)(const char* expression,
                                                   int maximumLength,
                                                   int mode,
                                                   char* answer);

#ifdef __cplusplus
}
#endif
