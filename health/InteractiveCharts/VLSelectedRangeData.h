#pragma once
// One labelled statistic of a selected or visible range: which statistic
// (0 none, 1 minimum, 2 maximum, 3 average, 4 total, 5 increase, 6 decrease,
// 7 daily average), of which kind of data (0 none, 1 systolic, 2 diastolic,
// 3 basal, 4 bolus, 5 active), and its value text with the fonts applied.

#include <cstdint>

#include "base/AttributedString.h"

struct VLSelectedRangeData {
    VLSelectedRangeData() = default;
    explicit VLSelectedRangeData(int64_t statistics) : statisticsType(statistics) {}

    int64_t statisticsType = 0;
    int64_t dataType = 0;
    base::AttributedString attributedString;
};
