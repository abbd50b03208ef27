/*
 * Declares a table cell whose height follows the text it holds, with a floor taken from the
 * description view's own metrics. A type may come through the constructor or through
 * setDisplayType, and both ways end in setupSubviews. heightThatFits only forwards to
 * sizeThatFits, so a height rule changed there reaches both.
 */
#pragma once
// The last row of a detail or overview page: the type's description view,
// 15 points from each side. Setting a type again replaces the view.

#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/HealthData/VLDisplayTypeDescriptionView.h"
#include "healthui/PVDisplayType.h"
#include "ui/lists/TableViewCell.h"

class VLDisplayTypeDescriptionTableViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* kDefaultReuseIdentifier = "VLDisplayTypeDescriptionTableViewCell";
    static std::string defaultReuseIdentifier() { return kDefaultReuseIdentifier; }
    static double minimumHeight() { return VLDisplayTypeDescriptionView::minimumHeightForStyle(0); }

    explicit VLDisplayTypeDescriptionTableViewCell(
        healthui::PVDisplayTypePtr displayType = nullptr,
        std::optional<std::string> reuseIdentifier = std::string(kDefaultReuseIdentifier));
    void didCreate() override;
    std::string className() const override { return "VLDisplayTypeDescriptionTableViewCell"; }

    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    // Null is accepted: it leaves the cell without a description view, at the minimum height.
    void setDisplayType(healthui::PVDisplayTypePtr displayType);
    const std::shared_ptr<VLDisplayTypeDescriptionView>& descriptionView() const {
        return descriptionView_;
    }

    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    // ui::TableViewCell:
    double heightThatFits(double width) override { return sizeThatFits({width, 0}).height; }
    void layoutSubviews() override;

  private:
    void setupSubviews();

    healthui::PVDisplayTypePtr displayType_;
    // Null until a type is set, so users of descriptionView() must check it.
    std::shared_ptr<VLDisplayTypeDescriptionView> descriptionView_;
};
