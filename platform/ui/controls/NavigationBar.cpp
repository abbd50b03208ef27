/*
 * Shows the last of a stack of navigation items, with the one before it supplying the back button.
 * What is shown is a content view built anew from the item, not edited in place: it is swapped at
 * once, cross-faded when an observed item changes, or slid in under a transition coordinator that
 * can also cancel and restore the old stack. While such a transition runs, item changes are only
 * noted and applied at its end. The bar lays out its background, hairline and content views; each
 * content view places its own titles and buttons. Heights are worked out from the items, and the
 * superview is asked to lay out again when the content is swapped.
 */
#include "ui/controls/NavigationBar.h"

#include <algorithm>
#include <utility>

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/NavigationItem.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

std::string toolkitString(const char* text) {
    return base::localizedString(text, "Toolkit", text);
}

constexpr double kMargin = 16;
constexpr double kItemSpacing = 8;
constexpr double kBackInset = 8;
constexpr double kChevronGap = 6;
constexpr double kTransitionShift = 0.3;  // of the bar's width, for sliding titles

// The back chevron (13 × 21 points), as a template image.
std::shared_ptr<gfx::Image> chevronImage(double scale, bool mirrored) {
    auto image = gfx::ImageContext::render({13, 21}, scale, false, [mirrored](gfx::Context& c) {
        gfx::Path path;
        // Flips each x within the 13-point width: the tip at 2.5 moves to 10.5, so the chevron
        // points right.
        auto x = [mirrored](double v) { return mirrored ? 13 - v : v; };
        path.moveTo({x(11), 2});
        path.lineTo({x(2.5), 10.5});
        path.lineTo({x(11), 19});
        gfx::StrokeStyle style;
        style.lineWidth = 3;
        style.lineCap = gfx::LineCap::Round;
        style.lineJoin = gfx::LineJoin::Round;
        // The colour itself does not show: a template image is drawn in the tint colour and only
        // its coverage counts.
        c.setStrokeColor(gfx::Color::black());
        c.strokePath(path, style);
    });
    return image->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
}

double textWidth(const std::string& text, const gfx::Font& font) {
    // Measures with a throwaway label, so the result matches what a real label with this font
    // would need.
    auto label = base::make<Label>(text);
    label->setFont(font);
    return label->sizeThatFits({0, 0}).width;
}

void mirrorFrame(View& view, double width) {
    gfx::Rect f = view.frame();
    // In a bar 320 wide, a frame from 16 to 66 moves to start at 320 - 66 = 254.
    view.setFrame({width - f.maxX(), f.minY(), f.width(), f.height()});
}

}  // namespace

// What the bar shows for one top item; the outgoing and incoming ones cross-fade.
class NavigationBar::Content final : public View {
  public:
    std::string className() const override { return "NavigationBarContentView"; }

    std::shared_ptr<NavigationItem> item;
    std::shared_ptr<Label> prompt;
    std::shared_ptr<Label> title;
    std::shared_ptr<View> titleView;
    std::shared_ptr<Label> largeTitle;
    // Holds the large title and clips it at the standard row as it collapses.
    std::shared_ptr<View> largeTitleArea;
    std::shared_ptr<Button> back;
    struct Slot {
        std::shared_ptr<BarButtonItem> item;
        std::shared_ptr<View> view;  // null for spaces
    };
    std::vector<Slot> left;
    std::vector<Slot> right;
    // Fixed when the content is built; a change in what decides it needs a rebuild, not just a
    // layout.
    bool large = false;
    std::string backTitle;  // the preferred back title
    bool rightToLeft = false;

    // The view that moves when titles slide.
    std::shared_ptr<View> titleViewOrLabel() const {
        if (titleView)
            return titleView;
        return title;
    }

