#pragma once
// A data-entry row that picks a day in the Gregorian calendar at GMT. While
// it has no value its picker starts on the default date; picking sets it.
// The picker offers only the days of its range.

#include <memory>
#include <optional>
#include <string>

#include "base/Calendar.h"
#include "base/Date.h"
#include "healthui/PVSimpleDataEntryItem.h"
#include "ui/controls/DatePicker.h"

namespace healthui {

class PVSimpleDataEntryDateItem : public PVSimpleDataEntryItem {
  public:
    PVSimpleDataEntryDateItem(std::string title,
                              std::string key,
                              std::optional<base::Date> date,
                              base::Date defaultDate,
                              std::optional<base::Date> minimumDate,
                              std::optional<base::Date> maximumDate);
    void didCreate() override;

    static const base::Calendar& gregorianGMTCalendar();

    const std::optional<base::Date>& date() const { return date_; }
    const base::Date& defaultDate() const { return defaultDate_; }
    const std::shared_ptr<ui::DatePicker>& datePicker() const { return picker_; }
    // Picks a day, as turning the wheels to it does.
    void pickDate(base::Date date);

    // PVSimpleDataEntryItem:
    base::Value formattedKeyAndValue() const override;

  protected:
    std::string displayText() const override;

  private:
    std::optional<base::Date> date_;
    base::Date defaultDate_;
    std::optional<base::Date> minimumDate_, maximumDate_;
    std::shared_ptr<ui::DatePicker> picker_;
};

}  // namespace healthui
