/*
 * Ties a switch to a table row and passes the user's toggles on to a weakly held delegate.
 * didCreate must run before the other methods, since it makes the switch and fetches the label
 * they use.
 */
#include "healthui/PVSwitchTableViewCell.h"

#include "base/Make.h"
#include "base/SelfReference.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

namespace healthui {

PVSwitchTableViewCell::PVSwitchTableViewCell(ui::TableViewCellStyle style,
                                             std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void PVSwitchTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    switch_ = base::make<ui::Switch>();
    // The cell owns the switch and the switch holds this callback, so capturing a shared pointer
    // would form a cycle and keep both alive.
    std::weak_ptr<PVSwitchTableViewCell> weak = base::sharedFrom(this);
    switch_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto cell = weak.lock())
                cell->switchChanged();
        },
        ui::ControlEventValueChanged);
    setAccessoryView(switch_);
    label_ = textLabel();
    // Zero lifts the line limit, so long texts wrap.
    label_->setNumberOfLines(0);
}

std::string PVSwitchTableViewCell::displayText() const {
    return label_->text();
}

void PVSwitchTableViewCell::setDisplayText(const std::string& text) {
    label_->setText(text);
    setNeedsLayout();
}

void PVSwitchTableViewCell::setIconImage(std::shared_ptr<gfx::Image> image) {
    imageView()->setImage(std::move(image));
    setNeedsLayout();
}

void PVSwitchTableViewCell::setOn(bool on, bool animated) {
    switch_->setOn(on, animated);
}

void PVSwitchTableViewCell::setEnabled(bool enabled) {
    switch_->setEnabled(enabled);
}

void PVSwitchTableViewCell::switchChanged() {
    // The delegate may drop the row (and with it this cell) while answering.
    auto self = base::sharedFrom(this);
    // Locking keeps the delegate alive through the call; if it is gone, the switch still changes
    // but nobody is told.
    if (auto delegate = delegate_.lock())
        delegate->switchCellValueChanged(*this, switch_->isOn());
}

}  // namespace healthui
