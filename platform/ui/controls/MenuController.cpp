/*
 * Runs one shared menu for the process: a controller decides what to offer and when, and a private
 * bar view lays the items out, draws them and takes the touches. A caller sets the target
 * rectangle and view first, then asks for the menu to show; the items are filtered by whether a
 * responder takes their action, and the bar goes into the target's window. Choosing an item or
 * touching elsewhere leads back to the controller, which hides the bar. The live bar and the one
 * still fading out are held apart, and a generation number lets late blocks find out that their
 * bar has been replaced.
 */
#include "ui/controls/MenuController.h"

#include <algorithm>

#include "base/DispatchQueue.h"
#include "base/MainThread.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "gfx/Path.h"
#include "ui/text/Label.h"
#include "ui/views/Event.h"
#include "ui/views/Responder.h"
#include "ui/views/Screen.h"
#include "ui/views/Touch.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

constexpr double kBarHeight = 36;
constexpr double kArrowHeight = 8;
constexpr double kArrowHalfWidth = 9;
constexpr double kItemPadding = 12;
constexpr double kCornerRadius = 8;
constexpr double kScreenMargin = 6;
constexpr double kTargetGap = 2;

const gfx::Color& barColor() {
    // Built on first use, so it does not depend on the order in which static objects of other
    // files are initialised.
    static const gfx::Color color = gfx::Color::fromWhite(0.2, 0.98);
    return color;
}

void postMenuNotification(const char* name) {
    base::NotificationCenter::defaultCenter().post(name);
}

}  // namespace

// The bar itself: item labels in a row over a rounded plate with an arrow
// towards the target. Lives in the target's window while the menu shows.
class MenuController::MenuView : public View {
  public:
    std::string className() const override { return "MenuView"; }

    // Rebuilds the whole bar, so it serves a new view as well as one already on screen. items_,
    // itemFrames_ and labels_ are filled in step: index i means the same item in all three, which
    // touchesEnded() relies on.
    void configure(const std::vector<Item>& items, const gfx::Rect& target, const Window& window) {
        for (const auto& label : labels_)
            label->removeFromSuperview();
        labels_.clear();
        items_ = items;
        double x = 0;
        itemFrames_.clear();
        for (const Item& item : items_) {
            auto label = base::make<Label>(item.title);
            label->setFont(gfx::Font::systemFont(14));
            label->setTextColor(gfx::Color::white());
            label->setTextAlignment(TextAlignment::Center);
            label->setUserInteractionEnabled(false);
            // A title 27.3 wide is rounded up to 28 and padded to 52, so the next item starts at x
            // = 52.
            double width = std::ceil(label->sizeThatFits({0, 0}).width) + 2 * kItemPadding;
            itemFrames_.push_back({x, 0, width, kBarHeight});
            x += width;
            labels_.push_back(label);
            addSubview(label);
        }
        double barWidth = x;

        gfx::Rect area = window.bounds().insetBy(window.safeAreaInsets());
        double left = target.midX() - barWidth / 2;
        // Centres the bar on the target, then keeps it inside the margins: with an area from 0 to
        // 320, a bar of 200 and a target centred at 20, left goes from -80 to 6. The inner max
        // keeps the upper limit from falling below the lower one, for which std::clamp is
        // undefined.
        left = std::clamp(
            left, area.minX() + kScreenMargin,
            std::max(area.minX() + kScreenMargin, area.maxX() - kScreenMargin - barWidth));
        // The bar goes above the target when it fits. For a target top of 100 this is 100 - 2 - 8
        // - 36 = 54, enough for an area starting at 20, which needs 26. A target top of 60 gives
        // 14, so the bar goes below with its arrow up.
        double above = target.minY() - kTargetGap - kArrowHeight - kBarHeight;
        arrowDown_ = above >= area.minY() + kScreenMargin;
        double top = arrowDown_ ? above : target.maxY() + kTargetGap;
        setFrame({left, top, barWidth, kBarHeight + kArrowHeight});
        // The view is as tall as bar and arrow together; the bar starts lower only when the arrow
        // is on top.
        barTop_ = arrowDown_ ? 0 : kArrowHeight;
        for (size_t i = 0; i < labels_.size(); ++i) {
            itemFrames_[i].origin.y = barTop_;
            labels_[i]->setFrame(itemFrames_[i]);
        }
        // In the view's own coordinates. The limits keep the arrow's base off the rounded corners:
        // a target centred 14 from the left edge gets its arrow at 8 + 9 = 17.
        arrowX_ = std::clamp(
            target.midX() - left, kCornerRadius + kArrowHalfWidth,
            std::max(kCornerRadius + kArrowHalfWidth, barWidth - kCornerRadius - kArrowHalfWidth));
        setNeedsDisplay();
    }

    gfx::Rect barFrame() const { return {0, barTop_, bounds().width(), kBarHeight}; }

