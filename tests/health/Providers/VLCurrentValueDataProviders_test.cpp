// The current-value providers' chains against a real store: the most recent
// sample's day total, its day's count, the merged periods of the latest day,
// the latest night that is not awake time, and the most recent date's format.
#include <gtest/gtest.h>

#include "Models/Data/VLCurrentValueDataProviders.h"
#include "ProviderTestSupport.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "health/PVMetadata.h"
#include "health/PVTypeIdentifiers.h"

using namespace provider_test;
using namespace health;

namespace {

class CurrentValues : public StoreFixture {
  protected:
    // Makes a new provider on each call, so a second fetch in one test sees the samples saved
    // since the first. The provider is released on return and the value is handed out through its
    // own shared pointer.
    template <class Provider>
    VLDataProviderValuePtr fetch(const healthui::PVDisplayTypePtr& type, bool secondary = false) {
        auto provider = base::make<Provider>(profile_, type);
        load(*provider);
        return secondary ? provider->secondaryValue() : provider->currentValue();
    }
};

double numberOf(const VLDataProviderValuePtr& value) {
    auto generic = std::dynamic_pointer_cast<VLGenericDataProviderCurrentValue>(value);
    EXPECT_TRUE(generic);
    // A value of another class is recorded as a failure and yields -1, which none of the callers
    // expects, instead of dereferencing null.
    return generic ? generic->value() : -1;
}

// "No data" is an object of its own class. A null value gives false here, so a provider that
// returned nothing would not pass for it.
bool isNoData(const VLDataProviderValuePtr& value) {
    return std::dynamic_pointer_cast<VLDataProviderNoDataCurrentValue>(value) != nullptr;
}

}  // namespace

// The latest sample ends on 19 March, so that day is totalled: 100 + 200 = 300. The 999 of the day
// before must stay out. The clock stands at 20 March, so a total for today would find no samples
// at all.
TEST_F(CurrentValues, ACumulativeTypeShowsTheTotalOfItsMostRecentSamplesDay) {
    save({quantity(PVQuantityTypeIdentifierStepCount, 100, "count", "2024-03-19T08:00:00Z",
                   "2024-03-19T09:00:00Z"),
          quantity(PVQuantityTypeIdentifierStepCount, 200, "count", "2024-03-19T17:00:00Z",
                   "2024-03-19T18:00:00Z"),
          quantity(PVQuantityTypeIdentifierStepCount, 999, "count", "2024-03-18T17:00:00Z",
                   "2024-03-18T18:00:00Z")});
    auto value = std::dynamic_pointer_cast<VLGenericQuantityDataProviderCurrentValue>(
        fetch<VLCumulativeSumCurrentValueDataProvider>(
            displayType(7, PVQuantityTypeIdentifierStepCount, 0x2)));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->quantity().doubleValueForUnit(PVUnit::unitFromString("count")), 300);
    // The value carries the end of the latest sample, not the start of its day or the current
    // time.
    EXPECT_EQ(value->date(), at("2024-03-19T18:00:00Z"));
}

// Three samples fall on 20 March and one on the day before, so the count is 3. They have zero
// length, so a count based on duration would give nothing.
TEST_F(CurrentValues, ACountTypeCountsTheSamplesOfItsMostRecentDay) {
    std::vector<PVObjectPtr> samples;
    for (const char* t : {"2024-03-20T07:00:00Z", "2024-03-20T08:00:00Z", "2024-03-20T09:00:00Z",
                          "2024-03-19T09:00:00Z"})
        samples.push_back(category(PVCategoryTypeIdentifierSexualActivity, 0, t, t));
    save(samples);
    EXPECT_EQ(numberOf(fetch<VLCountCurrentValueDataProvider>(
                  displayType(12, PVCategoryTypeIdentifierSexualActivity, 0x10))),
              3);
}

// Unlike the count above, stand hours are returned in seconds: 3 × 3600 = 10800. The bare 3 would
// be read as three seconds by a formatter that expects a time period.
TEST_F(CurrentValues, StandHoursCountAsTheirLengthForTheirTimePeriodFormatter) {
    // Three stood hours that day and one the day before.
    std::vector<PVObjectPtr> samples;
    // The hour that begins at 12:00 starts at the clock's fixed time and ends after it, and it
    // still counts in full.
    for (const char* t : {"2024-03-20T07:00:00Z", "2024-03-20T09:00:00Z", "2024-03-20T12:00:00Z",
                          "2024-03-19T09:00:00Z"}) {
        const base::Date start = at(t);
        samples.push_back(PVCategorySample::categorySampleWithType(
            PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierQuenvarStandHour), 0,
            start, start.addingTimeInterval(3600), base::Value()));
    }
    save(samples);
    EXPECT_EQ(numberOf(fetch<VLCountCurrentValueDataProvider>(
                  displayType(75, PVCategoryTypeIdentifierQuenvarStandHour, 0x10))),
              3 * 3600);
}

