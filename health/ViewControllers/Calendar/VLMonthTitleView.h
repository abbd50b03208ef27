/*
 * Pairs a label with a divider whose horizontal extent is set from outside, because the line
 * follows the columns of the week row and not the width of the text. A new divider origin or width
 * shows only after the next layout pass.
 */
#pragma once
// The month title in the week row where a month begins: the month's name
// (the key colour for the current month) over a divider line.

#include <memory>
#include <optional>
#include <string>

#include "healthui/PVCalendarWeekView.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

class VLMonthTitleView : public ui::View, public healthui::PVCalendarMonthTitleFormatting {
  public:
    VLMonthTitleView() = default;
    void didCreate() override;

    std::string className() const override { return "VLMonthTitleView"; }

    // healthui::PVCalendarMonthTitleFormatting:
    void setDate(base::Date date) override;

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    const std::shared_ptr<ui::Label>& monthTitle() const { return monthTitle_; }
    const std::shared_ptr<ui::View>& divider() const { return divider_; }
    double topPadding() const { return topPadding_; }
    double bottomPadding() const { return bottomPadding_; }
    double dividerOriginX() const { return dividerOriginX_; }
    void setDividerOriginX(double x);
    double dividerWidth() const { return dividerWidth_; }
    void setDividerWidth(double width);

    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    void updateFont();

    // Null until didCreate has run, as is the divider.
    std::shared_ptr<ui::Label> monthTitle_;
    std::shared_ptr<ui::View> divider_;
    // Space above the label, counted in sizeThatFits together with the bottom padding.
    double topPadding_ = 10;
    double bottomPadding_ = 7;
    bool highlighted_ = false;
    // In this view's own coordinates, so a negative value starts the line left of the title.
    double dividerOriginX_ = 0;
    double dividerWidth_ = 0;
};
