/*
 * Holds one series as a shared list of points that is replaced, not edited. Each kind of reload
 * builds a new list, attaches the annotations and only then swaps the pointer, so a copy taken
 * earlier keeps the list it had. The points themselves are shared between lists, so a change made
 * to a point shows in each list holding it. Bounds and totals are scanned afresh on each call, and
 * a set with no list yet reads as empty.
 */
#include "Charts/VLChartDataSet.h"

#include <cmath>

#include "base/Assert.h"
#include "base/Make.h"
#include "healthui/PVUIObjectComparison.h"

namespace {

// No values give an absent result. The fold starts from absent, so it needs PVUIObjectMax to
// return the present value when the other is absent.
std::optional<double> largestOf(const std::vector<double>& values) {
    std::optional<double> result;
    for (double v : values)
        result = healthui::PVUIObjectMax(result, v);
    return result;
}

std::optional<double> smallestOf(const std::vector<double>& values) {
    std::optional<double> result;
    for (double v : values)
        result = healthui::PVUIObjectMin(result, v);
    return result;
}

}  // namespace

void VLChartDataSet::reloadData() {
    auto source = dataSource();
    auto list = std::make_shared<PointList>();
    // A missing source counts as zero points, so this reload clears the set, while the other two
    // reloads keep the current points.
    uint64_t count = source ? source->numberOfDataPointsForDataSet(*this) : 0;
    list->reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        auto point = source->dataSetChartPointForIndex(*this, i);
        // Checked before the annotation is set, which dereferences the point.
        BASE_ASSERT(point, "Data point cannot be nil for index {}", i);
        point->setAnnotation(source->dataSetAnnotationForPointAtIndex(*this, i));
        list->push_back(std::move(point));
    }
    points_ = std::move(list);
}

void VLChartDataSet::reloadDataFromWholeSet() {
    auto source = dataSource();
    if (!source)
        return;
    auto whole = source->dataPointsForSet(*this);
    // Absent means the source has no whole-set answer and the old points stay; a present but empty
    // vector does empty the set.
    if (!whole)
        return;
    auto list = std::make_shared<PointList>(std::move(*whole));
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i])
            (*list)[i]->setAnnotation(source->dataSetAnnotationForPointAtIndex(*this, i));
    }
    points_ = std::move(list);
}

void VLChartDataSet::reloadDataPointAtIndex(uint64_t index) {
    // A single-point reload can replace a point but not append one. This check also comes before
    // the current list is dereferenced below.
    if (index >= numDataPoints())
        return;
    auto source = dataSource();
    if (!source)
        return;
    auto point = source->dataSetChartPointForIndex(*this, index);
    // If the source has no point to give, the old one stays in place.
    if (!point)
        return;
    point->setAnnotation(source->dataSetAnnotationForPointAtIndex(*this, index));
    // The old list may be shared with copies: replace it, never change it.
    auto list = std::make_shared<PointList>(*points_);
    (*list)[index] = std::move(point);
    points_ = std::move(list);
}

// The reference points into the current list, which a reload may free; copy the pointer to keep
// the point longer. The index must be in range, and the accessors below rely on this check.
const std::shared_ptr<VLChartPoint>& VLChartDataSet::pointAtIndex(uint64_t index) const {
    BASE_ASSERT(index < numDataPoints());
    return (*points_)[index];
}

VLChartYValue VLChartDataSet::yValueForPointAtIndex(uint64_t index) const {
    return pointAtIndex(index)->yValue();
}

std::optional<base::Date> VLChartDataSet::xValueForPointAtIndex(uint64_t index) const {
    return pointAtIndex(index)->xValue();
}

std::shared_ptr<VLChartPointAnnotation> VLChartDataSet::annotationForPointAtIndex(
    uint64_t index) const {
    return pointAtIndex(index)->annotation();
}

std::optional<double> VLChartDataSet::yValueForPointAtIndex(uint64_t index,
                                                            const std::string& key) const {
    return pointAtIndex(index)->yValueForKey(key);
}

// Each bound keeps the first point's value and lets a later one replace it
// only when strictly beyond it.
std::optional<double> VLChartDataSet::maxYValue() const {
    // Points with values {2, 7} and {5} give 7 and then 5, so 7 is kept. If the first point has no
    // values, the bound is still absent and the next point's result is taken.
    std::optional<double> kept;
    if (!points_)
        return kept;
    for (const auto& p : *points_) {
        auto v = largestOf(p->allYValues());
        if (!kept || healthui::PVUIObjectIsLarger(v, kept))
            kept = v;
    }
    return kept;
}

std::optional<double> VLChartDataSet::minYValue() const {
    std::optional<double> kept;
    if (!points_)
        return kept;
    // The same scan with each point's smallest value: {2, 7} and {5} give 2.
    for (const auto& p : *points_) {
        auto v = smallestOf(p->allYValues());
        if (!kept || healthui::PVUIObjectIsSmaller(v, kept))
            kept = v;
    }
    return kept;
}

// Points are not assumed to be in x order, so the whole list is scanned instead of reading its
// ends.
std::optional<base::Date> VLChartDataSet::minXValue() const {
    std::optional<base::Date> kept;
    if (!points_)
        return kept;
    for (const auto& p : *points_) {
        auto v = p->xValue();
        if (!kept || healthui::PVUIObjectIsSmaller(v, kept))
            kept = v;
    }
    return kept;
}

std::optional<base::Date> VLChartDataSet::maxXValue() const {
    std::optional<base::Date> kept;
    if (!points_)
        return kept;
    for (const auto& p : *points_) {
        auto v = p->xValue();
        if (!kept || healthui::PVUIObjectIsLarger(v, kept))
            kept = v;
    }
    return kept;
}

// An empty set totals 0; absent is returned only when the sum is infinite or NaN.
std::optional<double> VLChartDataSet::totalYValue() const {
    double sum = 0;
    if (points_) {
        // A point without a value adds 0 here but still counts in the average's divisor.
        for (const auto& p : *points_)
            sum += p->averageYValue().value_or(0);
    }
    if (!std::isfinite(sum))
        return std::nullopt;
    return sum;
}

std::optional<double> VLChartDataSet::averageYValue() const {
    // An empty set has no average (its total of 0 is over no points).
    auto total = totalYValue();
    if (!total || numDataPoints() == 0)
        return std::nullopt;
    // Values 4, none and 8 give 12 / 3 = 4, as the point without a value is counted.
    return *total / static_cast<double>(numDataPoints());
}

void VLChartDataSet::normalizeData() {
    // The four bounds are worked out before the call starts, so changes made to points during it
    // cannot shift them.
    normalizeDataWithMinYValue(minYValue(), maxYValue(), minXValue(), maxXValue());
}

std::shared_ptr<VLChartDataSet> VLChartDataSet::copy() const {
    auto c = base::make<VLChartDataSet>();
    // Only the list pointer is copied, which is cheap for any length; the tag and the data source
    // are not carried over.
    c->points_ = points_;
    return c;
}

std::string VLChartDataSet::description() const {
    std::string out = "(";
    if (points_) {
        for (size_t i = 0; i < points_->size(); ++i)
            out += (i ? ", " : "") + (*points_)[i]->description();
    }
    return out + ")";
}
