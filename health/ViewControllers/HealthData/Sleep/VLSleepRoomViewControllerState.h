#pragma once
// What the sleep room last heard of its chart: the context type, the time
// scope and the visible range (none until the chart reports one). Replaced,
// never changed; kept only in memory.

#include <cstdint>
#include <functional>
#include <optional>

#include "healthui/PVValueRange.h"

struct VLSleepRoomViewControllerState {
    uint64_t contextType = 1;
    int64_t timeScope = 2;
    std::optional<healthui::PVDateRange> visibleRange;

    // Two states without a range are not equal.
    bool operator==(const VLSleepRoomViewControllerState& other) const {
        return contextType == other.contextType && timeScope == other.timeScope && visibleRange &&
               other.visibleRange && *visibleRange == *other.visibleRange;
    }
    size_t hash() const;
};
