#pragma once
// The ambiguous-layout overlay, for debugging: a pass every 1.5 s while one
// of the library's two switches is on logs each view of the key window whose
// constraints leave a variable free ("AMBIGUOUS LAYOUT: view - variable",
// once per view and kind) and, with the Show switch, marks it with an orange
// marker and moves it to another allowed solution on every pass.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/layout/LayoutVariableKind.h"
#include "ui/views/View.h"

// One pass; it schedules the next itself while a switch is on. Installed as
// the library's debugging pass at launch.
void mq_runAutolayoutDebuggingPass();
// The descendants (not the view) whose layout is ambiguous, deepest first;
// none when there are none.
std::optional<std::vector<std::shared_ptr<ui::View>>> mq_descendantsWithAmbiguousLayout(
    ui::View& view);

// The marker: end caps and a line along its long side, in its tint colour.
class MQAmbigousLayoutView : public ui::View {
  public:
    using View::View;
    std::string className() const override { return "MQAmbigousLayoutView"; }
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;

    // Marks `view` for one variable (no kind: a variable of no known kind).
    static void installOnView(const std::shared_ptr<ui::View>& view,
                              std::optional<ui::LayoutVariableKind> kind);
    // The marker frame for a kind, in the view's coordinates.
    static gfx::Rect markerFrame(const ui::View& view, std::optional<ui::LayoutVariableKind> kind);
    // The markers attached to a view so far (shown or not).
    static std::vector<std::shared_ptr<MQAmbigousLayoutView>> markersOfView(const ui::View& view);
    // The Show switch as the latest pass read it.
    static bool showSwitch();
    static void setShowSwitch(bool show);
};