    // Works from left to right in a fixed order: the title's width is needed to choose the back
    // text, the back button sets where the left items start, and both item groups limit where the
    // title may go. Right-to-left bars are mirrored as a last step.
    void layoutSubviews() override {
        double w = bounds().width();
        double top = prompt ? PromptHeight : 0;
        if (prompt)
            prompt->setFrame({kMargin, 0, std::max(0.0, w - 2 * kMargin), PromptHeight});

        double titleWidth = 0;
        if (titleView) {
            gfx::Size s = titleView->frame().size;
            // A custom title view without a size of its own is asked for one.
            if (s.isEmpty())
                s = titleView->sizeThatFits({w, DefaultHeight});
            titleWidth = s.width;
        } else if (title) {
            titleWidth = title->sizeThatFits({0, 0}).width;
        }

        double leftEdge = 0;
        // With a bar of 375 and a title of 100 the room is 137.5 - 8 - 13 - 6 - 8 = 102.5, so a
        // back title 120 wide gives way to "Back". The choice starts again from backTitle at each
        // layout, so the full text returns when there is room.
        if (back) {
            // The preferred title while it fits beside the centred title, else "Back",
            // else the chevron alone.
            double room = (w - titleWidth) / 2 - kBackInset - 13 - kChevronGap - kItemSpacing;
            gfx::Font font = back->titleLabel()->font();
            std::string text = backTitle;
            if (!text.empty() && textWidth(text, font) > room) {
                text = toolkitString("Back");
                if (textWidth(text, font) > room)
                    text.clear();
            }
            // Set only when the text differs, so a repeated layout leaves the button alone. An
            // empty text is passed as no title.
            if (back->currentTitle().value_or("") != text)
                back->setTitle(text.empty() ? std::nullopt : std::optional<std::string>(text),
                               ControlStateNormal);
            // Measured after the text is chosen, because the button's width depends on it.
            gfx::Size s = back->sizeThatFits({w, DefaultHeight});
            back->setFrame({kBackInset, top, s.width, DefaultHeight});
            leftEdge = kBackInset + s.width;
        }
        double x = back ? leftEdge + kItemSpacing : kMargin;
        for (auto& slot : left) {
            double width = slotWidth(slot);
            if (slot.view)
                slot.view->setFrame(itemFrame(slot.view, x, width, top));
            x += width + kItemSpacing;
            // The end of the item without the gap after it: an item of 40 starting at 16 gives 56,
            // and the next one starts at 64.
            leftEdge = x - kItemSpacing;
        }
        double rightEdge = w;
        double rx = w - kMargin;
        // Runs inwards from the right margin, so the first item is the outermost. In a bar of 375
        // an item of 40 takes 319 to 359, and the next one ends at 311.
        for (auto& slot : right) {
            double width = slotWidth(slot);
            rx -= width;
            if (slot.view)
                slot.view->setFrame(itemFrame(slot.view, rx, width, top));
            rightEdge = rx;
            rx -= kItemSpacing;
        }

        // Centred in the bar when it fits between the items, else in the room left.
        double lo = leftEdge + kItemSpacing;
        double hi = rightEdge - kItemSpacing;
        // For limits of 150 and 311 in a bar of 375, a title of 200 is cut to 161 and moved from
        // 107 to 150. One of 100 keeps its width but also starts at 150 instead of 137.5. With no
        // room at all the width is 0.
        double tw = std::min(titleWidth, std::max(0.0, hi - lo));
        double tx = w / 2 - tw / 2;
        if (tx < lo)
            tx = lo;
        if (tx + tw > hi)
            tx = hi - tw;
        if (titleView) {
            double h = titleView->frame().height() > 0 ? titleView->frame().height()
                                                       : titleView->sizeThatFits({tw, 44}).height;
            // A custom view keeps its own height up to the standard row and is centred in it.
            h = std::min(h, DefaultHeight);
            titleView->setFrame({tx, top + (DefaultHeight - h) / 2, tw, h});
        }
        // The large title's row: what the bar has below the standard row (less
        // when the content has scrolled over it).
        double areaHeight = std::max(0.0, bounds().height() - top - DefaultHeight);
        if (title) {
            title->setFrame({tx, top, tw, DefaultHeight});
            // The small title takes over once the large title's row has collapsed to half a point
            // or less. Content without a large title keeps the small one visible.
            title->setHidden(large && largeTitle && areaHeight > 0.5);
        }
        if (largeTitle) {
            double width = std::max(0.0, w - 2 * kMargin);
            // The title sits on the row's bottom; a second line hangs below
            // the first one's place (the bar grew by it).
            double height = largeTitle->sizeThatFits({width, 0}).height;
            largeTitleArea->setFrame({0, top + DefaultHeight, w, areaHeight});
            // Tied to the bottom of the row, so a shrinking row pushes the text up under the
            // clipping edge: a text 41 high in a row of 20 starts at 20 - 41 - 3 = -24.
            largeTitle->setFrame({kMargin, areaHeight - height - 3, width, height});
            largeTitleArea->setHidden(!large);
        }

        // Each direct subview has just been given its left-to-right frame, so it is flipped once.
        // One that was not placed in this pass would change sides at every layout. The large title
        // is not a direct subview, but it spans margin to margin and needs no flip.
        if (rightToLeft) {
            for (const auto& sub : subviews())
                mirrorFrame(*sub, w);
        }
    }

