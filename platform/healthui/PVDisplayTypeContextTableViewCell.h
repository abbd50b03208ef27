/*
 * Declares the row and the delegate through which it reports selections. Items and selections set
 * from code go straight to the strip, which holds that state; the row keeps only the strip and its
 * delegate. The strip is made in didCreate, so the forwarding methods must not be called before
 * that.
 */
#pragma once
// A context strip in a table row: the row passes the strip's item selections
// on to its own delegate and is as tall as the strip wants.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "healthui/PVDisplayTypeContextView.h"
#include "ui/lists/TableViewCell.h"

namespace healthui {

class PVDisplayTypeContextTableViewCell;

class PVDisplayTypeContextTableViewCellDelegate {
  public:
    virtual ~PVDisplayTypeContextTableViewCellDelegate() = default;
    // Comes from taps only, after the strip has marked the item as selected.
    virtual void contextCellDidSelectItemAtIndex(PVDisplayTypeContextTableViewCell& cell,
                                                 int64_t index) = 0;
};

class PVDisplayTypeContextTableViewCell : public ui::TableViewCell,
                                          public PVDisplayTypeContextViewDelegate {
  public:
    explicit PVDisplayTypeContextTableViewCell(std::optional<std::string> reuseIdentifier);
    void didCreate() override;
    std::string className() const override { return "PVDisplayTypeContextTableViewCell"; }

    const std::shared_ptr<PVDisplayTypeContextView>& contextView() const { return contextView_; }
    void setDisplayTypeContextItems(PVDisplayTypeContextView::Items items) {
        contextView_->setDisplayTypeContextItems(std::move(items));
    }
    // `scrollPosition` takes the PVDisplayTypeContextScrollPosition numbers; with 0 the selection
    // changes and nothing scrolls.
    void selectItemAtIndex(int64_t index, bool animated, int64_t scrollPosition) {
        contextView_->selectItemAtIndex(index, animated, scrollPosition);
    }
    void setDelegate(std::weak_ptr<PVDisplayTypeContextTableViewCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // ui::TableViewCell:
    double heightThatFits(double width) override;
    void layoutSubviews() override;

    // PVDisplayTypeContextViewDelegate:
    void contextViewDidSelectItemAtIndex(PVDisplayTypeContextView& view, int64_t index) override;

  private:
    std::shared_ptr<PVDisplayTypeContextView> contextView_;
    // Weak: once the delegate is gone, selections are dropped silently.
    std::weak_ptr<PVDisplayTypeContextTableViewCellDelegate> delegate_;
};

}  // namespace healthui
