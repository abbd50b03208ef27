#pragma once
// The animated background of one city: one weather scene (its condition
// object) that follows the city's weather, cross-fading when the weather
// changes. Cards each have one, taken from a process-wide pool and given back
// on reuse; the page view's shared background holds three.

#include <memory>
#include <string>
#include <vector>

#include "ui/views/View.h"
#include "weatherui/BQXWeatherCondition.h"

namespace weather {
class City;
}

namespace weatherui {

class BQXDynamicWeatherBackground : public ui::View {
  public:
    // Seconds a change of weather takes to cross-fade.
    static constexpr double kCrossFadeDuration = 0.5;
    // Backgrounds the pool keeps; more are let go.
    static constexpr size_t kPoolLimit = 6;

    BQXDynamicWeatherBackground();
    explicit BQXDynamicWeatherBackground(const gfx::Rect& frame);
    void didCreate() override;
    void didAddSubview(ui::View* subview) override;
    void willRemoveSubview(ui::View* subview) override;
    std::string className() const override { return "BQXDynamicWeatherBackground"; }

    // --- The pool ------------------------------------------------------------------------
    // A pooled background (the one that last showed the city when there is
    // one), else a new one; running and showing the city.
    static std::shared_ptr<BQXDynamicWeatherBackground> dequeueBackgroundForCity(
        const std::shared_ptr<weather::City>& city);
    // Takes a background back: it leaves its superview, stops animating and
    // waits for the next dequeue. A background only returns once; a second
    // enqueue of one already pooled does nothing.
    static void enqueueBackground(const std::shared_ptr<BQXDynamicWeatherBackground>& background);
    static size_t pooledBackgroundCount();
    static bool isPooled(const BQXDynamicWeatherBackground& background);
    static void drainPool();

    // --- City and condition ------------------------------------------------------------
    const std::shared_ptr<weather::City>& city() const { return city_; }
    void setCity(const std::shared_ptr<weather::City>& city);
    // With animate, a changed scene cross-fades from the old one.
    void setCity(const std::shared_ptr<weather::City>& city, bool animate);
    const std::shared_ptr<BQXWeatherCondition>& condition() const { return condition_; }
    // Degrees, passed to the scene; 0 drops the override.
    void setSunHeightOverride(double degrees);
    // A condition view shown on top (a forced scene of the diagnostics).
    void addSublayer(const std::shared_ptr<ui::View>& view);

    void pause();
    void resume();

    // --- Size transitions --------------------------------------------------------------
    void animateTransitionToSize(gfx::Size size);
    void didTransitionToSize(gfx::Size size);

    // ui::View:
    void layoutSubviews() override;

  private:
    std::shared_ptr<weather::City> city_;
    std::shared_ptr<BQXWeatherCondition> condition_;
    std::shared_ptr<BQXWeatherCondition> fading_;
};

}  // namespace weatherui
