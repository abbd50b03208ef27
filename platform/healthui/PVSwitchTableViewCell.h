#pragma once
// A table row with a text, an optional icon and a switch as its accessory.
// Only the user's toggles reach the delegate; setOn from code stays quiet.
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "gfx/Image.h"
#include "ui/controls/Switch.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace healthui {

class PVSwitchTableViewCell;

class PVSwitchTableViewCellDelegate {
  public:
    virtual ~PVSwitchTableViewCellDelegate() = default;
    virtual void switchCellValueChanged(PVSwitchTableViewCell& cell, bool value) = 0;
};

class PVSwitchTableViewCell : public ui::TableViewCell {
  public:
    explicit PVSwitchTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                   std::optional<std::string> reuseIdentifier = std::nullopt);
    void didCreate() override;

    std::string className() const override { return "PVSwitchTableViewCell"; }

    std::string displayText() const;
    void setDisplayText(const std::string& text);
    // The icon left of the text; nullptr removes it.
    void setIconImage(std::shared_ptr<gfx::Image> image);

    bool isOn() const { return switch_->isOn(); }
    void setOn(bool on, bool animated = false);
    // A disabled switch greys out and takes no touches.
    bool isEnabled() const { return switch_->isEnabled(); }
    void setEnabled(bool enabled);
    const std::shared_ptr<ui::Switch>& switchControl() const { return switch_; }

    void setDelegate(std::weak_ptr<PVSwitchTableViewCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<PVSwitchTableViewCellDelegate> delegate() const { return delegate_.lock(); }

  private:
    void switchChanged();

    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::Switch> switch_;
    std::weak_ptr<PVSwitchTableViewCellDelegate> delegate_;
};

}  // namespace healthui
