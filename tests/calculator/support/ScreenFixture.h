#pragma once
// Puts a device's screen in place as the main screen for one test (and the
// app's string tables as the main bundle), and takes both back after.

#include <gtest/gtest.h>

#include <memory>

#include "base/Bundle.h"
#include "support/TempDir.h"
#include "ui/views/Screen.h"

namespace calculator_testing {

class ScopedScreen {
  public:
    // A phone of that portrait size and scale, portrait or landscape.
    ScopedScreen(gfx::Size portrait, double scale, bool landscape = false)
        : saved_(ui::Screen::main()) {
        auto device = ui::Screen::customDevice(portrait, scale);
        for (const auto& known : ui::Screen::devices()) {
            if (known.portraitSize == portrait && known.scale == scale)
                device = known;
        }
        screen_ = std::make_shared<ui::Screen>(
            device, landscape ? ui::ScreenOrientation::Landscape : ui::ScreenOrientation::Portrait);
        ui::Screen::setMain(screen_);
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "calculator" /
                                          "Resources");
    }
    ~ScopedScreen() { ui::Screen::setMain(saved_); }
    ScopedScreen(const ScopedScreen&) = delete;
    ScopedScreen& operator=(const ScopedScreen&) = delete;

    const std::shared_ptr<ui::Screen>& screen() const { return screen_; }

  private:
    std::shared_ptr<ui::Screen> saved_;
    std::shared_ptr<ui::Screen> screen_;
};

}  // namespace calculator_testing
