/*
 * Finds views whose constraints leave a position or size open, and logs and marks them. A pass
 * reads the switches, queues its successor, walks the key window's tree and calls installOnView
 * for each open variable of each view found. A static table shared by the passes remembers which
 * view and kind pairs were handled, so repeats neither log nor add a second marker. All of this
 * touches live views and plain static state, so it belongs on the main queue, where the follow-up
 * passes are scheduled.
 */
#include "MQAutolayoutDebugging.h"

#include <map>

#include <fmt/format.h>

#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "recordings/MQLog.h"
#include "recordings/MQTestSettings.h"
#include "ui/app/Application.h"
#include "ui/views/Window.h"

namespace {

constexpr double kPassInterval = 1.5;
bool show = false;

// The markers attached to each view, by kind name; a view keeps its markers
// for as long as it lives.
struct Attached {
    std::weak_ptr<ui::View> view;
    std::map<std::string, std::shared_ptr<MQAmbigousLayoutView>> markers;
};
// Keyed by address, which says nothing about whether the view still lives; the weak pointer in
// each entry answers that.
std::map<const ui::View*, Attached>& attachedMarkers() {
    static std::map<const ui::View*, Attached> markers;
    return markers;
}

std::string describe(const ui::View& view) {
    gfx::Rect f = view.frame();
    return fmt::format("<{}: {}; frame = ({} {}; {} {})>", view.className(),
                       static_cast<const void*>(&view), f.minX(), f.minY(), f.width(), f.height());
}

}  // namespace

void mq_runAutolayoutDebuggingPass() {
    bool showing = MQTestDebugAutolayout_Show();
    // Stored before the early return, so the pass that finds both switches off still records it.
    // That pass queues no successor, and the chain then needs a new call to restart.
    MQAmbigousLayoutView::setShowSwitch(showing);
    bool logging = MQTestDebugAutolayout_Logging();
    if (!showing && !logging)
        return;
    // Queued before the window lookup, so a missing window or a clean result does not end the
    // chain.
    base::DispatchQueue::main()->asyncAfter(kPassInterval, [] { mq_runAutolayoutDebuggingPass(); });
    auto app = ui::Application::shared();
    auto window = app ? app->keyWindow() : nullptr;
    if (!window)
        return;
    // The window is the root of its layout and never ambiguous itself: its
    // descendants tell.
    auto views = mq_descendantsWithAmbiguousLayout(*window);
    if (!views)
        return;
    for (const auto& view : *views) {
        for (ui::LayoutVariableKind kind : view->ambiguousLayoutVariables())
            MQAmbigousLayoutView::installOnView(view, kind);
    }
}

std::optional<std::vector<std::shared_ptr<ui::View>>> mq_descendantsWithAmbiguousLayout(
    ui::View& view) {
    std::vector<std::shared_ptr<ui::View>> result;
    for (const auto& subview : view.subviews()) {
        // Markers are skipped with their subtrees, so the overlay does not report itself.
        if (subview->className() == "MQAmbigousLayoutView")
            continue;
        // Descending before testing the subview itself puts children ahead of their parents in the
        // result.
        if (auto deeper = mq_descendantsWithAmbiguousLayout(*subview))
            result.insert(result.end(), deeper->begin(), deeper->end());
        if (subview->hasAmbiguousLayout())
            result.push_back(subview);
    }
    if (result.empty())
        return std::nullopt;
    return result;
}

bool MQAmbigousLayoutView::showSwitch() {
    return show;
}

void MQAmbigousLayoutView::setShowSwitch(bool value) {
    show = value;
}

gfx::Rect MQAmbigousLayoutView::markerFrame(const ui::View& view,
                                            std::optional<ui::LayoutVariableKind> kind) {
    gfx::Rect b = view.bounds();
    if (!kind)
        return {0, 0, 0, 0};
    switch (*kind) {
        case ui::LayoutVariableKind::Width:
        case ui::LayoutVariableKind::ContentWidth:
            // A band above the top edge: a view 200 wide gets (0, -11, 200, 10), which ends one
            // point short of the view.
            return {0, -11, view.frame().width(), 10};
        case ui::LayoutVariableKind::Height:
        case ui::LayoutVariableKind::ContentHeight:
            // Usually left of the view, but a view at x 0 in its superview has no room there, so
            // the marker moves to the right: with a width of 200 it starts at 201.
            return {view.frame().minX() == 0 ? b.width() + 1 : -11, 0, 10, b.height()};
        case ui::LayoutVariableKind::MinX:
            return {0, 0, 1, b.height()};
        case ui::LayoutVariableKind::MinY:
            return {0, 0, b.width(), 1};
    }
    return {0, 0, 0, 0};
}

void MQAmbigousLayoutView::installOnView(const std::shared_ptr<ui::View>& view,
                                         std::optional<ui::LayoutVariableKind> kind) {
    gfx::Rect frame = markerFrame(*view, kind);
    // Comes before the check for an existing marker, so a view already marked is still moved on
    // later passes.
    if (show)
        view->exerciseAmbiguityInLayout();
    auto& all = attachedMarkers();
    // Dropping dead entries first keeps a new view at a reused address from inheriting the old
    // view's markers.
    std::erase_if(all, [](const auto& entry) { return entry.second.view.expired(); });
    Attached& attached = all[view.get()];
    attached.view = view;
    std::string name = kind ? ui::layoutVariableKindName(*kind) : "";
    if (attached.markers.contains(name))
        return;
    MQLog(MQLogCategory::Default, MQLogLevelInfo, "MQAutolayoutDebugging",
          fmt::format("AMBIGUOUS LAYOUT: {} - {}", describe(*view), kind ? name : "(unknown)"));
    auto marker = base::make<MQAmbigousLayoutView>(frame);
    if (show) {
        marker->setOpaque(false);
        marker->setTintColor(gfx::Color::systemOrange());
        marker->setUserInteractionEnabled(false);
        view->addSubview(marker);
        // Width and height markers lie outside the bounds and would be cut off by clipping.
        view->setClipsToBounds(false);
    }
    attached.markers[name] = marker;
}

std::vector<std::shared_ptr<MQAmbigousLayoutView>> MQAmbigousLayoutView::markersOfView(
    const ui::View& view) {
    std::vector<std::shared_ptr<MQAmbigousLayoutView>> markers;
    auto it = attachedMarkers().find(&view);
    if (it == attachedMarkers().end() || it->second.view.expired())
        return markers;
    for (const auto& [name, marker] : it->second.markers)
        markers.push_back(marker);
    return markers;
}

void MQAmbigousLayoutView::draw(gfx::Context& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    double w = b.width(), h = b.height();
    context.setFillColor(tintColor());
    // A marker of 200 by 10 gets caps at x 0 and 199 and a line at y 5; square or taller ones are
    // drawn upright.
    if (w > h) {
        context.fillRect({0, 0, 1, h});
        context.fillRect({w - 1, 0, 1, h});
        context.fillRect({0, h / 2, w, 1});
    } else {
        context.fillRect({0, 0, w, 1});
        context.fillRect({0, h - 1, w, 1});
        context.fillRect({w / 2, 0, 1, h});
    }
}
