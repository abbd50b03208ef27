#pragma once
// How axis labels and value annotations are written: colour, font, alignment
// (horizontal 0 leading, 1 centre, 2 trailing; vertical 0 top, 1 centre,
// 2 baseline) and, optionally, the formatter of the numbers. A value.

#include <cstdint>
#include <memory>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "healthui/PVNumberFormatter.h"

namespace healthui {

struct PVAxisLabelStyle {
    gfx::Color color = gfx::Color::gray();
    gfx::Font font = gfx::Font::systemFont(11);
    int64_t horizontalAlignment = 0;
    int64_t verticalAlignment = 0;
    std::shared_ptr<const PVNumberFormatter> numberFormatter;

    static PVAxisLabelStyle labelStyleWithColor(
        gfx::Color color,
        gfx::Font font,
        int64_t horizontalAlignment,
        int64_t verticalAlignment,
        std::shared_ptr<const PVNumberFormatter> formatter = nullptr) {
        return {color, std::move(font), horizontalAlignment, verticalAlignment,
                std::move(formatter)};
    }
};

}  // namespace healthui
