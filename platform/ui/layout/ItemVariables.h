#pragma once
// The four solver variables of a view or layout guide: its alignment rect
// (minimum x and y, width, height) in the coordinates of the root of its tree,
// made on first use and kept for the object's life.

#include <string>

#include "ui/layout/Variable.h"

namespace ui::layout {

struct ItemVariables {
    Variable x, y, w, h;

    bool isValid() const { return x.isValid(); }
    void make(const std::string& prefix) {
        x = Variable(prefix + ".minX");
        y = Variable(prefix + ".minY");
        w = Variable(prefix + ".width");
        h = Variable(prefix + ".height");
    }
};

}  // namespace ui::layout
