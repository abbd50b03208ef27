#pragma once
// A view that a collection view shows for one of its elements and hands out
// again once the element scrolls away: the base of cells, supplementary views
// (headers, footers) and decoration views. It carries the reuse identifier it
// was dequeued with and the layout attributes last applied to it, and it may
// size itself (preferredLayoutAttributesFittingAttributes) when the layout
// only estimated its size. Create with base::make; the collection view makes
// them through the factories registered with it. Not a cell: no selection.

#include <memory>
#include <optional>
#include <string>

#include "gfx/Geometry.h"
#include "ui/lists/CollectionViewLayoutAttributes.h"
#include "ui/views/View.h"

namespace ui {

class CollectionView;
class CollectionViewLayout;

class CollectionReusableView : public View {
  public:
    CollectionReusableView();
    explicit CollectionReusableView(const gfx::Rect& frame);
    ~CollectionReusableView() override;

    std::string className() const override { return "CollectionReusableView"; }

    // The identifier it was registered and dequeued with.
    const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }

    // Called when the collection view hands the view out again from its reuse
    // pool, before the data source configures it. Overrides call the base.
    virtual void prepareForReuse() {}

    // Called after the collection view set the frame, transform, alpha and
    // hidden state of `attributes` (subclasses read their own fields here).
    virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes) {
        (void)attributes;
    }

    // The attributes the view would like, given the layout's: the default
    // answers `attributes` unchanged for a view without constraints, and for
    // one whose content uses constraints a copy sized by
    // systemLayoutSizeFittingSize(the layout's size) at the fitting level on
    // both axes (the view is not laid out first: a wrapping label needs a
    // width constraint or its preferredMaxLayoutWidth). The layout decides
    // whether it takes the answer.
    virtual CollectionViewLayoutAttributesPtr preferredLayoutAttributesFittingAttributes(
        const CollectionViewLayoutAttributesPtr& attributes);

    // Around a change of the collection view's layout (the view keeps showing
    // the same element).
    virtual void willTransitionFromLayout(const std::shared_ptr<CollectionViewLayout>& oldLayout,
                                          const std::shared_ptr<CollectionViewLayout>& newLayout) {
        (void)oldLayout;
        (void)newLayout;
    }
    virtual void didTransitionFromLayout(const std::shared_ptr<CollectionViewLayout>& oldLayout,
                                         const std::shared_ptr<CollectionViewLayout>& newLayout) {
        (void)oldLayout;
        (void)newLayout;
    }

    // --- For the collection view ----------------------------------------------------
    // The collection view showing the view now (null in a reuse pool).
    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }
    void setCollectionView(std::weak_ptr<CollectionView> collectionView) {
        collectionView_ = std::move(collectionView);
    }
    void setReuseIdentifier(std::optional<std::string> identifier) {
        reuseIdentifier_ = std::move(identifier);
    }
    // The attributes last applied (null before the first).
    const CollectionViewLayoutAttributesPtr& layoutAttributes() const { return attributes_; }
    // Sets the view's geometry, alpha and hidden state to `attributes` (inside
    // an animation block they animate), then calls applyLayoutAttributes.
    void setLayoutAttributes(const CollectionViewLayoutAttributesPtr& attributes);
    // Whether the views below `view` use auto layout (so that fitting means something).
    static bool usesConstraints(const View& view);

  protected:
    // The view whose constraints the default preferred size fits: this one.
    virtual View& fittingView() { return *this; }

  private:
    std::optional<std::string> reuseIdentifier_;
    std::weak_ptr<CollectionView> collectionView_;
    CollectionViewLayoutAttributesPtr attributes_;
};

}  // namespace ui
