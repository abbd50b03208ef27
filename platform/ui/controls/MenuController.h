#pragma once
// The shared edit menu: a dark bar of items (Cut, Copy, Paste, Select, Select
// All, Delete, then the app's own) pointing at a target rectangle of a view.
// Only the items whose action some responder can perform show: each action
// goes to the first responder of the target view's window along its chain
// (Responder::targetForAction), else along the target view's own chain, and
// is checked with canPerformAction and sent with performEditingAction. The
// menu hides when an item is chosen, when a touch begins anywhere else in
// the window, when the screen turns, or when asked; it posts the four notifications below on
// NotificationCenter::defaultCenter() (no object). Main thread only. Not a
// context menu: no previews, no submenus.

#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

class Responder;
class Screen;
class View;

class MenuController {
  public:
    static constexpr const char* WillShowMenuNotification =
        "MenuControllerWillShowMenuNotification";
    static constexpr const char* DidShowMenuNotification = "MenuControllerDidShowMenuNotification";
    static constexpr const char* WillHideMenuNotification =
        "MenuControllerWillHideMenuNotification";
    static constexpr const char* DidHideMenuNotification = "MenuControllerDidHideMenuNotification";

    // Seconds the menu takes to fade in or out when animated.
    static constexpr double FadeDuration = 0.1;

    struct Item {
        std::string title;
        std::string action;  // EditingAction… or the app's own name
        bool operator==(const Item&) const = default;
    };

    static MenuController& shared();

    MenuController(const MenuController&) = delete;
    MenuController& operator=(const MenuController&) = delete;

    // The built-in items, in the order they show.
    static const std::vector<Item>& standardItems();
    // The app's items, shown after the built-in ones.
    const std::vector<Item>& menuItems() const { return menuItems_; }
    void setMenuItems(std::vector<Item> items);

    // Where the menu points: a rectangle in `view`'s coordinates (held weakly).
    void setTargetRect(const gfx::Rect& rect, const std::shared_ptr<View>& view);
    const gfx::Rect& targetRect() const { return targetRect_; }
    std::shared_ptr<View> targetView() const { return targetView_.lock(); }

    bool isMenuVisible() const { return visible_; }
    // Showing needs a target view in a window and at least one item to offer;
    // otherwise nothing shows. Showing again re-reads the items.
    void setMenuVisible(bool visible, bool animated = false);
    // Re-reads the items and the place of a visible menu.
    void update();

    // The bar in its window's coordinates; the null rectangle while hidden.
    gfx::Rect menuFrame() const;
    // The items the menu offers now, in order.
    std::vector<Item> visibleItems() const;
    // Where an action would go now; nullptr when no responder performs it.
    std::shared_ptr<Responder> targetForAction(const std::string& action) const;
    // What choosing an item does: the action is sent and the menu hides.
    // False (and nothing sent) when no responder performs it.
    bool performAction(const std::string& action);

    class MenuView;

  private:
    MenuController() = default;
    void show(bool animated);
    void hide(bool animated);
    void removeMenuView();
    void finishHiding();
    void watchScreen(const std::shared_ptr<Screen>& screen);
    void stopWatchingScreen();

    std::vector<Item> menuItems_;
    gfx::Rect targetRect_;
    std::weak_ptr<View> targetView_;
    bool visible_ = false;
    std::shared_ptr<MenuView> menuView_;
    std::shared_ptr<MenuView> fading_;  // hiding, not yet gone
    std::weak_ptr<Screen> screen_;
    int screenHandler_ = 0;
    // Changes with every show and hide, so a fade that ends late knows it is stale.
    unsigned generation_ = 0;
};

}  // namespace ui
