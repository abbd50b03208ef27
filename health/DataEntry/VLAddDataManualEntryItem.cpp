/*
 * Supplies the rows of a manual entry form: an item builds its cells, turns what the user picks or
 * types into a VLManualEntryValue and tells its delegate about changes. The concrete types sit in
 * an unnamed namespace, so callers get them from the static factories as the base type. Several
 * items build their cell on the first tableViewCells call and have no value until then. Picker
 * dates pass through disambiguateDateComponents, which may finish at once or only after the user
 * answers a sheet, so the date is stored in its completion.
 */
#include "DataEntry/VLAddDataManualEntryItem.h"

#include <memory>

#include "DataEntry/VLManualDataEntryTableViewCell.h"
#include "base/Calendar.h"
#include "base/DateFormatter.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/StringFormat.h"
#include "health/PVLogging.h"
#include "healthui/PVEntryFormatting.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIObjectComparison.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/DatePicker.h"
#include "ui/controls/PickerView.h"
#include "ui/text/Label.h"

namespace {

std::string tivoranString(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

// Era is included because in some calendars, such as the Japanese one, the year number alone does
// not identify a year.
constexpr base::CalendarUnit kDayUnits = base::CalendarUnit::Era | base::CalendarUnit::Year |
                                         base::CalendarUnit::Month | base::CalendarUnit::Day;
// Seconds are not requested, so those of a picker's date never reach disambiguateDateComponents.
constexpr base::CalendarUnit kTimeUnits = base::CalendarUnit::Hour | base::CalendarUnit::Minute;

// The static cast turns the base pointer from shared_from_this into one to T. The object must
// already be owned by a shared_ptr, so this cannot be called from a constructor; the items call it
// from didCreate, tableViewCells or later.
template <class T>
std::weak_ptr<T> weakSelf(T* self) {
    return std::static_pointer_cast<T>(self->shared_from_this());
}

// --- One date: a date, a time, or both in one picker -------------------------------------------

class VLDateBasedAddDataManualEntryItem : public VLAddDataManualEntryItem {
  public:
    VLDateBasedAddDataManualEntryItem(std::optional<base::Date> maximumDate,
                                      bool highlightWhenEditing,
                                      ui::DatePickerMode mode)
        : maximumDate_(maximumDate), highlightWhenEditing_(highlightWhenEditing), mode_(mode) {}

    // Lets a factory choose the style after construction. That has to happen before the first
    // tableViewCells call, which already writes a formatted date into the cell.
    base::DateFormatter& dateFormatter() { return dateFormatter_; }

    // chosenDate_ is unset until saveDisambiguatedDate first runs, so an item whose cell has not
    // been built reports no date.
    VLManualEntryValue generateValue() const override {
        return VLManualEntryValueFromDate(chosenDate_);
    }

    // A value that holds no date is ignored, so this cannot clear the item. Calling
    // datePickerDidChange by hand sends the new date through the same disambiguation, limit and
    // notification as a user's choice.
    void setValue(const VLManualEntryValue& value) override {
        auto date = VLManualEntryDate(value);
        if (!date)
            return;
        // Called for its side effect: it creates picker_, which the next line needs. On a fresh
        // item it also saves the picker's initial date, so the delegate can be told twice.
        tableViewCells();
        picker_->setDate(*date);
        datePickerDidChange();
    }

    std::vector<std::shared_ptr<ui::TableViewCell>> tableViewCells() override {
        if (!entryCell()) {
            picker_ = base::make<ui::DatePicker>();
            picker_->setDatePickerMode(mode_);
            picker_->setMaximumDate(maximumDate_);
            // The item owns the picker and the picker holds the handler, so a strong capture would
            // make a cycle and neither would be freed.
            std::weak_ptr<VLDateBasedAddDataManualEntryItem> weak = weakSelf(this);
            picker_->addTarget(
                weak,
                [weak](ui::Control&) {
                    if (auto item = weak.lock())
                        item->datePickerDidChange();
                },
                ui::ControlEventValueChanged);
            setEntryCell(createManualDataEntryCell(
                title(), secondaryLabel(), VLManualDataEntryTypePicker, highlightWhenEditing_));
            entryCell()->setInputView(picker_);
            // Has to follow setEntryCell: with an unambiguous date, saveDisambiguatedDate runs
            // before this call returns and writes to entryCell().
            datePickerDidChange();
        }
        return {entryCell()};
    }

  private:
    // The picker's date is split into components and matched again, so a wall time that occurs
    // twice, such as 01:30 on the night the clocks go back, is put to the user. Until that is
    // answered, chosenDate_ and the cell keep their former content.
    void datePickerDidChange() {
        std::weak_ptr<VLDateBasedAddDataManualEntryItem> weak = weakSelf(this);
        const base::Calendar calendar = base::Calendar::current();
        disambiguateDateComponents(calendar.components(kDayUnits | kTimeUnits, picker_->date()),
                                   [weak](base::Date date) {
                                       if (auto item = weak.lock())
                                           item->saveDisambiguatedDate(date);
                                   });
    }

    // The limit is applied here because it must hold for whichever instant the disambiguation
    // gave: with a maximum of 10:00, a choice of 10:05 becomes 10:00. Seconds are cut after the
    // limit is applied, since the maximum itself may carry some.
    void saveDisambiguatedDate(base::Date date) {
        if (maximumDate_)
            date = *healthui::PVUIObjectMin(std::optional<base::Date>(date), maximumDate_);
        chosenDate_ = healthui::pv_dateWithTruncatedSecond(date);
        entryCell()->setValue(dateFormatter_.stringFromDate(*chosenDate_));
        didUpdateValue();
    }

    // Without a value there is no upper limit.
    std::optional<base::Date> maximumDate_;
    bool highlightWhenEditing_;
    ui::DatePickerMode mode_;
    base::DateFormatter dateFormatter_;
    std::shared_ptr<ui::DatePicker> picker_;
    // The saved result, not the picker's raw date; it lags behind picker_ while a disambiguation
    // sheet is waiting for an answer.
    std::optional<base::Date> chosenDate_;
};

// --- A date row and a time row -----------------------------------------------------------------

class VLTwoPartDateTimeManualEntryItem : public VLAddDataManualEntryItem {
  public:
    explicit VLTwoPartDateTimeManualEntryItem(std::optional<base::Date> maximumDate)
        : maximumDate_(maximumDate) {}

    // Both rows are built up front, not on first use, which is why beginEditing and tableViewCells
    // use the cells without a check. The work cannot move to the constructor, because weakSelf
    // needs an owner.
    void didCreate() { setupTableViewCells(); }

    VLManualEntryValue generateValue() const override {
        return VLManualEntryValueFromDate(chosenDate_);
    }

    // The value is an exact instant, so it is stored without disambiguation. Both pickers take the
    // full date, since updateCellLabels reads the texts back from them.
    void setValue(const VLManualEntryValue& value) override {
        auto date = VLManualEntryDate(value);
        if (!date)
            return;
        chosenDate_ = *date;
        datePicker_->setDate(*date);
        timePicker_->setDate(*date);
        updateCellLabels();
    }

    void beginEditing() override { dateCell_->beginEditing(); }

    std::vector<std::shared_ptr<ui::TableViewCell>> tableViewCells() override {
        return {dateCell_, timeCell_};
    }

  private:
    void setupTableViewCells() {
        // pickerDidChange splits the picked dates with the current calendar, so the pickers show
        // that calendar's zone. Another zone here would shift the hour, or even the day, between
        // what is shown and what is saved.
        const base::TimeZone zone = base::Calendar::current().timeZone();
        std::weak_ptr<VLTwoPartDateTimeManualEntryItem> weak = weakSelf(this);
        // One handler serves both pickers, because pickerDidChange reads both whichever of them
        // moved.
        auto action = [weak](ui::Control&) {
            if (auto item = weak.lock())
                item->pickerDidChange();
        };
        datePicker_ = base::make<ui::DatePicker>();
        datePicker_->setDatePickerMode(ui::DatePickerMode::Date);
        datePicker_->setMaximumDate(maximumDate_);
        datePicker_->setTimeZone(zone);
        datePicker_->addTarget(weak, action, ui::ControlEventValueChanged);
        timePicker_ = base::make<ui::DatePicker>();
        timePicker_->setDatePickerMode(ui::DatePickerMode::Time);
        timePicker_->setMaximumDate(maximumDate_);
        timePicker_->setTimeZone(zone);
        timePicker_->addTarget(weak, action, ui::ControlEventValueChanged);

        dateFormatter_.setDateStyle(base::DateFormatter::Style::Long);
        timeFormatter_.setTimeStyle(base::DateFormatter::Style::Short);

        dateCell_ =
            createManualDataEntryCell(tivoranString("DATE"), "", VLManualDataEntryTypePicker, true);
        timeCell_ =
            createManualDataEntryCell(tivoranString("TIME"), "", VLManualDataEntryTypePicker, true);
        dateCell_->setInputView(datePicker_);
        timeCell_->setInputView(timePicker_);
        // Comes last because it needs the pickers, formatters and cells: it fills in both texts
        // and gives the item its first value without any user action.
        pickerDidChange();
    }

    // Joins the day of one picker with the hour and minute of the other: 3 May 09:12 in the date
    // picker and 1 May 18:40 in the time picker give 3 May 18:40. The joined time may be skipped
    // or repeated on that day, hence the disambiguation.
    void pickerDidChange() {
        const base::Calendar calendar = base::Calendar::current();
        base::DateComponents components = calendar.components(kDayUnits, datePicker_->date());
        const base::DateComponents time = calendar.components(kTimeUnits, timePicker_->date());
        components.setHour(time.hour());
        components.setMinute(time.minute());
        components.setTimeZone(calendar.timeZone());
        std::weak_ptr<VLTwoPartDateTimeManualEntryItem> weak = weakSelf(this);
        disambiguateDateComponents(components, [weak](base::Date date) {
            if (auto item = weak.lock())
                item->saveDisambiguatedDate(date);
        });
    }

    // Two valid halves can still join to a moment past the maximum: with a limit of today at
    // 15:00, today and 18:00 give 15:00.
    void saveDisambiguatedDate(base::Date date) {
        if (maximumDate_)
            date = *healthui::PVUIObjectMin(std::optional<base::Date>(date), maximumDate_);
        chosenDate_ = date;
        // Shows the limited time, and moves the hidden day of the time picker to the chosen day,
        // so that its own full-date maximum is measured against the right day.
        timePicker_->setDate(date);
        updateCellLabels();
    }

    // The texts come from the pickers and not from chosenDate_, so the pickers must be up to date
    // first. This is also the one place where this item notifies its delegate.
    void updateCellLabels() {
        dateCell_->setValue(dateFormatter_.stringFromDate(datePicker_->date()));
        timeCell_->setValue(timeFormatter_.stringFromDate(timePicker_->date()));
        didUpdateValue();
    }

    std::optional<base::Date> maximumDate_;
    std::shared_ptr<ui::DatePicker> datePicker_;
    std::shared_ptr<ui::DatePicker> timePicker_;
    base::DateFormatter dateFormatter_;
    base::DateFormatter timeFormatter_;
    std::shared_ptr<VLManualDataEntryTableViewCell> dateCell_;
    std::shared_ptr<VLManualDataEntryTableViewCell> timeCell_;
    std::optional<base::Date> chosenDate_;
};

// --- Start and end ---------------------------------------------------------------------------

class VLTwoPartDateRangeManualEntryItem : public VLAddDataManualEntryItem,
                                          public VLAddDataManualEntryItemDelegate {
  public:
    explicit VLTwoPartDateRangeManualEntryItem(std::optional<base::Date> maximumEndDate)
        : maximumEndDate_(maximumEndDate) {}

    // Each end is a complete date-and-time item with its own cell and picker. This object is the
    // delegate of both and stands between them and its own delegate, so a change at one end can
    // correct the other before it is reported.
    void didCreate() {
        startItem_ = dateTimeItemWithMaximumDate(maximumEndDate_, true);
        endItem_ = dateTimeItemWithMaximumDate(maximumEndDate_, true);
        startItem_->setTitle(tivoranString("STARTS"));
        endItem_->setTitle(tivoranString("ENDS"));
        // The two items are owned here, so the pointer back to this object is passed as a weak
        // one.
        std::weak_ptr<VLTwoPartDateRangeManualEntryItem> weak = weakSelf(this);
        startItem_->setDelegate(weak);
        endItem_->setDelegate(weak);
    }

    // An item that has no date yet leaves its end of the range empty.
    VLManualEntryValue generateValue() const override {
        return healthui::PVDateRange(VLManualEntryDate(startItem_->generateValue()),
                                     VLManualEntryDate(endItem_->generateValue()));
    }

    void beginEditing() override { startItem_->beginEditing(); }

    // The first call makes the two items build their cells and save their initial dates, and those
    // changes come back through manualEntryItemDidUpdate. The start row comes first.
    std::vector<std::shared_ptr<ui::TableViewCell>> tableViewCells() override {
        std::vector<std::shared_ptr<ui::TableViewCell>> cells = startItem_->tableViewCells();
        for (auto& cell : endItem_->tableViewCells())
            cells.push_back(cell);
        return cells;
    }

    void cellForItemTapped(ui::TableViewCell& cell) override {
        VLAddDataManualEntryItem::cellForItemTapped(cell);
    }

    // VLAddDataManualEntryItemDelegate:
    void manualEntryItemDidUpdate(VLAddDataManualEntryItem& item) override {
        // Both ends are read afresh, as the change may have left them in the wrong order. With a
        // range of 10:00 to 11:00, moving the start to 12:00 moves the end to 12:00 too; moving
        // the end to 09:00 instead takes the start back to 09:00.
        const auto start = VLManualEntryDate(startItem_->generateValue());
        const auto end = VLManualEntryDate(endItem_->generateValue());
        // The row the user did not touch follows, so start never stays after end.
        if (&item == startItem_.get()) {
            // setValue notifies again and so re-enters this method for the other item. Once the
            // dates are equal neither strict comparison holds, which ends the recursion; the
            // delegate may hear of one edit more than once.
            if (healthui::PVUIObjectIsLarger(start, end))
                endItem_->setValue(*start);
        } else if (healthui::PVUIObjectIsSmaller(end, start)) {
            startItem_->setValue(*end);
        }
        didUpdateValue();
    }
    void presentViewController(const std::shared_ptr<ui::ViewController>& viewController,
                               bool animated,
                               std::function<void()> completion) override {
        // Passes on the disambiguation sheets of the two items. With no delegate the request is
        // dropped and completion is not called.
        if (auto d = delegate())
            d->presentViewController(viewController, animated, std::move(completion));
    }

  private:
    std::optional<base::Date> maximumEndDate_;
    std::shared_ptr<VLAddDataManualEntryItem> startItem_;
    std::shared_ptr<VLAddDataManualEntryItem> endItem_;
};

// --- A typed number ---------------------------------------------------------------------------

class VLNumberBasedAddDataManualEntryItem : public VLAddDataManualEntryItem,
                                            public VLManualDataEntryTableViewCellDelegate {
  public:
    VLNumberBasedAddDataManualEntryItem(uint64_t manualEntryType,
                                        const base::NumberFormatter& numberFormatter)
        : manualEntryType_(manualEntryType), numberFormatter_(numberFormatter) {}

    // The number is not stored but parsed from the cell's text on each call. A missing cell or a
    // text the formatter rejects gives monostate, which keeps no entry distinct from an entered 0.
    VLManualEntryValue generateValue() const override {
        if (!entryCell())
            return std::monostate();
        if (auto number = numberFormatter_.numberFromString(entryCell()->value()))
            return *number;
        return std::monostate();
    }

    void setValue(const VLManualEntryValue& value) override {
        // A value without a number leaves the text alone, yet the delegate is still notified
        // below.
        if (auto number = VLManualEntryNumber(value)) {
            tableViewCells();
            // Reading the value back parses this text, so digits the formatter drops are lost:
            // with two decimals, 1.236 comes back as 1.24.
            entryCell()->setValue(numberFormatter_.stringFromNumber(*number));
        }
        didUpdateValue();
    }

    std::vector<std::shared_ptr<ui::TableViewCell>> tableViewCells() override {
        if (!entryCell()) {
            setEntryCell(createManualDataEntryCell(
                title(), secondaryLabel(), static_cast<VLManualDataEntryType>(manualEntryType_),
                false));
            // Routes typed text to manualDataEntryTableViewCell below; without it the delegate
            // would not hear about typing.
            entryCell()->setDelegate(weakSelf(this));
        }
        return {entryCell()};
    }

    // VLManualDataEntryTableViewCellDelegate:
    void manualDataEntryTableViewCell(VLManualDataEntryTableViewCell&,
                                      const std::string&) override {
        // The text needs no copying, because generateValue reads it from the cell.
        didUpdateValue();
    }

  private:
    uint64_t manualEntryType_;
    // A copy, so the caller's formatter need not outlive the item, and later changes to it have no
    // effect here.
    base::NumberFormatter numberFormatter_;
};

// --- A choice from a short list ------------------------------------------------------------------

class VLMultiSelectManualEntryItem : public VLAddDataManualEntryItem {
  public:
    VLMultiSelectManualEntryItem(std::vector<std::string> titles, int64_t selectedIndex)
        : titles_(std::move(titles)), selectedIndex_(selectedIndex) {}

    // The check marks are the sole record of the choice, returned as a zero-based index: the third
    // row gives 2.0. With no mark, or before the cells exist, the result is 0.0, the same as for
    // the first row, so tableViewCells must run before selectedIndex_ counts.
    VLManualEntryValue generateValue() const override {
        for (size_t i = 0; i < cells_.size(); ++i) {
            if (cells_[i]->accessoryType() == ui::TableViewCellAccessoryType::Checkmark)
                return static_cast<double>(i);
        }
        return 0.0;
    }

    std::vector<std::shared_ptr<ui::TableViewCell>> tableViewCells() override {
        // Built once, since the cells hold the selection and cellForItemTapped compares them by
        // address; new cells on each call would lose the user's choice.
        if (cells_.empty()) {
            for (size_t i = 0; i < titles_.size(); ++i) {
                auto cell = createUITableViewCell();
                cell->textLabel()->setText(titles_[i]);
                cell->textLabel()->setFont(
                    healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body));
                // An index outside the list, such as -1, matches no row and leaves every row
                // unchecked.
                if (static_cast<int64_t>(i) == selectedIndex_)
                    cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
                cells_.push_back(cell);
            }
        }
        return cells_;
    }

    // Marks the tapped row and clears the rest in one pass, which keeps at most one check mark.
    // Tapping the row already marked leaves it marked but still notifies.
    void cellForItemTapped(ui::TableViewCell& tapped) override {
        for (auto& cell : cells_) {
            cell->setAccessoryType(cell.get() == &tapped ? ui::TableViewCellAccessoryType::Checkmark
                                                         : ui::TableViewCellAccessoryType::None);
        }
        didUpdateValue();
    }

  private:
    std::vector<std::string> titles_;
    int64_t selectedIndex_;
    std::vector<std::shared_ptr<ui::TableViewCell>> cells_;
};

// --- Feet and inches ---------------------------------------------------------------------------

class VLHeightPickerManualEntryItem : public VLAddDataManualEntryItem,
                                      public ui::PickerViewDataSource,
                                      public ui::PickerViewDelegate {
  public:
    VLHeightPickerManualEntryItem(std::string feetUnitString, std::string inchUnitString)
        : feetUnitString_(std::move(feetUnitString)), inchUnitString_(std::move(inchUnitString)) {}

    // The result is in feet: 5 feet 4 inches give 5 + 4 / 12, about 5.33. The cell check also
    // guards picker_, which is created just before the cell.
    VLManualEntryValue generateValue() const override {
        if (!entryCell() || entryCell()->value().empty())
            return std::monostate();
        return static_cast<double>(picker_->selectedRowInComponent(0)) +
               static_cast<double>(picker_->selectedRowInComponent(1)) / 12.0;
    }

    std::vector<std::shared_ptr<ui::TableViewCell>> tableViewCells() override {
        if (!entryCell()) {
            // The picker comes first because the cell takes it as its input view. Its rows are
            // selected while there is still no cell, so the text is filled in by the explicit
            // updateTableViewCell call below.
            setupHeightPicker();
            setEntryCell(createManualDataEntryCell(title(), secondaryLabel(),
                                                   VLManualDataEntryTypePicker, false));
            entryCell()->setInputView(picker_);
            updateTableViewCell();
        }
        return {entryCell()};
    }

    // ui::PickerViewDataSource:
    int64_t numberOfComponentsInPickerView(ui::PickerView&) override { return 2; }
    // Rows count from 0, so a row number is also its value: 0 to 9 feet and 0 to 11 inches, at
    // most 9 feet 11 inches. generateValue relies on this, so a list that began at another number
    // would need an offset there.
    int64_t numberOfRowsInComponent(ui::PickerView&, int64_t component) override {
        return component == 0 ? 10 : component == 1 ? 12 : 0;
    }

    // ui::PickerViewDelegate:
    std::optional<std::string> titleForRow(ui::PickerView&,
                                           int64_t row,
                                           int64_t component) override {
        // The picker reports two components, 0 and 1, so this is a fallback for an index beyond
        // them.
        if (component > 1)
            return healthui::PVLocalizedNoDataString();
        return healthui::PVFormatValueAndUnit(healthui::PVIntegerFormatter().stringFromInt64(row),
                                              component == 0 ? feetUnitString_ : inchUnitString_);
    }
    // The arguments are not needed, as updateTableViewCell reads both wheels again.
    void didSelectRow(ui::PickerView&, int64_t, int64_t) override { updateTableViewCell(); }

  private:
    void setupHeightPicker() {
        picker_ = base::make<ui::PickerView>();
        std::shared_ptr<VLHeightPickerManualEntryItem> self = weakSelf(this).lock();
        picker_->setDataSource(std::static_pointer_cast<ui::PickerViewDataSource>(self));
        picker_->setDelegate(std::static_pointer_cast<ui::PickerViewDelegate>(self));
        // The wheels start at 5 feet 4 inches, so the item has a value as soon as its cell is
        // built. The data source is set first because it supplies the rows being selected.
        picker_->selectRow(5, 0, false);
        picker_->selectRow(4, 1, false);
    }

    void updateTableViewCell() {
        // Covers a selection reported while setupHeightPicker runs, before the cell exists.
        if (!entryCell())
            return;
        const base::NumberFormatter& integers = healthui::PVIntegerFormatter();
        entryCell()->setValue(
            base::format(healthui::PVCorlithLocalizedString("FEET_INCH_FORMAT %@ %@"),
                         integers.stringFromInt64(picker_->selectedRowInComponent(0)),
                         integers.stringFromInt64(picker_->selectedRowInComponent(1))));
        didUpdateValue();
    }

    // The two unit strings appear in the picker's rows; the cell's text is made from
    // FEET_INCH_FORMAT without them.
    std::string feetUnitString_;
    std::string inchUnitString_;
    std::shared_ptr<ui::PickerView> picker_;
};

}  // namespace