  private:
    static double slotWidth(const Slot& slot) {
        // Of the slots without a view, only a fixed space has a width. The others count as 0,
        // though the spacing around them still applies.
        if (!slot.view)
            return slot.item->systemItem() == BarButtonSystemItem::FixedSpace ? slot.item->width()
                                                                              : 0;
        if (slot.item->width() > 0)
            return slot.item->width();
        // With no width set on the item, the view's current width is used, and it is measured only
        // while that is 0.
        gfx::Size s = slot.view->frame().size;
        if (s.width <= 0)
            s = slot.view->sizeThatFits({0, DefaultHeight});
        return s.width;
    }
    static gfx::Rect itemFrame(const std::shared_ptr<View>& view,
                               double x,
                               double width,
                               double top) {
        double h = view->frame().height();
        // A view with no height, or one taller than the row, gets the full row; a smaller one
        // keeps its height and is centred.
        if (h <= 0 || h > DefaultHeight)
            h = DefaultHeight;
        return {x, top + (DefaultHeight - h) / 2, width, h};
    }
};

NavigationBar::NavigationBar() = default;

void NavigationBar::didCreate() {
    View::didCreate();
    background_ = base::make<View>();
    background_->setUserInteractionEnabled(false);
    addSubview(background_);
    hairline_ = base::make<View>();
    hairline_->setUserInteractionEnabled(false);
    addSubview(hairline_);
    // Needs both views in place: it replaces background_ and sets up hairline_.
    updateBackground();
}

NavigationBar::~NavigationBar() {
    // Items are shared and can outlive the bar, so its observers must be taken off them; items
    // already gone are skipped.
    for (auto& [weakItem, id] : observed_) {
        if (auto item = weakItem.lock())
            item->removeChangeObserver(id);
    }
}

// --- Items ---------------------------------------------------------------------------------

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated) {
    // Only the counts are compared. Going from three items to two other ones counts as a pop, and
    // an equal count cross-fades without sliding.
    Transition transition = items.size() > items_.size()   ? Transition::Push
                            : items.size() < items_.size() ? Transition::Pop
                                                           : Transition::None;
    // Outside a window there is nothing to animate, so the change is made at once.
    if (!animated || !window()) {
        transitionToItems(std::move(items), transition, nullptr);
        return;
    }
    constexpr double kDuration = 0.35;
    auto coordinator = std::make_shared<TransitionCoordinator>(kDuration, true, shared_from_this());
    // Registers its animation and completion blocks with the coordinator, so it has to come before
    // the animation that runs them.
    transitionToItems(std::move(items), transition, coordinator);
    View::animate(
        kDuration, 0, ViewAnimationOptionCurveEaseInOut,
        [&] { coordinator->runAlongsideAnimations(); },
        [coordinator](bool) { coordinator->runCompletions(false); });
}

