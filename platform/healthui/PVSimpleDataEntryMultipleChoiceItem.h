#pragma once
// A data-entry row that picks one of a fixed list of coded choices (code and
// name); the value is the chosen code, none while nothing is chosen.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "healthui/PVSimpleDataEntryPickedItem.h"

namespace healthui {

class PVSimpleDataEntryMultipleChoiceItem : public PVSimpleDataEntryPickedItem {
  public:
    using Choice = std::pair<int64_t, std::string>;
    PVSimpleDataEntryMultipleChoiceItem(std::string title,
                                        std::string key,
                                        std::vector<Choice> choices,
                                        std::optional<int64_t> value);

    const std::optional<int64_t>& value() const { return value_; }

    // PVSimpleDataEntryItem:
    base::Value formattedKeyAndValue() const override;

  protected:
    std::string displayText() const override;
    int64_t rowCount() const override { return static_cast<int64_t>(choices_.size()); }
    std::optional<std::string> titleForPickerRow(int64_t row) const override;
    int64_t selectedRow() const override;
    void setValueFromRow(int64_t row) override;

  private:
    std::vector<Choice> choices_;
    std::optional<int64_t> value_;
};

}  // namespace healthui
