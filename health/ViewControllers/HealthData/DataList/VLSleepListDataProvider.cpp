/*
 * Groups sleep samples into nights and shows each night as a section, latest night first, with its
 * samples in order of start. The base class collects the samples; before each update is passed on,
 * they are regrouped into sleepData_, keyed by the start of the night, and orderedKeys_, which
 * gives the section order. The two are changed together, so every section has a list that is not
 * empty. Lookups go from section to key to list.
 */
#include "ViewControllers/HealthData/DataList/VLSleepListDataProvider.h"

#include <algorithm>

#include "base/Assert.h"
#include "base/Calendar.h"
#include "base/DurationFormatter.h"
#include "base/StringFormat.h"
#include "health/PVCategorySample.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVSleepListFormatting.h"

// A night that lacks either date has no interval to format and gets an empty title.
std::string VLSleepTitleString(const VLTimePeriod& night) {
    if (!night.startDate() || !night.endDate())
        return std::string();
    return healthui::pv_sleepListDateIntervalFormatter()->stringFromDate(*night.startDate(),
                                                                         *night.endDate());
}

std::string VLSleepDisplayString(const health::PVSample& sample) {
    // Safe to share between threads; made once.
    static const base::DurationFormatter* const durations = [] {
        auto* formatter = new base::DurationFormatter();
        formatter->setUnitsStyle(base::DurationFormatter::UnitsStyle::Brief);
        formatter->setAllowedUnits(base::CalendarUnit::Hour | base::CalendarUnit::Minute);
        return formatter;
    }();
    // The localized format receives the duration first, then the start and end times. A sample
    // from 23:10 to 06:40 lasts 27000 seconds, or 7 hours and 30 minutes.
    const auto times = healthui::PVTimeFormatter();
    return base::format(
        healthui::PVCorlithLocalizedString("SLEEP_SHOW_ALL_DATA_FORMAT"),
        durations->stringFromTimeInterval(sample.endDate().timeIntervalSince(sample.startDate()))
            .value_or(""),
        times->stringFromDate(sample.startDate()), times->stringFromDate(sample.endDate()));
}

std::vector<health::PVObjectTypePtr> VLSleepListDataProvider::sampleTypes() const {
    return {displayType()->sampleType()};
}

// The nights must be rebuilt before the base version runs, so that whatever reads the list in
// response finds sections that match the new samples.
void VLSleepListDataProvider::_callUpdateHandler() {
    _sleepDataDictionaryFromSamples();
    VLSampleListDataProvider::_callUpdateHandler();
}

void VLSleepListDataProvider::_sleepDataDictionaryFromSamples() {
    const base::Calendar calendar = base::Calendar::current();
    const std::string zone = calendar.timeZone().identifier();
    // Where a night begins depends on the time zone, so cached nights are worthless once it
    // changes.
    if (zone != nightsTimeZone_) {
        nightsByStartDate_.clear();
        nightsTimeZone_ = zone;
    }
    SleepData nights;
    std::vector<std::shared_ptr<VLTimePeriod>> keys;
    std::shared_ptr<VLTimePeriod> previous;
    for (const auto& sample : samples().allSamples()) {
        // The reference is into the cache, so assigning to it below also stores the night for the
        // next regrouping and saves the calendar work.
        auto& night = nightsByStartDate_[sample->startDate().timeIntervalSinceReferenceDate()];
        // Neighbours in the array mostly share a night.
        if (!night && previous && *previous->startDate() <= sample->startDate() &&
            sample->startDate() < *previous->endDate())
            night = previous;
        if (!night) {
            const base::Date start =
                healthui::PVSleepStartDateForDate(sample->startDate(), calendar);
            // A calendar day rather than a fixed 86400 seconds, because a night across a clock
            // change lasts 23 or 25 hours. The fixed length serves only when the calendar gives no
            // date.
            const base::Date end = calendar.dateByAddingUnit(base::CalendarUnit::Day, 1, start)
                                       .value_or(start.addingTimeInterval(86400.0));
            night = VLTimePeriod::timePeriodWithStartDate(start, end);
        }
        previous = night;
        // Grouping goes by start time, not by pointer, since separate period objects can describe
        // the same night. The first sample of a night also adds its key, so a night is listed
        // once.
        auto& list = nights[night->startDate()->timeIntervalSinceReferenceDate()];
        if (list.empty())
            keys.push_back(night);
        list.push_back(sample);
    }
    for (auto& [start, list] : nights) {
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return a->startDate() < b->startDate();
        });
    }
    // Nights run from latest to earliest, while the samples inside each run forward in time.
    std::sort(keys.begin(), keys.end(),
              [](const auto& a, const auto& b) { return *a->startDate() > *b->startDate(); });
    sleepData_ = std::move(nights);
    orderedKeys_ = std::move(keys);
}

