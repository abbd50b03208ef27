#pragma once
// The row of a display type without data on the category screen: its name
// in the body font, hyphenated when it wraps, with a disclosure indicator.

#include <string>

#include "ui/lists/TableViewCell.h"

class VLHealthDataCategoryNoDataTableViewCell : public ui::TableViewCell {
  public:
    VLHealthDataCategoryNoDataTableViewCell(ui::TableViewCellStyle style,
                                            std::string reuseIdentifier);
    void didCreate() override;

    std::string className() const override { return "VLHealthDataCategoryNoDataTableViewCell"; }

    const std::string& displayTypeText() const { return displayTypeText_; }
    void setDisplayTypeText(const std::string& text);

  private:
    std::string displayTypeText_;
};
