/*
 * Keeps the display type beside the text it shows, so a tap can take the type from the cell
 * instead of looking it up by index path.
 */
#pragma once
// A row of a stored-data screen: one display type, shown by its name.

#include <string>

#include "healthui/PVDisplayType.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

class VLStoredDataCategoryTableViewCell : public ui::TableViewCell {
  public:
    // Differs from the class name, so compare against this constant.
    static constexpr const char* kReuseIdentifier = "VLStoredDataByCategoryTableViewCell";

    VLStoredDataCategoryTableViewCell()
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::string(kReuseIdentifier)) {}
    std::string className() const override { return "VLStoredDataCategoryTableViewCell"; }

    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    // A null type clears the text, so a reused cell doesn't keep its former name.
    void setDisplayType(healthui::PVDisplayTypePtr displayType) {
        displayType_ = std::move(displayType);
        textLabel()->setText(displayType_ ? displayType_->displayName() : std::string());
    }

  private:
    healthui::PVDisplayTypePtr displayType_;
};
