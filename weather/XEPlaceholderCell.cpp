/*
 * Holds two optional subviews and keeps the background beneath the city view, whichever is set
 * first. Each setter detaches the old view, stores the new one and places it relative to the
 * other.
 */
#include "XEPlaceholderCell.h"

#include <algorithm>

#include "XEWeatherCityView.h"
#include "weatherui/BQXDynamicWeatherBackground.h"
#include "weatherui/WeatherUIHelpers.h"

void XEPlaceholderCell::didCreate() {
    ui::View::didCreate();
    setClipsToBounds(true);
}

void XEPlaceholderCell::setBackgroundView(
    std::shared_ptr<weatherui::BQXDynamicWeatherBackground> view) {
    if (view == backgroundView_)
        return;
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (!backgroundView_)
        return;
    // The other view may have been moved to a different parent while still held here, and then it
    // can't serve as a sibling to insert below.
    if (cityView_ && cityView_->superview().get() == this)
        insertSubviewBelow(backgroundView_, cityView_);
    else
        addSubview(backgroundView_);
}

void XEPlaceholderCell::setCityView(std::shared_ptr<XEWeatherCityView> view) {
    if (view == cityView_)
        return;
    if (cityView_)
        cityView_->removeFromSuperview();
    cityView_ = std::move(view);
    if (!cityView_)
        return;
    if (backgroundView_ && backgroundView_->superview().get() == this)
        insertSubviewAbove(cityView_, backgroundView_);
    else
        addSubview(cityView_);
}

void XEPlaceholderCell::setParallaxOffset(double fraction) {
    if (!backgroundView_)
        return;
    // A fraction of 0.5 gives y = -40 when the quality is above 0, else -75. The y is set, not
    // added, so repeated calls don't build up.
    double factor = weatherui::GraphicQuality() > 0 ? -80 : -150;
    gfx::Rect f = backgroundView_->frame();
    backgroundView_->setFrame(
        {f.origin.x, std::clamp(fraction, 0.0, 1.0) * factor, f.size.width, f.size.height});
}