void NavigationBar::pushNavigationItem(const std::shared_ptr<NavigationItem>& item, bool animated) {
    // Works on a copy, because setItems() compares the new count with that of items_ to find the
    // direction.
    auto items = items_;
    items.push_back(item);
    setItems(std::move(items), animated);
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItemAnimated(bool animated) {
    if (items_.empty())
        return nullptr;
    auto items = items_;
    auto popped = items.back();
    items.pop_back();
    setItems(std::move(items), animated);
    // Returned at once, even when the animation is still running. Popping the last item is allowed
    // and leaves an empty bar.
    return popped;
}

void NavigationBar::observeItems() {
    // Drops the earlier registrations first, so calling this again, as a cancelled transition
    // does, never leaves an item observed twice.
    for (auto& [weakItem, id] : observed_) {
        if (auto item = weakItem.lock())
            item->removeChangeObserver(id);
    }
    observed_.clear();
    // Only these two feed the content: the top item in full, and the one below it through the back
    // button.
    for (const auto& item : {topItem(), backItem()}) {
        if (!item)
            continue;
        int id = item->addChangeObserver(base::weakBlock(
            this, [](const auto& self, bool animated) { self->itemsDidChange(animated); }));
        observed_.emplace_back(item, id);
    }
}

void NavigationBar::itemsDidChange(bool animated) {
    if (transitioning_) {
        // Replacing the content now would pull the views out from under the running transition.
        itemChangedWhileTransitioning_ = true;  // rebuilt once the transition ends
        return;
    }
    if (!animated || !window()) {
        rebuild();
        return;
    }
    auto old = content_;
    auto fresh = makeContent();
    // The new content gets its place and layout without animation, so only the alpha is animated
    // and nothing slides in from a zero frame.
    View::performWithoutAnimation([&] {
        addSubview(fresh);
        fresh->setFrame(bounds());
        fresh->layoutIfNeeded();
        fresh->setAlpha(0);
    });
    // Set before the fade, so accessors such as titleLabel() answer with the new content from here
    // on.
    content_ = fresh;
    View::animate(
        0.25, 0, ViewAnimationOptionCurveEaseInOut,
        [&] {
            fresh->setAlpha(1);
            if (old)
                old->setAlpha(0);
        },
        [old](bool) {
            // The block holds the old content until the fade ends, since content_ no longer does.
            if (old)
                old->removeFromSuperview();
        });
    // The new content was added on top, so the hairline is brought forward again.
    bringSubviewToFront(hairline_);
}

void NavigationBar::rebuild() {
    showContent(makeContent());
}

void NavigationBar::showContent(std::shared_ptr<Content> content) {
    View::performWithoutAnimation([&] {
        // Removes both the current content and any that a transition was moving out, so only the
        // new one remains.
        if (content_)
            content_->removeFromSuperview();
        if (outgoing_)
            outgoing_->removeFromSuperview();
        outgoing_ = nullptr;
        content_ = std::move(content);
        if (content_) {
            addSubview(content_);
            content_->setFrame(bounds());
        }
        bringSubviewToFront(hairline_);
    });
    setNeedsLayout();
    // The bar's height may follow the new item.
    if (auto sup = superview())
        sup->setNeedsLayout();
}

void NavigationBar::transitionToItems(std::vector<std::shared_ptr<NavigationItem>> items,
                                      Transition transition,
                                      const std::shared_ptr<TransitionCoordinator>& coordinator) {
    // The old items and content are kept so that a cancelled transition can put them back.
    auto oldItems = items_;
    auto old = content_;
    items_ = std::move(items);
    // Needs items_ to be set already, as does makeContent(): both read the top and back items from
    // it.
    observeItems();
    auto fresh = makeContent();
    if (!coordinator || !coordinator->isAnimated()) {
        showContent(fresh);
        return;
    }
    transitioning_ = true;
    // The distance from which the new title starts, with the old one leaving the opposite way. In
    // a bar of 375 a push starts 112.5 to the right and a pop 112.5 to the left; right-to-left
    // layout swaps the two. An equal count gives 0.
    double shift = bounds().width() * kTransitionShift;
    if (transition == Transition::Pop)
        shift = -shift;
    if (fresh->rightToLeft)
        shift = -shift;
    if (transition == Transition::None)
        shift = 0;
    View::performWithoutAnimation([&] {
        addSubview(fresh);
        fresh->setFrame(bounds());
        fresh->layoutIfNeeded();
        fresh->setAlpha(0);
        if (auto t = fresh->titleViewOrLabel())
            t->setTransform(gfx::AffineTransform::translation(shift, 0));
        // Dividing by the same factor gives the whole bar width, 375 in that example, so large
        // titles travel a full bar and small ones only part of it.
        if (fresh->largeTitle)
            fresh->largeTitle->setTransform(
                gfx::AffineTransform::translation(shift / kTransitionShift, 0));
        bringSubviewToFront(hairline_);
    });
    // A transition begun before the last one ended has an older content still leaving; it goes
    // now, unless it is the one about to leave.
    if (outgoing_ && outgoing_ != old)
        outgoing_->removeFromSuperview();
    content_ = fresh;
    outgoing_ = old;
    // The first block sets the end state and runs inside the animation. The second runs when the
    // transition is over, whether finished or cancelled.
    coordinator->animateAlongsideTransition(
        [fresh, old, shift](TransitionCoordinator&) {
            fresh->setAlpha(1);
            if (auto t = fresh->titleViewOrLabel())
                t->setTransform({});
            if (fresh->largeTitle)
                fresh->largeTitle->setTransform({});
            if (old) {
                old->setAlpha(0);
                if (auto t = old->titleViewOrLabel())
                    t->setTransform(gfx::AffineTransform::translation(-shift, 0));
                if (old->largeTitle)
                    old->largeTitle->setTransform(
                        gfx::AffineTransform::translation(-shift / kTransitionShift, 0));
            }
        },
        base::weakBlock(this,
                        [fresh, old, oldItems](const auto& self, TransitionCoordinator& context) {
                            // Cleared first, so item changes are handled normally again from here
                            // on.
                            self->transitioning_ = false;
                            View::performWithoutAnimation([&] {
                                // Undoes everything the transition changed: the new content goes,
                                // the old one gets its alpha and positions back, and content_,
                                // items_ and the observers return together so that they agree.
                                if (context.isCancelled()) {
                                    fresh->removeFromSuperview();
                                    if (old) {
                                        old->setAlpha(1);
                                        if (auto t = old->titleViewOrLabel())
                                            t->setTransform({});
                                        if (old->largeTitle)
                                            old->largeTitle->setTransform({});
                                    }
                                    self->content_ = old;
                                    self->items_ = oldItems;
                                    self->observeItems();
                                } else if (old) {
                                    old->removeFromSuperview();
                                }
                            });
                            // Reads and clears the flag in one step. The rebuild comes after a
                            // possible cancel, so it uses the items that were finally kept.
                            if (std::exchange(self->itemChangedWhileTransitioning_, false))
                                self->rebuild();
                            // A newer transition may have put its own content here; that one must
                            // stay.
                            if (self->outgoing_ == old)
                                self->outgoing_ = nullptr;
                            self->setNeedsLayout();
                        }));
}

// Builds the views for the current top item without changing the bar, so the caller decides how
// they come on screen. An empty stack gives an empty content view, not null.
std::shared_ptr<NavigationBar::Content> NavigationBar::makeContent() const {
    auto content = base::make<Content>();
    auto item = topItem();
    content->rightToLeft =
        effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    if (!item)
        return content;
    content->item = item;
    content->large = isShowingLargeTitle();
    gfx::Color color = titleColor();

    if (item->prompt()) {
        content->prompt = base::make<Label>(*item->prompt());
        content->prompt->setFont(gfx::Font::systemFont(13));
        content->prompt->setTextColor(color);
        content->prompt->setTextAlignment(TextAlignment::Center);
        content->addSubview(content->prompt);
    }
    // A custom title view replaces the small title label, but a large title is still built below
    // when the item has a title.
    if (item->titleView()) {
        content->titleView = item->titleView();
        content->addSubview(content->titleView);
    } else if (item->title()) {
        content->title = base::make<Label>(*item->title());
        content->title->setFont(
            titleAttributes_.font.value_or(gfx::Font::systemFont(17, gfx::FontWeight::Semibold)));
        content->title->setTextColor(titleAttributes_.color.value_or(color));
        content->title->setTextAlignment(TextAlignment::Center);
        content->title->setIsAccessibilityElement(true);
        content->addSubview(content->title);
    }
    if (content->large && item->title()) {
        content->largeTitle = base::make<Label>(*item->title());
        content->largeTitle->setFont(
            largeTitleAttributes_.font.value_or(gfx::Font::systemFont(34, gfx::FontWeight::Bold)));
        content->largeTitle->setTextColor(largeTitleAttributes_.color.value_or(color));
        content->largeTitle->setNumberOfLines(item->largeTitleTwoLineMode() ? 2 : 1);
        content->largeTitleArea = base::make<View>();
        content->largeTitleArea->setClipsToBounds(true);
        content->largeTitleArea->addSubview(content->largeTitle);
        content->addSubview(content->largeTitleArea);
    }

    // Left items take the place of the back button unless the item says they come in addition to
    // it.
    bool showsBack = backItem() && !item->hidesBackButton() &&
                     (item->leftBarButtonItems().empty() || item->leftItemsSupplementBackButton());
    if (showsBack) {
        auto previous = backItem();
        // The previous item's own back item names the button first, then that item's title, then
        // the general word.
        std::string backTitle;
        if (previous->backBarButtonItem() && previous->backBarButtonItem()->title())
            backTitle = *previous->backBarButtonItem()->title();
        else if (previous->title())
            backTitle = *previous->title();
        else
            backTitle = toolkitString("Back");
        content->backTitle = backTitle;
        auto back = Button::buttonWithType(ButtonType::System);
        back->titleLabel()->setFont(gfx::Font::systemFont(17));
        back->setImage(chevronImage(scale(), content->rightToLeft), ControlStateNormal);
        back->setTitle(backTitle, ControlStateNormal);
        // The gap is added to the button's width and the title is moved right by the same amount,
        // so it stands off the chevron without being squeezed.
        back->setContentEdgeInsets({0, 0, 0, kChevronGap});
        back->setTitleEdgeInsets({0, kChevronGap, 0, -kChevronGap});
        // Keeps the full title even when layout shortens the visible text or leaves only the
        // chevron.
        back->setAccessibilityLabel(backTitle);
        if (previous->backBarButtonItem() && previous->backBarButtonItem()->tintColor())
            back->setTintColor(previous->backBarButtonItem()->tintColor());
        // The bar holds the content and the content holds this button, so a strong reference would
        // keep the bar alive for good.
        std::weak_ptr<const NavigationBar> weakSelf = base::sharedFrom(this);
        back->addTarget(
            [weakSelf](Control&) {
                auto self = weakSelf.lock();
                if (self && self->backAction_) {
                    // Runs a copy, so the action may replace backAction_ while it is being called.
                    auto action = self->backAction_;
                    action();
                }
            },
            ControlEventTouchUpInside);
        content->back = back;
        content->addSubview(back);
    }
    double s = scale();
    for (const auto& barItem : item->leftBarButtonItems()) {
        auto view = barItem->makeView(s);
        if (view)
            content->addSubview(view);
        // Spaces have no view but still get a slot, because layout counts their width and spacing.
        content->left.push_back({barItem, view});
    }
    for (const auto& barItem : item->rightBarButtonItems()) {
        auto view = barItem->makeView(s);
        if (view)
            content->addSubview(view);
        content->right.push_back({barItem, view});
    }
    return content;
}

// --- Appearance -----------------------------------------------------------------------------

void NavigationBar::setBarStyle(BarStyle style) {
    if (style == barStyle_)
        return;
    barStyle_ = style;
    updateBackground();
    // The title colour follows the style and is read only while content is built.
    rebuild();
}

void NavigationBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    updateBackground();
}

