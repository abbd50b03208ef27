// The sleep list over a real store: samples grouped into nights that run
// from 18:00 to 18:00, newest night first, each night's samples by start;
// removing rows and whole nights; the row texts.
#include <gtest/gtest.h>

#include "DataListTestSupport.h"
#include "ViewControllers/HealthData/DataList/VLSleepListDataProvider.h"
#include "base/Locale.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVSleepListFormatting.h"

namespace {

using namespace datalist_test;

// Pins the locale to en_US, since the expected texts ("Mar 19", "10:45 PM") depend on it. The
// destructor sets it again, so a test that switched locale would not pass its choice on to the
// next one.
class VLSleepListDataProviderTest : public DataListFixture {
  protected:
    VLSleepListDataProviderTest() { base::Locale::setCurrent(base::Locale("en_US")); }
    ~VLSleepListDataProviderTest() override { base::Locale::setCurrent(base::Locale("en_US")); }

    // The value is the raw sleep category: the row text test reads 0 as in bed, 1 as asleep and 2
    // as awake. The result is a base object pointer, so a caller that needs start and end dates
    // must cast it to a sample first.
    static health::PVObjectPtr sleepSample(int64_t value, const char* start, const char* end) {
        return health::PVCategorySample::categorySampleWithType(
            health::PVObjectType::categoryTypeForIdentifier(
                health::PVCategoryTypeIdentifierSleepAnalysis),
            value, at(start), at(end));
    }
    // Samples arrive after this returns, so tests call settle() before they read any section. The
    // number 58 is the type the row text test passes to type() as well.
    std::shared_ptr<VLSleepListDataProvider> start() {
        return startProvider<VLSleepListDataProvider>(58);
    }
    // Each night's title and the start times of its rows, newest night first.
    static std::vector<std::pair<std::string, std::vector<std::string>>> layout(
        VLSleepListDataProvider& provider) {
        // Reads the list through the same calls a view controller would make, with a null
        // controller. The object lookup takes the row before the section.
        std::vector<std::pair<std::string, std::vector<std::string>>> nights;
        for (int64_t s = 0; s < provider.numberOfSectionsForDataListViewController(nullptr); ++s) {
            std::vector<std::string> starts;
            for (int64_t i = 0;
                 i < provider.dataListViewControllerNumberOfObjectsForSection(nullptr, s); ++i)
                starts.push_back(provider.dataListViewControllerObjectAtIndex(nullptr, i, s)
                                     .startDate()
                                     .iso8601());
            // A missing title becomes an empty string, which then fails the comparison with the
            // expected interval instead of throwing here.
            nights.emplace_back(
                provider.dataListViewControllerTitleForSection(nullptr, s).value_or(""),
                std::move(starts));
        }
        return nights;
    }
};

TEST_F(VLSleepListDataProviderTest, SamplesGroupIntoNightsFrom6PMNewestNightFirst) {
    // Membership follows a sample's start alone: the 17:59 nap ends at 18:30, past the boundary,
    // yet stays in the older night, while the one starting at exactly 18:00 opens the newer one.
    save({
        // The night of the 18th to the 19th: in bed before 18:00 on the 19th…
        sleepSample(0, "2024-03-18T22:30:00Z", "2024-03-19T06:30:00Z"),
        // …asleep, ending last but starting after the in-bed sample…
        sleepSample(1, "2024-03-18T23:00:00Z", "2024-03-19T07:00:00Z"),
        // …and a nap that starts at 17:59 on the 19th still belongs to it.
        sleepSample(1, "2024-03-19T17:59:00Z", "2024-03-19T18:30:00Z"),
        // From 18:00 on the 19th, the next night.
        sleepSample(2, "2024-03-19T18:00:00Z", "2024-03-19T18:10:00Z"),
        sleepSample(0, "2024-03-19T23:00:00Z", "2024-03-20T06:00:00Z"),
    });
    auto provider = start();
    settle();
    using Night = std::pair<std::string, std::vector<std::string>>;
    // The titles come from the list's own formatter, so the comparison proves which 18:00 to 18:00
    // interval was used, not how it is worded.
    const std::vector<Night> expected = {
        {healthui::pv_sleepListDateIntervalFormatter()->stringFromDate(at("2024-03-19T18:00:00Z"),
                                                                       at("2024-03-20T18:00:00Z")),
         {"2024-03-19T18:00:00Z", "2024-03-19T23:00:00Z"}},
        {healthui::pv_sleepListDateIntervalFormatter()->stringFromDate(at("2024-03-18T18:00:00Z"),
                                                                       at("2024-03-19T18:00:00Z")),
         {"2024-03-18T22:30:00Z", "2024-03-18T23:00:00Z", "2024-03-19T17:59:00Z"}},
    };
    EXPECT_EQ(layout(*provider), expected);
    // Pins part of the wording itself, which the comparison above cannot do because both sides
    // share a formatter.
    EXPECT_NE(expected[0].first.find("Mar 19"), std::string::npos) << expected[0].first;
    EXPECT_NE(expected[0].first.find("20, 2024"), std::string::npos) << expected[0].first;
    EXPECT_EQ(provider->cellStyleForDataListViewController(nullptr), 1);
}

TEST_F(VLSleepListDataProviderTest, RemovingRowsKeepsTheNightUntilItsLastSampleGoes) {
    // Gives section 0 the single sample of the 19th and section 1 the two samples of the 18th.
    save({sleepSample(0, "2024-03-18T22:30:00Z", "2024-03-19T06:30:00Z"),
          sleepSample(1, "2024-03-18T23:00:00Z", "2024-03-19T06:00:00Z"),
          sleepSample(0, "2024-03-19T23:00:00Z", "2024-03-20T06:00:00Z")});
    auto provider = start();
    settle();
    ASSERT_EQ(provider->numberOfSectionsForDataListViewController(nullptr), 2);

    // One of two samples of the older night: only its row goes.
    EXPECT_FALSE(provider->dataListViewControllerDidRemoveObjectAtIndex(nullptr, 0, 1));
    // The false result above means the section survived. The arguments there were row 0, section
    // 1, so the 22:30 sample went and the 23:00 one moved up to row 0.
    EXPECT_EQ(provider->numberOfSectionsForDataListViewController(nullptr), 2);
    ASSERT_EQ(provider->dataListViewControllerNumberOfObjectsForSection(nullptr, 1), 1);
    EXPECT_EQ(provider->dataListViewControllerObjectAtIndex(nullptr, 0, 1).startDate(),
              at("2024-03-18T23:00:00Z"));
    // The provider's flat sample collection must shrink along with the sections, here from three
    // to two.
    EXPECT_EQ(provider->samples().count(), 2u);

    // The newest night's only sample: the whole section goes.
    EXPECT_TRUE(provider->dataListViewControllerDidRemoveObjectAtIndex(nullptr, 0, 0));
    // With section 0 gone the older night moves from section 1 to section 0, so indexes held from
    // before the removal no longer fit.
    ASSERT_EQ(provider->numberOfSectionsForDataListViewController(nullptr), 1);
    EXPECT_EQ(provider->dataListViewControllerObjectAtIndex(nullptr, 0, 0).startDate(),
              at("2024-03-18T23:00:00Z"));
    EXPECT_EQ(provider->samples().count(), 1u);

    provider->dataListViewControllerDidDeleteAllData(nullptr);
    EXPECT_EQ(provider->numberOfSectionsForDataListViewController(nullptr), 0);
    // Asking for a section that no longer exists gives a present but empty title; an absent
    // optional would not compare equal to "".
    EXPECT_EQ(provider->dataListViewControllerTitleForSection(nullptr, 0), "");
}

TEST_F(VLSleepListDataProviderTest, DeletingARowDeletesThatSampleFromTheStore) {
    save({sleepSample(0, "2024-03-18T22:30:00Z", "2024-03-19T06:30:00Z"),
          sleepSample(1, "2024-03-18T23:00:00Z", "2024-03-19T06:00:00Z")});
    auto provider = start();
    settle();
    // Set from the callback's ok flag, so a failed deletion leaves it false and the wait below
    // fails too. The index path takes section then row, the reverse of the removal calls.
    bool done = false;
    // The second row of the night is the asleep sample, though it ends first.
    provider->deleteObjectsAtIndexPath(ui::IndexPath(0, 1), store_, 3,
                                       [&](bool ok, std::optional<base::Error>) { done = ok; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    // Queries the store directly, so the check does not depend on what the provider still holds in
    // its list.
    auto left = store_->_samplesOfType(*health::PVObjectType::categoryTypeForIdentifier(
        health::PVCategoryTypeIdentifierSleepAnalysis));
    ASSERT_TRUE(left.ok());
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ(left->front()->startDate(), at("2024-03-18T22:30:00Z"));
}

TEST_F(VLSleepListDataProviderTest, RowTextsNameTheLengthTimesAndKind) {
    // Never started and given no samples: the row texts are worked out from the object passed in
    // alone.
    auto provider = std::make_shared<VLSleepListDataProvider>(type(58), profile());
    struct Case {
        int64_t value;
        const char* key;
    };
    const auto times = healthui::PVTimeFormatter();
    // The gap before PM is a narrow no-break space (U+202F), so an expected text typed with an
    // ordinary space would not match.
    EXPECT_EQ(times->stringFromDate(at("2024-03-18T22:45:00Z")), "10:45\u202fPM");
    // Value 3 has no label of its own and falls back to the in-bed text. Each case runs from 22:45
    // to 06:15, which is 7hr 30min whatever the kind.
    for (const Case& c :
         {Case{0, "IN_BED"}, Case{1, "ASLEEP"}, Case{2, "AWAKE"}, Case{3, "IN_BED"}}) {
        SCOPED_TRACE(c.value);
        auto sample = std::static_pointer_cast<health::PVSample>(
            sleepSample(c.value, "2024-03-18T22:45:00Z", "2024-03-19T06:15:00Z"));
        const VLDataListObject object{sample, nullptr, std::nullopt};
        EXPECT_EQ(provider->dataListViewControllerSecondaryTextForObject(nullptr, object),
                  healthui::PVCorlithLocalizedString(c.key));
        EXPECT_EQ(provider->dataListViewControllerTextForObject(nullptr, object),
                  "7hr 30min (" + times->stringFromDate(sample->startDate()) + " – " +
                      times->stringFromDate(sample->endDate()) + ")");
    }
}

}  // namespace
