#pragma once
// A key's title set in type (CalculatorButton's attributedStringValue): the
// plain title in the font of its key family, with the raised or lowered parts
// of the scientific titles (the exponent of the power keys, the base of the
// logarithms, the -1 of the inverses) and drawn images for the radical and
// reciprocal keys. A pure function of the key, the font set, the screen scale
// and the bold-text setting; each call builds a new text.

#include <optional>

#include "ButtonFontConfiguration.h"
#include "CalculatorButton.h"
#include "gfx/AttributedText.h"

// None for None and Delete, and for scientific keys when the set has no scientific font.
std::optional<gfx::AttributedText> attributedStringValue(CalculatorButton button,
                                                         const ButtonFontConfiguration& fonts);
