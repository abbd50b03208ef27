/*
 * Drives entry items without a screen: a test asks an item for its cells, turns the picker or
 * types into the field behind a cell, and reads the answer with generateValue. The order matters,
 * as a date or height item answers an empty value until its cells have been made. Items report
 * changes, and the sheets they want shown, to a delegate, played here by an observer that counts
 * and keeps them. Locale, resources and time zone are set up for each test, since the expected
 * texts and dates depend on them.
 */
#include "DataEntry/VLAddDataManualEntryItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DataEntry/VLAddDataManualEntrySpinner.h"
#include "DataEntry/VLManualDataEntryTableViewCell.h"
#include "base/Bundle.h"
#include "base/Locale.h"
#include "base/NumberFormatter.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/DatePicker.h"
#include "ui/controls/PickerView.h"

namespace {

base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

class Observer : public VLAddDataManualEntryItemDelegate {
  public:
    void manualEntryItemDidUpdate(VLAddDataManualEntryItem&) override { ++updates; }
    void presentViewController(const std::shared_ptr<ui::ViewController>& viewController,
                               bool,
                               std::function<void()>) override {
        // A controller of another class is kept as null, so it still counts as presented, and a
        // test has to check the pointer before use. The completion is not called.
        presented.push_back(std::dynamic_pointer_cast<ui::AlertController>(viewController));
    }
    int updates = 0;
    std::vector<std::shared_ptr<ui::AlertController>> presented;
};

class Rows : public VLAddDataManualEntrySpinnerDataSource {
  public:
    explicit Rows(std::vector<std::string> titles) : titles(std::move(titles)) {}
    int64_t numberOfRowsInManualEntrySpinner(VLAddDataManualEntrySpinner&) override {
        return static_cast<int64_t>(titles.size());
    }
    std::string manualEntrySpinnerTitleForRow(VLAddDataManualEntrySpinner&, int64_t row) override {
        return titles.at(static_cast<size_t>(row));
    }
    std::vector<std::string> titles;
};

std::shared_ptr<VLManualDataEntryTableViewCell> entryCell(
    const std::shared_ptr<ui::TableViewCell>& cell) {
    return std::dynamic_pointer_cast<VLManualDataEntryTableViewCell>(cell);
}

// Turns the picker behind an entry cell to a moment, as the user's wheels do.
void pick(const std::shared_ptr<ui::TableViewCell>& cell, base::Date date) {
    // The event goes out after the date is set, so the item finds the new date when it handles it.
    // A failed assertion here leaves only this helper; the test goes on.
    auto picker = std::dynamic_pointer_cast<ui::DatePicker>(entryCell(cell)->inputView());
    ASSERT_NE(picker, nullptr);
    picker->setDate(date);
    picker->sendActionsForControlEvents(ui::ControlEventValueChanged);
}

class ManualEntryItemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base::Locale::setCurrent(base::Locale("en_US"));
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
    }
    void TearDown() override { base::Bundle::setMainResourcePath({}); }

    testing_support::ScopedTimeZone zone{"America/New_York"};
    std::shared_ptr<Observer> observer = std::make_shared<Observer>();
};

TEST_F(ManualEntryItemTest, ADatePastTheMaximumSavesTheMaximumWithoutSeconds) {
    auto item = VLAddDataManualEntryItem::dateTimeItemWithMaximumDate(at("2024-06-01T16:00:42Z"));
    item->setDelegate(observer);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(item->generateValue()));
    auto cells = item->tableViewCells();
    ASSERT_EQ(cells.size(), 1u);
    // The pick is two days past the maximum, so it is cut back to 16:00:42, and the seconds are
    // dropped: 16:00:00 UTC, which is noon in New York.
    pick(cells[0], at("2024-06-03T09:00:00Z"));
    EXPECT_EQ(VLManualEntryDate(item->generateValue()), at("2024-06-01T16:00:00Z"));
    EXPECT_EQ(entryCell(cells[0])->value(), "Jun 1, 2024, 12:00\u202fPM");
    EXPECT_GE(observer->updates, 1);
}

