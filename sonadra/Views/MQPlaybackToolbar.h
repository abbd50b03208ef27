#pragma once
// The Share / Edit / Delete toolbar of an expanded recording row: a toolbar
// drawn as the row's background with a one-pixel line at its top that starts
// at the row's separator inset. The Share item can cover itself with a
// spinner (MQSpinnerBarButtonItem).

#include <memory>
#include <string>

#include "ui/controls/BarButtonItem.h"
#include "ui/controls/Toolbar.h"

namespace ui {
class ActivityIndicatorView;
class TableViewCell;
}  // namespace ui

// The overlay that hides an item's icon behind a turning spinner.
class MQBarButtonSpinnerView : public ui::View {
  public:
    static constexpr int64_t Tag = 8765309;
    MQBarButtonSpinnerView();
    void didCreate() override;
    std::string className() const override { return "MQBarButtonSpinnerView"; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityView() const { return activityView_; }
    // Showing or hiding the overlay starts or stops the spinner with it.
    void setShown(bool shown);
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::View> background_;
    std::shared_ptr<ui::ActivityIndicatorView> activityView_;
};

// A bar button item that can show a spinner over itself; disabled meanwhile.
class MQSpinnerBarButtonItem : public ui::BarButtonItem {
  public:
    using BarButtonItem::BarButtonItem;
    bool isShowingSpinner() const { return showingSpinner_; }
    void setIsShowingSpinner(bool showing);
    // ui::BarButtonItem:
    void didMakeView(ui::View& view) override;

  private:
    void updateOverlay();
    bool showingSpinner_ = false;
};

class MQPlaybackToolbar : public ui::Toolbar {
  public:
    explicit MQPlaybackToolbar(const std::shared_ptr<ui::TableViewCell>& containingCell);
    std::string className() const override { return "MQPlaybackToolbar"; }

    std::shared_ptr<ui::TableViewCell> containingCell() const { return containingCell_.lock(); }
    const std::shared_ptr<MQSpinnerBarButtonItem>& shareItem() const { return shareItem_; }
    void setShareItem(std::shared_ptr<MQSpinnerBarButtonItem> item) {
        shareItem_ = std::move(item);
    }
    const std::shared_ptr<ui::BarButtonItem>& centerItem() const { return centerItem_; }
    void setCenterItem(std::shared_ptr<ui::BarButtonItem> item) { centerItem_ = std::move(item); }
    // Where the top line starts: the containing row's separator inset.
    double separatorLineStart() const;

    // ui::View:
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;

  private:
    std::weak_ptr<ui::TableViewCell> containingCell_;
    std::shared_ptr<MQSpinnerBarButtonItem> shareItem_;
    std::shared_ptr<ui::BarButtonItem> centerItem_;
};