// --- Factories -------------------------------------------------------------------------------

std::shared_ptr<VLAddDataManualEntryItem> VLAddDataManualEntryItem::dateItemWithMaximumDate(
    std::optional<base::Date> maximumDate) {
    auto item =
        base::make<VLDateBasedAddDataManualEntryItem>(maximumDate, false, ui::DatePickerMode::Date);
    item->dateFormatter().setDateStyle(base::DateFormatter::Style::Long);
    return item;
}

std::shared_ptr<VLAddDataManualEntryItem> VLAddDataManualEntryItem::timeItemWithMaximumDate(
    std::optional<base::Date> maximumDate) {
    // The picker shows a time, but the item still holds a full date, so the maximum is compared by
    // day as well as by hour.
    auto item =
        base::make<VLDateBasedAddDataManualEntryItem>(maximumDate, false, ui::DatePickerMode::Time);
    item->dateFormatter().setTimeStyle(base::DateFormatter::Style::Short);
    return item;
}

std::shared_ptr<VLAddDataManualEntryItem> VLAddDataManualEntryItem::dateTimeItemWithMaximumDate(
    std::optional<base::Date> maximumDate,
    bool highlightWhenEditing) {
    auto item = base::make<VLDateBasedAddDataManualEntryItem>(maximumDate, highlightWhenEditing,
                                                              ui::DatePickerMode::DateAndTime);
    healthui::PVSetNotesStyleDateTimeFormatWithYear(item->dateFormatter());
    return item;
}

