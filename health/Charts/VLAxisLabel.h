#pragma once
// One label of a small chart's x axis: its text, where it stands (the x
// value, a date on every axis of the app) and how it is drawn. A value.

#include <optional>
#include <string>

#include "base/Value.h"
#include "gfx/Color.h"
#include "gfx/Context.h"
#include "gfx/Font.h"

struct VLAxisLabel {
    std::string text;
    base::Value location;
    std::optional<gfx::Color> labelColor;
    gfx::Font labelFont;
    std::optional<gfx::BlendMode> compositingFilter;

    // "Text: …, Location: …, Color: …", for logs.
    std::string description() const;
};
