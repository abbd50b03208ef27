#pragma once
// The row of the show-all-data lists: a value on the leading side (after the
// source icon when there is one), at most half the room, and a date on the
// trailing side that keeps 5 points from it. At accessibility text sizes the
// table cell's own two-label layout stands.

#include <memory>
#include <optional>
#include <string>

#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "health/PVSource.h"
#include "ui/lists/TableViewCell.h"

class VLDataTableViewCell : public ui::TableViewCell {
  public:
    VLDataTableViewCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);
    void didCreate() override;

    std::string className() const override { return "VLDataTableViewCell"; }

    bool displayValueAdjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setDisplayValueAdjustsFontSizeToFitWidth(bool adjusts);
    // Kept for the caller; not shown.
    const std::optional<health::PVSource>& source() const { return source_; }
    void setSource(std::optional<health::PVSource> source) { source_ = std::move(source); }
    const std::string& displayValue() const { return displayValue_; }
    void setDisplayValue(std::string value);
    const std::string& dateString() const { return dateString_; }
    void setDateString(std::string date);
    const gfx::Font& bodyFont();
    void setBodyFont(std::optional<gfx::Font> font) { bodyFont_ = std::move(font); }
    // Written by every layout.
    const gfx::EdgeInsets& marginInsets() const { return marginInsets_; }
    void setMarginInsets(const gfx::EdgeInsets& insets) { marginInsets_ = insets; }

    // ui::View:
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    bool adjustsFontSize_ = false;
    std::optional<health::PVSource> source_;
    std::string displayValue_;
    std::string dateString_;
    std::optional<gfx::Font> bodyFont_;
    gfx::EdgeInsets marginInsets_;
};
