#pragma once
// The row of weekday initials over the month calendar and the week strip,
// from the calendar's first weekday, weekend days grey.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Font.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

class VLWeekdayHeaderPaletteView : public ui::View {
  public:
    explicit VLWeekdayHeaderPaletteView(const gfx::Rect& frame, bool shouldSupportRTL = false);
    void didCreate() override;

    std::string className() const override { return "VLWeekdayHeaderPaletteView"; }

    // In display order.
    const std::vector<std::shared_ptr<ui::Label>>& weekdayLabels() const { return weekdayLabels_; }

    // 10 points scaled as body text (up to the accessibility-large size).
    static gfx::Font weekdayFont(ui::ContentSizeCategory category);
    // The font's line height on the pixel grid, never under 17.
    static double preferredHeight(ui::ContentSizeCategory category);

    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    bool shouldSupportRTL_;
    std::vector<std::shared_ptr<ui::Label>> weekdayLabels_;
};
