/*
 * Builds one button per item and keeps the buttons in step with the items. setItems replaces the
 * observers and the buttons; a later change to an item runs updateAppearance, which refreshes the
 * existing buttons instead of making new ones. A tap only passes the item's index to tapHandler_,
 * so the owner has to call setSelectedItem for the choice to show. The background and the hairline
 * are subviews of their own, coloured by updateBackground and placed by layoutSubviews.
 */
#include "ui/controls/TabBar.h"

#include <algorithm>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "ui/controls/Control.h"
#include "ui/controls/TabBarItem.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

constexpr double kImageSize = 30;
constexpr double kImageTop = 5;
constexpr double kTitleHeight = 12;
constexpr double kBadgeHeight = 18;

gfx::Color unselectedGray() {
    return gfx::Color::dynamic(gfx::Color::fromWhite(0.57), gfx::Color::fromWhite(0.6));
}

}  // namespace

// One tab's button: image above title, the badge at the image's top trailing corner.
class TabBar::ItemButton final : public Control {
  public:
    void didCreate() override {
        Control::didCreate();
        imageView_ = base::make<ImageView>();
        imageView_->setContentMode(ViewContentMode::Center);
        // The image and the badge take no touches, so a tap on them lands on the button.
        imageView_->setUserInteractionEnabled(false);
        addSubview(imageView_);
        title_ = base::make<Label>();
        title_->setFont(gfx::Font::systemFont(10, gfx::FontWeight::Medium));
        title_->setTextAlignment(TextAlignment::Center);
        addSubview(title_);
        badge_ = base::make<View>();
        badge_->setBackgroundColor(gfx::Color::systemRed());
        badge_->setCornerRadius(kBadgeHeight / 2);
        badge_->setUserInteractionEnabled(false);
        badgeLabel_ = base::make<Label>();
        badgeLabel_->setFont(gfx::Font::systemFont(13));
        badgeLabel_->setTextColor(gfx::Color::white());
        badgeLabel_->setTextAlignment(TextAlignment::Center);
        badge_->addSubview(badgeLabel_);
        // Added last, so that the badge draws over the image it overlaps.
        addSubview(badge_);
        setIsAccessibilityElement(true);
    }

    std::string className() const override { return "TabBarButton"; }
    std::optional<std::string> dumpText() const override {
        return item ? item->title() : std::nullopt;
    }
    std::optional<std::string> accessibilityLabel() const override {
        return item ? item->title() : std::nullopt;
    }
    AccessibilityTraits accessibilityTraits() const override {
        return AccessibilityTraitButton |
               (isSelected() ? AccessibilityTraits{AccessibilityTraitSelected}
                             : AccessibilityTraits{0});
    }

    // Copies the item's state into the subviews. It reads isSelected, so the selection must be set
    // before this runs.
    void update(const gfx::Color& selectedColor, const gfx::Color& unselectedColor) {
        if (!item)
            return;
        auto image = isSelected() && item->selectedImage() ? item->selectedImage() : item->image();
        // Only automatic images become templates that take the tint; an image with an explicit
        // rendering mode passes through as it is.
        if (image && image->renderingMode() == gfx::ImageRenderingMode::Automatic)
            image = image->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
        imageView_->setImage(image);
        gfx::Color color = isSelected() ? selectedColor : unselectedColor;
        imageView_->setTintColor(color);
        title_->setText(item->title().value_or(""));
        title_->setTextColor(color);
        setEnabled(item->isEnabled());
        setAlpha(item->isEnabled() ? 1 : 0.5);
        const auto& badge = item->badgeValue();
        badge_->setHidden(!badge.has_value());
        if (badge) {
            badge_->setBackgroundColor(item->badgeColor().value_or(gfx::Color::systemRed()));
            badgeLabel_->setText(*badge);
        }
        // A title or badge text that came, went or changed length moves the frames.
        setNeedsLayout();
    }