    // View:
    void draw(gfx::Context& context, const gfx::Rect&) override {
        context.setFillColor(barColor());
        context.fillPath(gfx::Path::roundedRect(barFrame(), kCornerRadius));
        gfx::Path arrow;
        // Pointing down, the arrow runs from 36, the bar's lower edge, to 44. Pointing up, it runs
        // from 8, the bar's upper edge, to 0.
        double tipY = arrowDown_ ? kBarHeight + kArrowHeight : 0;
        double baseY = arrowDown_ ? kBarHeight : kArrowHeight;
        arrow.moveTo({arrowX_ - kArrowHalfWidth, baseY});
        arrow.lineTo({arrowX_, tipY});
        arrow.lineTo({arrowX_ + kArrowHalfWidth, baseY});
        arrow.close();
        context.fillPath(arrow);
        context.setStrokeColor(gfx::Color::fromWhite(1, 0.3));
        context.setLineWidth(0.5);
        // Starts at 1 because separators go between items; a single item has none.
        for (size_t i = 1; i < itemFrames_.size(); ++i) {
            double x = itemFrames_[i].minX();
            context.strokeLine({x, barTop_ + 8}, {x, barTop_ + kBarHeight - 8});
        }
    }

    bool pointInside(gfx::Point point, const Event*) const override {
        // The arrow's strip is left out, so a touch on it counts as one outside the menu.
        return barFrame().contains(point);
    }

    // A touch that begins anywhere else in the window closes the menu (after
    // this event: the window is walking its subviews now).
    std::shared_ptr<View> hitTest(gfx::Point point, const Event* event) override {
        auto hit = View::hitTest(point, event);
        // closing_ lets one bar post a single hide, however often it is hit-tested. The block
        // carries only the generation number: if the menu was hidden or shown again before it
        // runs, the numbers differ and the newer menu is left alone.
        if (!hit && event && event->type() == Event::Type::Touches && !closing_) {
            closing_ = true;
            unsigned generation = generation_;
            base::DispatchQueue::main()->async([generation] {
                auto& menu = MenuController::shared();
                if (menu.generation_ == generation && menu.visible_)
                    menu.setMenuVisible(false, true);
            });
        }
        return hit;
    }

    void touchesEnded(const TouchSet& touches, const Event&) override {
        if (touches.empty())
            return;
        // Where the first touch lifts decides the item, so a finger may slide along the bar before
        // choosing. Lifting outside the items chooses nothing.
        gfx::Point p = touches.front()->locationInView(this);
        for (size_t i = 0; i < itemFrames_.size(); ++i) {
            if (itemFrames_[i].contains(p)) {
                // Copied because performAction() hides this bar, and the action must not depend on
                // the bar's own storage after that.
                std::string action = items_[i].action;
                MenuController::shared().performAction(action);
                return;
            }
        }
    }
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesMoved(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}

    unsigned generation_ = 0;
    bool closing_ = false;

  private:
    std::vector<Item> items_;
    std::vector<gfx::Rect> itemFrames_;
    std::vector<std::shared_ptr<Label>> labels_;
    bool arrowDown_ = true;
    double barTop_ = 0;
    double arrowX_ = 0;
};

MenuController& MenuController::shared() {
    // Never deleted, so no destructor runs at exit and blocks that use the controller late still
    // find it.
    static MenuController* controller = new MenuController();
    return *controller;
}

const std::vector<MenuController::Item>& MenuController::standardItems() {
    static const std::vector<Item> items = {
        {"Cut", EditingActionCut},
        {"Copy", EditingActionCopy},
        {"Paste", EditingActionPaste},
        {"Select", EditingActionSelect},
        {"Select All", EditingActionSelectAll},
        {"Delete", EditingActionDelete},
    };
    return items;
}

void MenuController::setMenuItems(std::vector<Item> items) {
    BASE_ASSERT_MAIN_THREAD();
    menuItems_ = std::move(items);
    // A visible menu takes the new items at once, and hides if none of the items can be performed
    // any more.
    if (visible_)
        update();
}

void MenuController::setTargetRect(const gfx::Rect& rect, const std::shared_ptr<View>& view) {
    // Only stores the target; a visible bar stays put until update() or another show.
    targetRect_ = rect;
    targetView_ = view;
}

std::shared_ptr<Responder> MenuController::targetForAction(const std::string& action) const {
    auto view = targetView();
    if (!view)
        return nullptr;
    // With no window, no first responder or no taker along its chain, the search falls through to
    // the target view's own chain.
    if (auto window = view->window()) {
        if (auto first = window->firstResponder()) {
            if (auto target = first->targetForAction(action, nullptr))
                return target;
        }
    }
    return view->targetForAction(action, nullptr);
}

std::vector<MenuController::Item> MenuController::visibleItems() const {
    std::vector<Item> items;
    if (!targetView())
        return items;
    for (const auto* list : {&standardItems(), &menuItems_}) {
        for (const Item& item : *list) {
            // Nothing removes duplicates: an app item with a built-in action shows as well as the
            // built-in one.
            if (targetForAction(item.action))
                items.push_back(item);
        }
    }
    return items;
}

