/*
 * Turns the annotation records of a selection into one styled line of text, so that records
 * reading "a", "b", "a" give "a, b".
 */
#include "InteractiveCharts/VLInteractiveChartAnnotationFormatter.h"

#include <algorithm>
#include <memory>
#include <string>

#include "InteractiveCharts/VLInteractiveChartAnnotationData.h"

std::optional<std::vector<VLSelectedRangeData>>
VLInteractiveChartAnnotationFormatter::formattedSelectedRangeLabelDataWithChartData(
    const Records& records) const {
    std::vector<std::string> annotations;
    for (const auto& record : records) {
        const auto annotation = std::dynamic_pointer_cast<VLInteractiveChartAnnotationData>(record);
        // A record of another kind casts to null and is passed over. Empty text is dropped as
        // well, since the join below tells the first item by an empty result.
        if (!annotation || annotation->annotation().empty())
            continue;
        // A linear search over a vector keeps first-seen order, which a sorted set would lose.
        if (std::find(annotations.begin(), annotations.end(), annotation->annotation()) ==
            annotations.end())
            annotations.push_back(annotation->annotation());
    }
    if (annotations.empty())
        return std::nullopt;
    std::string joined;
    for (const auto& annotation : annotations)
        joined += (joined.empty() ? "" : ", ") + annotation;
    VLSelectedRangeData entry;
    entry.attributedString = styled(joined, majorFont());
    return std::vector<VLSelectedRangeData>{entry};
}