    void layoutSubviews() override {
        gfx::Rect b = bounds();
        bool hasTitle = item && item->title() && !item->title()->empty();
        // In a button 49 points high, an image without a title is centred at y = 9.5. With a title
        // it sits at 5 and the title runs from 36 to 48.
        double imageY = hasTitle ? kImageTop : (b.height() - kImageSize) / 2;
        gfx::Rect imageRect{b.midX() - kImageSize / 2, imageY, kImageSize, kImageSize};
        imageView_->setFrame(imageRect);
        title_->setFrame({0, imageRect.maxY() + 1, b.width(), kTitleHeight});
        title_->setHidden(!hasTitle);
        if (!badge_->isHidden()) {
            const std::string& text = badgeLabel_->text();
            // An empty text gives a 10-point dot. Otherwise the text gets 10 points of padding but
            // at least the badge's height: a text 6 wide gives 18, a round badge, and one 20 wide
            // gives 30.
            double width =
                text.empty() ? 10
                             : std::max(kBadgeHeight, badgeLabel_->sizeThatFits({0, 0}).width + 10);
            double height = text.empty() ? 10 : kBadgeHeight;
            bool rtl = effectiveUserInterfaceLayoutDirection() ==
                       UserInterfaceLayoutDirection::RightToLeft;
            // The badge overlaps the image by 6 points and grows away from it. In a button 80 wide
            // the image spans 25 to 55, so the badge starts at 49; mirrored, a badge 18 wide
            // starts at 13 and ends at 31.
            double x = rtl ? imageRect.minX() + 6 - width : imageRect.maxX() - 6;
            badge_->setFrame({x, imageRect.minY() - 2, width, height});
            // The radius follows the height used here: 5 for the dot, 9 for a text.
            badge_->setCornerRadius(height / 2);
            badgeLabel_->setFrame(badge_->bounds());
        }
    }

    // Null until rebuild assigns it just after making the button, so the methods that read it
    // check first.
    std::shared_ptr<TabBarItem> item;

  private:
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<View> badge_;
    std::shared_ptr<Label> badgeLabel_;
};

TabBar::TabBar() = default;

void TabBar::didCreate() {
    View::didCreate();
    background_ = base::make<View>();
    background_->setUserInteractionEnabled(false);
    // Added before the hairline and the buttons, so it lies behind them.
    addSubview(background_);
    hairline_ = base::make<View>();
    hairline_->setUserInteractionEnabled(false);
    addSubview(hairline_);
    updateBackground();
}

// Items are shared and may outlive the bar, so their observers are taken back here. Items already
// gone are skipped through the weak references.
TabBar::~TabBar() {
    for (auto& [weakItem, id] : observed_) {
        if (auto item = weakItem.lock())
            item->removeChangeObserver(id);
    }
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated) {
    (void)animated;
    // The old items lose their observers before the new ones are added, so an item present in both
    // lists is not observed twice.
    for (auto& [weakItem, id] : observed_) {
        if (auto item = weakItem.lock())
            item->removeChangeObserver(id);
    }
    observed_.clear();
    items_ = std::move(items);
    for (const auto& item : items_) {
        // The bar owns the items and the items own these handlers; a strong reference back to the
        // bar would keep both alive.
        int id = item->addChangeObserver(
            base::weakBlock(this, [](const auto& self) { self->updateAppearance(); }));
        observed_.emplace_back(item, id);
    }
    // A selection that is not among the new items is dropped before rebuild draws the buttons.
    auto selected = selectedItem();
    if (selected && std::find(items_.begin(), items_.end(), selected) == items_.end())
        selectedItem_.reset();
    rebuild();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
    // Not checked against items_: null or an item of another bar leaves the buttons unselected.
    selectedItem_ = item;
    updateAppearance();
}

