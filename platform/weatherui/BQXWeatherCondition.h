#pragma once
// One animated weather scene: a sky by condition and sun height with clouds,
// rain, snow, fog and lightning moving on the clock. It draws itself; a
// display link redraws it while it is in a window and not paused. Not a
// background by itself: BQXDynamicWeatherBackground holds one and follows a city.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Image.h"
#include "ui/views/View.h"

namespace ui {
class DisplayLink;
}

namespace weatherui {

// What a condition code shows; intensities 0 … 1.
struct WeatherScene {
    double cloudCover = 0;
    double rain = 0;
    double snow = 0;
    double fog = 0;
    bool lightning = false;
    bool operator==(const WeatherScene&) const = default;
};

// The scene of a condition code 0 … 47 (the absolute value of a negative
// code; a clear sky for an unknown one).
WeatherScene SceneForCondition(int64_t code);

// 0 draws the least (no moving clouds, a tenth of the drops); 1 and above
// draw everything. 1 unless set.
int64_t GraphicQuality();
void SetGraphicQuality(int64_t quality);

// The sun's altitude in degrees above the horizon on a day of the year (1 …
// 366) at a local hour (0 … 24) for a place and its offset from UTC in hours.
double SunHeight(int64_t dayOfYear,
                 float latitude,
                 float longitude,
                 double timeZoneOffsetHours,
                 double localHour);

class BQXWeatherCondition : public ui::View {
  public:
    // The sun height a day or night scene takes without an override.
    static constexpr double kDaySunHeight = 40;
    static constexpr double kNightSunHeight = -30;

    BQXWeatherCondition();
    explicit BQXWeatherCondition(const gfx::Rect& frame);
    ~BQXWeatherCondition() override;
    std::string className() const override { return "BQXWeatherCondition"; }

    int64_t condition() const { return condition_; }
    void setCondition(int64_t code);
    bool isDay() const { return day_; }
    void setIsDay(bool day);
    // A forced condition keeps its code and night flag when a city is shown.
    bool forcesCondition() const { return forcesCondition_; }
    void setForcesCondition(bool forces) { forcesCondition_ = forces; }
    bool forcesNight() const { return forcesNight_; }
    void setForcesNight(bool night);
    // Takes the code and day flag of a city's weather (unless forced).
    void showConditionOfCity(int64_t code, bool isDay);

    // Degrees; 0 means none, and the day flag decides.
    double sunHeightOverride() const { return sunHeightOverride_; }
    void setSunHeightOverride(double degrees);
    double effectiveSunHeight() const;

    // Cards show several at once: they draw fewer particles.
    bool isMultiCityMode() const { return multiCityMode_; }
    void setMultiCityMode(bool multi);

    bool isPaused() const { return paused_; }
    void pause();
    void resume();
    // Seconds of animation so far (stands still while paused).
    double animationTime() const;

    WeatherScene scene() const { return SceneForCondition(condition_); }
    // The sky's top and bottom colours for the current condition and sun.
    gfx::Color skyTopColor() const;
    gfx::Color skyBottomColor() const;

    // ui::View:
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    void didMoveToWindow() override;

  private:
    void updateLink();
    void drawClouds(gfx::Context& context, double t, double amount) const;
    void drawDrops(gfx::Context& context, double t, double amount, bool snow) const;
    // A shape that keeps its look while it moves (a cloud, a fog band): drawn
    // once into an image at the device's scale and then only placed at
    // `frame`, on whole device pixels. `shape` draws with the frame's origin at 0, 0.
    struct Sprite {
        std::shared_ptr<gfx::Image> image;
        gfx::Size size;
        double scale = 0;
        double alpha = 0;
    };
    void drawSprite(gfx::Context& context,
                    Sprite& sprite,
                    gfx::Rect frame,
                    double alpha,
                    const std::function<void(gfx::Context&)>& shape) const;

    int64_t condition_ = 32;
    bool day_ = true;
    bool forcesCondition_ = false;
    bool forcesNight_ = false;
    double sunHeightOverride_ = 0;
    bool multiCityMode_ = false;
    bool paused_ = false;
    double startUptime_ = 0;
    double pausedAt_ = 0;
    std::shared_ptr<ui::DisplayLink> link_;
    mutable std::vector<Sprite> cloudSprites_;
    mutable std::array<Sprite, 3> fogSprites_;
};

}  // namespace weatherui
