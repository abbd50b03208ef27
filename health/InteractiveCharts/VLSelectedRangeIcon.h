#pragma once
// Small images that stand in for the key words of some statistics in the
// chart header: a plus for an increase, a minus for a decrease, the systolic
// and diastolic arrows. Drawn once per statistic, kind of data and colour.

#include <cstddef>
#include <optional>

#include "InteractiveCharts/VLSelectedRangeData.h"
#include "base/AttributedString.h"
#include "gfx/Color.h"

class VLSelectedRangeIcon {
  public:
    // The icon as a one-character text; none for data without one.
    static std::optional<base::AttributedString> iconForData(const VLSelectedRangeData& data,
                                                             gfx::Color foregroundColor);
    static size_t cachedIconCount();
};