void TabBar::rebuild() {
    for (auto& button : buttons_)
        button->removeFromSuperview();
    buttons_.clear();
    // The bar owns the buttons and they own their tap handlers, so the handlers hold the bar
    // weakly.
    std::weak_ptr<TabBar> weakSelf = base::sharedFrom(this);
    for (size_t i = 0; i < items_.size(); ++i) {
        auto button = base::make<ItemButton>();
        button->item = items_[i];
        button->addTarget(
            [weakSelf, i](Control&) {
                auto self = weakSelf.lock();
                if (self && self->tapHandler_) {
                    // Called through a copy, since the handler may replace tapHandler_ while it
                    // runs. The index stays valid because setItems makes new buttons for each new
                    // list.
                    auto handler = self->tapHandler_;
                    handler(i);
                }
            },
            ControlEventTouchUpInside);
        addSubview(button);
        buttons_.push_back(button);
    }
    // The new buttons were added above the hairline, so it has to be raised again.
    bringSubviewToFront(hairline_);
    updateAppearance();
    setNeedsLayout();
}

void TabBar::updateAppearance() {
    auto selected = selectedItem();
    gfx::Color on = tintColor();
    gfx::Color off = unselectedItemTintColor_.value_or(unselectedGray());
    for (auto& button : buttons_) {
        button->setSelected(button->item == selected);
        button->update(on, off);
    }
}

std::shared_ptr<View> TabBar::viewForItem(const std::shared_ptr<TabBarItem>& item) const {
    for (const auto& button : buttons_) {
        if (button->item == item)
            return button;
    }
    return nullptr;
}

void TabBar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    updateBackground();
}

void TabBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    updateBackground();
}

void TabBar::setBarTintColor(std::optional<gfx::Color> color) {
    barTintColor_ = color;
    updateBackground();
}

void TabBar::setUnselectedItemTintColor(std::optional<gfx::Color> color) {
    unselectedItemTintColor_ = color;
    updateAppearance();
}

void TabBar::setBackgroundExtension(double extension) {
    if (extension == backgroundExtension_)
        return;
    backgroundExtension_ = extension;
    setNeedsLayout();
}

void TabBar::updateBackground() {
    double alpha = translucent_ ? 0.94 : 1;
    gfx::Color color = barStyle_ == BarStyle::Black
                           ? gfx::Color::fromWhite(0.09, translucent_ ? 0.9 : 1)
                           : gfx::Color::dynamic(gfx::Color::fromWhite(0.98, alpha),
                                                 gfx::Color::fromWhite(0.11, alpha));
    // A bar tint replaces the style's colour, but the hairline still follows the style. On a
    // translucent bar an opaque tint is thinned to 0.94, while a tint with its own transparency is
    // kept as given.
    if (barTintColor_)
        color = barTintColor_->alpha() >= 1 && translucent_ ? barTintColor_->withAlpha(alpha)
                                                            : *barTintColor_;
    background_->setBackgroundColor(color);
    hairline_->setBackgroundColor(
        barStyle_ == BarStyle::Black
            ? gfx::Color::fromWhite(1, 0.15)
            : gfx::Color::dynamic(gfx::Color::fromWhite(0, 0.3), gfx::Color::fromWhite(1, 0.15)));
}

gfx::Size TabBar::sizeThatFits(gfx::Size size) const {
    // An extension of 34 asks for 49 + 34 = 83 points; layoutSubviews then fills all of it with
    // the background and keeps the buttons in the top 49.
    return {size.width, DefaultHeight + backgroundExtension_};
}

void TabBar::tintColorDidChange() {
    updateAppearance();
}

void TabBar::layoutSubviews() {
    gfx::Rect b = bounds();
    background_->setFrame(b);
    // Outside a window the main screen's scale stands in.
    double scale =
        window() && window()->screen() ? window()->screen()->scale() : Screen::main()->scale();
    // One device pixel high and just above the bar's top edge: at scale 3 it is a third of a
    // point, starting at -1/3.
    hairline_->setFrame({b.minX(), b.minY() - 1 / scale, b.width(), 1 / scale});
    if (buttons_.empty())
        return;
    double height = std::min(DefaultHeight, b.height());
    double width = b.width() / static_cast<double>(buttons_.size());
    bool rtl = effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Mirrored, the first item takes the last slot: with three buttons in 390 points, index 0
        // goes to slot 2 at x = 260.
        size_t slot = rtl ? buttons_.size() - 1 - i : i;
        buttons_[i]->setFrame(
            {b.minX() + width * static_cast<double>(slot), b.minY(), width, height});
    }
}

}  // namespace ui