void NavigationBar::setBarTintColor(std::optional<gfx::Color> color) {
    barTintColor_ = color;
    updateBackground();
}

void NavigationBar::setTitleTextAttributes(const BarTitleTextAttributes& attributes) {
    titleAttributes_ = attributes;
    // The attributes are applied in makeContent(), so the labels on screen change only through a
    // rebuild.
    rebuild();
}

void NavigationBar::setLargeTitleTextAttributes(const BarTitleTextAttributes& attributes) {
    largeTitleAttributes_ = attributes;
    rebuild();
}

void NavigationBar::setPrefersLargeTitles(bool prefers) {
    if (prefers == prefersLargeTitles_)
        return;
    prefersLargeTitles_ = prefers;
    rebuild();
    if (auto sup = superview())
        sup->setNeedsLayout();
}

void NavigationBar::setBackgroundImage(std::shared_ptr<gfx::Image> image) {
    backgroundImage_ = std::move(image);
    updateBackground();
}

void NavigationBar::setShadowImage(std::shared_ptr<gfx::Image> image) {
    shadowImage_ = std::move(image);
    updateBackground();
}

void NavigationBar::updateBackground() {
    View::performWithoutAnimation([&] {
        // The view is replaced as a whole, because an image and a plain colour need different view
        // types. An image of empty size stands for no background: an image view without an image
        // and without a colour.
        auto fresh = backgroundImage_
                         ? std::static_pointer_cast<View>(base::make<ImageView>(
                               backgroundImage_->size().isEmpty() ? nullptr : backgroundImage_))
                         : base::make<View>();
        fresh->setUserInteractionEnabled(false);
        if (!backgroundImage_) {
            double alpha = translucent_ ? 0.94 : 1;
            gfx::Color color = barStyle_ == BarStyle::Black
                                   ? gfx::Color::fromWhite(0.09, translucent_ ? 0.9 : 1)
                                   : gfx::Color::dynamic(gfx::Color::fromWhite(0.98, alpha),
                                                         gfx::Color::fromWhite(0.11, alpha));
            if (barTintColor_) {
                // An opaque tint is thinned to 0.94 in a translucent bar; a tint of alpha 0.5
                // keeps its own value.
                color = barTintColor_->alpha() >= 1 && translucent_
                            ? barTintColor_->withAlpha(alpha)
                            : *barTintColor_;
            }
            fresh->setBackgroundColor(color);
        } else if (backgroundImage_->size().isEmpty()) {
            fresh->setBackgroundColor(std::nullopt);
        }
        if (background_)
            background_->removeFromSuperview();
        background_ = fresh;
        // Index 0 keeps it behind the content and the hairline.
        insertSubview(background_, 0);

        // A shadow image of empty size hides the hairline.
        bool hidden = shadowImage_ && shadowImage_->size().isEmpty();
        hairline_->setHidden(hidden);
        hairline_->setBackgroundColor(barStyle_ == BarStyle::Black
                                          ? gfx::Color::fromWhite(1, 0.15)
                                          : gfx::Color::dynamic(gfx::Color::fromWhite(0, 0.3),
                                                                gfx::Color::fromWhite(1, 0.15)));
    });
    // The new background has no frame until layoutSubviews() runs.
    setNeedsLayout();
}

