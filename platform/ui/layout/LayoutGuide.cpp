/*
 * Answers a guide's rectangle and hands out its anchors. The rectangle is worked out on each call
 * from the owner's current bounds and insets, except for a free guide, which returns what the
 * engine last stored. Anchors are made on first request and kept, so repeated calls share one
 * object.
 */
#include "ui/layout/LayoutGuide.h"

#include <algorithm>

#include "ui/views/View.h"

namespace ui {

gfx::Rect LayoutGuide::layoutFrame() const {
    auto owner = owningView();
    // With no living owner, a guide of any kind falls back to the stored frame.
    if (!owner || kind_ == Kind::Free)
        return solvedFrame_;
    const gfx::Rect& bounds = owner->bounds();
    if (kind_ == Kind::SafeArea)
        return bounds.insetBy(owner->safeAreaInsets());
    gfx::Rect margins = bounds.insetBy(owner->layoutMargins());
    // Margins 1000 wide starting at x 20 have midX 520, so the column starts at 520 - 336 = 184;
    // margins of 672 or less pass unchanged.
    if (kind_ == Kind::ReadableContent && margins.width() > kReadableWidth) {
        return {margins.midX() - kReadableWidth / 2, margins.minY(), kReadableWidth,
                margins.height()};
    }
    return margins;
}

template <class Anchor>
std::shared_ptr<Anchor> LayoutGuide::anchor(LayoutAttribute attribute) {
    auto& slot = anchors_[static_cast<int>(attribute)];
    // shared_from_this throws unless a shared_ptr already owns the guide.
    if (!slot)
        slot = std::make_shared<Anchor>(LayoutItem(shared_from_this()), attribute);
    // The cast is unchecked, so an attribute must be requested with the same Anchor type every
    // time.
    return std::static_pointer_cast<Anchor>(slot);
}

std::shared_ptr<LayoutXAxisAnchor> LayoutGuide::leadingAnchor() {
    return anchor<LayoutXAxisAnchor>(LayoutAttribute::Leading);
}
std::shared_ptr<LayoutXAxisAnchor> LayoutGuide::trailingAnchor() {
    return anchor<LayoutXAxisAnchor>(LayoutAttribute::Trailing);
}
std::shared_ptr<LayoutXAxisAnchor> LayoutGuide::leftAnchor() {
    return anchor<LayoutXAxisAnchor>(LayoutAttribute::Left);
}
std::shared_ptr<LayoutXAxisAnchor> LayoutGuide::rightAnchor() {
    return anchor<LayoutXAxisAnchor>(LayoutAttribute::Right);
}
std::shared_ptr<LayoutXAxisAnchor> LayoutGuide::centerXAnchor() {
    return anchor<LayoutXAxisAnchor>(LayoutAttribute::CenterX);
}
std::shared_ptr<LayoutYAxisAnchor> LayoutGuide::topAnchor() {
    return anchor<LayoutYAxisAnchor>(LayoutAttribute::Top);
}
std::shared_ptr<LayoutYAxisAnchor> LayoutGuide::bottomAnchor() {
    return anchor<LayoutYAxisAnchor>(LayoutAttribute::Bottom);
}
std::shared_ptr<LayoutYAxisAnchor> LayoutGuide::centerYAnchor() {
    return anchor<LayoutYAxisAnchor>(LayoutAttribute::CenterY);
}
std::shared_ptr<LayoutDimension> LayoutGuide::widthAnchor() {
    return anchor<LayoutDimension>(LayoutAttribute::Width);
}
std::shared_ptr<LayoutDimension> LayoutGuide::heightAnchor() {
    return anchor<LayoutDimension>(LayoutAttribute::Height);
}

}  // namespace ui