// Overlapping periods are merged before they are added: 08:00 to 08:10 and 08:05 to 08:20 cover 20
// minutes, where a plain sum would give 25.
TEST_F(CurrentValues, TheTimePeriodValueMergesTheLatestDaysPeriodsAndZeroIsNoData) {
    auto type = displayType(13, PVCategoryTypeIdentifierMindfulSession, 0x4, "s");
    save({category(PVCategoryTypeIdentifierMindfulSession, 0, "2024-03-19T08:00:00Z",
                   "2024-03-19T08:00:00Z")});
    // The one session so far has no length, so the total is zero, which is reported as no data and
    // not as a value of 0.
    EXPECT_TRUE(isNoData(fetch<VLMostRecentTimePeriodCurrentValueDataProvider>(type)));
    save({category(PVCategoryTypeIdentifierMindfulSession, 0, "2024-03-20T08:00:00Z",
                   "2024-03-20T08:10:00Z"),
          category(PVCategoryTypeIdentifierMindfulSession, 0, "2024-03-20T08:05:00Z",
                   "2024-03-20T08:20:00Z")});
    // The new samples make 20 March the latest day, so the session of 19 March no longer plays a
    // part.
    EXPECT_EQ(numberOf(fetch<VLMostRecentTimePeriodCurrentValueDataProvider>(type)), 20 * 60);
}

TEST_F(CurrentValues, SleepSkipsAwakeTimeAndNightsStartingAfterToday) {
    // Awake time (2) the evening after the night would otherwise be the most
    // recent sample, and its day has no sleep.
    save({category(PVCategoryTypeIdentifierSleepAnalysis, 1, "2024-03-18T23:00:00Z",
                   "2024-03-19T05:00:00Z"),
          category(PVCategoryTypeIdentifierSleepAnalysis, 2, "2024-03-19T19:00:00Z",
                   "2024-03-19T19:30:00Z"),
          category(PVCategoryTypeIdentifierSleepAnalysis, 1, "2024-03-21T23:00:00Z",
                   "2024-03-22T05:00:00Z")});
    auto value = std::dynamic_pointer_cast<VLSleepDataProviderCurrentValue>(
        fetch<VLSleepCurrentValueDataProvider>(
            displayType(58, PVCategoryTypeIdentifierSleepAnalysis, 0x8, "s")));
    ASSERT_TRUE(value);
    // The night from 23:00 to 05:00 is six hours and crosses midnight without being cut there. The
    // value's date is the end of the night, 19 March.
    EXPECT_EQ(value->timeIntervalSlept(), 6 * 3600);
    EXPECT_EQ(value->date(), at("2024-03-19T05:00:00Z"));
}

// Both cases read the same two samples and differ in the display type's identifier alone.
// Identifier 80 looks for the latest sample flagged as a cycle start and finds 10 March; 81 takes
// the latest sample of any kind, 12 March.
TEST_F(CurrentValues, TheMostRecentDateCarriesTheFormatAndDotOfItsDisplayType) {
    base::Value flagged =
        base::Value::Dictionary{{PVMetadataKeyMenstrualCycleStart, base::Value(true)}};
    auto flow = [&](const char* date, bool start) {
        // An unflagged sample gets an empty metadata value, so the key is absent rather than set
        // to false.
        return PVCategorySample::categorySampleWithType(
            PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierMenstrualFlow), 1,
            at(date), at(date), start ? flagged : base::Value());
    };
    save({flow("2024-03-10T08:00:00Z", true), flow("2024-03-12T08:00:00Z", false)});
    struct Case {
        int64_t identifier;
        std::string format;
        bool dot;
        std::optional<base::Date> date;
    };
    // The first format is looked up by its key and not written out, so a change of wording in the
    // strings table does not break the test.
    const Case cases[] = {
        {80, base::localizedString("START_OF_CYCLE %@", "Tivoran-Localizable", std::string()), true,
         at("2024-03-10T08:00:00Z")},
        {81, "%@", false, at("2024-03-12T08:00:00Z")},
    };
    for (const auto& c : cases) {
        // The final true makes fetch return the provider's secondary value in place of its current
        // one.
        auto value = std::dynamic_pointer_cast<VLMostRecentDateSecondaryValueDataProviderValue>(
            fetch<VLMostRecentDateSecondaryValueDataProvider>(
                displayType(c.identifier, PVCategoryTypeIdentifierMenstrualFlow, 0x80), true));
        ASSERT_TRUE(value) << c.identifier;
        EXPECT_EQ(value->secondaryValueFormatString(), c.format) << c.identifier;
        EXPECT_EQ(value->shouldPrefixSecondaryValueWithDot(), c.dot) << c.identifier;
        EXPECT_EQ(value->date(), c.date) << c.identifier;
    }
}
