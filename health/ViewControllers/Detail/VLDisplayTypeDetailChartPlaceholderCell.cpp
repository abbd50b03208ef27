/*
 * Fills a chart's table cell with a display type's name above a "no data" text, the pair centred
 * vertically. The labels are made in didCreate, which must run before a display type is set; each
 * new type asks for a layout that measures both texts again.
 */
#include "ViewControllers/Detail/VLDisplayTypeDetailChartPlaceholderCell.h"

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/text/Label.h"

VLDisplayTypeDetailChartPlaceholderCell::VLDisplayTypeDetailChartPlaceholderCell(
    std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void VLDisplayTypeDetailChartPlaceholderCell::didCreate() {
    ui::TableViewCell::didCreate();
    // The cell shows no highlight when tapped.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    nameLabel_ = base::make<ui::Label>();
    nameLabel_->setFont(gfx::Font::systemFont(20, gfx::FontWeight::Semibold));
    nameLabel_->setTextAlignment(ui::TextAlignment::Center);
    contentView()->addSubview(nameLabel_);
    noDataLabel_ = base::make<ui::Label>();
    noDataLabel_->setFont(gfx::Font::systemFont(17));
    noDataLabel_->setTextColor(gfx::Color::secondaryLabel());
    noDataLabel_->setTextAlignment(ui::TextAlignment::Center);
    noDataLabel_->setText(base::localizedString("NO_SERIES_HEADER", "Tivoran-Localizable", ""));
    contentView()->addSubview(noDataLabel_);
}

void VLDisplayTypeDetailChartPlaceholderCell::setDisplayType(
    const healthui::PVDisplayTypePtr& displayType) {
    // A null display type clears the name, so a reused cell doesn't keep the old one.
    nameLabel_->setText(displayType ? displayType->displayName() : std::string());
    setNeedsLayout();
}

// Only the chart source is kept; the two value sources are dropped because this cell shows no
// values.
void VLDisplayTypeDetailChartPlaceholderCell::setPrimaryValueSource(
    std::shared_ptr<VLDashboardCellPrimaryValueSource>,
    std::shared_ptr<VLDashboardCellSecondaryValueSource>,
    std::shared_ptr<VLDashboardCellChartSource> chart) {
    chartSource_ = std::move(chart);
}

void VLDisplayTypeDetailChartPlaceholderCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    const double nameHeight = nameLabel_->sizeThatFits({bounds.width(), 0}).height;
    const double noDataHeight = noDataLabel_->sizeThatFits({bounds.width(), 0}).height;
    // Centres both labels and the 8 point gap as one block: heights of 24 and 21 in a 200 point
    // cell give (200 - 24 - 8 - 21) / 2 = 73.5, with the second label at 105.5.
    const double top = (bounds.height() - nameHeight - 8 - noDataHeight) / 2;
    nameLabel_->setFrame({16, top, bounds.width() - 32, nameHeight});
    noDataLabel_->setFrame({16, top + nameHeight + 8, bounds.width() - 32, noDataHeight});
}
