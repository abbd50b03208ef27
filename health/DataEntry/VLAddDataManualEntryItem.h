#pragma once
// One thing a user enters on an add-data screen (a date, a date with time, a
// range, a number, a choice, a height), as a small model-and-controller: it
// makes and owns its table cells, turns what was picked or typed into one
// value, takes a value from outside and tells its delegate of every change.
// The kinds are made through the factories here; the spinner is its own class
// because screens are its data source.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/Date.h"
#include "base/DateComponents.h"
#include "base/NumberFormatter.h"
#include "healthui/PVValueRange.h"
#include "ui/lists/TableViewCell.h"

namespace ui {
class ViewController;
}

class VLAddDataManualEntryItem;
class VLManualDataEntryTableViewCell;

// What an item answers: nothing, a number, a date or a range of dates.
using VLManualEntryValue = std::variant<std::monostate, double, base::Date, healthui::PVDateRange>;

inline std::optional<double> VLManualEntryNumber(const VLManualEntryValue& value) {
    if (const double* number = std::get_if<double>(&value))
        return *number;
    return std::nullopt;
}
inline std::optional<base::Date> VLManualEntryDate(const VLManualEntryValue& value) {
    if (const base::Date* date = std::get_if<base::Date>(&value))
        return *date;
    return std::nullopt;
}

// Nothing for an absent date.
inline VLManualEntryValue VLManualEntryValueFromDate(const std::optional<base::Date>& date) {
    if (date)
        return *date;
    return std::monostate();
}

class VLAddDataManualEntryItemDelegate {
  public:
    virtual ~VLAddDataManualEntryItemDelegate() = default;
    virtual void manualEntryItemDidUpdate(VLAddDataManualEntryItem& item) = 0;
    // Shows a sheet on the item's behalf (the daylight-saving chooser).
    virtual void presentViewController(const std::shared_ptr<ui::ViewController>& viewController,
                                       bool animated,
                                       std::function<void()> completion) = 0;
};

class VLAddDataManualEntryItem : public std::enable_shared_from_this<VLAddDataManualEntryItem> {
  public:
    virtual ~VLAddDataManualEntryItem() = default;

    // Long date, date picker.
    static std::shared_ptr<VLAddDataManualEntryItem> dateItemWithMaximumDate(
        std::optional<base::Date> maximumDate);
    // Short time, time picker.
    static std::shared_ptr<VLAddDataManualEntryItem> timeItemWithMaximumDate(
        std::optional<base::Date> maximumDate);
    // Date and time with year, one picker.
    static std::shared_ptr<VLAddDataManualEntryItem> dateTimeItemWithMaximumDate(
        std::optional<base::Date> maximumDate,
        bool highlightWhenEditing = false);
    // A date row and a time row.
    static std::shared_ptr<VLAddDataManualEntryItem> twoPartDateTimeItemWithMaximumDate(
        std::optional<base::Date> maximumDate);
    // Start and end rows of date and time; the value is a PVDateRange.
    static std::shared_ptr<VLAddDataManualEntryItem> twoPartDateRangeItemWithMaximumEndDate(
        std::optional<base::Date> maximumEndDate);
    // A typed number (entry type 1 integer or 2 decimal) read by the formatter.
    static std::shared_ptr<VLAddDataManualEntryItem> numericItemWithManualEntryType(
        uint64_t manualEntryType,
        const base::NumberFormatter& numberFormatter);
    // Rows with a checkmark on the chosen one; the value is its index.
    static std::shared_ptr<VLAddDataManualEntryItem> multiSelectItemWithEntries(
        std::vector<std::string> titles,
        int64_t selectedIndex);
    // Feet and inches on a wheel; the value is in feet.
    static std::shared_ptr<VLAddDataManualEntryItem> heightPickerItemWithFeetUnitString(
        std::string feetUnitString,
        std::string inchUnitString);

    const std::optional<int64_t>& identifier() const { return identifier_; }
    void setIdentifier(std::optional<int64_t> identifier) { identifier_ = identifier; }
    const std::string& title() const { return title_; }
    // Also the display name of the item's entry cell, when it has one.
    virtual void setTitle(std::string title);
    const std::string& secondaryLabel() const { return secondaryLabel_; }
    void setSecondaryLabel(std::string label) { secondaryLabel_ = std::move(label); }
    std::shared_ptr<VLAddDataManualEntryItemDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<VLAddDataManualEntryItemDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    virtual VLManualEntryValue generateValue() const = 0;
    // Kinds without a value from outside log and ignore it; values of the
    // wrong kind are ignored.
    virtual void setValue(const VLManualEntryValue& value);
    virtual void resetItem() {}
    // Begins editing in the item's entry cell, when it has one.
    virtual void beginEditing();
    // Made once, owned by the item.
    virtual std::vector<std::shared_ptr<ui::TableViewCell>> tableViewCells() = 0;
    // A row of this item was tapped.
    virtual void cellForItemTapped(ui::TableViewCell& cell);

  protected:
    VLAddDataManualEntryItem() = default;

    // The one entry cell of kinds that show a single value.
    const std::shared_ptr<VLManualDataEntryTableViewCell>& entryCell() const { return entryCell_; }
    void setEntryCell(std::shared_ptr<VLManualDataEntryTableViewCell> cell) {
        entryCell_ = std::move(cell);
    }

    std::shared_ptr<ui::TableViewCell> createUITableViewCell() const;
    std::shared_ptr<VLManualDataEntryTableViewCell> createManualDataEntryCell(
        const std::string& displayName,
        const std::string& unitName,
        uint64_t entryType,
        bool highlightWhenEditing) const;
    void didUpdateValue();
    // Calls completion with the one date the components name: at once for a
    // single date or for a wall time a daylight-saving gap skips (moved
    // forward by the gap); for a repeated hour after the user picked one of
    // the two instants in a sheet.
    void disambiguateDateComponents(const base::DateComponents& components,
                                    std::function<void(base::Date)> completion);

  private:
    std::optional<int64_t> identifier_;
    std::string title_;
    std::string secondaryLabel_;
    std::weak_ptr<VLAddDataManualEntryItemDelegate> delegate_;
    std::shared_ptr<VLManualDataEntryTableViewCell> entryCell_;
};