TEST_F(ManualEntryItemTest, TheRepeatedHourWaitsForTheUsersPick) {
    auto item = VLAddDataManualEntryItem::dateTimeItemWithMaximumDate(std::nullopt);
    item->setDelegate(observer);
    auto cells = item->tableViewCells();
    pick(cells[0], at("2024-11-02T12:00:00Z"));
    const VLManualEntryValue before = item->generateValue();

    // 01:30 on 2024-11-03 happens at 05:30 UTC (daylight time) and at 06:30 UTC.
    pick(cells[0], at("2024-11-03T05:30:00Z"));
    ASSERT_EQ(observer->presented.size(), 1u);
    auto sheet = observer->presented[0];
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->preferredStyle(), ui::AlertControllerStyle::ActionSheet);
    ASSERT_EQ(sheet->actions().size(), 2u);
    EXPECT_NE(sheet->actions()[0]->title(), sheet->actions()[1]->title());
    EXPECT_EQ(item->generateValue(), before);

    // The handler is called by hand in place of a tap. The second action stands for the later of
    // the two moments, an hour after the first; until one is chosen the item keeps its earlier
    // value.
    sheet->actions()[1]->handler()(*sheet->actions()[1]);
    EXPECT_EQ(VLManualEntryDate(item->generateValue()), at("2024-11-03T06:30:00Z"));
}

TEST_F(ManualEntryItemTest, AWallTimeInTheSpringGapMovesForwardByTheGap) {
    auto item = VLAddDataManualEntryItem::twoPartDateTimeItemWithMaximumDate(std::nullopt);
    item->setDelegate(observer);
    auto cells = item->tableViewCells();
    ASSERT_EQ(cells.size(), 2u);
    // The date row on 2024-03-10, the time row at 02:30 of another day.
    auto datePicker = std::dynamic_pointer_cast<ui::DatePicker>(entryCell(cells[0])->inputView());
    // This row is set without an event; the item combines both rows when the time row reports.
    // 02:30 does not exist on March 10, when the clocks go from 02:00 to 03:00, so the missing
    // hour is added.
    datePicker->setDate(at("2024-03-10T17:00:00Z"));
    pick(cells[1], at("2024-03-09T07:30:00Z"));
    EXPECT_TRUE(observer->presented.empty());
    // 03:30 daylight time.
    EXPECT_EQ(VLManualEntryDate(item->generateValue()), at("2024-03-10T07:30:00Z"));
    EXPECT_EQ(entryCell(cells[1])->value(), "3:30\u202fAM");
    EXPECT_EQ(entryCell(cells[0])->value(), "March 10, 2024");
}

TEST_F(ManualEntryItemTest, TheRangeKeepsItsStartBeforeItsEnd) {
    auto item = VLAddDataManualEntryItem::twoPartDateRangeItemWithMaximumEndDate(std::nullopt);
    item->setDelegate(observer);
    auto cells = item->tableViewCells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(entryCell(cells[0])->displayName(), "Starts");
    EXPECT_EQ(entryCell(cells[1])->displayName(), "Ends");

    pick(cells[1], at("2024-05-01T14:00:00Z"));
    pick(cells[0], at("2024-05-01T12:00:00Z"));
    auto range = std::get<healthui::PVDateRange>(item->generateValue());
    EXPECT_EQ(range.startDate(), at("2024-05-01T12:00:00Z"));
    EXPECT_EQ(range.endDate(), at("2024-05-01T14:00:00Z"));

    // The row moved last wins: a start at 15:00 pulls the end along from 14:00, and an end at
    // 10:00 then pulls the start back. Start and end may be equal.
    pick(cells[0], at("2024-05-01T15:00:00Z"));
    range = std::get<healthui::PVDateRange>(item->generateValue());
    EXPECT_EQ(range.endDate(), at("2024-05-01T15:00:00Z"));

    pick(cells[1], at("2024-05-01T10:00:00Z"));
    range = std::get<healthui::PVDateRange>(item->generateValue());
    EXPECT_EQ(range.startDate(), at("2024-05-01T10:00:00Z"));
    EXPECT_EQ(range.endDate(), at("2024-05-01T10:00:00Z"));
}

