#pragma once
// The one function that turns a token into the text a person reads: operands
// as localized numbers within a digit budget (through the shared
// CalculatorNumberFormatter), keeping the fraction digits the user typed;
// the constants and three operators as their typographic glyphs. The text
// carries the token reference under TokenReferenceAttribute. Main thread only.

#include <memory>
#include <optional>

#include "CalculatorNumberFormatter.h"
#include "ExpressionDisplayFormatOptions.h"
#include "TokenReference.h"
#include "base/AttributedString.h"

// The name of the attribute that carries the TokenReference.
inline constexpr const char* TokenReferenceAttribute = "tokenReference";

base::AttributedString displayStringForToken(
    const std::shared_ptr<TokenReference>& reference,
    const std::optional<ExpressionDisplayFormatOptions>& options = std::nullopt);

// The formatter every operand text goes through: a budget of 38, made on first use.
CalculatorNumberFormatter& sharedCalculatorNumberFormatter();
