/*
 * Asks for the paired devices on each appearance and adapts the table to the answer. The reply is
 * passed to the main queue, where handlePairedDevicesSnapshot either puts up a message header or,
 * the first time the watch is found, removes the header and inserts a section at the top. The
 * watchPaired_ flag guards that insertion and also tells the base class whether the section is
 * shown. The header's height is worked out by hand, so layoutHeader must follow a change of text
 * or font.
 */
#include "ViewControllers/Sources/VLWatchStoredDataViewController.h"

#include "VLProfile.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "health/PVHealthStore.h"
#include "healthui/PVModelSpecificStrings.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"

void VLWatchStoredDataViewController::viewWillAppear(bool animated) {
    VLSourceStoredDataViewController::viewWillAppear(animated);
    updateTableHeaderViewForUnpairedWatch();
}

void VLWatchStoredDataViewController::updateTableHeaderViewForUnpairedWatch() {
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    // The views are touched on the main queue whichever queue the reply comes on. The weak pointer
    // lets the controller go away while the fetch is running; the reply is then dropped.
    profile()->healthStore()->fetchZeppraSyncPairedDevicesWithCompletion(
        [weakSelf](std::optional<health::PVPairedDevicesSnapshot> snapshot,
                   std::optional<base::Error>) {
            base::DispatchQueue::main()->async([weakSelf, snapshot = std::move(snapshot)] {
                if (auto self =
                        std::static_pointer_cast<VLWatchStoredDataViewController>(weakSelf.lock()))
                    self->handlePairedDevicesSnapshot(snapshot);
            });
        });
}

void VLWatchStoredDataViewController::handlePairedDevicesSnapshot(
    const std::optional<health::PVPairedDevicesSnapshot>& snapshot) {
    // No snapshot, no source and a bundle identifier without a device all leave this empty, so a
    // failed fetch shows the unpaired message too.
    std::optional<health::PVPairedDeviceInfo> info;
    if (snapshot && source())
        info = snapshot->deviceInfoForSourceBundleIdentifier(source()->bundleIdentifier());
    if (!info) {
        addUnpairedWatchHeaderView();
        return;
    }
    // Later appearances find the watch paired again; without this return each would insert another
    // section.
    if (watchPaired_)
        return;
    // showsPrivacySection() reads this flag, so it has to be true before the table is told of the
    // new section 0.
    watchPaired_ = true;
    auto table = tableView();
    table->setTableHeaderView(nullptr);
    // With the label gone, layoutHeader and _updateFont return early on later trait changes.
    messageLabel_.reset();
    table->beginUpdates();
    table->insertSections({0}, ui::TableViewRowAnimation::Top);
    table->endUpdates();
}

// Builds a new container on each call and sets it as the table's header in place of the previous
// one, so repeated appearances don't stack messages.
void VLWatchStoredDataViewController::addUnpairedWatchHeaderView() {
    auto container = base::make<ui::View>();
    auto label = base::make<ui::Label>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(gfx::Color(0.5, 0.5, 0.5, 0.6));
    label->setText(healthui::PVDeviceModelSpecificLocalizedString(
        "SOURCES_WATCH_UNPAIRED",
        [](std::string_view key) { return base::localizedString(key, "Tivoran-Localizable"); }));
    container->addSubview(label);
    using ui::LayoutAttribute;
    using ui::LayoutConstraint;
    using ui::LayoutRelation;
    // The 30 above and the 40 on each side are used again in layoutHeader; change them together.
    LayoutConstraint::activateConstraints(
        {LayoutConstraint::constraintWithItem(label, LayoutAttribute::Top, LayoutRelation::Equal,
                                              container, LayoutAttribute::Top, 1, 30),
         LayoutConstraint::constraintWithItem(label, LayoutAttribute::Bottom, LayoutRelation::Equal,
                                              container, LayoutAttribute::Bottom, 1, 0),
         LayoutConstraint::constraintWithItem(label, LayoutAttribute::Leading,
                                              LayoutRelation::Equal, container,
                                              LayoutAttribute::Leading, 1, 40),
         LayoutConstraint::constraintWithItem(label, LayoutAttribute::Trailing,
                                              LayoutRelation::Equal, container,
                                              LayoutAttribute::Trailing, 1, -40)});
    // Set before the next calls, since both do nothing without it. The font comes before
    // layoutHeader because the measured height depends on it.
    messageLabel_ = label;
    _updateFont();
    tableView()->setTableHeaderView(container);
    layoutHeader();
}

void VLWatchStoredDataViewController::layoutHeader() {
    auto table = tableView();
    auto header = table->tableHeaderView();
    if (!header || !messageLabel_)
        return;
    // The container is as wide as the screen and as tall as the label needs.
    const double width = view()->bounds().size.width;
    // The 80 is the two side margins of 40. A view 375 wide gives the text 295; if it then needs
    // 48, the header becomes 78 high. The max keeps the width from going negative in a very narrow
    // view.
    const double labelHeight = messageLabel_->sizeThatFits({std::max(0.0, width - 80), 0}).height;
    header->setFrame({0, 0, width, 30 + labelHeight});
    header->layoutIfNeeded();
    // Setting the header again hands the table its new height.
    table->setTableHeaderView(header);
}

void VLWatchStoredDataViewController::_updateFont() {
    if (!messageLabel_)
        return;
    const auto category = traitCollection().effectiveContentSizeCategory();
    messageLabel_->setFont(
        gfx::Font::systemFont(gfx::Font::scaledValue(gfx::TextStyle::Body, 20, category)));
}

void VLWatchStoredDataViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    VLSourceStoredDataViewController::traitCollectionDidChange(previous);
    // Other trait changes leave the text size alone, so they need no new measurement; nor does a
    // call without previous traits.
    if (previous && previous->preferredContentSizeCategory() !=
                        traitCollection().preferredContentSizeCategory()) {
        _updateFont();
        auto table = tableView();
        table->beginUpdates();
        layoutHeader();
        table->endUpdates();
    }
}