std::shared_ptr<VLAddDataManualEntryItem>
VLAddDataManualEntryItem::twoPartDateTimeItemWithMaximumDate(
    std::optional<base::Date> maximumDate) {
    // This item keeps its cells in its own fields and leaves entryCell unset, so a title given to
    // it is stored but not shown.
    return base::make<VLTwoPartDateTimeManualEntryItem>(maximumDate);
}

std::shared_ptr<VLAddDataManualEntryItem>
VLAddDataManualEntryItem::twoPartDateRangeItemWithMaximumEndDate(
    std::optional<base::Date> maximumEndDate) {
    // The one maximum limits the start as well as the end.
    return base::make<VLTwoPartDateRangeManualEntryItem>(maximumEndDate);
}

std::shared_ptr<VLAddDataManualEntryItem> VLAddDataManualEntryItem::numericItemWithManualEntryType(
    uint64_t manualEntryType,
    const base::NumberFormatter& numberFormatter) {
    // The type is later cast to VLManualDataEntryType without a check, so it must be one of that
    // enum's values.
    return base::make<VLNumberBasedAddDataManualEntryItem>(manualEntryType, numberFormatter);
}

std::shared_ptr<VLAddDataManualEntryItem> VLAddDataManualEntryItem::multiSelectItemWithEntries(
    std::vector<std::string> titles,
    int64_t selectedIndex) {
    return base::make<VLMultiSelectManualEntryItem>(std::move(titles), selectedIndex);
}

