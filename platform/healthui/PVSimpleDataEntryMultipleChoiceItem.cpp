/*
 * Translates between a stored code and the wheel's rows. The picker base reads the starting row
 * through selectedRow and writes a pick through setValueFromRow, and both the reported value and
 * the cell text are derived from the code kept here.
 */
#include "healthui/PVSimpleDataEntryMultipleChoiceItem.h"

namespace healthui {

PVSimpleDataEntryMultipleChoiceItem::PVSimpleDataEntryMultipleChoiceItem(
    std::string title,
    std::string key,
    std::vector<Choice> choices,
    std::optional<int64_t> value)
    : PVSimpleDataEntryPickedItem(std::move(title), std::move(key)),
      choices_(std::move(choices)),
      value_(value) {}

base::Value PVSimpleDataEntryMultipleChoiceItem::formattedKeyAndValue() const {
    return base::Value::dictionary({{key(), value_ ? base::Value(*value_) : base::Value()}});
}

std::string PVSimpleDataEntryMultipleChoiceItem::displayText() const {
    if (!value_)
        return {};
    // A code that is not in the list shows as empty text, though formattedKeyAndValue still
    // reports it.
    for (const auto& [code, name] : choices_)
        if (code == *value_)
            return name;
    return {};
}

std::optional<std::string> PVSimpleDataEntryMultipleChoiceItem::titleForPickerRow(
    int64_t row) const {
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return choices_[static_cast<size_t>(row)].second;
}

int64_t PVSimpleDataEntryMultipleChoiceItem::selectedRow() const {
    // An empty value equals no code, so the wheel then rests on row 0 without anything being
    // chosen.
    for (size_t i = 0; i < choices_.size(); ++i)
        if (value_ == choices_[i].first)
            return static_cast<int64_t>(i);
    return 0;
}

void PVSimpleDataEntryMultipleChoiceItem::setValueFromRow(int64_t row) {
    // A row out of range leaves the earlier value in place.
    if (row >= 0 && row < rowCount())
        value_ = choices_[static_cast<size_t>(row)].first;
}

}  // namespace healthui
