// Which provider a display type's list gets, and the row texts of the
// small per-type providers.
#include <gtest/gtest.h>

#include <typeinfo>

#include "DataListTestSupport.h"
#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "ViewControllers/HealthData/DataList/VLBloodPressureListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLCategoryListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLDocumentListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLHeartRateVariabilityDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLHeartRateVariabilityListStatisticsDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLInsulinDeliveryListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLMindfulSessionListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLQuantityListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLQuantityListStatisticsDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLQuenvarStandHourStatisticsListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLSexualActivityListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLSleepListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLStationaryDiscordanceListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLWorkoutListDataProvider.h"
#include "base/Locale.h"
#include "health/PVMetadata.h"
#include "health/PVWorkout.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVTimePeriodNumberFormatter.h"
#include "healthui/PVUnitPreferenceController.h"

namespace {

using namespace datalist_test;

// Adds two shortcuts to the data list fixture: one builds the provider for a type identifier, the
// other asks a provider for the text of a single sample.
class VLDisplayTypeListProvidersTest : public DataListFixture {
  protected:
    // Uses the form of the factory that takes the flag explicitly, so a test can ask for either
    // kind of list whatever the type itself prefers.
    std::shared_ptr<VLDataListViewControllerDataProvider> provider(int64_t id, bool hierarchical) {
        return vl_listViewControllerDataProvider(type(id), profile(), profile()->unitController(),
                                                 hierarchical);
    }
    std::string text(VLDataListViewControllerDataProvider& provider, health::PVSamplePtr sample) {
        return provider
            .dataListViewControllerTextForObject(nullptr,
                                                 {std::move(sample), nullptr, std::nullopt})
            .value_or("<none>");
    }
};

TEST_F(VLDisplayTypeListProvidersTest, TheTypeAndTheFlagPickTheProvider) {
    // Type information cannot be copied, so the rows hold references. They stay valid because such
    // objects live until the program ends.
    struct Row {
        int64_t identifier;
        const std::type_info& flat;
        const std::type_info& hierarchical;
    };
    // The flag changes the provider only for 75, 100 and 6, which have a statistics provider for
    // hierarchical lists. The other rows name the same class twice.
    const Row rows[] = {
        {13, typeid(VLBloodPressureListDataProvider), typeid(VLBloodPressureListDataProvider)},
        {58, typeid(VLSleepListDataProvider), typeid(VLSleepListDataProvider)},
        {72, typeid(VLWorkoutListDataProvider), typeid(VLWorkoutListDataProvider)},
        {75, typeid(VLCategoryListDataProvider),
         typeid(VLQuenvarStandHourStatisticsListDataProvider)},
        {79, typeid(VLSexualActivityListDataProvider), typeid(VLSexualActivityListDataProvider)},
        {87, typeid(VLDocumentListDataProvider), typeid(VLDocumentListDataProvider)},
        {90, typeid(VLMindfulSessionListDataProvider), typeid(VLMindfulSessionListDataProvider)},
        {96, typeid(VLInsulinDeliveryListDataProvider), typeid(VLInsulinDeliveryListDataProvider)},
        {100, typeid(VLHeartRateVariabilityDataProvider),
         typeid(VLHeartRateVariabilityListStatisticsDataProvider)},
        {101, typeid(VLStationaryDiscordanceListDataProvider),
         typeid(VLStationaryDiscordanceListDataProvider)},
        {6, typeid(VLQuantityListDataProvider), typeid(VLQuantityListStatisticsDataProvider)},
        {77, typeid(VLCategoryListDataProvider), typeid(VLCategoryListDataProvider)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.identifier);
        // A type missing from the catalogue ends the test here, before a null type reaches the
        // factory.
        ASSERT_NE(type(row.identifier), nullptr);
        auto flat = provider(row.identifier, false);
        auto hierarchical = provider(row.identifier, true);
        // Applied to the object behind the pointer, typeid gives its exact class. A cast would
        // also accept a subclass and could hide a wrong choice.
        EXPECT_EQ(typeid(*flat), row.flat);
        EXPECT_EQ(typeid(*hierarchical), row.hierarchical);
        // The first provider is still held, so the second cannot reuse its address and the
        // comparison is meaningful.
        EXPECT_NE(flat, provider(row.identifier, false));  // a new one each time
        // None of these providers narrows its list by default.
        EXPECT_FALSE(flat->defaultQueryPredicate());
    }
    // The two-argument form follows the type's own flag.
    auto own = vl_listViewControllerDataProvider(type(6), profile(), profile()->unitController());
    // The expected class is worked out from the type's flag, so the test holds if the catalogue's
    // setting changes. Type 6 suits this because its two providers differ.
    EXPECT_EQ(typeid(*own), type(6)->listsHierarchically()
                                ? typeid(VLQuantityListStatisticsDataProvider)
                                : typeid(VLQuantityListDataProvider));
}

TEST_F(VLDisplayTypeListProvidersTest, RowTextsOfThePerTypeLists) {
    // The expected texts are in English with a decimal point, so the locale has to be fixed before
    // the first text is made.
    base::Locale::setCurrent(base::Locale("en_US"));
    // From 07:00 to 08:05 is 65 minutes, shown as hours, minutes and seconds: 1:05:00.
    auto workout = health::PVWorkout::workoutWithActivityType(
        health::PVWorkoutActivityType(37), at("2024-03-20T07:00:00Z"), at("2024-03-20T08:05:00Z"));
    EXPECT_EQ(text(*provider(72, false), workout), "1:05:00");

    auto session = health::PVCategorySample::categorySampleWithType(
        health::PVObjectType::categoryTypeForIdentifier(
            health::PVCategoryTypeIdentifierMindfulSession),
        0, at("2024-03-20T07:00:00Z"), at("2024-03-20T07:10:30Z"));
    // Ten and a half minutes are 630 seconds. The expected text comes from the formatter itself,
    // so this checks the duration handed to it and not its wording.
    EXPECT_EQ(text(*provider(90, false), session),
              *healthui::PVTimePeriodNumberFormatter().stringFromNumber(630, nullptr, nullptr));

    auto insulinType = type(96);
    // Makes a 4.5 IU sample with or without a delivery reason. Without one the metadata key is
    // left out altogether, which is different from storing a reason of 0.
    auto insulin = [&](std::optional<int64_t> reason) {
        base::Value::Dictionary metadata;
        if (reason)
            metadata[health::PVMetadataKeyInsulinDeliveryReason] = base::Value(*reason);
        return health::PVQuantitySample::quantitySampleWithType(
            health::PVObjectType::quantityTypeForIdentifier(
                health::PVQuantityTypeIdentifierInsulinDelivery),
            health::PVQuantity::quantityWithUnit(health::PVUnit::unitFromString("IU"), 4.5),
            at("2024-03-20T07:00:00Z"), at("2024-03-20T07:00:00Z"), base::Value(metadata));
    };
    auto insulinList = provider(96, false);
    // The unit's name is taken from the profile's unit controller, since the row shows the unit
    // chosen there. The name is asked for with 4.5 because it may depend on the amount.
    const auto unit = *profile()->unitController()->unitForDisplayType(*insulinType);
    const std::string unitName =
        profile()->unitController()->localizedDisplayNameForUnit(unit, 4.5);
    // Reason 2 reads as Bolus. A sample without a reason is not an error: its row falls back to
    // the text for reason 0.
    EXPECT_EQ(text(*insulinList, insulin(2)), "4.5 " + unitName + " Bolus");
    EXPECT_EQ(
        text(*insulinList, insulin(std::nullopt)),
        "4.5 " + unitName + " " + healthui::PVCorlithLocalizedString("INSULIN_DELIVERY_REASON_0"));
    // An empty insulin list has no title; the others an empty one.
    EXPECT_EQ(insulinList->dataListViewControllerTitleForSection(nullptr, 0), std::nullopt);
    EXPECT_EQ(provider(72, false)->dataListViewControllerTitleForSection(nullptr, 0), "");

    // The value has three states: used, not used and not recorded. The category value is 0 in
    // each, so only the metadata can make the texts differ.
    auto sexualActivity = [&](std::optional<bool> protection) {
        base::Value::Dictionary metadata;
        if (protection)
            metadata[health::PVMetadataKeySexualActivityProtectionUsed] = base::Value(*protection);
        return health::PVCategorySample::categorySampleWithType(
            health::PVObjectType::categoryTypeForIdentifier(
                health::PVCategoryTypeIdentifierSexualActivity),
            0, at("2024-03-20T07:00:00Z"), at("2024-03-20T07:00:00Z"), base::Value(metadata));
    };
    auto sexual = provider(79, false);
    EXPECT_EQ(text(*sexual, sexualActivity(true)), "Protection Used");
    EXPECT_EQ(text(*sexual, sexualActivity(false)), "Protection Not Used");
    // A missing entry must show the no-data text. Treating it as false would claim that protection
    // was not used when nothing was recorded.
    EXPECT_EQ(text(*sexual, sexualActivity(std::nullopt)), healthui::PVLocalizedNoDataString());
}

}  // namespace
