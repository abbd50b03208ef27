#pragma once
// A toolbar: a row of bar button items (titled, image and system items,
// flexible and fixed spaces) over a bar background with a hairline at its
// top, as at the bottom of a screen or above a keyboard. The toolbar makes
// each item's view (BarButtonItem::makeView, which lets the item adjust it)
// and makes it again when the item changes. Flexible spaces share the width
// the other items leave; the row mirrors in a right-to-left layout. A view;
// subclasses may replace its drawing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "ui/views/View.h"

namespace ui {

class BarButtonItem;

class Toolbar : public View {
  public:
    static constexpr double DefaultHeight = 44;
    // The inset of the first and last item from the bar's edges.
    static constexpr double EdgePadding = 8;

    Toolbar();
    explicit Toolbar(const gfx::Rect& frame);
    ~Toolbar() override;

    std::string className() const override { return "Toolbar"; }

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    // The same item may stand in several places (one flexible space twice).
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    // The view shown for the item at `index` (nullptr for spaces).
    std::shared_ptr<View> viewForItemAtIndex(size_t index) const;

    // The background; absent: the system background.
    const std::optional<gfx::Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<gfx::Color> color);

    // --- View ------------------------------------------------------------------------
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    void traitCollectionDidChange(const std::optional<TraitCollection>& previous) override;

  private:
    void commonInit();
    void observeItems();
    void stopObserving();
    void rebuildViews();

    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> itemViews_;  // parallel to items_
    std::vector<std::pair<std::weak_ptr<BarButtonItem>, int>> observed_;
    std::optional<gfx::Color> barTintColor_;
};

}  // namespace ui
