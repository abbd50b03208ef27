/*
 * Builds a JSON picture of the views on one screen. dumpScreen lays out each window of that screen
 * and calls dumpView, which describes a view and recurses into its subviews; dumpScreenJSON turns
 * the result into indented text. The screen pointer must not be null.
 */
#include "ui/host/ViewTreeDump.h"

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/views/DumpFields.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace ui::host {

namespace {

// Whole numbers as integers, so frames read [0, 47, 390, 44].
nlohmann::json number(double value) {
    // Below 1e15 a double holds whole numbers exactly and the cast fits int64_t. So 47.0 becomes
    // 47, while 0.5 stays a double.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        return static_cast<int64_t>(value);
    }
    return value;
}

gfx::Rect screenFrame(const View& view) {
    gfx::Rect inWindow = view.convertRectToView(view.bounds(), nullptr);
    // Without a window there is no origin to add, and the converted rectangle is returned as it
    // is.
    if (auto window = view.window()) {
        gfx::Point origin = window->frame().origin;
        inWindow.origin.x += origin.x;
        inWindow.origin.y += origin.y;
    }
    return inWindow;
}

}  // namespace

nlohmann::json dumpView(const View& view) {
    // nlohmann::json sorts object keys, so the order of these assignments doesn't show in the
    // output.
    nlohmann::json node = nlohmann::json::object();
    node["class"] = view.className();
    gfx::Rect f = screenFrame(view);
    node["frame"] = nlohmann::json::array(
        {number(f.origin.x), number(f.origin.y), number(f.size.width), number(f.size.height)});
    node["hidden"] = view.isHidden();
    node["alpha"] = number(view.alpha());
    if (auto text = view.dumpText())
        node["text"] = *text;
    if (auto label = view.accessibilityLabel())
        node["accessibilityLabel"] = *label;
    addDumpFields(view, node);
    // Made an array explicitly, so a view without subviews gives [] and not null.
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : view.subviews())
        children.push_back(dumpView(*child));
    node["children"] = std::move(children);
    return node;
}

nlohmann::json dumpScreen(const std::shared_ptr<Screen>& screen) {
    nlohmann::json windows = nlohmann::json::array();
    for (const auto& window : Window::windows()) {
        if (window->screen() != screen)
            continue;
        // Has to precede dumpView, which reads the frames without running layout.
        window->layoutIfNeeded();
        windows.push_back(dumpView(*window));
    }
    gfx::Size size = screen->bounds().size;
    nlohmann::json root = nlohmann::json::object();
    root["screen"] = {
        {"size", nlohmann::json::array({number(size.width), number(size.height)})},
        {"scale", number(screen->scale())},
        {"orientation", screen->isLandscape() ? "landscape" : "portrait"},
    };
    root["windows"] = std::move(windows);
    return root;
}

std::string dumpScreenJSON(const std::shared_ptr<Screen>& screen) {
    // The library's dump throws on strings that aren't valid UTF-8.
    return dumpScreen(screen).dump(2) + "\n";
}

}  // namespace ui::host
