#pragma once
// The base of the data-entry rows whose value comes from a wheel picker: the
// picker is the row's input view, row 0 of the picker is "not set" unless a
// subclass says otherwise, and picking a row sets the value.

#include <memory>
#include <optional>
#include <string>

#include "healthui/PVSimpleDataEntryItem.h"
#include "ui/controls/PickerView.h"

namespace healthui {

class PVSimpleDataEntryPickedItem : public PVSimpleDataEntryItem,
                                    public ui::PickerViewDataSource,
                                    public ui::PickerViewDelegate {
  public:
    using PVSimpleDataEntryItem::PVSimpleDataEntryItem;
    void didCreate() override;

    const std::shared_ptr<ui::PickerView>& picker() const { return picker_; }
    // Picks a row, as turning the wheel to it does.
    void pickRow(int64_t row);

    // PVSimpleDataEntryItem:
    void localeDidChange(const base::Notification& notification) override;

    // ui::PickerViewDataSource / ui::PickerViewDelegate:
    int64_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int64_t numberOfRowsInComponent(ui::PickerView&, int64_t) override { return rowCount(); }
    std::optional<std::string> titleForRow(ui::PickerView&, int64_t row, int64_t) override {
        return titleForPickerRow(row);
    }
    void didSelectRow(ui::PickerView&, int64_t row, int64_t) override { pickRow(row); }

  protected:
    virtual int64_t rowCount() const = 0;
    virtual std::optional<std::string> titleForPickerRow(int64_t row) const = 0;
    virtual int64_t selectedRow() const = 0;
    virtual void setValueFromRow(int64_t row) = 0;

  private:
    std::shared_ptr<ui::PickerView> picker_;
};

}  // namespace healthui
