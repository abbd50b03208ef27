/*
 * Sits between the chart's data source and its sets. A reload asks the source how many sets there
 * are, then has each set reload; the set's questions come back to this group, which forwards them
 * with the set's tag as the index. The y range is gathered last, once the sets are filled. The
 * group must be owned by a shared_ptr and have its source before a reload, or its sets come out
 * empty.
 */
#include "Charts/VLChartDataGroup.h"

#include <cmath>

#include "base/Assert.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "healthui/PVUIObjectComparison.h"

void VLChartDataGroup::reloadData() {
    auto source = dataSource();
    // Without a source the count is 0, so a reload empties the group and clears its range.
    uint64_t count = source ? source->numberOfDataSetsInGroup(*this) : 0;
    std::vector<std::shared_ptr<VLChartDataSet>> sets;
    sets.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        // Sets are reused by position: going from two to three keeps the first two objects and
        // makes one with tag 2, while a lower count drops the sets at the end.
        std::shared_ptr<VLChartDataSet> set = i < dataSets_.size() ? dataSets_[i] : nullptr;
        if (!set) {
            set = base::make<VLChartDataSet>();
            // Source and tag must be in place before the set reloads, because its questions are
            // routed by them.
            set->setDataSource(weak_from_this());
            set->setTag(static_cast<int64_t>(i));
        }
        set->reloadData();
        sets.push_back(std::move(set));
    }
    dataSets_ = std::move(sets);

    std::optional<double> lo, hi;
    for (const auto& set : dataSets_) {
        lo = healthui::PVUIObjectMin(lo, set->minYValue());
        hi = healthui::PVUIObjectMax(hi, set->maxYValue());
    }
    minY_ = lo;
    maxY_ = hi;
}

void VLChartDataGroup::reloadDataInSetAtIndex(uint64_t index) {
    if (index >= dataSets_.size()) {
        base::Logger("Health", "Charts")
            .error("Error: index " + std::to_string(index) + " out of bounds");
        return;
    }
    dataSets_[index]->reloadData();
}

void VLChartDataGroup::reloadDataPointInSetAtIndex(uint64_t setIndex, uint64_t pointIndex) {
    // An index past the end is ignored without a log entry, and the stored y range is not
    // refreshed.
    if (setIndex < dataSets_.size())
        dataSets_[setIndex]->reloadDataPointAtIndex(pointIndex);
}

std::shared_ptr<VLChartDataSet> VLChartDataGroup::dataSetAtIndex(uint64_t index) const {
    return index < dataSets_.size() ? dataSets_[index] : nullptr;
}

bool VLChartDataGroup::isEmpty() const {
    for (const auto& set : dataSets_) {
        if (set->numDataPoints() > 0)
            return false;
    }
    return true;
}

// Sets {2, 4} and {9} give 15 / 3 = 5, not the 6 that averaging the set averages would give.
std::optional<double> VLChartDataGroup::averageYValue() const {
    // Every point weighs the same, whichever set it is in.
    double sum = 0;
    uint64_t count = 0;
    for (const auto& set : dataSets_) {
        const auto& list = set->pointList();
        if (!list)
            continue;
        for (const auto& p : *list) {
            // Points without a value are left out of the count too, whereas
            // VLChartDataSet::averageYValue counts them as 0.
            if (auto v = p->averageYValue()) {
                sum += *v;
                ++count;
            }
        }
    }
    if (count == 0)
        return std::nullopt;
    double mean = sum / static_cast<double>(count);
    // A NaN point, or infinities of both signs, makes the mean NaN, which is reported as no
    // average.
    if (std::isnan(mean))
        return std::nullopt;
    return mean;
}

// Scanned on each call, so unlike the stored y range it reflects a single-set reload at once.
std::optional<base::Date> VLChartDataGroup::minXValue() const {
    std::optional<base::Date> result;
    for (const auto& set : dataSets_)
        result = healthui::PVUIObjectMin(result, set->minXValue());
    return result;
}

std::optional<base::Date> VLChartDataGroup::maxXValue() const {
    std::optional<base::Date> result;
    for (const auto& set : dataSets_)
        result = healthui::PVUIObjectMax(result, set->maxXValue());
    return result;
}

// A subclass overrides this so that copy() yields its own kind.
std::shared_ptr<VLChartDataGroup> VLChartDataGroup::newInstance() const {
    return base::make<VLChartDataGroup>();
}

// Each set is copied as well, so a later reload of the original swaps lists only in its own sets.
// The range is carried over, not recomputed.
std::shared_ptr<VLChartDataGroup> VLChartDataGroup::copy() const {
    auto c = newInstance();
    std::vector<std::shared_ptr<VLChartDataSet>> sets;
    sets.reserve(dataSets_.size());
    for (const auto& set : dataSets_)
        sets.push_back(set->copy());
    c->dataSets_ = std::move(sets);
    c->minY_ = minY_;
    c->maxY_ = maxY_;
    return c;
}

std::string VLChartDataGroup::description() const {
    std::string out = "Data Sets: (";
    for (size_t i = 0; i < dataSets_.size(); ++i)
        out += (i ? ", " : "") + dataSets_[i]->description();
    return out + ")";
}

uint64_t VLChartDataGroup::numberOfDataPointsForDataSet(const VLChartDataSet& dataSet) {
    auto source = dataSource();
    if (!source)
        return 0;
    return source->dataGroupNumberOfPointsInSetAtIndex(*this, static_cast<uint64_t>(dataSet.tag()));
}

std::shared_ptr<VLChartPoint> VLChartDataGroup::dataSetChartPointForIndex(
    const VLChartDataSet& dataSet,
    uint64_t index) {
    auto source = dataSource();
    if (!source)
        return nullptr;
    auto point =
        source->dataGroupPointForSetAtIndex(*this, static_cast<uint64_t>(dataSet.tag()), index);
    // A source that announced a point has to deliver it; null is legitimate only when there is no
    // source.
    BASE_ASSERT(point, "Chart point cannot be nil for dataGroup:pointForSetAtIndex:pointIndex:");
    return point;
}

// With this answer, reloadDataFromWholeSet on one of the group's sets leaves its points as they
// are.
std::optional<std::vector<std::shared_ptr<VLChartPoint>>> VLChartDataGroup::dataPointsForSet(
    const VLChartDataSet&) {
    return std::nullopt;
}

std::shared_ptr<VLChartPointAnnotation> VLChartDataGroup::dataSetAnnotationForPointAtIndex(
    const VLChartDataSet& dataSet,
    uint64_t index) {
    auto source = dataSource();
    // The set stores this result on the point, so null leaves the point without an annotation.
    if (!source)
        return nullptr;
    return source->dataGroupAnnotationForPointInSetAtIndex(
        *this, static_cast<uint64_t>(dataSet.tag()), index);
}
