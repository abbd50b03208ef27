/*
 * Applies a layout's attributes to a reusable view and works out the size the view would prefer
 * instead. The preferred size is computed only where a walk down the view tree finds constraints
 * in use, and it goes back as attributes for the caller to judge.
 */
#include "ui/lists/CollectionReusableView.h"

#include "ui/layout/LayoutPriority.h"

namespace ui {

CollectionReusableView::CollectionReusableView() = default;

CollectionReusableView::CollectionReusableView(const gfx::Rect& frame) : View(frame) {}

CollectionReusableView::~CollectionReusableView() = default;

bool CollectionReusableView::usesConstraints(const View& view) {
    if (!view.constraints().empty())
        return true;
    for (const auto& sub : view.subviews()) {
        // A subview that opts out of autoresizing translation counts as using constraints even
        // when it holds none itself.
        if (!sub->translatesAutoresizingMaskIntoConstraints() || usesConstraints(*sub))
            return true;
    }
    return false;
}

CollectionViewLayoutAttributesPtr
CollectionReusableView::preferredLayoutAttributesFittingAttributes(
    const CollectionViewLayoutAttributesPtr& attributes) {
    View& target = fittingView();
    if (!attributes || !usesConstraints(target))
        return attributes;
    gfx::Size fitted = target.systemLayoutSizeFittingSize(
        attributes->size(), LayoutPriorityFittingSizeLevel, LayoutPriorityFittingSizeLevel);
    if (fitted == attributes->size())
        return attributes;
    // Changed on a copy, because the caller compares the answer with the attributes it passed in.
    auto preferred = attributes->copy();
    preferred->setSize(fitted);
    return preferred;
}

void CollectionReusableView::setLayoutAttributes(
    const CollectionViewLayoutAttributesPtr& attributes) {
    if (!attributes)
        return;
    // Stored before the setters run, so code they trigger already sees the new attributes through
    // layoutAttributes.
    attributes_ = attributes;
    gfx::Size size = attributes->size();
    if (!(bounds().size == size))
        setBounds({bounds().origin, size});
    if (!(center() == attributes->center()))
        setCenter(attributes->center());
    if (!(transform() == attributes->transform()))
        setTransform(attributes->transform());
    if (alpha() != attributes->alpha())
        setAlpha(attributes->alpha());
    if (isHidden() != attributes->isHidden())
        setHidden(attributes->isHidden());
    applyLayoutAttributes(*attributes);
}

}  // namespace ui
