#pragma once
// The base of the height and weight rows: shown and picked in the user's
// units, kept in centimetres or kilograms; "not set" clears the value.

#include <optional>
#include <string>

#include "healthui/PVBodyMeasurementChoices.h"
#include "healthui/PVSimpleDataEntryPickedItem.h"

namespace healthui {

class PVSimpleDataEntryBodyMeasurementItem : public PVSimpleDataEntryPickedItem {
  public:
    PVSimpleDataEntryBodyMeasurementItem(PVBodyMeasurement kind,
                                         std::string title,
                                         std::string key,
                                         std::optional<double> value);

    // Centimetres or kilograms.
    const std::optional<double>& value() const { return value_; }

    // PVSimpleDataEntryItem:
    base::Value formattedKeyAndValue() const override;

  protected:
    std::string displayText() const override;
    int64_t rowCount() const override { return PVBodyMeasurementRowCount(kind_); }
    std::optional<std::string> titleForPickerRow(int64_t row) const override;
    int64_t selectedRow() const override;
    void setValueFromRow(int64_t row) override;

  private:
    std::optional<health::PVQuantity> quantity() const;

    PVBodyMeasurement kind_;
    std::optional<double> value_;
};

}  // namespace healthui
