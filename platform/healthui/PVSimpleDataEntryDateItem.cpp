/*
 * Holds an optional day and the date picker that edits it. didCreate() sets up the picker and
 * makes it the cell's input view; a change in the picker goes to pickDate(), which limits the date
 * to the range, stores it and lets the base class refresh the cell and tell the delegate. Picker
 * and text share one calendar and time zone, so they agree on the day wherever the device is.
 */
#include "healthui/PVSimpleDataEntryDateItem.h"

#include "base/DateFormatter.h"
#include "base/Make.h"
#include "base/TimeZone.h"

namespace healthui {

PVSimpleDataEntryDateItem::PVSimpleDataEntryDateItem(std::string title,
                                                     std::string key,
                                                     std::optional<base::Date> date,
                                                     base::Date defaultDate,
                                                     std::optional<base::Date> minimumDate,
                                                     std::optional<base::Date> maximumDate)
    : PVSimpleDataEntryItem(std::move(title), std::move(key)),
      date_(date),
      defaultDate_(defaultDate),
      minimumDate_(minimumDate),
      maximumDate_(maximumDate) {}

// Built on the first call and shared by all items afterwards.
const base::Calendar& PVSimpleDataEntryDateItem::gregorianGMTCalendar() {
    static const base::Calendar calendar = [] {
        base::Calendar gregorian(base::Calendar::kGregorian);
        gregorian.setTimeZone(base::TimeZone::gmt());
        return gregorian;
    }();
    return calendar;
}

void PVSimpleDataEntryDateItem::didCreate() {
    PVSimpleDataEntryItem::didCreate();
    picker_ = base::make<ui::DatePicker>();
    picker_->setDatePickerMode(ui::DatePickerMode::Date);
    picker_->setCalendar(gregorianGMTCalendar());
    picker_->setTimeZone(base::TimeZone::gmt());
    picker_->setMinimumDate(minimumDate_);
    picker_->setMaximumDate(maximumDate_);
    // The default only positions the picker; date_ stays empty until a day is picked.
    picker_->setDate(date_.value_or(defaultDate_));
    // The item owns the picker, so its handler must not own the item. shared_from_this() needs an
    // existing shared owner, which rules out doing this in the constructor.
    std::weak_ptr<PVSimpleDataEntryDateItem> weak =
        std::static_pointer_cast<PVSimpleDataEntryDateItem>(shared_from_this());
    picker_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->pickDate(self->picker_->date());
        },
        ui::ControlEventValueChanged);
    cell()->setInputView(picker_);
}

// Callers may pass any date: with a minimum of 1 January, 30 December before it becomes 1 January.
// The picker itself is not moved.
void PVSimpleDataEntryDateItem::pickDate(base::Date date) {
    if (minimumDate_ && date < *minimumDate_)
        date = *minimumDate_;
    if (maximumDate_ && date > *maximumDate_)
        date = *maximumDate_;
    date_ = date;
    valueDidChange();
}

base::Value PVSimpleDataEntryDateItem::formattedKeyAndValue() const {
    return base::Value::dictionary({{key(), date_ ? base::Value(*date_) : base::Value()}});
}

std::string PVSimpleDataEntryDateItem::displayText() const {
    if (!date_)
        return {};
    base::DateFormatter formatter;
    formatter.setCalendar(gregorianGMTCalendar());
    // In local time the day could shift: midnight GMT on 1 May is still 30 April five hours to the
    // west.
    formatter.setTimeZone(base::TimeZone::gmt());
    formatter.setDateStyle(base::DateFormatter::Style::Medium);
    return formatter.stringFromDate(*date_);
}

}  // namespace healthui
