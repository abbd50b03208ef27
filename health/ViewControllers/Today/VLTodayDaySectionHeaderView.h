#pragma once
// The header of a section of the Today day list: its title in bold
// subheadline type over a light tint, as many lines as it needs at the
// table's width, the first baseline 27 points below the top and the last 10
// points above the bottom (the font's leading in accessibility sizes).

#include <memory>
#include <optional>
#include <string>

#include "ui/lists/TableViewHeaderFooterView.h"
#include "ui/text/Label.h"

class VLTodayDaySectionHeaderView : public ui::TableViewHeaderFooterView {
  public:
    explicit VLTodayDaySectionHeaderView(std::string reuseIdentifier);
    void didCreate() override;

    std::string className() const override { return "VLTodayDaySectionHeaderView"; }

    static double preferredHeight() { return 37; }

    const std::string& title() const { return titleLabel_->text(); }
    void setTitle(std::string title);
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

    // ui::TableViewHeaderFooterView:
    double heightThatFits(double width) override;
    // ui::View:
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    void updateFont();
    // Distances from the top to the first baseline and from the last baseline to the bottom.
    double topToFirstBaseline() const;
    double lastBaselineToBottom() const;

    std::shared_ptr<ui::Label> titleLabel_;
};
