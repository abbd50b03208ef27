/*
 * Keeps one weather scene stretched over a view and feeds it the condition and day flag of a city.
 * didCreate builds that scene, and setCity, pause, resume and the sun height use it unchecked, so
 * it has to run before them. A changed city either replaces the scene at once or leaves a copy of
 * the old one in fading_ that fades out above it. Backgrounds circulate through a static pool:
 * enqueueBackground detaches and pauses them, dequeueBackgroundForCity resumes them and sets the
 * city.
 */
#include "weatherui/BQXDynamicWeatherBackground.h"

#include <algorithm>

#include "base/Assert.h"
#include "base/Make.h"
#include "weather/City.h"

namespace weatherui {

namespace {

std::vector<std::shared_ptr<BQXDynamicWeatherBackground>>& pool() {
    static std::vector<std::shared_ptr<BQXDynamicWeatherBackground>> backgrounds;
    return backgrounds;
}

}  // namespace

BQXDynamicWeatherBackground::BQXDynamicWeatherBackground()
    : BQXDynamicWeatherBackground(gfx::Rect{}) {}

BQXDynamicWeatherBackground::BQXDynamicWeatherBackground(const gfx::Rect& frame)
    : ui::View(frame) {}

void BQXDynamicWeatherBackground::didCreate() {
    ui::View::didCreate();
    setUserInteractionEnabled(false);
    setClipsToBounds(true);
    condition_ = base::make<BQXWeatherCondition>(bounds());
    condition_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                    ui::ViewAutoresizingFlexibleHeight);
    addSubview(condition_);
}

// With its scene alone the background fades that scene's one image, which is
// what fading the background as a group shows, without drawing the group;
// with more (a condition cross-fade, views lent to it) they fade together.
void BQXDynamicWeatherBackground::didAddSubview(ui::View* subview) {
    ui::View::didAddSubview(subview);
    setAllowsGroupOpacity(subviews().size() > 1);
}

void BQXDynamicWeatherBackground::willRemoveSubview(ui::View* subview) {
    ui::View::willRemoveSubview(subview);
    // The view being removed is still counted here: with the scene and a fading copy the count is
    // 2, one will remain, and group opacity goes off.
    setAllowsGroupOpacity(subviews().size() > 2);
}

std::shared_ptr<BQXDynamicWeatherBackground> BQXDynamicWeatherBackground::dequeueBackgroundForCity(
    const std::shared_ptr<weather::City>& city) {
    auto& backgrounds = pool();
    // Cities match by pointer, and a null city matches nothing, not even a background without a
    // city. Failing a match, the front one is taken, which has waited longest.
    auto it = std::find_if(backgrounds.begin(), backgrounds.end(),
                           [&](const auto& b) { return city && b->city() == city; });
    if (it == backgrounds.end() && !backgrounds.empty())
        it = backgrounds.begin();
    std::shared_ptr<BQXDynamicWeatherBackground> background;
    if (it != backgrounds.end()) {
        // Copied out before the erase, which destroys the pool's own pointer.
        background = *it;
        backgrounds.erase(it);
    } else {
        background = base::make<BQXDynamicWeatherBackground>();
    }
    background->resume();
    background->setCity(city);
    return background;
}

void BQXDynamicWeatherBackground::enqueueBackground(
    const std::shared_ptr<BQXDynamicWeatherBackground>& background) {
    BASE_ASSERT(background != nullptr);
    // A background in the pool twice could be handed to two owners at once.
    if (isPooled(*background))
        return;
    background->removeFromSuperview();
    background->setAlpha(1);
    background->pause();
    auto& backgrounds = pool();
    // city_ stays set while pooled, which lets a later dequeue find the background by its city. At
    // the limit the background is only detached and paused, and the pool keeps no reference to it.
    if (backgrounds.size() < kPoolLimit)
        backgrounds.push_back(background);
}

size_t BQXDynamicWeatherBackground::pooledBackgroundCount() {
    return pool().size();
}

bool BQXDynamicWeatherBackground::isPooled(const BQXDynamicWeatherBackground& background) {
    const auto& backgrounds = pool();
    return std::any_of(backgrounds.begin(), backgrounds.end(),
                       [&](const auto& b) { return b.get() == &background; });
}

void BQXDynamicWeatherBackground::drainPool() {
    pool().clear();
}

void BQXDynamicWeatherBackground::setCity(const std::shared_ptr<weather::City>& city) {
    setCity(city, false);
}

void BQXDynamicWeatherBackground::setCity(const std::shared_ptr<weather::City>& city,
                                          bool animate) {
    // The city is kept even when it has no weather yet; the scene then goes on showing what it
    // had.
    city_ = city;
    if (!city || !city->hasWeather())
        return;
    int64_t code = city->conditionCode();
    bool day = city->isDay();
    bool changed = condition_->condition() != code || condition_->isDay() != day;
    if (!changed || condition_->forcesCondition())
        return;
    if (animate && window() && ui::View::areAnimationsEnabled()) {
        // The old scene stays on top and fades out over the new one.
        if (fading_)
            fading_->removeFromSuperview();
        fading_ = base::make<BQXWeatherCondition>(bounds());
        // The copy must be filled before showConditionOfCity below overwrites the old values in
        // condition_.
        fading_->setCondition(condition_->condition());
        fading_->setIsDay(condition_->isDay());
        fading_->setSunHeightOverride(condition_->sunHeightOverride());
        fading_->setMultiCityMode(condition_->isMultiCityMode());
        insertSubviewAbove(fading_, condition_);
        // Weak pointers keep the animation's blocks from prolonging the life of either view.
        std::weak_ptr<BQXWeatherCondition> weak = fading_;
        std::weak_ptr<ui::View> weakSelf = weak_from_this();
        ui::View::animate(
            kCrossFadeDuration,
            [weak] {
                if (auto f = weak.lock())
                    f->setAlpha(0);
            },
            [weak, weakSelf](bool) {
                auto f = weak.lock();
                auto self = std::static_pointer_cast<BQXDynamicWeatherBackground>(weakSelf.lock());
                if (!f || !self)
                    return;
                f->removeFromSuperview();
                // A second change during the fade puts a newer copy in fading_, which this older
                // completion must leave alone.
                if (self->fading_ == f)
                    self->fading_.reset();
            });
    }
    condition_->showConditionOfCity(code, day);
}

void BQXDynamicWeatherBackground::setSunHeightOverride(double degrees) {
    condition_->setSunHeightOverride(degrees);
}

void BQXDynamicWeatherBackground::addSublayer(const std::shared_ptr<ui::View>& view) {
    if (!view)
        return;
    view->setFrame(bounds());
    addSubview(view);
}

void BQXDynamicWeatherBackground::pause() {
    condition_->pause();
}

void BQXDynamicWeatherBackground::resume() {
    condition_->resume();
}

void BQXDynamicWeatherBackground::animateTransitionToSize(gfx::Size size) {
    gfx::Rect f = frame();
    setFrame({f.origin, size});
    layoutIfNeeded();
}

void BQXDynamicWeatherBackground::didTransitionToSize(gfx::Size size) {
    animateTransitionToSize(size);
}

void BQXDynamicWeatherBackground::layoutSubviews() {
    ui::View::layoutSubviews();
    // Lent views and a fading copy are stretched too, whatever frame they had.
    for (const auto& sub : subviews())
        sub->setFrame(bounds());
}

}  // namespace weatherui
