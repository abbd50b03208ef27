/*
 * Draws the profile icon and passes taps to an observer through a shared slot that holds a weak
 * pointer. The button action and the item share that slot, so a later setProfileIconObserver also
 * reaches the action built in the constructor.
 */
#include "healthui/PVProfileBarButtonItem.h"

#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "healthui/PVLocalizedStrings.h"

namespace healthui {

// Creates the slot first, because the base class needs the action before observer_ exists.
PVProfileBarButtonItem::PVProfileBarButtonItem()
    : PVProfileBarButtonItem(std::make_shared<std::weak_ptr<PVProfileIconObserver>>()) {}

PVProfileBarButtonItem::PVProfileBarButtonItem(
    std::shared_ptr<std::weak_ptr<PVProfileIconObserver>> observer)
    : ui::BarButtonItem(profileIconImage(),
                        ui::BarButtonItemStyle::Plain,
                        [observer](ui::BarButtonItem&) {
                            // With no observer set, or one already destroyed, the tap does
                            // nothing.
                            if (auto o = observer->lock())
                                o->didTapProfileIcon();
                        }),
      observer_(std::move(observer)) {
    setAccessibilityLabel(
        PVLocalizedStringFromTable("PROFILE_BUTTON", PVCorlithStringsTableName, "Profile"));
}

void PVProfileBarButtonItem::tapped() {
    if (auto observer = observer_->lock())
        observer->didTapProfileIcon();
}

std::shared_ptr<gfx::Image> PVProfileBarButtonItem::profileIconImage() {
    // Drawn on the first call, then shared by later callers.
    static const auto image = gfx::ImageContext::render({28, 28}, 0, false, [](gfx::Context& c) {
        c.setStrokeColor(gfx::Color::black());
        c.setFillColor(gfx::Color::black());
        c.setLineWidth(2);
        // The 2-wide line is centred on the edge, so the circle covers 0 to 28 and just fits the
        // image.
        c.strokeEllipse({1, 1, 26, 26});
        c.fillEllipse({9.5, 6, 9, 9});
        gfx::Path shoulders;
        shoulders.moveTo({6, 23});
        shoulders.curveTo({8, 17}, {20, 17}, {22, 23});
        shoulders.close();
        c.fillPath(shoulders);
    });
    return image;
}

}  // namespace healthui
