/*
 * Keeps three scenes stacked in one view, for the active city and its two neighbours, and moves
 * between them with alpha, hiding and stacking order. setCities assigns cities to positions, the
 * scroll calls cross-fade position 1 with one neighbour, and the lend and take-back calls exchange
 * whole scene objects. They share conditions_, cities_, activeIndex_ and scrollOffset_, and
 * applyScrollAlpha turns the offset into what is seen. didCreate has to run first, because it
 * fills conditions_, which is indexed elsewhere without a check.
 */
#include "weatherui/BQXWeatherConditionBackgroundView.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "weather/City.h"
#include "weatherui/BQXAsynchronousAssetLoader.h"

namespace weatherui {

BQXWeatherConditionBackgroundView::BQXWeatherConditionBackgroundView()
    : BQXWeatherConditionBackgroundView(gfx::Rect{}) {}

BQXWeatherConditionBackgroundView::BQXWeatherConditionBackgroundView(const gfx::Rect& frame)
    : ui::View(frame) {}

void BQXWeatherConditionBackgroundView::didCreate() {
    ui::View::didCreate();
    setUserInteractionEnabled(false);
    setClipsToBounds(true);
    for (int i = 0; i < 3; ++i) {
        auto scene = base::make<BQXDynamicWeatherBackground>(bounds());
        scene->setHidden(i != 1);
        conditions_.push_back(scene);
        addSubview(scene);
    }
}

std::shared_ptr<weather::City> BQXWeatherConditionBackgroundView::cityAt(int64_t index) const {
    // Neighbour lookups ask for -1 at the first city and for size() at the last, so an index out
    // of range is a normal case that answers null.
    if (index < 0 || index >= static_cast<int64_t>(cities_.size()))
        return nullptr;
    return cities_[static_cast<size_t>(index)];
}

void BQXWeatherConditionBackgroundView::showPosition(size_t position, int64_t cityIndex) {
    auto city = cityAt(cityIndex);
    conditions_[position]->setCity(city);
    if (position != 1)
        conditions_[position]->setHidden(city == nullptr);
}

void BQXWeatherConditionBackgroundView::setCities(
    const std::vector<std::shared_ptr<weather::City>>& cities,
    int64_t activeIndex) {
    setCities(cities, activeIndex, 0);
}

void BQXWeatherConditionBackgroundView::setCities(
    const std::vector<std::shared_ptr<weather::City>>& cities,
    int64_t activeIndex,
    double duration) {
    cities_ = cities;
    bool moved = activeIndex != activeIndex_;
    activeIndex_ = activeIndex;
    // Leaving here also keeps the index arithmetic below in range: kNotFound is INT64_MAX, and
    // adding to it would overflow.
    if (activeIndex == kNotFound || !cityAt(activeIndex)) {
        for (size_t p = 0; p < 3; ++p)
            conditions_[p]->setCity(nullptr);
        return;
    }
    // The neighbour that is becoming active already shows that city; swap it
    // in so the scroll's cross-fade ends where the new page begins.
    if (moved) {
        // With cities A, B, C, D and a move from B to C, the scene at position 2 already shows C
        // and trades places with B's; the loop below then gives B to position 0 and D to position
        // 2.
        auto target = cityAt(activeIndex);
        for (size_t p : {size_t{0}, size_t{2}}) {
            if (conditions_[p]->city() == target && target)
                std::swap(conditions_[p], conditions_[1]);
        }
    }
    for (size_t p = 0; p < 3; ++p)
        showPosition(p, activeIndex + static_cast<int64_t>(p) - 1);
    // A neighbour swapped in may have been hidden while nobody looked at it.
    conditions_[1]->setHidden(false);
    scrollOffset_ = 0;
    if (duration > 0 && moved && window()) {
        // The copied pointer keeps the scene alive until the animation is done with it, even if it
        // leaves conditions_ meanwhile. applyScrollAlpha is skipped on this path because it would
        // set the alpha straight back to 1.
        auto active = conditions_[1];
        active->setAlpha(0);
        ui::View::animate(duration, [active] { active->setAlpha(1); });
        for (size_t p : {size_t{0}, size_t{2}})
            conditions_[p]->setAlpha(0);
    } else {
        applyScrollAlpha();
    }
    bringSubviewToFront(conditions_[1]);
}

void BQXWeatherConditionBackgroundView::updateConditionsAboutCityIndex(int64_t index) {
    if (index == kNotFound)
        return;
    for (size_t p = 0; p < 3; ++p) {
        auto city = cityAt(index + static_cast<int64_t>(p) - 1);
        if (city && conditions_[p]->city() == city)
            conditions_[p]->setCity(city, true);
    }
}

void BQXWeatherConditionBackgroundView::setScrollOffset(double pages) {
    // NaN would pass through std::clamp unchanged, so non-finite offsets become 0 first.
    scrollOffset_ = std::isfinite(pages) ? std::clamp(pages, -1.0, 1.0) : 0.0;
    applyScrollAlpha();
}

void BQXWeatherConditionBackgroundView::setScrollEnded() {
    scrollOffset_ = 0;
    applyScrollAlpha();
}

void BQXWeatherConditionBackgroundView::applyScrollAlpha() {
    double f = std::fabs(scrollOffset_);
    // An offset of -0.3 picks position 0 as the neighbour and 2 as the other, and the active scene
    // ends at alpha 0.7. Without a city on that side the active scene stays opaque.
    size_t neighbour = scrollOffset_ < 0 ? 0 : 2;
    size_t other = 2 - neighbour;
    // The neighbour lies under the active scene, which fades out. Scenes no
    // one sees are hidden, so at rest only the active one is drawn.
    bool fading = f > 0 && conditions_[neighbour]->city() != nullptr;
    conditions_[neighbour]->setAlpha(1);
    conditions_[neighbour]->setHidden(!fading);
    conditions_[other]->setAlpha(0);
    conditions_[other]->setHidden(true);
    conditions_[1]->setAlpha(fading ? 1 - f : 1);
    insertSubviewBelow(conditions_[neighbour], conditions_[1]);
}

std::shared_ptr<BQXDynamicWeatherBackground>
BQXWeatherConditionBackgroundView::relinquishConditionViewForCityAtIndex(int64_t index) {
    if (activeIndex_ == kNotFound || !cityAt(index))
        return nullptr;
    // With city 5 active, index 4 gives position 0 and index 7 gives 3, which is refused.
    int64_t position = index - activeIndex_ + 1;
    if (position < 0 || position > 2)
        return nullptr;
    auto lent = conditions_[static_cast<size_t>(position)];
    lent->removeFromSuperview();
    lent->setHidden(false);
    lent->setAlpha(1);
    auto fresh = base::make<BQXDynamicWeatherBackground>(bounds());
    fresh->setAutoresizingMask(lent->autoresizingMask());
    conditions_[static_cast<size_t>(position)] = fresh;
    addSubview(fresh);
    // The fresh scene needs its city before applyScrollAlpha, which hides a neighbour without one.
    showPosition(static_cast<size_t>(position), index);
    applyScrollAlpha();
    return lent;
}

void BQXWeatherConditionBackgroundView::useConditionView(
    const std::shared_ptr<BQXDynamicWeatherBackground>& view,
    int64_t activeCityIndex) {
    if (!view)
        return;
    conditions_[1]->removeFromSuperview();
    // The scene may still sit in the borrower's view and may have another size, so it is detached
    // and refitted before it takes position 1.
    view->removeFromSuperview();
    view->setHidden(false);
    view->setAlpha(1);
    view->setFrame(bounds());
    conditions_[1] = view;
    addSubview(view);
    setCities(cities_, activeCityIndex);
}

void BQXWeatherConditionBackgroundView::animateTransitionToSize(gfx::Size size) {
    setFrame({frame().origin, size});
    for (const auto& scene : conditions_)
        scene->animateTransitionToSize(size);
}

void BQXWeatherConditionBackgroundView::didTransitionToSize(gfx::Size size) {
    animateTransitionToSize(size);
}

base::Result<std::filesystem::path> BQXWeatherConditionBackgroundView::saveImageForKeyCondition(
    const std::filesystem::path& folder) {
    auto scene = background()->condition();
    std::error_code ec;
    // With an error code this does not throw; a folder that cannot be made is left for writePNG to
    // report.
    std::filesystem::create_directories(folder, ec);
    std::filesystem::path file = folder / (BQXAsynchronousAssetLoader::filenameForCondition(
                                               scene->condition(), scene->isDay()) +
                                           ".png");
    auto image = background()->snapshotImage();
    if (!image)
        return base::Error::withDescription("weatherui", 1, "The background could not be drawn.");
    if (auto error = image->writePNG(file.string()))
        return *error;
    return file;
}

void BQXWeatherConditionBackgroundView::layoutSubviews() {
    ui::View::layoutSubviews();
    for (const auto& scene : conditions_)
        scene->setFrame(bounds());
}

}  // namespace weatherui
