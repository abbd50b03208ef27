#pragma once
// Helpers for the ui tests: a window on a fresh screen, probing pixels of a
// rendered image, and a view that records what it receives. Fingers are
// support/Finger.h.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Make.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "ui/views/Event.h"
#include "ui/views/Screen.h"
#include "ui/views/Touch.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace ui_test {

// A visible key window on its own screen of the given device.
inline std::shared_ptr<ui::Window> makeWindow(const std::string& device = "390x844") {
    auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed(device));
    auto window = base::make<ui::Window>(screen);
    window->makeKeyAndVisible();
    return window;
}

// The unpremultiplied pixel at a point (in points) of an image.
inline gfx::RGBA8 pixelAt(const gfx::Image& image, double x, double y) {
    return image.bitmap().rgba8(static_cast<int>(x * image.scale()),
                                static_cast<int>(y * image.scale()));
}

// Whether a pixel is within `tolerance` (0…255) of a colour.
inline ::testing::AssertionResult isColor(gfx::RGBA8 p, int r, int g, int b, int tolerance = 3) {
    if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
        std::abs(p.b - b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", a " << int(p.a)
           << ") is not (" << r << ", " << g << ", " << b << ")";
}

// A view that logs its touches as "began:N", "moved:N", "ended:N", "cancelled:N".
class RecordingView : public ui::View {
  public:
    using View::View;
    std::string className() const override { return "RecordingView"; }
    void touchesBegan(const ui::TouchSet& t, const ui::Event&) override { add("began", t); }
    void touchesMoved(const ui::TouchSet& t, const ui::Event&) override { add("moved", t); }
    void touchesEnded(const ui::TouchSet& t, const ui::Event&) override { add("ended", t); }
    void touchesCancelled(const ui::TouchSet& t, const ui::Event&) override { add("cancelled", t); }
    std::vector<std::string> log;

  private:
    void add(const std::string& what, const ui::TouchSet& t) {
        log.push_back(what + ":" + std::to_string(t.size()));
    }
};

}  // namespace ui_test