gfx::Color NavigationBar::titleColor() const {
    return barStyle_ == BarStyle::Black ? gfx::Color::white() : gfx::Color::label();
}

void NavigationBar::setBackgroundExtension(double extension) {
    if (extension == backgroundExtension_)
        return;
    // Enlarges only the background above the bar; the bar's own bounds and content stay where they
    // are.
    backgroundExtension_ = extension;
    setNeedsLayout();
}

void NavigationBar::setBottomBackgroundExtension(double extension) {
    if (extension == bottomBackgroundExtension_)
        return;
    // Enlarges the background below the bar, and the hairline moves down with it.
    bottomBackgroundExtension_ = extension;
    setNeedsLayout();
}

// --- Geometry -------------------------------------------------------------------------------

bool NavigationBar::largeTitleFor(size_t index) const {
    if (!prefersLargeTitles_ || index >= items_.size())
        return false;
    // Walks down from the item to the first one with a definite mode. For Always, Automatic,
    // Never, Automatic, index 1 is large and index 3 is not. The decrement sits in the test so
    // that the unsigned counter can reach 0 without wrapping in the body.
    for (size_t i = index + 1; i-- > 0;) {
        switch (items_[i]->largeTitleDisplayMode()) {
            case NavigationItemLargeTitleDisplayMode::Always:
                return true;
            case NavigationItemLargeTitleDisplayMode::Never:
                return false;
            case NavigationItemLargeTitleDisplayMode::Automatic:
                break;
        }
    }
    // Automatic all the way down means large, given that the bar prefers large titles.
    return true;
}

