/*
 * Paints a weather scene from its condition code, sun height and animation time. No particle has
 * stored state: stars, clouds and drops are placed from their index and, if they move, the time,
 * so frames may be skipped and a paused time gives the same picture again. Setters change fields
 * and ask for a redraw; the display link asks about thirty times a second while the view is in a
 * window and running. draw then layers sky, stars, clouds, fog, rain, snow and lightning, back to
 * front. Clouds and fog go through drawSprite, which keeps their images between frames.
 */
#include "weatherui/BQXWeatherCondition.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Clock.h"
#include "gfx/Context.h"
#include "gfx/Gradient.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/animation/DisplayLink.h"

namespace weatherui {

namespace {

int64_t graphicQuality = 1;

gfx::Color mix(gfx::Color a, gfx::Color b, double t) {
    return a.interpolated(b, std::clamp(t, 0.0, 1.0));
}

// A cheap repeatable pseudo-random value in [0, 1) for particle i.
double hash(int64_t i, int64_t salt) {
    uint64_t x = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(salt);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    // The top 53 bits divided by 2 to the 53 are exact in a double and stay below 1.
    return static_cast<double>(x >> 11) / 9007199254740992.0;
}

// The device pixels a point of user space takes, when the user space is only
// scaled and moved (0 when it is rotated or skewed).
double deviceScale(const gfx::AffineTransform& m) {
    // A mirrored or unevenly stretched space also gives 0, which sends drawSprite down its direct
    // path.
    if (m.b != 0 || m.c != 0 || m.a <= 0 || m.a != m.d)
        return 0;
    return m.a;
}

}  // namespace

void BQXWeatherCondition::drawSprite(gfx::Context& context,
                                     Sprite& sprite,
                                     gfx::Rect frame,
                                     double alpha,
                                     const std::function<void(gfx::Context&)>& shape) const {
    gfx::AffineTransform m = context.currentTransform();
    double scale = deviceScale(m);
    if (scale <= 0) {
        context.save();
        context.translateBy(frame.minX(), frame.minY());
        shape(context);
        context.restore();
        return;
    }
    // Room for the shapes' anti-aliased edges.
    constexpr double margin = 1;
    // Rounded up to whole device pixels: 100.1 points wide at scale 2 is 204.2 pixels with
    // margins, so 205, or 102.5 points.
    gfx::Size size{std::ceil((frame.width() + 2 * margin) * scale) / scale,
                   std::ceil((frame.height() + 2 * margin) * scale) / scale};
    // Size, scale and alpha are the whole key, so a shape that varies in anything else would keep
    // its old image.
    if (!sprite.image || sprite.scale != scale || sprite.size != frame.size ||
        sprite.alpha != alpha) {
        sprite.image = gfx::ImageContext::render(size, scale, false, [&](gfx::Context& c) {
            c.translateBy(margin, margin);
            shape(c);
        });
        sprite.scale = scale;
        sprite.size = frame.size;
        sprite.alpha = alpha;
    }
    // On whole device pixels the image is copied rather than resampled.
    double x = (std::round((frame.minX() - margin) * scale + m.tx) - m.tx) / scale;
    double y = (std::round((frame.minY() - margin) * scale + m.ty) - m.ty) / scale;
    context.drawImage(*sprite.image, {x, y, size.width, size.height});
}

WeatherScene SceneForCondition(int64_t code) {
    // Values are cloud, rain, snow, fog and lightning in that order, so code 5 has rain 0.45 and
    // snow 0.4 together. Codes 25, 31, 32 and 36 have no case and share the clear default.
    switch (std::llabs(code)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 37:
        case 38:
        case 39:
        case 45:
        case 47:
            return {0.9, 0.75, 0, 0.1, true};
        case 5:
        case 6:
        case 7:
        case 18:
        case 35:
            return {0.85, 0.45, 0.4, 0.1, false};
        case 8:
        case 9:
            return {0.8, 0.25, 0, 0.15, false};
        case 10:
        case 11:
        case 40:
            return {0.8, 0.45, 0, 0.1, false};
        case 12:
        case 17:
            return {0.9, 0.85, 0, 0.15, false};
        case 13:
        case 14:
        case 15:
            return {0.75, 0, 0.4, 0.1, false};
        case 16:
        case 41:
        case 42:
        case 43:
        case 46:
            return {0.9, 0, 0.85, 0.2, false};
        case 19:
        case 20:
        case 21:
        case 22:
            return {0.4, 0, 0, 0.8, false};
        case 23:
        case 24:
            return {0.35, 0, 0, 0, false};
        case 26:
            return {1, 0, 0, 0.1, false};
        case 27:
        case 28:
            return {0.75, 0, 0, 0, false};
        case 29:
        case 30:
        case 44:
            return {0.45, 0, 0, 0, false};
        case 33:
        case 34:
            return {0.2, 0, 0, 0, false};
        default:
            return {};
    }
}

int64_t GraphicQuality() {
    return graphicQuality;
}

void SetGraphicQuality(int64_t quality) {
    graphicQuality = quality;
}

double SunHeight(int64_t dayOfYear,
                 float latitude,
                 float longitude,
                 double timeZoneOffsetHours,
                 double localHour) {
    constexpr double rad = std::numbers::pi / 180;
    // Swings between -23.44 and 23.44 degrees over the year: day 355 gives the cosine of 360
    // degrees and the lowest value, day 172 nearly the highest.
    double declination = -23.44 * std::cos(rad * 360.0 / 365.0 * (dayOfYear + 10));
    // Solar time: the local hour moved to the place's own meridian.
    double solarHour = localHour + (longitude / 15.0 - timeZoneOffsetHours);
    double hourAngle = (solarHour - 12) * 15;
    double sinAltitude =
        std::sin(rad * latitude) * std::sin(rad * declination) +
        std::cos(rad * latitude) * std::cos(rad * declination) * std::cos(rad * hourAngle);
    // Rounding can carry the sine just past 1, where asin would give NaN.
    return std::asin(std::clamp(sinAltitude, -1.0, 1.0)) / rad;
}

BQXWeatherCondition::BQXWeatherCondition() : BQXWeatherCondition(gfx::Rect{}) {}

BQXWeatherCondition::BQXWeatherCondition(const gfx::Rect& frame) : ui::View(frame) {
    startUptime_ = base::Clock::current().uptime();
    setUserInteractionEnabled(false);
}

BQXWeatherCondition::~BQXWeatherCondition() {
    if (link_)
        link_->invalidate();
}

void BQXWeatherCondition::setCondition(int64_t code) {
    if (code == condition_)
        return;
    condition_ = code;
    setNeedsDisplay();
}

void BQXWeatherCondition::setIsDay(bool day) {
    if (day == day_)
        return;
    day_ = day;
    setNeedsDisplay();
}

void BQXWeatherCondition::setForcesNight(bool night) {
    // Changes the scene only once setForcesCondition(true) has been called; before that the flag
    // is merely stored, and forcing later does not apply it.
    forcesNight_ = night;
    if (forcesCondition_)
        setIsDay(!night);
}

void BQXWeatherCondition::showConditionOfCity(int64_t code, bool isDay) {
    if (forcesCondition_)
        return;
    setCondition(code);
    setIsDay(isDay);
}

void BQXWeatherCondition::setSunHeightOverride(double degrees) {
    // A value that is not finite becomes 0, which means no override, so the colour and star tests
    // never see NaN.
    sunHeightOverride_ = std::isfinite(degrees) ? std::clamp(degrees, -90.0, 90.0) : 0.0;
    setNeedsDisplay();
}

double BQXWeatherCondition::effectiveSunHeight() const {
    if (sunHeightOverride_ != 0)
        return sunHeightOverride_;
    return day_ ? kDaySunHeight : kNightSunHeight;
}

void BQXWeatherCondition::setMultiCityMode(bool multi) {
    if (multi == multiCityMode_)
        return;
    multiCityMode_ = multi;
    setNeedsDisplay();
}

void BQXWeatherCondition::pause() {
    if (paused_)
        return;
    // Read before paused_ is set, or animationTime would return the previous pausedAt_.
    pausedAt_ = animationTime();
    paused_ = true;
    // The scene stands still at this moment, not at the last frame drawn.
    setNeedsDisplay();
    updateLink();
}

void BQXWeatherCondition::resume() {
    if (!paused_)
        return;
    // Moves the zero forward by the time spent paused: at uptime 100 with pausedAt_ 12 the start
    // becomes 88 and the time goes on from 12.
    startUptime_ = base::Clock::current().uptime() - pausedAt_;
    paused_ = false;
    updateLink();
}

double BQXWeatherCondition::animationTime() const {
    if (paused_)
        return pausedAt_;
    return base::Clock::current().uptime() - startUptime_;
}

void BQXWeatherCondition::didMoveToWindow() {
    ui::View::didMoveToWindow();
    // The scene changes at the link's rate, slower than the screen is drawn
    // while pages scroll over it; off screen the image is let go.
    setCachesDrawing(window() != nullptr);
    // Leaving the window ends the link's redraws but not the clock, so a scene that comes back has
    // moved on unless it was paused.
    updateLink();
}

void BQXWeatherCondition::updateLink() {
    bool wanted = window() && !paused_;
    if (wanted && !link_) {
        // The view owns the link and the link its callback; a strong pointer here would close the
        // circle and keep the view alive.
        std::weak_ptr<ui::View> weak = weak_from_this();
        link_ = ui::DisplayLink::displayLink([weak](ui::DisplayLink&) {
            if (auto self = weak.lock())
                self->setNeedsDisplay();
        });
        // The scenes move slowly; half the display's rate is smooth enough.
        link_->setPreferredFramesPerSecond(30);
    } else if (!wanted && link_) {
        link_->invalidate();
        link_.reset();
    }
}

gfx::Color BQXWeatherCondition::skyTopColor() const {
    double sun = effectiveSunHeight();
    const gfx::Color night = gfx::Color::fromRGB(0.03, 0.06, 0.16);
    const gfx::Color dusk = gfx::Color::fromRGB(0.2, 0.22, 0.45);
    const gfx::Color day = gfx::Color::fromRGB(0.13, 0.45, 0.85);
    // Night at -12 degrees and below, dusk at 0, day from 12 up. At -6 it is half night and half
    // dusk, and the default 40 is clamped to full day.
    gfx::Color sky = sun < 0 ? mix(night, dusk, (sun + 12) / 12) : mix(dusk, day, sun / 12);
    // Clouds grey the sky.
    const gfx::Color grey =
        sun < 0 ? gfx::Color::fromRGB(0.1, 0.11, 0.14) : gfx::Color::fromRGB(0.42, 0.47, 0.53);
    return mix(sky, grey, scene().cloudCover * 0.8);
}

gfx::Color BQXWeatherCondition::skyBottomColor() const {
    double sun = effectiveSunHeight();
    const gfx::Color night = gfx::Color::fromRGB(0.1, 0.14, 0.28);
    const gfx::Color dusk = gfx::Color::fromRGB(0.85, 0.5, 0.4);
    const gfx::Color day = gfx::Color::fromRGB(0.45, 0.7, 0.95);
    gfx::Color sky = sun < 0 ? mix(night, dusk, (sun + 12) / 12) : mix(dusk, day, sun / 12);
    const gfx::Color grey =
        sun < 0 ? gfx::Color::fromRGB(0.16, 0.17, 0.2) : gfx::Color::fromRGB(0.6, 0.64, 0.68);
    // Fog counts only at the bottom: code 20, with cloud 0.4 and fog 0.8, is 64 percent grey here
    // and 32 at the top.
    return mix(sky, grey, std::max(scene().cloudCover, scene().fog) * 0.8);
}

void BQXWeatherCondition::draw(gfx::Context& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    if (b.size.isEmpty())
        return;
    context.save();
    context.clipToRect(b);
    gfx::Gradient sky({skyTopColor(), skyBottomColor()});
    context.drawLinearGradient(sky, {b.midX(), b.minY()}, {b.midX(), b.maxY()});
    double t = animationTime();
    WeatherScene s = scene();
    // Stars on a clear night.
    if (effectiveSunHeight() < -6 && s.cloudCover < 0.5) {
        // Stars fade as cloud grows and would reach 0 at the 0.5 limit: cover 0.2 gives 0.42.
        context.setFillColor(gfx::Color(1, 1, 1, 0.7 * (1 - s.cloudCover * 2)));
        for (int i = 0; i < 60; ++i) {
            double x = b.minX() + hash(i, 1) * b.width();
            double y = b.minY() + hash(i, 2) * b.height() * 0.6;
            double r = 0.5 + hash(i, 3);
            context.fillEllipse({x - r, y - r, 2 * r, 2 * r});
        }
    }
    if (s.cloudCover > 0)
        drawClouds(context, GraphicQuality() > 0 ? t : 0, s.cloudCover);
    if (s.fog > 0) {
        for (int band = 0; band < 3; ++band) {
            double y = b.minY() + b.height() * (0.45 + 0.18 * band);
            double drift = GraphicQuality() > 0 ? std::sin(t * 0.1 + band) * 20 : 0;
            // Sixty points wider on each side than the view, more than the 20 it can drift.
            gfx::Rect r{b.minX() - 60 + drift, y, b.width() + 120, b.height() * 0.2};
            gfx::Color color(1, 1, 1, 0.16 * s.fog);
            drawSprite(context, fogSprites_[static_cast<size_t>(band)], r, color.alpha(),
                       [&](gfx::Context& c) {
                           c.setFillColor(color);
                           c.fillEllipse({{0, 0}, r.size});
                       });
        }
    }
    if (s.rain > 0)
        drawDrops(context, t, s.rain, false);
    if (s.snow > 0)
        drawDrops(context, t, s.snow, true);
    // A flash of lightning about every six seconds.
    if (s.lightning && !multiCityMode_ && GraphicQuality() > 0) {
        // The last 0.3 seconds of each six are the flash, starting at 0.35 alpha and fading: phase
        // 5.85 gives 0.175.
        double phase = std::fmod(t, 6.0);
        if (phase > 5.7)
            context.setFillColor(gfx::Color(1, 1, 1, 0.35 * (6.0 - phase) / 0.3));
        if (phase > 5.7)
            context.fillRect(b);
    }
    context.restore();
}

void BQXWeatherCondition::drawClouds(gfx::Context& context, double t, double amount) const {
    gfx::Rect b = bounds();
    bool night = effectiveSunHeight() < 0;
    int count = 2 + static_cast<int>(amount * 4);
    // Clouds keep to the sky's upper part and to the size of a card on cards.
    double scale = std::min(b.width(), b.height() * 2.5);
    for (int i = 0; i < count; ++i) {
        double width = scale * (0.45 + hash(i, 11) * 0.45);
        double height = width * 0.3;
        double speed = 4 + hash(i, 12) * 8;
        // The path is the view plus the cloud's own width: in a view 300 wide a cloud of 100 goes
        // from -100 to 300 and wraps while out of sight.
        double span = b.width() + width;
        double x = b.minX() - width + std::fmod(hash(i, 13) * span + t * speed, span);
        double y = b.minY() + b.height() * (hash(i, 14) * 0.3) - height / 3;
        double alpha = (night ? 0.06 : 0.1) * (0.5 + amount);
        gfx::Color color(1, 1, 1, std::min(alpha, 0.2));
        // A cloud: three overlapping puffs, drawn once and then only placed.
        if (cloudSprites_.size() <= static_cast<size_t>(i))
            cloudSprites_.resize(static_cast<size_t>(i) + 1);
        drawSprite(context, cloudSprites_[static_cast<size_t>(i)], {x, y, width, height},
                   color.alpha(), [&](gfx::Context& c) {
                       c.setFillColor(color);
                       c.fillEllipse({0, height * 0.3, width, height * 0.7});
                       c.fillEllipse({width * 0.15, 0, width * 0.45, height * 0.8});
                       c.fillEllipse({width * 0.45, height * 0.1, width * 0.4, height * 0.7});
                   });
    }
}

void BQXWeatherCondition::drawDrops(gfx::Context& context,
                                    double t,
                                    double amount,
                                    bool snow) const {
    gfx::Rect b = bounds();
    // Rain 0.45 gives 72 drops, 7 at low quality, 36 on cards and 3 with both.
    int count = static_cast<int>(amount * (snow ? 120 : 160));
    if (GraphicQuality() <= 0)
        count /= 10;
    if (multiCityMode_)
        count /= 2;
    double fall = snow ? 40 : 600;  // points a second
    context.setLineWidth(1);
    for (int i = 0; i < count; ++i) {
        double speed = fall * (0.7 + hash(i, snow ? 21 : 31) * 0.6);
        // Drops wrap 20 points above and below the view, which hides the jump of a 14-point
        // streak.
        double span = b.height() + 40;
        double y = b.minY() - 20 + std::fmod(hash(i, 22) * span + t * speed, span);
        double sway = snow ? std::sin(t + i) * 10 : 0;
        double x = b.minX() + hash(i, 23) * b.width() + sway;
        if (snow) {
            double r = 1.5 + hash(i, 24) * 2;
            context.setFillColor(gfx::Color(1, 1, 1, 0.8));
            context.fillEllipse({x - r, y - r, 2 * r, 2 * r});
        } else {
            context.setStrokeColor(gfx::Color(0.85, 0.9, 1, 0.45));
            context.strokeLine({x, y}, {x - 2, y + 14});
        }
    }
}

}  // namespace weatherui
