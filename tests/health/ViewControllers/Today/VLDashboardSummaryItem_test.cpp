// Summary items from the store's latest summaries, and the current-value
// cell that shows them: value objects per presentation option, the blood-
// pressure pair, and the card's text fitting.

#include "ViewControllers/Today/VLDashboardSummaryItem.h"

#include <gtest/gtest.h>

#include "../../Providers/ProviderTestSupport.h"
#include "ViewControllers/Today/VLCurrentValueTableViewCell.h"
#include "base/Assert.h"
#include "base/Make.h"
#include "health/PVDataTypeCodes.h"
#include "health/PVQuantity.h"
#include "health/PVUnit.h"
#include "healthui/PVDisplayTypeController.h"

namespace {

using provider_test::at;

// Builds dashboard items from hand-made summaries and checks what they offer a card: the kind of
// value object, the display type and the last-updated date. The fixture's helpers turn a type
// code, a value and a date text into a summary, and the tests pass that to an item together with
// the fixture's profile. One summary makes an ordinary item, while a systolic and a diastolic one
// together make the blood-pressure item. The last test leaves items aside and feeds the cell from
// a fixed source, so that its layout can be measured with a known text.
class SummaryItemTest : public provider_test::StoreFixture {
  protected:
    // The value travels as std::any, so a caller can also pass an empty one, as the activity case
    // does.
    health::PVSummaryPtr summary(int64_t code, std::any value, const char* date) {
        return std::make_shared<health::PVSummary>(code, std::move(value), at(date),
                                                   base::Calendar::current());
    }
    health::PVSummaryPtr quantitySummary(int64_t code,
                                         double value,
                                         const char* unit,
                                         const char* date) {
        return summary(code, health::PVQuantity(health::PVUnit::unitFromString(unit), value), date);
    }
};

TEST_F(SummaryItemTest, ValueObjectsFollowTheDayOptions) {
    // Steps are summed: the quantity itself.
    auto steps = std::make_shared<VLDashboardSummaryItem>(
        quantitySummary(
            health::PVObjectType::typeForIdentifier("PVQuantityTypeIdentifierStepCount")->code(),
            4000, "count", "2024-03-20T10:00:00Z"),
        profile_);
    // The cast succeeds only if the item chose this class of value object, so a non-null result
    // proves the choice.
    EXPECT_NE(std::dynamic_pointer_cast<VLGenericQuantityDataProviderCurrentValue>(steps->value()),
              nullptr);
    EXPECT_EQ(steps->lastUpdated(), at("2024-03-20T10:00:00Z"));
    EXPECT_EQ(steps->displayType()->displayTypeIdentifier(), 85);
    // A fatal check, because the next line dereferences the category.
    ASSERT_NE(steps->displayCategory(), nullptr);
    EXPECT_EQ(steps->displayCategory()->categoryID(), 2);
    EXPECT_FALSE(steps->containsActivitySummary());
    // Only a non-empty text is asked for, which leaves the number formatting free to change.
    EXPECT_FALSE(
        steps->mostRecentValueWithValueFont(gfx::Font::systemFont(45), gfx::Font::systemFont(17))
            .string()
            .empty());

    // The activity type has none of the five bits: the time of its newest sample.
    auto activity = std::make_shared<VLDashboardSummaryItem>(
        summary(health::PVDataTypeActivitySummary, std::any(), "2024-03-20T00:00:00Z"), profile_);
    // The summary holds an empty std::any, so the item must produce this value object without a
    // quantity to read.
    EXPECT_NE(
        std::dynamic_pointer_cast<VLLastUpdatedTimeDataProviderCurrentValue>(activity->value()),
        nullptr);
    EXPECT_TRUE(activity->containsActivitySummary());
}

TEST_F(SummaryItemTest, BloodPressurePairTakesTheNewerDate) {
    auto pair = std::make_shared<VLDashboardSummaryItem>(
        quantitySummary(health::PVDataTypeBloodPressureSystolic, 120, "mmHg",
                        "2024-03-20T08:00:00Z"),
        quantitySummary(health::PVDataTypeBloodPressureDiastolic, 80, "mmHg",
                        "2024-03-20T09:30:00Z"),
        profile_);
    // Two sample types share one display type here, 13, so the pair fills a single row in the
    // list.
    EXPECT_EQ(pair->displayType()->displayTypeIdentifier(), 13);
    // The diastolic half is newer, 09:30 against 08:00, so an item that just took its first
    // argument's date would fail.
    EXPECT_EQ(pair->lastUpdated(), at("2024-03-20T09:30:00Z"));
    EXPECT_FALSE(pair->containsActivitySummary());
    EXPECT_NE(std::dynamic_pointer_cast<VLBloodPressureDataProviderCurrentValue>(pair->value()),
              nullptr);

    // Halves given to the wrong initializer are programming errors.
    EXPECT_THROW(std::make_shared<VLDashboardSummaryItem>(
                     quantitySummary(health::PVDataTypeBloodPressureSystolic, 120, "mmHg",
                                     "2024-03-20T08:00:00Z"),
                     profile_),
                 base::AssertionFailure);
    // Same two types as the valid pair but swapped: the order of the arguments is part of the
    // contract, systolic first.
    EXPECT_THROW(std::make_shared<VLDashboardSummaryItem>(
                     quantitySummary(health::PVDataTypeBloodPressureDiastolic, 80, "mmHg",
                                     "2024-03-20T08:00:00Z"),
                     quantitySummary(health::PVDataTypeBloodPressureSystolic, 120, "mmHg",
                                     "2024-03-20T08:00:00Z"),
                     profile_),
                 base::AssertionFailure);
}

// A source with a value text of our choosing.
class FixedSource : public VLDashboardCellPrimaryValueSource {
  public:
    FixedSource(healthui::PVDisplayTypePtr type, std::string value)
        : type_(std::move(type)), value_(std::move(value)) {}
    // The whole text carries the value font and the second font is ignored, so the label's width
    // depends on one font.
    base::AttributedString mostRecentValueWithValueFont(const gfx::Font& valueFont,
                                                        const gfx::Font&) override {
        return base::AttributedString(value_, {{"font", base::AttributeValue(valueFont)}});
    }
    healthui::PVDisplayTypePtr displayType() const override { return type_; }
    // No category: the cell has to lay out its title and value without one.
    healthui::PVDisplayCategoryPtr displayCategory() const override { return nullptr; }
    std::optional<std::string> primaryValueContextualText() override { return "Today, 9:41 AM"; }
    std::optional<base::Date> lastUpdated() const override { return std::nullopt; }