TEST_F(ManualEntryItemTest, NumbersAreReadByTheItemsFormatter) {
    base::Locale::setCurrent(base::Locale("de_DE"));
    base::NumberFormatter formatter;
    formatter.setNumberStyle(base::NumberFormatter::Style::Decimal);
    auto item = VLAddDataManualEntryItem::numericItemWithManualEntryType(2, formatter);
    item->setDelegate(observer);
    item->setTitle("Gewicht");
    auto cell = entryCell(item->tableViewCells()[0]);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(item->generateValue()));
    cell->valueField()->setUserInteractionEnabled(true);
    // In German the comma is the decimal sign, so the three keys give 1.5, with one update for
    // each key.
    for (const char* key : {"1", ",", "5"})
        cell->valueField()->insertText(key);
    EXPECT_EQ(VLManualEntryNumber(item->generateValue()), 1.5);
    EXPECT_EQ(observer->updates, 3);

    item->setValue(25.0);
    EXPECT_EQ(cell->value(), "25");
    // A date does not fit a numeric item, so the text stays at 25, yet the delegate is told: three
    // keys and two setValue calls make 5 updates.
    item->setValue(base::Date(0));
    EXPECT_EQ(cell->value(), "25");
    EXPECT_EQ(observer->updates, 5);
}

TEST_F(ManualEntryItemTest, TheHeightStartsAtFiveFeetFourInches) {
    auto item = VLAddDataManualEntryItem::heightPickerItemWithFeetUnitString("ft", "in");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(item->generateValue()));
    auto cell = entryCell(item->tableViewCells()[0]);
    // The value is in feet, with inches as twelfths: 5 + 4 / 12 = 5.333. Making the cell is what
    // sets this start; before it there is no value.
    EXPECT_NEAR(*VLManualEntryNumber(item->generateValue()), 5 + 4 / 12.0, 1e-12);
    EXPECT_EQ(cell->value(), "5′ 4″");

    auto picker = std::dynamic_pointer_cast<ui::PickerView>(cell->inputView());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 10);
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 12);
    auto delegate = picker->delegate();
    EXPECT_EQ(delegate->titleForRow(*picker, 3, 0), "3 ft");
    picker->selectRow(0, 0, false);
    picker->selectRow(0, 1, false);
    // The delegate is called by hand once both wheels stand at 0, as the item reads them then.
    // Zero height is an answer of its own, not the empty value.
    delegate->didSelectRow(*picker, 0, 1);
    EXPECT_EQ(VLManualEntryNumber(item->generateValue()), 0.0);
    EXPECT_EQ(cell->value(), "0′ 0″");
}

TEST_F(ManualEntryItemTest, ASpinnerAnswersItsRowAndTheDeliveryReason) {
    auto empty = std::make_shared<VLAddDataManualEntrySpinner>();
    auto noRows = std::make_shared<Rows>(std::vector<std::string>{});
    empty->setDataSource(noRows);
    empty->tableViewCells();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(empty->generateValue()));

    auto spinner = std::make_shared<VLAddDataManualEntrySpinner>();
    auto rows = std::make_shared<Rows>(std::vector<std::string>{"Basal", "Bolus"});
    spinner->setDataSource(rows);
    // Reasons count from 1 and rows from 0, so reason 2 is row 1. Set before the cell exists, it
    // decides the row the cell starts with; set afterwards, it moves the picker and changes the
    // text.
    spinner->setDeliveryReason(2);
    auto cell = entryCell(spinner->tableViewCells()[0]);
    EXPECT_EQ(spinner->pickerView()->selectedRowInComponent(0), 1);
    EXPECT_EQ(cell->value(), "Bolus");
    EXPECT_EQ(spinner->deliveryReason(), 2);
    spinner->setDeliveryReason(1);
    EXPECT_EQ(spinner->pickerView()->selectedRowInComponent(0), 0);
    EXPECT_EQ(cell->value(), "Basal");
    EXPECT_EQ(spinner->deliveryReason(), 1);
}

TEST_F(ManualEntryItemTest, AMultiSelectItemAnswersTheCheckedRow) {
    auto item =
        VLAddDataManualEntryItem::multiSelectItemWithEntries({"Light", "Medium", "Heavy"}, 1);
    // Before the cells exist the answer is 0, not the given row 1; that selection comes with the
    // cells.
    EXPECT_EQ(VLManualEntryNumber(item->generateValue()), 0.0);
    item->setDelegate(observer);
    auto cells = item->tableViewCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(VLManualEntryNumber(item->generateValue()), 1.0);
    // The tapped row takes the check and the old one loses it, with a single update. Making the
    // cells causes none.
    item->cellForItemTapped(*cells[2]);
    EXPECT_EQ(VLManualEntryNumber(item->generateValue()), 2.0);
    EXPECT_EQ(cells[1]->accessoryType(), ui::TableViewCellAccessoryType::None);
    EXPECT_EQ(observer->updates, 1);
}

}  // namespace
