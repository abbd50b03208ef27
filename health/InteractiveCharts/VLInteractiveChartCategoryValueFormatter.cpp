/*
 * Writes a single selected category record as one styled label, looked up by its value in the
 * display type's table.
 */
#include "InteractiveCharts/VLInteractiveChartCategoryValueFormatter.h"

#include "InteractiveCharts/VLInteractiveChartCategoryValueData.h"

std::optional<std::vector<VLSelectedRangeData>>
VLInteractiveChartCategoryValueFormatter::formattedSelectedRangeLabelDataWithChartData(
    const Records& records) const {
    // This check also rules out an empty list, which makes reading the first record below valid.
    if (records.size() != 1)
        return std::nullopt;
    auto category = std::dynamic_pointer_cast<VLInteractiveChartCategoryValueData>(records[0]);
    if (!category || !displayType())
        return std::nullopt;
    const auto labels = displayType()->pv_enumeratedValueLabels();
    // The name is the starting text, so it stands both when the table is empty and when the lookup
    // fails.
    std::string text = displayType()->displayName();
    if (!labels.empty()) {
        auto found = labels.find(category->value());
        // A value the table lacks reads as the type's name.
        if (found != labels.end())
            text = found->second;
    }
    VLSelectedRangeData entry;
    entry.attributedString = styled(text, majorFont());
    return std::vector<VLSelectedRangeData>{entry};
}
