/*
 * Connects a wheel picker to the row: the item is the picker's data source and delegate, and a
 * turn of the wheel ends in pickRow.
 */
#include "healthui/PVSimpleDataEntryPickedItem.h"

#include "base/Make.h"

namespace healthui {

void PVSimpleDataEntryPickedItem::didCreate() {
    // The base call makes the cell that takes the picker below.
    PVSimpleDataEntryItem::didCreate();
    picker_ = base::make<ui::PickerView>();
    auto self = shared_from_this();
    picker_->setDataSource(std::dynamic_pointer_cast<ui::PickerViewDataSource>(self));
    picker_->setDelegate(std::dynamic_pointer_cast<ui::PickerViewDelegate>(self));
    picker_->selectRow(selectedRow(), 0, false);
    cell()->setInputView(picker_);
}

void PVSimpleDataEntryPickedItem::pickRow(int64_t row) {
    // Set first, so the cell and the delegate see the new value.
    setValueFromRow(row);
    valueDidChange();
}

void PVSimpleDataEntryPickedItem::localeDidChange(const base::Notification& notification) {
    picker_->reloadAllComponents();
    picker_->selectRow(selectedRow(), 0, false);
    PVSimpleDataEntryItem::localeDidChange(notification);
}

}  // namespace healthui
