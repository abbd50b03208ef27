#pragma once
// One bucket of a quantity series as read from the store: its span, the
// quantities asked for, how many records (or days) made it, and the interval
// of the statistics behind it. A value.

#include <cstdint>
#include <optional>

#include "base/Date.h"
#include "base/DateComponents.h"
#include "health/PVQuantity.h"
#include "health/PVQuantityType.h"

namespace healthui {

struct PVQuantityTypeDataSourceValue {
    health::PVQuantityTypePtr quantityType;
    base::Date startDate;
    base::Date endDate;
    std::optional<health::PVQuantity> minQuantity;
    std::optional<health::PVQuantity> maxQuantity;
    std::optional<health::PVQuantity> averageQuantity;
    std::optional<health::PVQuantity> sumQuantity;
    int64_t recordCount = 0;
    std::optional<base::DateComponents> statisticsInterval;
};

}  // namespace healthui
