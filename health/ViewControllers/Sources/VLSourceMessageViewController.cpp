/*
 * Shows one centred grey message, chosen by a style number that is fixed at construction.
 * didCreate builds the label, viewDidLoad places it and fills in the text, and a later change of
 * text size replaces only the font.
 */
#include "ViewControllers/Sources/VLSourceMessageViewController.h"

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "healthui/PVModelSpecificStrings.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

namespace {

std::string tivoran(std::string_view key) {
    return base::localizedString(key, "Tivoran-Localizable");
}

}  // namespace

VLSourceMessageViewController::VLSourceMessageViewController(int64_t style) : style_(style) {}

void VLSourceMessageViewController::didCreate() {
    healthui::PVViewController::didCreate();
    messageLabel_ = base::make<ui::Label>();
    // Otherwise the label's autoresizing mask would turn into constraints of its own, which
    // conflict with those activated in viewDidLoad.
    messageLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    messageLabel_->setTextColor(gfx::Color(0.5, 0.5, 0.5, 0.6));
    // Zero lifts the line limit, so a long message wraps within the width set in viewDidLoad.
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setTextAlignment(ui::TextAlignment::Center);
    _updateFont();
    // Touching the view loads it, so viewDidLoad runs here with the label ready.
    view()->setBackgroundColor(gfx::Color(0.9, 0.9, 0.9, 1));
}

std::string VLSourceMessageViewController::messageForStyle(int64_t style) {
    switch (style) {
        case 1:
            return tivoran("SOURCES_APP_NOT_INSTALLED");
        case 2:
            return tivoran("SOURCES_WATCH_PAIRED");
        case 3:
            return healthui::PVDeviceModelSpecificLocalizedString("SOURCES_WATCH_UNPAIRED",
                                                                  tivoran);
        case 4:
            return healthui::PVDeviceModelSpecificLocalizedString("SOURCES_LOCAL_DEVICE", tivoran);
        default:
            return {};
    }
}

void VLSourceMessageViewController::viewDidLoad() {
    healthui::PVViewController::viewDidLoad();
    auto root = view();
    root->addSubview(messageLabel_);
    using ui::LayoutAttribute;
    using ui::LayoutConstraint;
    using ui::LayoutRelation;
    // The top edge sits at 0.6 of the root's vertical centre: in a root 600 high the centre is
    // 300, so the text starts at 180. The width is a constant worked out from the root's bounds at
    // load: 375 gives 315, which leaves 30 on either side of the centred label.
    LayoutConstraint::activateConstraints(
        {LayoutConstraint::constraintWithItem(messageLabel_, LayoutAttribute::CenterX,
                                              LayoutRelation::Equal, root, LayoutAttribute::CenterX,
                                              1, 0),
         LayoutConstraint::constraintWithItem(messageLabel_, LayoutAttribute::Top,
                                              LayoutRelation::Equal, root, LayoutAttribute::CenterY,
                                              0.6, 0),
         LayoutConstraint::constraintWithItem(
             messageLabel_, LayoutAttribute::Width, LayoutRelation::Equal, nullptr,
             LayoutAttribute::NotAnAttribute, 1, root->bounds().size.width - 60)});
    messageLabel_->setText(messageForStyle(style_));
}

void VLSourceMessageViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    healthui::PVViewController::traitCollectionDidChange(previous);
    // Without previous traits there is nothing to compare, and didCreate has already set the font;
    // other trait changes do not affect it.
    if (previous && previous->preferredContentSizeCategory() !=
                        traitCollection().preferredContentSizeCategory()) {
        _updateFont();
        view()->setNeedsLayout();
    }
}

// Scales a base size of 24 by the Body style for the current text size category. The label must
// exist by now, which is why didCreate calls this only after making it.
void VLSourceMessageViewController::_updateFont() {
    const auto category = traitCollection().effectiveContentSizeCategory();
    messageLabel_->setFont(
        gfx::Font::systemFont(gfx::Font::scaledValue(gfx::TextStyle::Body, 24, category)));
}
