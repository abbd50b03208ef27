#pragma once
// A context strip: a horizontally scrolling row of rounded items, each with
// a title, a value and its unit, a date line and (unless hidden) an info
// button, in the item's colours, the selected one in its selected colours.
// A tap on an item selects it and tells the delegate; a tap on its info
// button tells the delegate which item's it was. Selecting from code tells
// nobody. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "healthui/PVDisplayTypeContextItem.h"
#include "ui/views/View.h"

namespace ui {
class Button;
class ScrollView;
}  // namespace ui

namespace healthui {

class PVDisplayTypeContextView;

class PVDisplayTypeContextViewDelegate {
  public:
    virtual ~PVDisplayTypeContextViewDelegate() = default;
    virtual void contextViewDidSelectItemAtIndex(PVDisplayTypeContextView& view, int64_t index) {
        (void)view;
        (void)index;
    }
    virtual void contextViewDidTapOnInfoButtonAtIndex(PVDisplayTypeContextView& view,
                                                      int64_t index) {
        (void)view;
        (void)index;
    }
};

// Where selectItemAtIndex scrolls the item to (the platform's numbers).
enum PVDisplayTypeContextScrollPosition : int64_t {
    PVDisplayTypeContextScrollPositionNone = 0,
    PVDisplayTypeContextScrollPositionLeft = 8,
    PVDisplayTypeContextScrollPositionCenteredHorizontally = 16,
};

class PVDisplayTypeContextView : public ui::View {
  public:
    using Items = std::vector<std::shared_ptr<PVDisplayTypeContextItem>>;

    static constexpr double ItemWidth = 150;
    static constexpr double ItemSpacing = 8;
    static constexpr double Margin = 16;

    PVDisplayTypeContextView();
    void didCreate() override;

    std::string className() const override { return "PVDisplayTypeContextView"; }

    std::shared_ptr<PVDisplayTypeContextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PVDisplayTypeContextViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const Items& displayTypeContextItems() const { return items_; }
    // Shows the items; the selection stays at its index while there is an
    // item there, else none is selected.
    void setDisplayTypeContextItems(Items items);

    std::optional<int64_t> selectedIndex() const { return selected_; }
    // Selects the item (an index outside the items selects none) and scrolls
    // it into view as `scrollPosition` says; tells no delegate.
    void selectItemAtIndex(int64_t index, bool animated, int64_t scrollPosition);

    // The height the strip needs at the current text size.
    static double preferredHeight();

    // For tests: the view of an item and its info button.
    std::shared_ptr<ui::View> itemViewAtIndex(int64_t index) const;
    std::shared_ptr<ui::Button> infoButtonAtIndex(int64_t index) const;
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

    // ui::View:
    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    class ItemView;

    void rebuildItemViews();
    void itemTapped(int64_t index);
    void infoTapped(int64_t index);

    std::weak_ptr<PVDisplayTypeContextViewDelegate> delegate_;
    Items items_;
    std::optional<int64_t> selected_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::vector<std::shared_ptr<ItemView>> itemViews_;
};

}  // namespace healthui
