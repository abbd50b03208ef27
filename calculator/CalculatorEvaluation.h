#pragma once
// The calculator's link to the platform's expression evaluator: every
// operation becomes an expression text that CalculatePerformExpression, in
// the calculation library, computes. The library is loaded on the first
// evaluation from the folder of the running executable (never from a search
// path) and stays loaded; a missing library or entry point stops the program.
// Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "Operator.h"

// The calculation library's file, beside the executable.
inline constexpr const char* kCalculationLibraryFileName = "libcalculate.so";

// The evaluator's answer to the text, or "NaN" when it fails (or the text or
// the answer is not ASCII). No text gives the localized "Error" without
// calling the evaluator.
std::string calculatorEvaluateExpression(const std::optional<std::string>& expression);

// Writes the binary operator's evaluator text for the two operands and
// evaluates it. A negative left operand under an odd integral root is
// handled by sign (-8 root 3 is -pow(8,(1.0/3))), and a root answer within
// 1e-10 of an integer whose power gives back the left operand is that integer.
std::string calculatorEvaluateOperator(const Operator& op,
                                       const std::string& leftOperand,
                                       const std::string& rightOperand);

// Sees every text on its way to the evaluator, for tests; empty removes it.
void setCalculatorExpressionObserver(std::function<void(const std::string&)> observer);
