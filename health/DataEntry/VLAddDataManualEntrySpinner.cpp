/*
 * Shows a picker wheel as the input view of one entry cell and keeps the cell's text in step with
 * the selected row. Row count and titles come from a weakly held data source; a pick by the user
 * and a value set from outside both end in the same update, which writes the title and reports the
 * change. The cell's text also decides whether there is a value at all, so the data source has to
 * be set before the cells are first asked for.
 */
#include "DataEntry/VLAddDataManualEntrySpinner.h"

#include "DataEntry/VLManualDataEntryTableViewCell.h"
#include "base/Make.h"
#include "gfx/Font.h"
#include "ui/text/Label.h"

namespace {
constexpr double kRowFontSize = 23.5;
}

// No value counts as row 0, so the answer is 1 for the first row and also while the cell is empty
// or not yet made.
int64_t VLAddDataManualEntrySpinner::deliveryReason() const {
    const auto row = VLManualEntryNumber(generateValue());
    return row.value_or(0) == 0 ? 1 : 2;
}

void VLAddDataManualEntrySpinner::setDeliveryReason(int64_t reason) {
    setValue(static_cast<double>(reason - 1));
}

VLManualEntryValue VLAddDataManualEntrySpinner::generateValue() const {
    if (!entryCell() || entryCell()->value().empty())
        return std::monostate();
    // tableViewCells makes the picker before the cell, so a cell with text implies that picker_ is
    // set.
    return static_cast<double>(picker_->selectedRowInComponent(0));
}

void VLAddDataManualEntrySpinner::setValue(const VLManualEntryValue& value) {
    auto row = VLManualEntryNumber(value);
    if (!row)
        return;
    selectedPickerViewIndex_ = static_cast<int64_t>(*row);
    // Before the picker exists the row is selected when it is made.
    if (picker_) {
        picker_->selectRow(selectedPickerViewIndex_, 0, false);
        updateTableViewCellValue();
    }
}

std::vector<std::shared_ptr<ui::TableViewCell>> VLAddDataManualEntrySpinner::tableViewCells() {
    if (!entryCell()) {
        // The item must already be owned by a shared_ptr here. updateTableViewCellValue uses both
        // picker_ and the entry cell, so it has to come last.
        auto self = std::static_pointer_cast<VLAddDataManualEntrySpinner>(shared_from_this());
        picker_ = base::make<ui::PickerView>();
        picker_->setDataSource(std::static_pointer_cast<ui::PickerViewDataSource>(self));
        picker_->setDelegate(std::static_pointer_cast<ui::PickerViewDelegate>(self));
        picker_->selectRow(selectedPickerViewIndex_, 0, false);
        setEntryCell(createManualDataEntryCell(title(), secondaryLabel(),
                                               VLManualDataEntryTypePicker, false));
        entryCell()->setInputView(picker_);
        updateTableViewCellValue();
    }
    return {entryCell()};
}

int64_t VLAddDataManualEntrySpinner::numberOfComponentsInPickerView(ui::PickerView&) {
    return 1;
}

int64_t VLAddDataManualEntrySpinner::numberOfRowsInComponent(ui::PickerView&, int64_t) {
    auto source = dataSource();
    return source ? source->numberOfRowsInManualEntrySpinner(*this) : 0;
}

std::shared_ptr<ui::View> VLAddDataManualEntrySpinner::viewForRow(
    ui::PickerView&,
    int64_t row,
    int64_t,
    std::shared_ptr<ui::View> reusingView) {
    auto label = std::dynamic_pointer_cast<ui::Label>(reusingView);
    if (!label) {
        label = base::make<ui::Label>();
        label->setFont(gfx::Font::systemFont(kRowFontSize));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setAdjustsFontSizeToFitWidth(true);
    }
    label->setText(titleForRow(row));
    return label;
}

void VLAddDataManualEntrySpinner::didSelectRow(ui::PickerView&, int64_t, int64_t) {
    updateTableViewCellValue();
}

void VLAddDataManualEntrySpinner::updateTableViewCellValue() {
    // A row without a title empties the cell, and generateValue then answers nothing.
    entryCell()->setValue(titleForRow(picker_->selectedRowInComponent(0)));
    didUpdateValue();
}

std::string VLAddDataManualEntrySpinner::titleForRow(int64_t row) {
    auto source = dataSource();
    // A wheel without rows selects none.
    if (!source || row < 0 || row >= source->numberOfRowsInManualEntrySpinner(*this))
        return std::string();
    return source->manualEntrySpinnerTitleForRow(*this, row);
}
