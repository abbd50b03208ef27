/*
 * Builds and lays out the splash screen, and works out which version the user has already seen.
 * Items and title may be set before or after the view exists: they are stored first, and loadView
 * picks up whatever is there. Later changes go straight to the views, where rebuildItems recreates
 * the rows and asks for a layout pass. viewDidLayoutSubviews then measures the text and stacks the
 * rows in the scroll view above the fixed button. The seen version lives outside any instance, in
 * static methods.
 */
#include "healthui/PVSplashScreenViewController.h"

#include <algorithm>

#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/UserDefaults.h"
#include "gfx/Font.h"
#include "health/PVBehavior.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUIUtilities.h"
#include "ui/controls/Button.h"
#include "ui/lists/ScrollView.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

namespace healthui {

namespace {

constexpr double kMargin = 24;
constexpr double kIconSize = 48;
constexpr double kButtonHeight = 50;

// A missing file, bad JSON, a root that is not a dictionary and a value that is not an integer all
// read as 0, the same as never seen.
int64_t settingsSeenVersion() {
    auto text = base::readFile(health::PVBehavior::settingsFilePath());
    if (!text.ok())
        return 0;
    auto value = base::parseJSON(*text);
    if (!value.ok() || !value->isDictionary())
        return 0;
    const base::Value* seen = value->find(PVSplashScreenViewController::kSeenVersionSettingsKey);
    return seen && seen->isInteger() ? seen->asInt64() : 0;
}

}  // namespace

PVSplashScreenViewController::PVSplashScreenViewController(int64_t splashScreenVersion)
    : version_(splashScreenVersion) {}

int64_t PVSplashScreenViewController::seenSplashScreenVersion() {
    auto stored = base::UserDefaults::standardUserDefaults()->objectForKey(kSeenVersionDefaultsKey);
    int64_t fromDefaults = stored && stored->isInteger() ? stored->asInt64() : 0;
    // Taking the maximum lets either store mark a version as seen: 2 in the defaults and 3 in the
    // settings gives 3.
    return std::max(fromDefaults, settingsSeenVersion());
}

void PVSplashScreenViewController::markSplashScreenAtVersion(int64_t version) {
    auto defaults = base::UserDefaults::standardUserDefaults();
    auto stored = defaults->objectForKey(kSeenVersionDefaultsKey);
    // Only the defaults are compared and written here; the settings file is left alone. If it
    // holds 5 while the defaults are empty, marking 3 still stores 3, yet the seen version stays
    // 5.
    if (stored && stored->isInteger() && stored->asInt64() >= version)
        return;
    defaults->setInteger(version, kSeenVersionDefaultsKey);
}

void PVSplashScreenViewController::addSplashScreenViewControllerItem(
    const PVSplashScreenItem& item) {
    items_.push_back(item);
    // Before the view is loaded the item is only stored, since there is no scroll view to take its
    // row; loadView builds the rows for all stored items.
    if (isViewLoaded())
        rebuildItems();
}

std::shared_ptr<ui::Button> PVSplashScreenViewController::continueButton() {
    // The button is created in loadView, so asking for it early forces the view to load.
    loadViewIfNeeded();
    return continueButton_;
}

void PVSplashScreenViewController::loadView() {
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(gfx::Color::white());
    scrollView_ = std::make_shared<ui::ScrollView>();
    root->addSubview(scrollView_);
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(gfx::Font::boldSystemFont(32));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    // Picks up a title set before the view existed, when setTitle had no label to update.
    titleLabel_->setText(title().value_or(""));
    scrollView_->addSubview(titleLabel_);
    continueButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
    continueButton_->setTitle(
        PVLocalizedStringFromTable("SPLASH_SCREEN_CONTINUE", PVCorlithStringsTableName, "Continue"),
        ui::ControlStateNormal);
    continueButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    continueButton_->setBackgroundColor(PVHealthKeyColor());
    continueButton_->setCornerRadius(12);
    root->addSubview(continueButton_);
    // The root must be installed before rebuildItems runs, because that ends by calling view().
    setView(root);
    rebuildItems();
}

void PVSplashScreenViewController::setTitle(std::optional<std::string> title) {
    PVViewController::setTitle(title);
    if (titleLabel_)
        titleLabel_->setText(title.value_or(""));
}

void PVSplashScreenViewController::rebuildItems() {
    // Old rows leave the scroll view before the list is cleared; otherwise they would stay on
    // screen beneath the new ones.
    for (auto& view : itemViews_)
        view->removeFromSuperview();
    itemViews_.clear();
    for (const auto& item : items_) {
        auto row = std::make_shared<ui::View>();
        auto icon = std::make_shared<ui::ImageView>();
        icon->setImage(item.icon);
        auto title = std::make_shared<ui::Label>(item.title);
        title->setFont(gfx::Font::boldSystemFont(17));
        title->setNumberOfLines(0);
        auto text = std::make_shared<ui::Label>(item.fullDescription);
        text->setFont(gfx::Font::systemFont(15));
        text->setTextColor(gfx::Color::fromWhite(0.45));
        text->setNumberOfLines(0);
        // The order icon, title, text matters: viewDidLayoutSubviews finds these views by index
        // and casts the last two to labels.
        row->addSubview(icon);
        row->addSubview(title);
        row->addSubview(text);
        scrollView_->addSubview(row);
        itemViews_.push_back(row);
    }
    view()->setNeedsLayout();
}

void PVSplashScreenViewController::viewDidLayoutSubviews() {
    PVViewController::viewDidLayoutSubviews();
    const gfx::Rect bounds = view()->bounds();
    const gfx::EdgeInsets safe = view()->safeAreaInsets();
    const double width = bounds.width() - 2 * kMargin;
    // The layout works upwards from the bottom safe area. With a height of 800 and a bottom inset
    // of 34 the button starts at 692, and the scroll view ends 8 above it, at 684.
    const double buttonY = bounds.height() - safe.bottom - kMargin - kButtonHeight;
    continueButton_->setFrame({kMargin, buttonY, width, kButtonHeight});
    scrollView_->setFrame({0, 0, bounds.width(), buttonY - 8});

    double y = safe.top + 48;
    // The large height leaves the label free to wrap, so the result is the height its text needs
    // at this width.
    const gfx::Size titleSize = titleLabel_->sizeThatFits({width, 10000});
    titleLabel_->setFrame({kMargin, y, width, titleSize.height});
    y += titleSize.height + 36;
    const double textX = kIconSize + 16;
    const double textWidth = width - textX;
    for (auto& row : itemViews_) {
        const auto& parts = row->subviews();
        auto& title = static_cast<ui::Label&>(*parts[1]);
        auto& text = static_cast<ui::Label&>(*parts[2]);
        const gfx::Size t = title.sizeThatFits({textWidth, 10000});
        const gfx::Size d = text.sizeThatFits({textWidth, 10000});
        parts[0]->setFrame({0, 0, kIconSize, kIconSize});
        title.setFrame({textX, 0, textWidth, t.height});
        text.setFrame({textX, t.height + 2, textWidth, d.height});
        // A row is never shorter than its icon. A title 20 high over text 40 high makes 62, so the
        // next row starts 90 further down; a short text falls back to 48.
        const double height = std::max(kIconSize, t.height + 2 + d.height);
        row->setFrame({kMargin, y, width, height});
        y += height + 28;
    }
    // y now lies below the last row including its 28 gap, so the content scrolls clear of its end.
    scrollView_->setContentSize({bounds.width(), y});
}

}  // namespace healthui
