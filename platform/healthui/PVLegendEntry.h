#pragma once
// One entry of a stack's top legend: a title with an icon or a coloured dot,
// in its own colour or the legend's grey.
// A value.

#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "gfx/Image.h"

namespace healthui {

struct PVLegendEntry {
    std::string title;
    std::shared_ptr<const gfx::Image> icon;
    std::optional<gfx::Color> dotColor;
    // The title's colour; none: the legend's grey.
    std::optional<gfx::Color> labelColor;

    static PVLegendEntry legendEntryWithTitle(std::string title,
                                              std::shared_ptr<const gfx::Image> icon) {
        return {std::move(title), std::move(icon), std::nullopt, std::nullopt};
    }
    static PVLegendEntry legendEntryWithTitle(std::string title, gfx::Color dotColor) {
        return {std::move(title), nullptr, dotColor, std::nullopt};
    }
};

}  // namespace healthui
