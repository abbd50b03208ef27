/*
 * Reports a stored minimum height as the intrinsic height, with no width metric.
 */
#include "healthui/PVMinimumSizeView.h"

namespace healthui {

void PVMinimumSizeView::setMinimumHeight(double height) {
    // An unchanged height does not invalidate the intrinsic size again.
    if (height == minimumHeight_)
        return;
    minimumHeight_ = height;
    invalidateIntrinsicContentSize();
}

gfx::Size PVMinimumSizeView::intrinsicContentSize() const {
    return {ui::View::NoIntrinsicMetric, minimumHeight_};
}

}  // namespace healthui
