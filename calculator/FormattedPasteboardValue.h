#pragma once
// The calculator's rule for reading a number out of outside text (a pasted
// text, a launch URL's host): the locale's grouping separators are removed,
// a number is read from the start in the locale (white space skipped, the
// locale's decimal separator, an exponent; whatever follows is ignored), and
// the number is written back as plain text ("." for the point, no grouping,
// the shortest digits that read back as the same double). Anything that does
// not begin with a number, or a number too large for a double, gives none.
// Pure functions.

#include <optional>
#include <string>

#include "base/Locale.h"

// The number text of `text` by the rule above, in the current locale.
std::optional<std::string> formattedPasteboardValue(const std::optional<std::string>& text);
std::optional<std::string> formattedPasteboardValue(const std::optional<std::string>& text,
                                                    const base::Locale& locale);

// A double as plain text: "1234.5", "100000", "-0.001", "1e+20", "inf".
std::string plainNumberText(double number);