bool NavigationBar::isShowingLargeTitle() const {
    // The empty check comes first: size() - 1 would wrap around and topItem() would be null.
    return !items_.empty() && largeTitleFor(items_.size() - 1) && topItem()->title();
}

double NavigationBar::preferredHeight() const {
    // The full height without any collapse; visibleHeight() takes that off.
    double height = DefaultHeight;
    if (isShowingLargeTitle()) {
        height += LargeTitleHeight;
        if (topItem()->largeTitleTwoLineMode())
            height += largeTitleSecondLineHeight();
    }
    if (auto item = topItem(); item && item->prompt())
        height += PromptHeight;
    return height;
}

void NavigationBar::setLargeTitleCollapse(double points) {
    // Negative amounts count as no collapse. There is no upper limit here, as visibleHeight()
    // applies it.
    points = std::max(0.0, points);
    if (points == largeTitleCollapse_)
        return;
    largeTitleCollapse_ = points;
    setNeedsLayout();
}

double NavigationBar::largeTitleRowHeight() const {
    if (!isShowingLargeTitle())
        return 0;
    double row = LargeTitleHeight;
    if (topItem()->largeTitleTwoLineMode())
        row += largeTitleSecondLineHeight();
    return row;
}

double NavigationBar::visibleHeight() const {
    // Only the large title's row can collapse: with a row of 52 and a collapse of 80, 52 is taken
    // off, so the standard row and any prompt stay.
    return preferredHeight() - std::min(largeTitleCollapse_, largeTitleRowHeight());
}