// The section must be in range; callers check it first.
double VLSleepListDataProvider::nightKey(int64_t section) const {
    return orderedKeys_[static_cast<size_t>(section)]
        ->startDate()
        ->timeIntervalSinceReferenceDate();
}

// Returns null for a section out of range, which the row count turns into 0 and the removal into
// false.
const health::PVSampleArray* VLSleepListDataProvider::samplesOfNight(int64_t section) const {
    if (section < 0 || section >= static_cast<int64_t>(orderedKeys_.size()))
        return nullptr;
    auto found = sleepData_.find(nightKey(section));
    return found == sleepData_.end() ? nullptr : &found->second;
}

// Stricter than the row count: a bad index is a caller's mistake and is asserted.
health::PVSamplePtr VLSleepListDataProvider::_sleepSampleAtIndex(int64_t index,
                                                                 int64_t section) const {
    const auto* night = samplesOfNight(section);
    BASE_ASSERT(night && index >= 0 && index < static_cast<int64_t>(night->size()),
                "no sleep sample %lld in night %lld", static_cast<long long>(index),
                static_cast<long long>(section));
    return (*night)[static_cast<size_t>(index)];
}

int64_t VLSleepListDataProvider::numberOfSectionsForDataListViewController(
    VLDataListViewController*) {
    return static_cast<int64_t>(orderedKeys_.size());
}

std::optional<std::string> VLSleepListDataProvider::dataListViewControllerTitleForSection(
    VLDataListViewController*,
    int64_t section) {
    if (section < 0 || section >= static_cast<int64_t>(orderedKeys_.size()))
        return std::string();
    return VLSleepTitleString(*orderedKeys_[static_cast<size_t>(section)]);
}

int64_t VLSleepListDataProvider::dataListViewControllerNumberOfObjectsForSection(
    VLDataListViewController*,
    int64_t section) {
    const auto* night = samplesOfNight(section);
    return night ? static_cast<int64_t>(night->size()) : 0;
}

VLDataListObject VLSleepListDataProvider::dataListViewControllerObjectAtIndex(
    VLDataListViewController*,
    int64_t index,
    int64_t section) {
    return VLDataListObject{_sleepSampleAtIndex(index, section), nullptr, std::nullopt};
}

std::optional<std::string> VLSleepListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    if (!object.sample)
        return std::nullopt;
    return VLSleepDisplayString(*object.sample);
}

std::optional<std::string> VLSleepListDataProvider::dataListViewControllerSecondaryTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    auto category = std::dynamic_pointer_cast<const health::PVCategorySample>(object.sample);
    // A missing sample, or one that is not a category sample, counts as 0 and gets the in-bed
    // text.
    const int64_t value = category ? category->value() : 0;
    switch (value) {
        case 1:
            return healthui::PVCorlithLocalizedString("ASLEEP");
        case 2:
            return healthui::PVCorlithLocalizedString("AWAKE");
        default:
            return healthui::PVCorlithLocalizedString("IN_BED");
    }
}

// Returns true when the night lost its last sample and its section went too. With two samples, the
// first removal gives false and the second true, and later sections move up by one.
bool VLSleepListDataProvider::dataListViewControllerDidRemoveObjectAtIndex(
    VLDataListViewController*,
    int64_t index,
    int64_t section) {
    const auto* found = samplesOfNight(section);
    if (!found || index < 0 || index >= static_cast<int64_t>(found->size()))
        return false;
    auto& night = sleepData_[nightKey(section)];
    const auto sample = night[static_cast<size_t>(index)];
    // The sample must leave the base collection as well, or the next regrouping would bring it
    // back.
    _mutableSamples().removeSamplesWithUUIDs({sample->UUID()});
    night.erase(night.begin() + index);
    if (!night.empty())
        return false;
    // nightKey reads orderedKeys_, so the list has to be erased before the key.
    sleepData_.erase(nightKey(section));
    orderedKeys_.erase(orderedKeys_.begin() + section);
    return true;
}

void VLSleepListDataProvider::dataListViewControllerDidDeleteAllData(
    VLDataListViewController* list) {
    VLSampleListDataProvider::dataListViewControllerDidDeleteAllData(list);
    // The nights hold their own pointers to the samples, so clearing the base alone would leave
    // the sections in place. The cache of nights can stay, as it depends only on dates and time
    // zone.
    sleepData_.clear();
    orderedKeys_.clear();
}
