#pragma once
// An entry item that picks one row of a wheel whose rows its data source
// gives (a meal time, a delivery reason). Its value is the selected row, or
// nothing while its cell shows no text.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataEntry/VLAddDataManualEntryItem.h"
#include "ui/controls/PickerView.h"

class VLAddDataManualEntrySpinner;

class VLAddDataManualEntrySpinnerDataSource {
  public:
    virtual ~VLAddDataManualEntrySpinnerDataSource() = default;
    virtual int64_t numberOfRowsInManualEntrySpinner(VLAddDataManualEntrySpinner& spinner) = 0;
    virtual std::string manualEntrySpinnerTitleForRow(VLAddDataManualEntrySpinner& spinner,
                                                      int64_t row) = 0;
};

class VLAddDataManualEntrySpinner : public VLAddDataManualEntryItem,
                                    public ui::PickerViewDataSource,
                                    public ui::PickerViewDelegate {
  public:
    VLAddDataManualEntrySpinner() = default;

    std::shared_ptr<VLAddDataManualEntrySpinnerDataSource> dataSource() const {
        return dataSource_.lock();
    }
    void setDataSource(std::weak_ptr<VLAddDataManualEntrySpinnerDataSource> dataSource) {
        dataSource_ = std::move(dataSource);
    }

    // The insulin delivery reason of the selected row: 1 for row 0, 2 for any other.
    int64_t deliveryReason() const;
    // Selects row reason - 1.
    void setDeliveryReason(int64_t reason);

    const std::shared_ptr<ui::PickerView>& pickerView() const { return picker_; }

    // VLAddDataManualEntryItem:
    VLManualEntryValue generateValue() const override;
    void setValue(const VLManualEntryValue& value) override;
    std::vector<std::shared_ptr<ui::TableViewCell>> tableViewCells() override;

    // ui::PickerViewDataSource:
    int64_t numberOfComponentsInPickerView(ui::PickerView& pickerView) override;
    int64_t numberOfRowsInComponent(ui::PickerView& pickerView, int64_t component) override;

    // ui::PickerViewDelegate:
    std::shared_ptr<ui::View> viewForRow(ui::PickerView& pickerView,
                                         int64_t row,
                                         int64_t component,
                                         std::shared_ptr<ui::View> reusingView) override;
    void didSelectRow(ui::PickerView& pickerView, int64_t row, int64_t component) override;

  private:
    void updateTableViewCellValue();
    std::string titleForRow(int64_t row);

    int64_t selectedPickerViewIndex_ = 0;
    std::shared_ptr<ui::PickerView> picker_;
    std::weak_ptr<VLAddDataManualEntrySpinnerDataSource> dataSource_;
};