  private:
    healthui::PVDisplayTypePtr type_;
    std::string value_;
};

TEST_F(SummaryItemTest, CurrentValueCellFitsTitleAndValue) {
    // Both cases use the same display type, so the title stays equal and only the length of the
    // value differs.
    const auto type = profile_->displayTypeController()->displayTypeWithIdentifier(85);
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {{"short value", "42"}, {"long value", "123456789012345678901234567890"}};
    for (const auto& c : cases) {
        auto cell = base::make<VLCurrentValueTableViewCell>(
            "Cell", profile_->dateCache(), std::weak_ptr<VLCurrentValueTableViewCellDelegate>());
        cell->setFrame({0, 0, 390, VLCurrentValueTableViewCell::preferredHeight()});
        cell->setPrimaryValueSource(std::make_shared<FixedSource>(type, c.value));
        cell->layoutIfNeeded();
        const double card = cell->backgroundImageView()->frame().width();
        // The card is 16 points narrower than the cell: 390 - 16 = 374.
        EXPECT_EQ(card, 390 - 16) << c.name;
        const double available = card - 24 - 12;  // no icon: no room for one
        // With a card of 374, available is 374 - 24 - 12 = 338 and the value may take 253.5 of it.
        // Two digits stay far below that, while thirty digits test the limit. The 1e-9 absorbs
        // floating-point error.
        EXPECT_LE(cell->currentValueLabel()->frame().width(), 0.75 * available + 1e-9) << c.name;
        EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().minX(), 12) << c.name;
        EXPECT_LE(cell->titleLabel()->numberOfLines(), 2) << c.name;
        // The height is the same for both values: a long one must fit in the width, not make the
        // row taller.
        EXPECT_EQ(cell->sizeThatFits({390, 0}).height, 82) << c.name;
        EXPECT_EQ(cell->contextLabel()->text(), "Today, 9:41 AM") << c.name;
        // The value sits at the right edge, 12 points in.
        EXPECT_NEAR(cell->currentValueLabel()->frame().maxX(), card - 12, 0.5) << c.name;
    }
}

}  // namespace