gfx::Rect MenuController::menuFrame() const {
    if (!visible_ || !menuView_)
        return gfx::Rect::null();
    // Moves the bar from view to window coordinates without the arrow: a view at y = 100 with its
    // arrow on top gives a bar at 108.
    return menuView_->barFrame().offsetBy(menuView_->frame().x(), menuView_->frame().y());
}

bool MenuController::performAction(const std::string& action) {
    BASE_ASSERT_MAIN_THREAD();
    // Found and held before hiding, so whatever observers of the hide notifications change does
    // not alter who receives the action.
    auto target = targetForAction(action);
    if (!target)
        return false;
    // The menu goes first, as on screen: the action may show it again.
    setMenuVisible(false, true);
    target->performEditingAction(action, nullptr);
    return true;
}

void MenuController::setMenuVisible(bool visible, bool animated) {
    BASE_ASSERT_MAIN_THREAD();
    if (visible) {
        // A show goes through even while visible, to read the items again; a hide while hidden
        // does nothing and posts nothing.
        show(animated);
    } else if (visible_) {
        hide(animated);
    }
}

void MenuController::update() {
    if (!visible_ || !menuView_)
        return;
    auto view = targetView();
    auto window = view ? view->window() : nullptr;
    auto items = visibleItems();
    if (!window || items.empty()) {
        hide(false);
        return;
    }
    // Reuses the bar on screen, so no notification is posted and the generation stays the same.
    menuView_->configure(items, view->convertRectToView(targetRect_, window.get()), *window);
}

void MenuController::show(bool animated) {
    auto view = targetView();
    auto window = view ? view->window() : nullptr;
    if (!window)
        return;
    auto items = visibleItems();
    if (items.empty())
        return;
    // Comes after the checks, so a show with nothing to offer leaves the current state alone.
    // Ending an old fade here posts its DidHide before the WillShow of the new menu.
    finishHiding();
    bool wasVisible = visible_;
    if (!wasVisible)
        postMenuNotification(WillShowMenuNotification);
    removeMenuView();
    // Makes a hide posted by the previous bar out of date; the new bar gets the same number just
    // below.
    ++generation_;
    menuView_ = base::make<MenuView>();
    menuView_->generation_ = generation_;
    menuView_->setOpaque(false);
    menuView_->configure(items, view->convertRectToView(targetRect_, window.get()), *window);
    window->addSubview(menuView_);
    visible_ = true;
    watchScreen(window->screen());
    // A menu that was already showing is swapped without a fade or notifications.
    if (animated && !wasVisible) {
        menuView_->setAlpha(0);
        View::animate(FadeDuration, 0, ViewAnimationOptionAllowUserInteraction,
                      [view = menuView_] { view->setAlpha(1); });
    }
    if (!wasVisible)
        postMenuNotification(DidShowMenuNotification);
}

void MenuController::hide(bool animated) {
    stopWatchingScreen();
    // Posted while visible_ is still true, so observers can still read the menu's frame.
    postMenuNotification(WillHideMenuNotification);
    visible_ = false;
    ++generation_;
    auto view = std::move(menuView_);
    if (!view) {
        postMenuNotification(DidHideMenuNotification);
        return;
    }
    // A bar that is fading out must not take another choice.
    view->setUserInteractionEnabled(false);
    if (!animated) {
        view->removeFromSuperview();
        postMenuNotification(DidHideMenuNotification);
        return;
    }
    fading_ = view;
    View::animate(
        FadeDuration, [view] { view->setAlpha(0); },
        [this, view](bool) {
            // If a new show has already ended this fade, fading_ no longer holds this view and
            // DidHide is not posted twice. Capturing this is sound because the controller is never
            // destroyed.
            if (fading_ == view)
                finishHiding();
        });
}

// A turn of the screen (or a change of its traits) moves what the menu
// points at: the menu goes away, as when a touch lands elsewhere.
void MenuController::watchScreen(const std::shared_ptr<Screen>& screen) {
    // show() may run again while visible, so the former handler goes first and at most one is
    // registered.
    stopWatchingScreen();
    if (!screen)
        return;
    screen_ = screen;
    screenHandler_ = screen->addChangeHandler([](Screen&) {
        // Not inside the screen's own notification: it walks its handlers.
        base::DispatchQueue::main()->async([] {
            auto& menu = MenuController::shared();
            if (menu.visible_)
                menu.setMenuVisible(false, false);
        });
    });
}

void MenuController::stopWatchingScreen() {
    // The screen is held weakly; when it is gone there is no handler left to remove.
    if (auto screen = screen_.lock())
        screen->removeChangeHandler(screenHandler_);
    screen_.reset();
    screenHandler_ = 0;
}

// A fade-out that has not ended yet ends now.
void MenuController::finishHiding() {
    if (!fading_)
        return;
    fading_->removeFromSuperview();
    // Cleared before posting, so an observer that shows the menu again finds no fade to end.
    fading_.reset();
    postMenuNotification(DidHideMenuNotification);
}

void MenuController::removeMenuView() {
    if (menuView_) {
        menuView_->removeFromSuperview();
        menuView_.reset();
    }
}

}  // namespace ui
