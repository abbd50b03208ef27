#pragma once
// The strip under the Today tab's navigation bar: the weekday initials, the
// week strip and the shown day as text (expanded, over the day pager), or
// the initials alone (collapsed, over the month calendar). The owner resizes
// it when it expands or collapses.

#include <memory>
#include <optional>
#include <string>

#include "ui/text/Label.h"
#include "ui/views/View.h"

namespace healthui {
class PVDateCache;
}
class VLTodayPaletteScrollView;
class VLWeekdayHeaderPaletteView;

class VLTodayPaletteView : public ui::View {
  public:
    // Under the week strip, the band the date label is centred in.
    static constexpr double DateLabelBandHeight = 36;

    VLTodayPaletteView(std::shared_ptr<healthui::PVDateCache> dateCache, bool shouldSupportRTL);
    void didCreate() override;

    std::string className() const override { return "VLTodayPaletteView"; }

    // Row + strip + label band when expanded, the row alone when collapsed.
    static double preferredHeight(bool expanded, ui::ContentSizeCategory category);

    const std::shared_ptr<VLWeekdayHeaderPaletteView>& weekdayHeaderPaletteView() const {
        return weekdayHeader_;
    }
    const std::shared_ptr<VLTodayPaletteScrollView>& todayPaletteScrollView() const {
        return strip_;
    }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded) { expanded_ = expanded; }

    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    void updateFont();

    std::shared_ptr<healthui::PVDateCache> dateCache_;
    bool shouldSupportRTL_;
    std::shared_ptr<VLWeekdayHeaderPaletteView> weekdayHeader_;
    std::shared_ptr<VLTodayPaletteScrollView> strip_;
    std::shared_ptr<ui::Label> dateLabel_;
    bool expanded_ = true;
};
