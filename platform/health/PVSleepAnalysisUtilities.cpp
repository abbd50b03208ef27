/*
 * Turns sleep category samples into sleep days that start at 18:00, each with its totals and a
 * primary sleep period. Fetching widens the asked interval to whole sleep days, reads the stored
 * schedule, then queries the samples, which are grouped by night and computed one night at a time.
 * Inside a night, samples become spans in seconds that the helpers unite, subtract and clip.
 * Subtracting relies on sorted, disjoint input, so spans are united first.
 */
#include "health/PVSleepAnalysisUtilities.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVCategoryValues.h"
#include "health/PVHealthStore.h"
#include "health/PVMetadata.h"
#include "health/PVQuery.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleQuery.h"
#include "health/PVTypeIdentifiers.h"

namespace health {

namespace {

using Span = std::pair<double, double>;  // [start, end) in reference seconds
using Spans = std::vector<Span>;

// Sorts the spans, drops empty ones and joins those that overlap or touch: {0,10}, {10,20},
// {12,15} become {0,20}. The larger end is kept because a later span may lie inside the merged
// one.
Spans unite(Spans spans) {
    std::sort(spans.begin(), spans.end());
    Spans merged;
    for (const auto& span : spans) {
        if (span.second <= span.first)
            continue;
        if (!merged.empty() && span.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}

// Both sorted and disjoint.
Spans subtract(const Spans& from, const Spans& minus) {
    Spans result;
    // start is a copy that moves past each cut: {0,100} minus {20,30} and {50,60} gives {0,20},
    // {30,50}, {60,100}.
    for (auto [start, end] : from) {
        for (const auto& [cutStart, cutEnd] : minus) {
            if (cutEnd <= start || cutStart >= end)
                continue;
            if (cutStart > start)
                result.push_back({start, cutStart});
            start = std::max(start, cutEnd);
            if (start >= end)
                break;
        }
        if (start < end)
            result.push_back({start, end});
    }
    return result;
}

// Spans that only touch the range vanish, so an empty result means no shared time.
Spans clip(const Spans& spans, double start, double end) {
    Spans result;
    for (const auto& [a, b] : spans) {
        const double from = std::max(a, start);
        const double to = std::min(b, end);
        if (from < to)
            result.push_back({from, to});
    }
    return result;
}

double length(const Spans& spans) {
    double total = 0;
    for (const auto& [a, b] : spans)
        total += b - a;
    return total;
}

base::Date date(double seconds) {
    return base::Date(seconds);
}

}  // namespace

PVSleepAnalysis PVSleepAnalysisUtilities::sleepAnalysisForSleepDays(
    std::vector<PVSleepDay> sleepDays) {
    return PVSleepAnalysis(std::move(sleepDays));
}

// Tuesday 10:00 becomes 16:00, whose day starts at 00:00, and shifting back gives Monday 18:00.
// Tuesday 20:00 becomes Wednesday 02:00 and gives Tuesday 18:00.
base::Date PVSleepAnalysisUtilities::sleepDayStartForDate(base::Date date,
                                                          const base::Calendar& calendar) {
    // Shift so that 18:00 falls on midnight, take that day's start, shift back.
    const auto shifted = calendar.dateByAddingUnit(base::CalendarUnit::Hour, 6, date);
    const base::Date midnight = calendar.startOfDayForDate(shifted.value_or(date));
    return calendar.dateByAddingUnit(base::CalendarUnit::Hour, -6, midnight).value_or(midnight);
}

PVSleepDay PVSleepAnalysisUtilities::sleepDayForSamples(
    const PVSampleArray& samples,
    base::Date dayStart,
    const base::Calendar& calendar,
    const std::optional<PVSleepSchedule>& schedule) {
    PVSleepDay day;
    day.startDate = dayStart;
    // Calendar arithmetic, as a day with a clock change is not 86400 seconds long; the fixed
    // length is only the fallback.
    day.endDate = calendar.dateByAddingUnit(base::CalendarUnit::Day, 1, dayStart)
                      .value_or(dayStart.addingTimeInterval(86400));
    const double from = dayStart.timeIntervalSinceReferenceDate();
    const double to = day.endDate.timeIntervalSinceReferenceDate();

    Spans inBed, asleep, awake;
    std::vector<std::pair<Span, std::string>> zones;
    for (const auto& sample : samples) {
        const auto category = std::dynamic_pointer_cast<const PVCategorySample>(sample);
        if (!category ||
            category->categoryType()->identifier() != PVCategoryTypeIdentifierSleepAnalysis)
            continue;
        // Clamping counts only the part in this day: 17:00 to 19:00 gives 18:00 to 19:00 for the
        // day starting at that 18:00. Instantaneous samples and those outside the day come out
        // empty and are skipped.
        const Span span{std::max(from, sample->startDate().timeIntervalSinceReferenceDate()),
                        std::min(to, sample->endDate().timeIntervalSinceReferenceDate())};
        if (span.second <= span.first)
            continue;
        switch (category->value()) {
            case PVCategoryValueSleepAnalysisInBed:
                inBed.push_back(span);
                break;
            case PVCategoryValueSleepAnalysisAsleep:
                asleep.push_back(span);
                break;
            case PVCategoryValueSleepAnalysisAwake:
                awake.push_back(span);
                break;
            // This continues the sample loop, so a sample with another value adds neither time nor
            // a time zone.
            default:
                continue;
        }
        if (const base::Value* zone = sample->metadata().find(PVMetadataKeyTimeZone))
            if (zone->isString() && !zone->asString().empty())
                zones.push_back({span, zone->asString()});
    }
    // Time marked awake is not asleep, though it may be in bed.
    awake = unite(std::move(awake));
    inBed = unite(std::move(inBed));
    // Asleep 23:00 to 07:00 with awake 03:00 to 03:30 leaves two spans and 7.5 hours.
    asleep = subtract(unite(std::move(asleep)), awake);
    day.inBedDuration = length(inBed);
    day.asleepDuration = length(asleep);

    // The primary period: the longest unbroken stretch in bed, asleep or
    // awake between them (the first of equals) that holds time in bed or asleep.
    Spans both = inBed;
    both.insert(both.end(), asleep.begin(), asleep.end());
    both = unite(std::move(both));
    // Awake spans bridge the stretches they touch: in bed 22:00 to 02:00, awake to 03:00 and
    // asleep to 07:00 make one stretch of 9 hours. The list without awake time is kept apart to
    // reject stretches that are awake throughout.
    Spans stretches = both;
    stretches.insert(stretches.end(), awake.begin(), awake.end());
    stretches = unite(std::move(stretches));
    std::optional<Span> primary;
    for (const auto& stretch : stretches) {
        if (clip(both, stretch.first, stretch.second).empty())
            continue;
        if (!primary || stretch.second - stretch.first > primary->second - primary->first)
            primary = stretch;
    }
    if (!primary)
        return day;

    PVSleepPeriod period;
    period.startDate = date(primary->first);
    period.endDate = date(primary->second);
    const Spans periodAsleep = clip(asleep, primary->first, primary->second);
    period.asleepDuration = length(periodAsleep);
    period.inBedDuration = length(clip(inBed, primary->first, primary->second));
    // Without in-bed time the whole period stands in for it: 6 hours asleep in a 7 hour period
    // gives about 0.86. The cap at 1 is needed because sleep may be recorded outside the in-bed
    // spans.
    const double bedTime = period.inBedDuration > 0 ? period.inBedDuration : period.duration();
    period.efficiency = bedTime > 0 ? std::min(1.0, period.asleepDuration / bedTime) : 0;
    if (!periodAsleep.empty()) {
        period.timeToFallAsleep = periodAsleep.front().first - primary->first;
        // Interruptions: the awake gaps between the first and the last time asleep.
        for (size_t i = 1; i < periodAsleep.size(); ++i) {
            // A gap counts whether it was marked awake or only in bed: asleep until 03:00 and
            // again from 03:30 adds one interruption and 1800 seconds.
            ++period.numberOfInterruptions;
            period.timeAwakeDuringIntendedSleepPeriod +=
                periodAsleep[i].first - periodAsleep[i - 1].second;
        }
    }
    // The first sample in input order that overlaps the period and names a zone wins; merely
    // touching the period is not enough.
    for (const auto& [span, zone] : zones)
        if (span.first < primary->second && span.second > primary->first) {
            period.timeZoneName = zone;
            break;
        }

    if (schedule) {
        period.asleepDurationGoal = schedule->asleepGoal;
        period.intendedBedtimeType = PVSleepIntendedBedtimeTypeSchedule;
        const auto intended = schedule->intendedBedtimeForSleepDayStart(dayStart, calendar);
        period.intendedBedtime = intended;
        // Offsets are intended minus actual, so a late start is negative: intended 22:30 and
        // actual 22:45 give -900 seconds. Conformance looks at the size alone, with the tolerance
        // itself included.
        period.startDateOffsetFromIntendedBedtime =
            intended.start.timeIntervalSince(period.startDate);
        period.endDateOffsetFromIntendedBedtime = intended.end().timeIntervalSince(period.endDate);
        period.startDateConformsToIntendedBedtime =
            std::fabs(period.startDateOffsetFromIntendedBedtime) <= kConformanceTolerance;
        period.endDateConformsToIntendedBedtime =
            std::fabs(period.endDateOffsetFromIntendedBedtime) <= kConformanceTolerance;
    }
    day.primarySleepPeriod = period;
    return day;
}

std::vector<PVSleepDay> PVSleepAnalysisUtilities::sleepDaysForSamples(
    const PVSampleArray& samples,
    const base::Calendar& calendar,
    const std::optional<PVSleepSchedule>& schedule) {
    // Every night a sample touches, then each night from all its samples.
    std::map<base::Date, PVSampleArray> nights;
    // A sample from Tuesday 17:00 to 19:00 joins the nights starting Monday 18:00 and Tuesday
    // 18:00; the clamping in sleepDayForSamples then splits its time between them.
    for (const auto& sample : samples) {
        const auto category = std::dynamic_pointer_cast<const PVCategorySample>(sample);
        if (!category ||
            category->categoryType()->identifier() != PVCategoryTypeIdentifierSleepAnalysis)
            continue;
        base::Date start = sleepDayStartForDate(sample->startDate(), calendar);
        const base::Date last = sleepDayStartForDate(sample->endDate(), calendar);
        while (start <= last) {
            auto& night = nights[start];
            night.push_back(sample);
            const auto next = calendar.dateByAddingUnit(base::CalendarUnit::Day, 1, start);
            // Without this exit, a calendar that does not advance would keep the loop on the same
            // night forever.
            if (!next || *next <= start)
                break;
            start = *next;
            if (start == sample->endDate())
                break;  // a sample ending at 18:00 belongs to the earlier night only
        }
    }
    std::vector<PVSleepDay> days;
    // The map is ordered by start date, so the days come out in time order. Nights with awake time
    // alone are left out.
    for (const auto& [start, nightSamples] : nights) {
        auto day = sleepDayForSamples(nightSamples, start, calendar, schedule);
        if (day.inBedDuration > 0 || day.asleepDuration > 0 || day.primarySleepPeriod)
            days.push_back(std::move(day));
    }
    return days;
}

void PVSleepAnalysisUtilities::fetchSleepDays(const std::shared_ptr<PVHealthStore>& store,
                                              const base::DateInterval& interval,
                                              const base::Calendar& calendar,
                                              SleepDaysHandler completion) {
    // An interval from Tuesday 09:00 to Wednesday 09:00 reads Monday 18:00 to Wednesday 18:00, so
    // the nights at both ends are whole.
    const base::Date from = sleepDayStartForDate(interval.start, calendar);
    const base::Date lastStart = sleepDayStartForDate(interval.end(), calendar);
    const base::Date to = calendar.dateByAddingUnit(base::CalendarUnit::Day, 1, lastStart)
                              .value_or(lastStart.addingTimeInterval(86400));
    // The schedule must be known before the days are computed, so the query is built and started
    // inside this callback, which holds the store until then.
    store->getDefaultValueForKey(
        kPVSleepScheduleDefaultsKey,
        [store, from, to, calendar, completion = std::move(completion)](
            std::optional<base::Value> value, std::optional<base::Error> error) {
            if (error) {
                completion({}, error);
                return;
            }
            const auto schedule =
                value ? PVSleepSchedule::fromValue(*value) : std::optional<PVSleepSchedule>();
            auto query = std::make_shared<PVSampleQuery>(
                PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis),
                StorePredicate(PVQuery::predicateForSamplesWithStartDate(from, to, 0)), 0,
                std::vector<PVSortDescriptor>{},
                [from, to, calendar, schedule, completion](const std::shared_ptr<PVSampleQuery>&,
                                                           PVSampleArray samples,
                                                           std::optional<base::Error> error) {
                    if (error) {
                        completion({}, error);
                        return;
                    }
                    auto days = sleepDaysForSamples(samples, calendar, schedule);
                    // A sample reaching past either edge also creates a night outside the range,
                    // which would rest on only part of its samples, so such nights are removed.
                    std::erase_if(days, [&](const PVSleepDay& day) {
                        return day.startDate < from || day.startDate >= to;
                    });
                    completion(std::move(days), std::nullopt);
                });
            executeQuery(store, query);
        });
}

}  // namespace health
