#pragma once
// What a view keeps for auto layout (View::ConstraintStorage): its solver
// variables, its anchors and system guides, the engine of the tree when the
// view is a root, and what the engine last saw of it, so that a layout pass
// can tell whether the engine must look at the tree again.

#include <cstdint>
#include <memory>

#include "gfx/Geometry.h"
#include "ui/layout/ItemVariables.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/views/View.h"

namespace ui {

namespace layout {
class LayoutEngine;
}

struct View::ConstraintStorage {
    layout::ItemVariables variables;
    std::shared_ptr<LayoutAnchor> anchors[13];
    std::shared_ptr<LayoutGuide> layoutMarginsGuide;
    std::shared_ptr<LayoutGuide> safeAreaGuide;
    std::shared_ptr<LayoutGuide> readableContentGuide;

    // The engine of the tree this view is the root of (made by its first layout).
    std::shared_ptr<layout::LayoutEngine> engine;

    // As of the engine's last look at the tree (engine id 0: never seen).
    uint64_t seenByEngine = 0;
    bool participates = false;         // has variables in that engine
    bool placedByFrame = false;        // participates through its frame (autoresizing)
    bool ownsReferencedGuide = false;  // its margins, safe-area or readable guide is used
    gfx::EdgeInsets seenSafeArea;
    gfx::EdgeInsets seenMargins;
    UserInterfaceLayoutDirection seenDirection = UserInterfaceLayoutDirection::LeftToRight;
};

}  // namespace ui
