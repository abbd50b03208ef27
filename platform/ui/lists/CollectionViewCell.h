#pragma once
// A collection view cell: the view of one item. Custom content goes into its
// content view (placed by hand or by constraints, which also size the cell
// when the layout only estimated it); behind it lie an optional background
// view and, while the cell is selected or highlighted, an optional selected
// background view. The collection view sets the selected and highlighted
// states; prepareForReuse clears them. Create with base::make (subclasses that
// override didCreate call CollectionViewCell::didCreate first). Not a
// control: taps on the cell are the collection view's (it highlights and
// selects), taps on controls inside are theirs.

#include <memory>
#include <string>

#include "ui/lists/CollectionReusableView.h"

namespace ui {

class CollectionViewCell : public CollectionReusableView {
  public:
    CollectionViewCell();
    explicit CollectionViewCell(const gfx::Rect& frame);
    ~CollectionViewCell() override;
    // Adds the content view.
    void didCreate() override;

    std::string className() const override { return "CollectionViewCell"; }

    // Fills the cell; above the backgrounds.
    const std::shared_ptr<View>& contentView() const { return contentView_; }

    // Fills the cell, behind everything (none by default).
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Fills the cell above the background view while the cell is selected or
    // highlighted (none by default).
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    // CollectionReusableView: clears the selected and highlighted states.
    void prepareForReuse() override;

    // View:
    void layoutSubviews() override;

  protected:
    // CollectionReusableView: the content view's constraints size the cell.
    View& fittingView() override { return *contentView_; }

  private:
    void updateSelectedBackground();

    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace ui
