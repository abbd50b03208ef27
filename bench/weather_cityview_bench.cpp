// A weather page at 390x844 scale 3 scrolling its content down and back in
// 16 ms frames (the header collapses and fades, the belt pins under it), and
// beside it frames of the same page standing still. Each frame lays out and
// draws the screen. Counters: the median frame of each kind (ms) and the
// frames run; the goal is a scrolling median within 8.3 ms. The city is made
// in memory: the run leaves no files behind.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "XEWeatherCityView.h"
#include "XEWeatherCityViewLayoutOptions.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"
#include "weather/City.h"

namespace {

// Times a city page frame by frame, first while its scroll offset moves and then at rest, and
// reports the medians as counters. Scene owns the window and the page, and its frame method
// returns the milliseconds one layout and draw took. The benchmark steps a manual clock before
// each frame, so animation time moves by fixed steps while the cost is measured in real time.
constexpr double kFrame = 0.016;
constexpr double kStep = 12;  // points per frame

std::shared_ptr<weather::City> makeCity() {
    weather::WeatherData data;
    double now = base::Date::now().timeIntervalSince1970();
    data.observationTime = base::Date::now();
    data.timeZone = "Europe/Berlin";
    data.utcOffsetSeconds = 3600;
    data.conditionCode = 26;
    data.temperature = 4.4;
    data.feelsLike = 1.6;
    data.humidity = 81;
    data.windSpeed = 12;
    data.windDirection = 250;
    data.pressure = 1013;
    data.visibility = 20000;
    data.uvIndex = 1;
    data.precipitation = 0.4;
    data.airQualityIndex = 42;
    double hour = std::floor(now / 3600) * 3600;
    // Starts at the current hour rounded down; the temperatures cycle from 3 to 7 and the last
    // field through 0, 10, 20 and 30.
    for (int i = 0; i < 24; ++i)
        data.hourlyForecasts.push_back(
            {base::Date::fromUnixTime(hour + i * 3600.0), 3.0 + i % 5, 26, 10.0 * (i % 4)});
    // Midnight at UTC+1, matching utcOffsetSeconds: shift to local time, cut to the day, shift
    // back. At 23:30 UTC it is already 00:30 locally, so the result is 23:00 UTC of the same date.
    double midnight = std::floor((now + 3600) / 86400) * 86400 - 3600;
    for (int i = 0; i < 10; ++i) {
        double day = midnight + i * 86400.0;
        data.dayForecasts.push_back({base::Date::fromUnixTime(day), 26, 7.0 + i, -1.0 - i % 3,
                                     base::Date::fromUnixTime(day + 8 * 3600),
                                     base::Date::fromUnixTime(day + 16 * 3600), 20});
    }
    auto city = std::make_shared<weather::City>();
    city->setName("Berlin");
    city->setLocationID("2950159");
    city->applyWeatherData(data);
    return city;
}

struct Scene {
    Scene() {
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        ui::Screen::setMain(screen);
        window = base::make<ui::Window>(screen);
        window->makeKeyAndVisible();
        view = base::make<XEWeatherCityView>(window->bounds());
        window->addSubview(view);
        view->setToolbarHeight(44);
        view->setLayoutOptions(
            XEWeatherCityViewLayoutOptions(window->bounds().size, window->traitCollection()));
        view->setMode(XEWeatherCityViewModePage);
        view->showCity(makeCity());
        // Lays the page out once so that its content height is settled before the benchmark reads
        // it.
        window->layoutIfNeeded();
    }
    // Callers change the offset or mark views dirty beforehand, so that work is not part of the
    // time returned.
    double frame(gfx::ImageContext& target) {
        auto start = std::chrono::steady_clock::now();
        window->layoutIfNeeded();
        window->render(target.context());
        benchmark::DoNotOptimize(target.bitmap().pixel(0, 0));
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<XEWeatherCityView> view;
};

void BM_WeatherPageScroll(benchmark::State& state) {
    // Set up before the scene, because makeCity derives its forecast times from the current date.
    base::ScopedManualClock clock(base::Date(788918400));
    for (auto _ : state) {
        Scene scene;
        gfx::ImageContext target(scene.window->bounds().size, 3, true);
        auto scroll = scene.view->pageScrollView();
        // Content shorter than the view gives 0 rather than a negative range, and each pass below
        // still records one frame.
        double bottom = std::max(0.0, scroll->contentSize().height - scroll->bounds().size.height);
        std::vector<double> scrolling;
        // Down, up, down again. With a bottom of 100, a pass has nine frames: y runs from 0 to 96,
        // and the upward pass turns that into offsets from 100 to 4.
        for (int pass = 0; pass < 3; ++pass) {
            for (double y = 0; y <= bottom; y += kStep) {
                clock->advance(kFrame);
                scroll->setContentOffset({0, pass % 2 == 0 ? y : bottom - y});
                scrolling.push_back(scene.frame(target));
            }
        }
        std::vector<double> still;
        for (int i = 0; i < 200; ++i) {
            clock->advance(kFrame);
            // Nothing moves here, so drawing and layout are both requested by hand to make a still
            // frame do comparable work.
            scene.window->setNeedsRender();
            scene.view->setNeedsLayout();
            still.push_back(scene.frame(target));
        }
        double scrollMedian = median(scrolling);
        state.counters["scroll_frame_ms"] = scrollMedian;
        state.counters["still_frame_ms"] = median(still);
        state.counters["frames"] = static_cast<double>(scrolling.size());
        if (scrollMedian > 8.3)
            state.SkipWithError("the scrolling median frame is over 8.3 ms");
    }
}
// One iteration already holds all the frames; its own time covers building the scene too, so the
// counters are the figures to read.
BENCHMARK(BM_WeatherPageScroll)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
