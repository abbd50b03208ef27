#pragma once
// The look of a y axis: its labels, line, the box behind the labels and the
// grid lines across the plot. A value.

#include <cstdint>
#include <memory>
#include <optional>

#include "healthui/PVAxisLabelStyle.h"
#include "healthui/PVFillStyle.h"
#include "healthui/PVStrokeStyle.h"

namespace healthui {

struct PVAxisStyle {
    PVAxisLabelStyle labelStyle;
    int64_t tickPositions = 1;
    PVStrokeStyle axisLineStyle;
    std::shared_ptr<const PVFillStyle> fillStyle;
    std::optional<PVStrokeStyle> borderStyleForFill;
    double fillInnerPadding = 0;
    double fillOuterPadding = 0;
    // 0 leading, 1 trailing.
    int64_t location = 1;
    bool showGridLines = false;
    PVStrokeStyle gridLineStyle;
};

}  // namespace healthui
