// The sample detail screen: the rows it builds from a sample, and the
// member rows of a correlation that open through the delegate.
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "health/PVCorrelation.h"
#include "health/PVCorrelationType.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDataMetadataViewController.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVUnitPreferenceController.h"
#include "support/ScopedTimeZone.h"
#include "ui/lists/TableView.h"

namespace healthui {
namespace {

// Supplies what the screen needs to format values and records what it asks to open. Each request
// is kept as the type's identifier, a space and the title, with the predicate beside it.
struct Delegate : PVDataMetadataViewControllerDelegate {
    std::shared_ptr<PVUnitPreferenceController> units =
        base::make<PVUnitPreferenceController>(nullptr);
    std::vector<std::string> opened;
    std::optional<health::PVPredicate> openedPredicate;

    // Building and opening the rows tested here needs no store.
    std::shared_ptr<health::PVHealthStore> metadataHealthStore() override { return nullptr; }
    std::shared_ptr<PVUnitPreferenceController> metadataUnitController() override { return units; }
    std::shared_ptr<PVDisplayTypeController> metadataDisplayTypeController() override {
        return PVDisplayTypeController::sharedInstance();
    }
    std::optional<health::PVPredicate> defaultPredicateForSampleType(
        const health::PVObjectTypePtr&) override {
        return std::nullopt;
    }
    std::shared_ptr<ui::ViewController> viewControllerForSampleType(
        const health::PVObjectTypePtr& type,
        std::optional<health::PVPredicate> predicate,
        std::string title) override {
        opened.push_back(type->identifier() + " " + title);
        openedPredicate = std::move(predicate);
        return base::make<ui::ViewController>();
    }
};

// Builds a sample whose start and end are the same moment. The one metadata entry is there to give
// the screen a metadata row to show.
health::PVSamplePtr quantity(const char* type, double value, const char* unit, base::Date date) {
    return health::PVQuantitySample::quantitySampleWithType(
        health::PVObjectType::quantityTypeForIdentifier(type),
        health::PVQuantity::quantityWithUnit(health::PVUnit::unitFromString(unit), value), date,
        date, base::Value(base::Value::Dictionary{{"PVWasUserEntered", base::Value(true)}}));
}

class PVDataMetadataViewControllerTest : public ::testing::Test {
  protected:
    // Clock and time zone are both fixed, so the date text does not depend on the machine. In UTC
    // the sample's 08:30 falls on 20 March, the same day as the clock.
    base::ScopedManualClock clock{*base::Date::fromISO8601("2024-03-20T14:00:00Z")};
    testing_support::ScopedTimeZone zone{"UTC"};
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
    base::Date date = *base::Date::fromISO8601("2024-03-20T08:30:00Z");

    // Flattens the sections into lines of the form title=value, with ">" added when the row can be
    // opened. "Source=Wrist Watch" without the mark thus also shows that the source row opens
    // nothing.
    static std::vector<std::string> rows(const PVDataMetadataViewController& screen) {
        std::vector<std::string> out;
        for (const auto& section : screen.sections())
            for (const auto& row : section.rows)
                out.push_back(row.title + "=" + row.value + (row.open ? ">" : ""));
        return out;
    }
};

TEST_F(PVDataMetadataViewControllerTest, AQuantityShowsItsValueDateSourceAndMetadata) {
    // The date's wording and order depend on the locale, so it is set before the screen builds its
    // rows.
    base::Locale::setCurrent(base::Locale("en_US"));
    auto sample = quantity(health::PVQuantityTypeIdentifierHeartRate, 72, "count/min", date);
    // The sample is never saved to a store here, so its source is set directly.
    sample->_setSourceRevision(
        health::PVSourceRevision(health::PVSource("Wrist Watch", "com.example.w")));
    auto screen = base::make<PVDataMetadataViewController>(sample, delegate);
    const auto shown = rows(*screen);
    ASSERT_EQ(shown.size(), 4u);
    // The 9 characters compared include the space after 72, which rules out 720 or 72.0 while
    // leaving the unit's wording open.
    EXPECT_EQ(shown[0].substr(0, 9), "Value=72 ");
    EXPECT_NE(shown[1].find("Date=Mar 20, 2024"), std::string::npos) << shown[1];
    EXPECT_EQ(shown[2], "Source=Wrist Watch");
    EXPECT_EQ(shown[3], "PVWasUserEntered=Yes");
    EXPECT_EQ(screen->title(), PVDisplayTypeController::sharedInstance()
                                   ->displayTypeForObjectType(sample->objectType())
                                   ->displayName());
}

TEST_F(PVDataMetadataViewControllerTest, ACorrelationOpensEachMemberTypeThroughTheDelegate) {
    auto systolic =
        quantity(health::PVQuantityTypeIdentifierBloodPressureSystolic, 120, "mmHg", date);
    auto diastolic =
        quantity(health::PVQuantityTypeIdentifierBloodPressureDiastolic, 80, "mmHg", date);
    auto reading = health::PVCorrelation::correlationWithType(
        health::PVObjectType::correlationTypeForIdentifier(
            health::PVCorrelationTypeIdentifierBloodPressure),
        date, date, {systolic, diastolic});
    auto screen = base::make<PVDataMetadataViewController>(reading, delegate);
    const auto& members = screen->sections().at(0).rows;
    ASSERT_EQ(members.size(), 2u);
    // Must hold before the next line calls it. Building the screen opens nothing by itself: the
    // delegate hears of a type only when a row's open is called, hence the single entry checked
    // below.
    ASSERT_TRUE(members[0].open);
    EXPECT_NE(members[0].open(), nullptr);
    ASSERT_EQ(delegate->opened.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    // The title after the identifier is left unchecked.
    EXPECT_EQ(delegate->opened[0].rfind(health::PVQuantityTypeIdentifierBloodPressureSystolic, 0),
              0u);
    ASSERT_TRUE(delegate->openedPredicate);
    // Both members share the same date, so a predicate on time alone would accept them both. It
    // has to single out the sample behind the row that was opened.
    EXPECT_TRUE(delegate->openedPredicate->evaluateWithObject(*systolic));
    EXPECT_FALSE(delegate->openedPredicate->evaluateWithObject(*diastolic));

    // Without a delegate the rows open nothing.
    delegate.reset();
    EXPECT_EQ(members[1].open(), nullptr);
}

}  // namespace
}  // namespace healthui
