#pragma once
// The base of the Medical ID tab's offer and status rows: a title, a body
// text and one action button, stacked and centred. The subclasses fill in
// their texts; the owner adds its own target to actionButton().

#include <memory>
#include <optional>
#include <string>

#include "ui/controls/Button.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace healthui {

class PVCallToActionTableViewCell : public ui::TableViewCell {
  public:
    explicit PVCallToActionTableViewCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::optional<std::string> reuseIdentifier = std::nullopt);
    void didCreate() override;
    std::string className() const override { return "PVCallToActionTableViewCell"; }

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& bodyLabel() const { return bodyLabel_; }
    const std::shared_ptr<ui::Button>& actionButton() const { return actionButton_; }

    void setTexts(const std::string& title, const std::string& body, const std::string& button);

    // ui::TableViewCell:
    void prepareForReuse() override;
    void layoutSubviews() override;
    double heightThatFits(double width) override;

  private:
    // Lays the three out at a width; answers the height they take.
    double layoutAtWidth(double width, bool apply);

    std::shared_ptr<ui::Label> titleLabel_, bodyLabel_;
    std::shared_ptr<ui::Button> actionButton_;
};

}  // namespace healthui
