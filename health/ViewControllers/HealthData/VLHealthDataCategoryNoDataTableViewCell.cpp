/*
 * Fills the cell's built-in text label: didCreate sets font and hyphenation once, while
 * setDisplayTypeText can run again on a reused cell and keeps its own copy of the text for
 * displayTypeText to return.
 */
#include "ViewControllers/HealthData/VLHealthDataCategoryNoDataTableViewCell.h"

#include "gfx/Font.h"
#include "ui/text/Label.h"

VLHealthDataCategoryNoDataTableViewCell::VLHealthDataCategoryNoDataTableViewCell(
    ui::TableViewCellStyle style,
    std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void VLHealthDataCategoryNoDataTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    textLabel()->setFont(gfx::Font::preferred(gfx::TextStyle::Body));
    textLabel()->setHyphenationFactor(0.55);
}

void VLHealthDataCategoryNoDataTableViewCell::setDisplayTypeText(const std::string& text) {
    displayTypeText_ = text;
    textLabel()->setText(text);
    setNeedsLayout();
}