std::shared_ptr<VLAddDataManualEntryItem>
VLAddDataManualEntryItem::heightPickerItemWithFeetUnitString(std::string feetUnitString,
                                                             std::string inchUnitString) {
    return base::make<VLHeightPickerManualEntryItem>(std::move(feetUnitString),
                                                     std::move(inchUnitString));
}

// --- Base -------------------------------------------------------------------------------------

void VLAddDataManualEntryItem::setValue(const VLManualEntryValue&) {
    // Reached by items without their own setValue: the range, the multiple-choice and the height
    // item. The value is dropped.
    health::PVLogLegacy().notice(
        "setValue has been called on an entry item that does not implement this method. This "
        "is probably a mistake.");
}

// Works before and after the cell is built: a later cell picks up title_ when it is created, and
// an existing one is updated here.
void VLAddDataManualEntryItem::setTitle(std::string title) {
    title_ = std::move(title);
    if (entryCell_)
        entryCell_->setDisplayName(title_);
}

// Does nothing before the cell exists. Items that keep several cells leave entryCell_ unset, so
// they need an override if a row is to start editing.
void VLAddDataManualEntryItem::beginEditing() {
    if (entryCell_)
        entryCell_->beginEditing();
}

// Editing starts on the tapped cell and not on entryCell_, so items with two rows open the right
// one. Plain cells are ignored.
void VLAddDataManualEntryItem::cellForItemTapped(ui::TableViewCell& cell) {
    if (auto* entryCell = dynamic_cast<VLManualDataEntryTableViewCell*>(&cell))
        entryCell->beginEditing();
}

