#pragma once
// A section title of the category screen as a row: a bold title-2 label of
// any number of lines, 20 points in from both content edges. Its first
// baseline sits 34 points below the top (header type 0) or 52 (any other),
// its last baseline 8 points above the bottom; all scaled with the font.

#include <memory>
#include <optional>
#include <string>

#include "ui/lists/TableViewCell.h"

class VLHealthDataCategoryTitleTableViewCell : public ui::TableViewCell {
  public:
    VLHealthDataCategoryTitleTableViewCell(int64_t headerType, std::string reuseIdentifier);
    void didCreate() override;

    std::string className() const override { return "VLHealthDataCategoryTitleTableViewCell"; }

    int64_t headerType() const { return headerType_; }
    void setTitleText(const std::string& text);
    const std::shared_ptr<ui::Label>& titleLabel() const { return label_; }
    double lastBaselineToBottomDistance() const { return lastBaselineToBottom_; }
    void setLastBaselineToBottomDistance(double distance);

    // ui::TableViewCell:
    double heightThatFits(double width) override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    double scaled(double value) const;
    // The label's frame in the content view for a cell width.
    gfx::Rect labelFrameForWidth(double width) const;

    int64_t headerType_;
    double lastBaselineToBottom_ = 8;
    std::shared_ptr<ui::Label> label_;
};