gfx::Size NavigationBar::sizeThatFits(gfx::Size size) const {
    return {size.width, preferredHeight()};
}

double NavigationBar::scale() const {
    // Before the bar is on a screen, the main screen's scale stands in.
    if (auto w = window(); w && w->screen())
        return w->screen()->scale();
    return Screen::main()->scale();
}

void NavigationBar::layoutSubviews() {
    gfx::Rect b = bounds();
    background_->setFrame({b.minX(), b.minY() - backgroundExtension_, b.width(),
                           b.height() + backgroundExtension_ + bottomBackgroundExtension_});
    // One device pixel in points: a third of a point at a scale of 3.
    double pixel = 1 / scale();
    // Lies just below the bar's bottom edge, outside its bounds.
    hairline_->setFrame({b.minX(), b.maxY() + bottomBackgroundExtension_, b.width(), pixel});
    if (content_)
        content_->setFrame(b);
    // The leaving content follows the bar's size too, so both stay aligned if the height changes
    // during a transition.
    if (outgoing_)
        outgoing_->setFrame(b);
}

void NavigationBar::tintColorDidChange() {
    setNeedsLayout();
}

void NavigationBar::traitCollectionDidChange(const std::optional<TraitCollection>& previous) {
    View::traitCollectionDidChange(previous);
    // The direction is built into the content and its chevron image, so a change needs a rebuild
    // and not just a layout.
    if (previous && previous->isRightToLeft() != traitCollection().isRightToLeft() &&
        !transitioning_)
        rebuild();
}

// --- What is shown ---------------------------------------------------------------------------

std::shared_ptr<Label> NavigationBar::titleLabel() const {
    // Null while a custom title view is shown, as no label is built then.
    return content_ ? content_->title : nullptr;
}

double NavigationBar::largeTitleSecondLineHeight() const {
    // Needs a top item with a title. Callers make sure of it through isShowingLargeTitle().
    auto label = base::make<Label>(*topItem()->title());
    label->setFont(
        largeTitleAttributes_.font.value_or(gfx::Font::systemFont(34, gfx::FontWeight::Bold)));
    label->setNumberOfLines(2);
    // Before the bar has a width, the main screen's width is used so that a height can already be
    // given.
    double width = bounds().width() > 0 ? bounds().width() : Screen::main()->bounds().width();
    double one = label->sizeThatFits({0, 0}).height;
    double two = label->sizeThatFits({std::max(0.0, width - 2 * kMargin), 0}).height;
    // The extra height of a wrapped title: heights of 41 and 82 give 41, and a title that fits on
    // one line gives 0.
    return std::max(0.0, two - one);
}

std::shared_ptr<Label> NavigationBar::largeTitleLabel() const {
    return content_ && content_->large ? content_->largeTitle : nullptr;
}

std::shared_ptr<Label> NavigationBar::promptLabel() const {
    return content_ ? content_->prompt : nullptr;
}

std::shared_ptr<Button> NavigationBar::backButton() const {
    return content_ ? content_->back : nullptr;
}

std::optional<std::string> NavigationBar::backButtonTitle() const {
    if (!content_ || !content_->back)
        return std::nullopt;
    // The visible text is chosen during layout, so a pending layout has to run before it is read.
    // The result is empty when only the chevron shows, and nullopt when there is no back button.
    const_cast<Content&>(*content_).layoutIfNeeded();
    return content_->back->currentTitle().value_or("");
}

}  // namespace ui