std::shared_ptr<ui::TableViewCell> VLAddDataManualEntryItem::createUITableViewCell() const {
    return base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
}

std::shared_ptr<VLManualDataEntryTableViewCell> VLAddDataManualEntryItem::createManualDataEntryCell(
    const std::string& displayName,
    const std::string& unitName,
    uint64_t entryType,
    bool highlightWhenEditing) const {
    auto cell = base::make<VLManualDataEntryTableViewCell>(
        displayName, unitName, static_cast<VLManualDataEntryType>(entryType));
    cell->setShouldHighlightWhenEditing(highlightWhenEditing);
    return cell;
}

// The delegate receives the item and not the value, and may call generateValue at once, so the new
// state has to be stored before this is called.
void VLAddDataManualEntryItem::didUpdateValue() {
    if (auto d = delegate())
        d->manualEntryItemDidUpdate(*this);
}

// With one match or none, completion runs before this returns; with several it runs when the user
// picks one. It is not called if no date can be made or if there is no delegate to show the sheet.
// Callers therefore store the result in completion and capture themselves weakly.
void VLAddDataManualEntryItem::disambiguateDateComponents(
    const base::DateComponents& components,
    std::function<void(base::Date)> completion) {
    const base::Calendar calendar = base::Calendar::current();
    // Where clocks go back from 02:00 to 01:00, 01:30 on that night matches two dates. Where they
    // jump from 02:00 to 03:00, 02:30 matches none.
    const std::vector<base::Date> dates = calendar.datesMatchingComponents(components);
    if (dates.size() == 1) {
        completion(dates.front());
        return;
    }
    if (dates.empty()) {
        // A wall time that a daylight-saving gap skips moves forward by the gap.
        if (auto date = calendar.dateFromComponents(components))
            completion(*date);
        return;
    }
    auto sheet = ui::AlertController::alertControllerWithTitle(
        std::nullopt, std::nullopt, ui::AlertControllerStyle::ActionSheet);
    base::DateFormatter formatter;
    formatter.setDateStyle(base::DateFormatter::Style::Long);
    // The long time style includes the time zone, which tells apart two entries that share the
    // same wall time.
    formatter.setTimeStyle(base::DateFormatter::Style::Long);
    for (base::Date date : dates) {
        // Each action holds its own copy of completion and date, because it runs after this method
        // has returned.
        sheet->addAction(ui::AlertAction::actionWithTitle(
            formatter.stringFromDate(date), ui::AlertActionStyle::Default,
            [completion, date](ui::AlertAction&) { completion(date); }));
    }
    if (auto d = delegate())
        d->presentViewController(sheet, true, nullptr);
}
