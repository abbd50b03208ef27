/*
 * Sums the basal and bolus units over the insulin records and turns each requested item into one
 * combined entry or a basal and bolus pair. The sums are gathered once and every item reads from
 * them, in the order requested.
 */
#include "InteractiveCharts/VLInteractiveChartInsulinFormatter.h"

#include "InteractiveCharts/VLInteractiveChartInsulinData.h"

std::optional<std::vector<VLSelectedRangeData>>
VLInteractiveChartInsulinFormatter::formattedSelectedRangeLabelDataWithChartData(
    const Records& records,
    const std::vector<uint64_t>& items) const {
    double basal = 0;
    double bolus = 0;
    // A double, so the averages below divide without conversion; it counts insulin records only,
    // not others in the list.
    double n = 0;
    for (const auto& record : records)
        if (auto insulin = std::dynamic_pointer_cast<VLInteractiveChartInsulinData>(record)) {
            basal += insulin->basalValue();
            bolus += insulin->bolusValue();
            ++n;
        }
    // Also guards the divisions by n below.
    if (n == 0)
        return std::nullopt;
    const auto unit = health::PVUnit::internationalUnit();
    std::vector<VLSelectedRangeData> entries;
    const auto add = [&](int64_t statistics, int64_t data, double value) {
        VLSelectedRangeData entry(statistics);
        entry.dataType = data;
        entry.attributedString = formattedStringWithValue(value, unit, true);
        entries.push_back(std::move(entry));
    };
    // Records of basal 10, total 25 and basal 12, total 20 sum to basal 22 and bolus 15 + 8 = 23.
    // The plain average is then 45 / 2 = 22.5, and the split one 11 and 11.5.
    for (uint64_t item : items) {
        switch (item) {
            case kAverage:
                add(3, 0, (basal + bolus) / n);
                break;
            case kTotal:
                add(4, 0, basal + bolus);
                break;
            case kAverage | 64:
                // Data type 3 marks the basal entry and 4 the bolus. With a single record the
                // statistic is 0, as one value is neither an average nor a total of several.
                add(n > 1 ? 3 : 0, 3, basal / n);
                add(n > 1 ? 3 : 0, 4, bolus / n);
                break;
            case kTotal | 64:
                add(n > 1 ? 4 : 0, 3, basal);
                add(n > 1 ? 4 : 0, 4, bolus);
                break;
            default:
                break;
        }
    }
    return entries;
}
