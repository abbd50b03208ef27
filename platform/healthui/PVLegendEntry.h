#pragma once
// One entry of a stack's top legend: a title with an icon or a coloured dot.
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

    static PVLegendEntry legendEntryWithTitle(std::string title,
                                              std::shared_ptr<const gfx::Image> icon) {
        return {std::move(title), std::move(icon), std::nullopt};
    }
    static PVLegendEntry legendEntryWithTitle(std::string title, gfx::Color dotColor) {
        return {std::move(title), nullptr, dotColor};
    }
};

}  // namespace healthui
