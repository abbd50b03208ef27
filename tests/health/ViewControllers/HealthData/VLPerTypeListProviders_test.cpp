// The per-type sample lists over a real store: blood-pressure texts, the
// heart-rate range of discordance events, the document list's batched pages
// and its re-reading of documents added live, the quantity list's guard and
// unit title, and the variability delete.
#include <gtest/gtest.h>

#include <stdexcept>

#include "DataListTestSupport.h"
#include "Models/Data/VLQuantityDisplayTypeValueFormatter.h"
#include "ViewControllers/HealthData/DataList/VLBloodPressureListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLDocumentListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLHeartRateVariabilityDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLQuantityListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLStationaryDiscordanceListDataProvider.h"
#include "base/Locale.h"
#include "base/StringFormat.h"
#include "health/PVCDADocumentSample.h"
#include "health/PVHeartbeatSeriesSample.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUnitPreferenceController.h"

namespace {

using namespace datalist_test;

class VLPerTypeListProvidersTest : public DataListFixture {
  protected:
    // The locale is set before a test builds a provider, because the expectations compare
    // formatted text that must not follow the machine's own settings.
    VLPerTypeListProvidersTest() { base::Locale::setCurrent(base::Locale("en_US")); }

    template <typename Provider>
    std::shared_ptr<Provider> start(int64_t displayType) {
        return startProvider<Provider>(displayType);
    }
    static std::string text(VLDataListViewControllerDataProvider& provider, int64_t row) {
        auto object = provider.dataListViewControllerObjectAtIndex(nullptr, row, 0);
        return provider.dataListViewControllerTextForObject(nullptr, object).value_or("<none>");
    }
    // A larger i gives an older document, one hour per step back from 09:00Z on 19 March. So
    // document(0) is the newest of a run counted up from 0, and document(-1), at 10:00Z, is newer
    // still and belongs at the top of the list.
    static health::PVObjectPtr document(int i, bool withTitle = true) {
        const std::string xml = withTitle ? "<ClinicalDocument><title>Visit " + std::to_string(i) +
                                                "</title></ClinicalDocument>"
                                          : "<ClinicalDocument/>";
        const base::Date day = at("2024-03-19T09:00:00Z").addingTimeInterval(-3600.0 * i);
        return health::PVCDADocumentSample::CDADocumentSampleWithData(
            health::PVCDADocument::Data(xml.begin(), xml.end()), day, day.addingTimeInterval(60));
    }
};

// Counts the page answers the base receives.
class CountingDocuments : public VLDocumentListDataProvider {
  public:
    using VLDocumentListDataProvider::VLDocumentListDataProvider;
    // Holds one entry per answer, the number of samples in it. 120 documents in a single answer
    // leave {120}; handing on batches of 50 would leave {50, 50, 20}.
    std::vector<size_t> answers;
    health::PVQueryPtr createQueryForSampleType(
        const health::PVObjectTypePtr& type,
        std::optional<health::PVPredicate> predicate,
        int64_t limit,
        std::vector<health::PVSortDescriptor> sortDescriptors,
        PageResultsHandler handler) override {
        // The base class still builds the query; just the handler is wrapped, so the count is
        // taken between the query and the provider's own page handling. The wrapper captures this,
        // so the provider has to be alive when the answer arrives.
        return VLDocumentListDataProvider::createQueryForSampleType(
            type, std::move(predicate), limit, std::move(sortDescriptors),
            [this, handler = std::move(handler)](health::PVSampleArray results,
                                                 std::optional<base::Error> error) {
                // The size has to be read before the next line moves the results away; after the
                // move it could no longer be relied on.
                answers.push_back(results.size());
                handler(std::move(results), std::move(error));
            });
    }
};

TEST_F(VLPerTypeListProvidersTest, BloodPressureWithoutDiastolicShowsTheNoDataText) {
    const base::Date when = at("2024-03-20T08:00:00Z");
    const auto mmHg = health::PVUnit::unitFromString("mmHg");
    // A correlation holding a systolic sample and nothing else. The diastolic half is absent, not
    // zero, and that is the case the text has to cover.
    auto systolicOnly = health::PVCorrelation::correlationWithType(
        health::PVObjectType::correlationTypeForIdentifier(
            health::PVCorrelationTypeIdentifierBloodPressure),
        when, when,
        {std::static_pointer_cast<health::PVSample>(
            health::PVQuantitySample::quantitySampleWithType(
                health::PVObjectType::quantityTypeForIdentifier(
                    health::PVQuantityTypeIdentifierBloodPressureSystolic),
                health::PVQuantity::quantityWithUnit(mmHg, 121), when, when))});
    // The complete reading is an hour older, so the systolic-only one takes row 0 and the ordinary
    // "118/79" follows in row 1.
    save({bloodPressure(118, 79, when.addingTimeInterval(-3600)), systolicOnly});
    auto list = start<VLBloodPressureListDataProvider>(13);
    settle();
    ASSERT_EQ(list->dataListViewControllerNumberOfObjectsForSection(nullptr, 0), 2);
    // The slash stays and the no-data text takes the place of the missing half, so a reader can
    // still tell which of the two values is known.
    EXPECT_EQ(text(*list, 0), "121/" + healthui::PVLocalizedNoDataString());
    EXPECT_EQ(text(*list, 1), "118/79");
}

TEST_F(VLPerTypeListProvidersTest, DiscordanceEventsCarryTheHeartRateRangeOfTheirSpan) {
    auto event = [](const char* start, const char* end) -> health::PVObjectPtr {
        return health::PVCategorySample::categorySampleWithType(
            health::PVObjectType::categoryTypeForIdentifier(
                health::PVCategoryTypeIdentifierStationaryDiscordanceEvent),
            0, at(start), at(end));
    };
    // Three ten-minute events two hours apart, so that a reading can fall inside one event at
    // most. Newest first, they become rows 0, 1 and 2.
    save({event("2024-03-20T10:00:00Z", "2024-03-20T10:10:00Z"),
          event("2024-03-20T08:00:00Z", "2024-03-20T08:10:00Z"),
          event("2024-03-20T06:00:00Z", "2024-03-20T06:10:00Z")});
    // Three readings inside the newest event and one at each edge outside its
    // strict span; one inside the middle event; none in the oldest.
    save({heartRate(88, at("2024-03-20T10:02:00Z")), heartRate(131, at("2024-03-20T10:05:00Z")),
          heartRate(97, at("2024-03-20T10:08:00Z")), heartRate(40, at("2024-03-20T09:59:00Z")),
          heartRate(200, at("2024-03-20T10:11:00Z")), heartRate(104, at("2024-03-20T08:04:00Z"))});
    auto list = start<VLStationaryDiscordanceListDataProvider>(101);
    settle();
    ASSERT_EQ(list->dataListViewControllerNumberOfObjectsForSection(nullptr, 0), 3);
    const std::string format = VLLocalizedString("SHOW_ALL_DATA_MIN_MAX");
    // 88, 131 and 97 fall inside the event, so its range is 88 to 131. The 40 and the 200 lie one
    // minute outside either end; a span taken too wide would show up as one of them in the text.
    EXPECT_EQ(text(*list, 0), base::format(format, "88", "131"));
    // A single reading is both the lowest and the highest, so the range format is kept with 104
    // twice.
    EXPECT_EQ(text(*list, 1), base::format(format, "104", "104"));
    EXPECT_EQ(text(*list, 2), VLLocalizedString("HEART_RATE_NO_VALUE"));
    EXPECT_EQ(list->cellStyleForDataListViewController(nullptr), 2);
    // The range lives with the listed event only.
    auto stored = store_->_samplesOfType(*health::PVObjectType::categoryTypeForIdentifier(
        health::PVCategoryTypeIdentifierStationaryDiscordanceEvent));
    ASSERT_TRUE(stored.ok());
    // Reads the events back from the store to show that listing them did not write the range into
    // their metadata. isDictionary is asked first, so asDictionary is not called on a sample whose
    // metadata is no dictionary.
    for (const auto& sample : *stored)
        EXPECT_FALSE(sample->metadata().isDictionary() &&
                     sample->metadata().asDictionary().count(
                         health::PVPrivateMetadataKeyDiscordanceMinMaxHeartRates));
}

TEST_F(VLPerTypeListProvidersTest, DocumentsArriveInOneAnswerAndLiveOnesAreReadAgain) {
    auto empty = start<CountingDocuments>(87);
    settle();
    EXPECT_EQ(empty->dataListViewControllerTitleForSection(nullptr, 0), "");
    // Stopped before anything is saved, which leaves the next provider as the one whose updates
    // are awaited further down.
    empty->dataListViewControllerShouldStopCollectingData(nullptr);

    std::vector<health::PVObjectPtr> documents;
    for (int i = 0; i < 120; ++i)
        documents.push_back(document(i));
    save(std::move(documents));
    auto list = start<CountingDocuments>(87);
    settle();
    // The store reports 50 at a time; the list hears once.
    EXPECT_EQ(list->answers, std::vector<size_t>{120});
    EXPECT_EQ(list->dataListViewControllerTitleForSection(nullptr, 0),
              VLLocalizedString("CCD_PROVIDER_TITLE"));
    // Without this check a missing resource would give an empty title on both sides, and the
    // comparison above would pass while the list looked just like the empty one.
    EXPECT_NE(VLLocalizedString("CCD_PROVIDER_TITLE"), "");
    EXPECT_EQ(text(*list, 0), "Visit 0");

    // A document saved now comes through the change feed whole and is read
    // again without its XML, as the pages read them.
    save({document(-1)});
    // One answer, after the refinement.
    const int before = updates;
    // The counter is read before the loop runs again, so the wait ends at an update that came
    // after the save. Draining the loop afterwards gives a surplus answer the chance to arrive
    // before the samples are counted.
    ASSERT_TRUE(runUntil([&] { return updates > before; }));
    base::RunLoop::main().runUntilIdle();
    // 120 + 1. A document kept both as the feed delivered it and as it was read again would make
    // 122.
    ASSERT_EQ(list->samples().count(), 121u);
    auto newest = std::dynamic_pointer_cast<const health::PVCDADocumentSample>(
        list->samples().sampleAtIndex(0));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->document().title(), "Visit -1");
    // The title has to survive although the XML it was written in is gone, so the listed sample
    // must carry it apart from the data.
    EXPECT_FALSE(newest->document().documentData().has_value());
    for (const auto& sample : list->samples().allSamples()) {
        auto cda = std::dynamic_pointer_cast<const health::PVCDADocumentSample>(sample);
        ASSERT_TRUE(cda);
        EXPECT_FALSE(cda->document().documentData().has_value());
    }
}

