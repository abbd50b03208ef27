#pragma once
// A session row: a light grey detail line on top, the main text below it and
// a grey date on the trailing side, vertically centred. The fonts follow the
// standard labels' and the text size.

#include <memory>
#include <optional>
#include <string>

#include "ui/lists/TableViewCell.h"

class VLSubtitleDateTableViewCell : public ui::TableViewCell {
  public:
    explicit VLSubtitleDateTableViewCell(std::string reuseIdentifier);
    void didCreate() override;

    std::string className() const override { return "VLSubtitleDateTableViewCell"; }

    const std::shared_ptr<ui::Label>& subtitleTextLabel() const { return subtitleTextLabel_; }
    const std::shared_ptr<ui::Label>& mainTextLabel() const { return mainTextLabel_; }
    const std::shared_ptr<ui::Label>& dateTextLabel() const { return dateTextLabel_; }

    // ui::TableViewCell:
    double heightThatFits(double width) override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    void updateForCurrentSizeCategory();
    // The frames of the three labels for a content width.
    struct Frames {
        gfx::Rect subtitle, main, date;
        double height = 0;
    };
    Frames framesForWidth(double width) const;

    std::shared_ptr<ui::Label> subtitleTextLabel_;
    std::shared_ptr<ui::Label> mainTextLabel_;
    std::shared_ptr<ui::Label> dateTextLabel_;
};
