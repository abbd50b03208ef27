/*
 * Collects dates backwards from the axis maximum, sorts them oldest first, and then chooses a
 * formatter for each by comparing its marker with the one before it. The two formatters are kept
 * between calls and rebuilt in invalidateCache when the locale identifier has changed. Both axis
 * bounds must be set, as they are dereferenced unchecked.
 */
#include "Charts/VLMonthAxisDescriptor.h"

#include <algorithm>
#include <limits>

#include "base/Calendar.h"
#include "base/DateFormatter.h"
#include "base/Locale.h"
#include "healthui/PVDateAdditions.h"

VLMonthAxisDescriptor::VLMonthAxisDescriptor() {
    makeFormatters();
}

VLMonthAxisDescriptor::~VLMonthAxisDescriptor() = default;

void VLMonthAxisDescriptor::makeFormatters() {
    const base::Locale locale = base::Locale::current();
    dayFormatter_ = std::make_unique<base::DateFormatter>();
    dayFormatter_->setLocale(locale);
    dayFormatter_->setDateFormat("d");
    monthFormatter_ = std::make_unique<base::DateFormatter>();
    monthFormatter_->setLocale(locale);
    monthFormatter_->setLocalizedDateFormatFromTemplate("MMMd");
    formattersLocale_ = locale.identifier();
}

void VLMonthAxisDescriptor::invalidateCache() {
    VLCachedAxisDescriptor::invalidateCache();
    // Formatters made in another locale would keep writing its texts.
    if (base::Locale::current().identifier() != formattersLocale_)
        makeFormatters();
}

std::optional<std::vector<VLAxisLabel>> VLMonthAxisDescriptor::generateAxisLabels() {
    const base::Calendar calendar = base::Calendar::current();
    const base::Date minimum = *minValue();
    std::vector<base::Date> dates;
    std::optional<base::Date> date = healthui::pv_yesterdayAtNoonForDate(*maxValue(), calendar);
    // A non-positive step would never reach the minimum.
    const int64_t step = std::max<int64_t>(dayOffset_, 1);
    // The comparison is strict, so a date equal to the minimum gets no label. With a step of 7 and
    // a first date on the 30th, the walk gives 30, 23, 16, 9 and 2.
    while (date && minimum < *date) {
        dates.push_back(*date);
        date = calendar.dateByAddingUnit(base::CalendarUnit::Day, -step, *date);
    }
    std::sort(dates.begin(), dates.end());

    std::vector<VLAxisLabel> labels;
    // No real component has this value, so the oldest label takes the month format.
    int64_t previousMarker = std::numeric_limits<int64_t>::min();
    for (base::Date d : dates) {
        const int64_t marker = calendar.component(monthMarkerUnit_, d);
        const auto& formatter = marker == previousMarker ? *dayFormatter_ : *monthFormatter_;
        labels.push_back(labelWithStyle(formatter.stringFromDate(d), d, false));
        previousMarker = marker;
    }
    if (!labels.empty())
        applyStyle(labels.back(), true);
    return labels;
}
