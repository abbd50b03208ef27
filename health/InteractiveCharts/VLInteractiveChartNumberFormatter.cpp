/*
 * Adds up the number records of a selection and returns the total as a single styled entry,
 * followed by its unit words when a unit key is set. The first number record found supplies the
 * formatter for the whole sum; without one the sum is printed with %g. A selection with no number
 * record gives nullopt.
 */
#include "InteractiveCharts/VLInteractiveChartNumberFormatter.h"

#include "InteractiveCharts/VLInteractiveChartNumberData.h"
#include "base/LocalizedString.h"
#include "base/NumberFormatter.h"
#include "base/StringFormat.h"
#include "healthui/PVAttributedStrings.h"

std::optional<std::vector<VLSelectedRangeData>>
VLInteractiveChartNumberFormatter::formattedSelectedRangeLabelDataWithChartData(
    const Records& records) const {
    std::shared_ptr<VLInteractiveChartNumberData> first;
    double sum = 0;
    for (const auto& record : records)
        if (auto number = std::dynamic_pointer_cast<VLInteractiveChartNumberData>(record)) {
            if (!first)
                first = number;
            // A record with no value adds 0, yet it still counts as found, so a selection of such
            // records shows 0.
            sum += number->value().value_or(0);
        }
    if (!first)
        return std::nullopt;
    const std::string digits = first->numberFormatter()
                                   ? first->numberFormatter()->stringFromNumber(sum)
                                   : base::format("%g", sum);
    VLSelectedRangeData entry;
    entry.attributedString = styled(digits, majorFont());
    if (!unitFormatString_.empty()) {
        const std::string words =
            base::format(base::localizedString(unitFormatString_, "Tivoran-Localizable", ""), sum);
        entry.attributedString = healthui::PVUIJoinAttributedStringsWithFormat(
            {entry.attributedString, styled(words, minorFont())}, "%1$@ %2$@");
    }
    return std::vector<VLSelectedRangeData>{entry};
}
