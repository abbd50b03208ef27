#pragma once
// A table cell that shows one view of its host's across its content: a chart,
// a container. The row's height follows the hosted view's fitting height.

#include <memory>
#include <optional>
#include <string>

#include "ui/lists/TableViewCell.h"

namespace healthui {

class PVViewTableViewCell : public ui::TableViewCell {
  public:
    explicit PVViewTableViewCell(std::optional<std::string> reuseIdentifier);
    std::string className() const override { return "PVViewTableViewCell"; }

    const std::shared_ptr<ui::View>& hostedView() const { return hostedView_; }
    // Replaces the view shown; the previous one leaves the cell.
    void setHostedView(std::shared_ptr<ui::View> view);

    // View:
    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;

  private:
    std::shared_ptr<ui::View> hostedView_;
};

}  // namespace healthui
