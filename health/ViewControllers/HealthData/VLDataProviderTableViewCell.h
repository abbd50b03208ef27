#pragma once
// The row of one data source on a type's data sources page: the source's
// icon and name; a source switched off is dimmed with "INACTIVE" under its
// name; while editing, a checkmark column opens at the leading edge, ticked
// for active sources. A change of the active flag shows at the next layout.

#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "ui/lists/TableViewCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class VLDataProviderTableViewCell : public ui::TableViewCell {
  public:
    // The inactive colour of the name and the "INACTIVE" line; darker in the
    // dark appearance, where the light grey would read as plain text.
    static gfx::Color inactiveColor() {
        return gfx::Color::dynamic(gfx::Color(0.749, 0.749, 0.776, 1),
                                   gfx::Color(0.353, 0.353, 0.373, 1));
    }

    VLDataProviderTableViewCell(ui::TableViewCellStyle style,
                                std::optional<std::string> reuseIdentifier);
    void didCreate() override;
    std::string className() const override { return "VLDataProviderTableViewCell"; }

    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }
    void setDisplayName(const std::string& name);
    void setIconImage(std::shared_ptr<gfx::Image> image);
    // The icon's size, zero without one.
    gfx::Size iconSize();
    const std::shared_ptr<ui::Label>& inactiveLabel() const { return inactiveLabel_; }
    const std::shared_ptr<ui::Button>& checkmarkButton() const { return checkmarkButton_; }
    double checkmarkColumnWidth() const { return checkmarkWidth_; }

    // ui::TableViewCell:
    void setEditing(bool editing, bool animated) override;
    void prepareForReuse() override;
    double heightThatFits(double width) override;
    // ui::View:
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> inactiveLabel_;
    std::shared_ptr<ui::Button> checkmarkButton_;
    double checkmarkWidth_ = 0;
    bool active_ = true;
};