TEST_F(VLPerTypeListProvidersTest, QuantityListsGuardTheirTypeAndNameTheUnitOnce) {
    // The guard sits in construction: a type this list cannot show throws before there is a
    // provider to start.
    EXPECT_THROW(std::make_shared<VLQuantityListDataProvider>(type(75), profile()),
                 std::invalid_argument);

    saveHeartRates(1, at("2024-03-20T13:00:00Z"));
    auto list = start<VLQuantityListDataProvider>(6);
    settle();
    // The value alone; the title names the unit.
    EXPECT_EQ(text(*list, 0), "60");
    EXPECT_EQ(list->dataListViewControllerTitleForSection(nullptr, 0),
              profile()->unitController()->localizedLongDisplayNameForDisplayType(*type(6)));
}

TEST_F(VLPerTypeListProvidersTest, AVariabilityRowDeleteTakesItsHeartbeatSeries) {
    const base::Date when = at("2024-03-20T08:00:00Z");
    auto reading = health::PVQuantitySample::quantitySampleWithType(
        health::PVObjectType::quantityTypeForIdentifier(
            health::PVQuantityTypeIdentifierHeartRateVariabilitySDNN),
        health::PVQuantity::quantityWithUnit(health::PVUnit::unitFromString("ms"), 42),
        when.addingTimeInterval(-60), when);
    // The series covers exactly the same minute as the reading. Nothing else in the data built
    // here points from one to the other, so keep both dates equal when changing either.
    auto series = std::make_shared<health::PVHeartbeatSeriesSample>(
        when.addingTimeInterval(-60), when,
        std::vector<health::PVHeartbeat>{{0, false}, {0.9, false}, {1.8, false}},
        health::PVMetadata(), std::nullopt);
    save({reading, series});
    // An older reading without a series. It takes row 1 and must outlive the delete of row 0,
    // which shows that the delete does not sweep up the whole type.
    save({health::PVQuantitySample::quantitySampleWithType(
        health::PVObjectType::quantityTypeForIdentifier(
            health::PVQuantityTypeIdentifierHeartRateVariabilitySDNN),
        health::PVQuantity::quantityWithUnit(health::PVUnit::unitFromString("ms"), 50),
        when.addingTimeInterval(-7200), when.addingTimeInterval(-7100))});
    auto list = start<VLHeartRateVariabilityDataProvider>(100);
    std::vector<RecordedDelete> calls;
    // The recorder has to be in place before the delete is asked for, since it is what captures
    // the options passed on.
    list->setDeletes(recordingDeletes(calls));
    settle();
    ASSERT_EQ(list->dataListViewControllerNumberOfObjectsForSection(nullptr, 0), 2);
    std::optional<bool> answer;
    // Options 3 is binary 11 and the recorded call must carry 2, binary 10: the lower bit is
    // dropped on the way. The answer starts out empty so that "not answered yet" and "failed" stay
    // distinct.
    list->deleteObjectsAtIndexPath({0, 0}, store_, 3,
                                   [&](bool ok, std::optional<base::Error>) { answer = ok; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    // A single recorded call, although two kinds of object leave the store.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].options, 2) << "the options masked to the user-initiated bit";
    EXPECT_EQ(storedCount(health::PVQuantityTypeIdentifierHeartRateVariabilitySDNN), 1u);
    EXPECT_EQ(storedCount(health::PVDataTypeIdentifierHeartbeatSeries), 0u);
}

}  // namespace
