#pragma once
// The navigation bar: the strip at the top of a navigation controller that
// shows its top item — the title (or a title view), an optional prompt above
// it, a large title below it when large titles apply, the back button (a
// chevron and the previous item's back title, "Back" when that does not fit)
// and the left and right bar button items — over a translucent background
// that reaches up behind the status bar, with a hairline at the bottom. It
// mirrors for right-to-left layouts. Changes of the items cross-fade inside
// a transition coordinator's alongside animations (so an interactive pop
// scrubs them too). A view; the navigation controller owns and places it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/views/View.h"

namespace ui {

class Button;
class Label;
class NavigationItem;
class TransitionCoordinator;

// The platform's numbers.
enum class BarStyle { Default = 0, Black = 1 };

// What titles are drawn with; absent parts keep the bar's defaults.
struct BarTitleTextAttributes {
    std::optional<gfx::Font> font;
    std::optional<gfx::Color> color;
    bool operator==(const BarTitleTextAttributes&) const = default;
};

class NavigationBar : public View {
  public:
    static constexpr double DefaultHeight = 44;
    // What a large title adds below the standard row.
    static constexpr double LargeTitleHeight = 52;
    // What a prompt adds above it.
    static constexpr double PromptHeight = 30;

    enum class Transition { None, Push, Pop };

    NavigationBar();
    ~NavigationBar() override;
    void didCreate() override;

    std::string className() const override { return "NavigationBar"; }

    // --- Items -----------------------------------------------------------------------
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    std::shared_ptr<NavigationItem> topItem() const;
    // The item below the top one (the one the back button returns to).
    std::shared_ptr<NavigationItem> backItem() const;
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated);
    void pushNavigationItem(const std::shared_ptr<NavigationItem>& item, bool animated);
    std::shared_ptr<NavigationItem> popNavigationItemAnimated(bool animated);
    // For the navigation controller: the new items, shown alongside the
    // coordinator's transition (at once without one); a cancelled transition
    // puts the old items back.
    void transitionToItems(std::vector<std::shared_ptr<NavigationItem>> items,
                           Transition transition,
                           const std::shared_ptr<TransitionCoordinator>& coordinator);
    // What the back button does (the navigation controller pops).
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

    // --- Appearance ------------------------------------------------------------------
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    // Translucent bars let the content show through; opaque ones are solid.
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    // The background colour; absent: the style's.
    const std::optional<gfx::Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<gfx::Color> color);
    const BarTitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(const BarTitleTextAttributes& attributes);
    const BarTitleTextAttributes& largeTitleTextAttributes() const { return largeTitleAttributes_; }
    void setLargeTitleTextAttributes(const BarTitleTextAttributes& attributes);
    bool prefersLargeTitles() const { return prefersLargeTitles_; }
    void setPrefersLargeTitles(bool prefers);
    // An image drawn as the background instead of the colour; an empty image
    // (zero size) shows nothing.
    const std::shared_ptr<gfx::Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<gfx::Image> image);
    // The hairline at the bottom; an empty image (zero size) hides it.
    const std::shared_ptr<gfx::Image>& shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<gfx::Image> image);

    // --- Geometry --------------------------------------------------------------------
    // The height for the top item: DefaultHeight, plus LargeTitleHeight when a
    // large title shows, plus PromptHeight with a prompt.
    double preferredHeight() const;
    bool isShowingLargeTitle() const;
    // How far the content under the bar has scrolled up over the large title
    // (points; from the navigation controller): the large title's row shrinks
    // by it, its title going up under the standard row, and once it is gone
    // the standard row shows the title. Only while a large title shows.
    double largeTitleCollapse() const { return largeTitleCollapse_; }
    void setLargeTitleCollapse(double points);
    // preferredHeight less the large title's collapse.
    double visibleHeight() const;
    // The height of the large title's row, expanded (0 without a large title).
    double largeTitleRowHeight() const;
    // How far the background reaches up beyond the bar (the status bar behind it).
    double backgroundExtension() const { return backgroundExtension_; }
    void setBackgroundExtension(double extension);
    // How far it reaches down beyond the bar (a palette below it shares the
    // background; the hairline goes under the palette).
    double bottomBackgroundExtension() const { return bottomBackgroundExtension_; }
    void setBottomBackgroundExtension(double extension);

    // --- What is shown (tests, the host's dump) --------------------------------------
    std::shared_ptr<Label> titleLabel() const;
    std::shared_ptr<Label> largeTitleLabel() const;
    std::shared_ptr<Label> promptLabel() const;
    std::shared_ptr<Button> backButton() const;
    // The back button's text now (absent when no back button shows).
    std::optional<std::string> backButtonTitle() const;

    // --- View ------------------------------------------------------------------------
    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void tintColorDidChange() override;
    void traitCollectionDidChange(const std::optional<TraitCollection>& previous) override;

  private:
    class Content;

    std::shared_ptr<Content> makeContent() const;
    void showContent(std::shared_ptr<Content> content);
    void rebuild();
    void observeItems();
    void itemsDidChange(bool animated);
    void updateBackground();
    bool largeTitleFor(size_t index) const;
    // What a two-line large title adds to the bar (0 when it fits one line).
    double largeTitleSecondLineHeight() const;
    double scale() const;
    gfx::Color titleColor() const;

    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::vector<std::pair<std::weak_ptr<NavigationItem>, int>> observed_;
    std::shared_ptr<Content> content_;
    std::shared_ptr<Content> outgoing_;
    std::shared_ptr<View> background_;
    std::shared_ptr<View> hairline_;
    std::function<void()> backAction_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    std::optional<gfx::Color> barTintColor_;
    BarTitleTextAttributes titleAttributes_;
    BarTitleTextAttributes largeTitleAttributes_;
    bool prefersLargeTitles_ = false;
    double largeTitleCollapse_ = 0;
    std::shared_ptr<gfx::Image> backgroundImage_;
    std::shared_ptr<gfx::Image> shadowImage_;
    double backgroundExtension_ = 0;
    double bottomBackgroundExtension_ = 0;
    bool transitioning_ = false;
    // An item changed while the bar slid; the new content shows once it ends.
    bool itemChangedWhileTransitioning_ = false;
};

}  // namespace ui
