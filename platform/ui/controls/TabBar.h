#pragma once
// The tab bar: the strip at the bottom of a tab bar controller with one button
// per tab item — its image over its title, in the tint when selected and grey
// otherwise, with the item's badge — over a translucent background that
// reaches down behind the home indicator, with a hairline on top. A tap on a
// button is reported to the owner, which decides the selection. A view.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "ui/controls/NavigationBar.h"
#include "ui/views/View.h"

namespace ui {

class TabBarItem;

class TabBar : public View {
  public:
    static constexpr double DefaultHeight = 49;

    TabBar();
    ~TabBar() override;
    void didCreate() override;

    std::string className() const override { return "TabBar"; }

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated = false);
    // Drawn selected; nullptr for none.
    std::shared_ptr<TabBarItem> selectedItem() const { return selectedItem_.lock(); }
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    const std::optional<gfx::Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<gfx::Color> color);
    // The colour of unselected items; absent: grey.
    const std::optional<gfx::Color>& unselectedItemTintColor() const {
        return unselectedItemTintColor_;
    }
    void setUnselectedItemTintColor(std::optional<gfx::Color> color);

    // How far the background reaches down beyond the buttons (the home indicator).
    double backgroundExtension() const { return backgroundExtension_; }
    void setBackgroundExtension(double extension);

    // A tap on the button of the item at an index.
    void setItemTapHandler(std::function<void(size_t index)> handler) {
        tapHandler_ = std::move(handler);
    }
    // The button shown for an item (tests and the dump).
    std::shared_ptr<View> viewForItem(const std::shared_ptr<TabBarItem>& item) const;

    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void tintColorDidChange() override;

  private:
    class ItemButton;

    void rebuild();
    void updateAppearance();
    void updateBackground();

    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::pair<std::weak_ptr<TabBarItem>, int>> observed_;
    std::vector<std::shared_ptr<ItemButton>> buttons_;
    std::weak_ptr<TabBarItem> selectedItem_;
    std::shared_ptr<View> background_;
    std::shared_ptr<View> hairline_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    std::optional<gfx::Color> barTintColor_;
    std::optional<gfx::Color> unselectedItemTintColor_;
    double backgroundExtension_ = 0;
    std::function<void(size_t)> tapHandler_;
};

}  // namespace ui
