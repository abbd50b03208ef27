#pragma once
// One row of a splash screen: a title, an icon and a longer description.
// A value; the splash screen lays it out.

#include <memory>
#include <string>

#include "gfx/Image.h"

namespace healthui {

struct PVSplashScreenItem {
    std::string title;
    std::shared_ptr<gfx::Image> icon;
    std::string fullDescription;

    static PVSplashScreenItem splashScreenItemWithTitle(std::string title,
                                                        std::shared_ptr<gfx::Image> icon,
                                                        std::string fullDescription) {
        return {std::move(title), std::move(icon), std::move(fullDescription)};
    }
};

}  // namespace healthui
