// The time from a key's touch-up to the display's new frame drawn: the key
// goes to the root controller (model, evaluator, formatting), the display
// lays its label out again and the whole screen is rendered. The median of
// 1,000 presses, beside one frame of the unchanged screen in the same run.
// The goal is one 120 Hz frame (8.3 ms). Runs beside the evaluator library.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "CalculatorController.h"
#include "CalculatorWindow.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "ui/views/Screen.h"

namespace {

using B = CalculatorButton;
using Clock = std::chrono::steady_clock;

// 12.5 × 3 + 4 ÷ 2 =   then   7 − 9 =   then   AC: typing, operators and results.
const std::vector<CalculatorButton>& presses() {
    static const std::vector<CalculatorButton> keys = {
        B::Digit1,   B::Digit2, B::Decimal, B::Digit5, B::Multiply, B::Digit3,
        B::Add,      B::Digit4, B::Divide,  B::Digit2, B::Equals,   B::Digit7,
        B::Subtract, B::Digit9, B::Equals,  B::Clear,  B::Clear,
    };
    return keys;
}

// The app's window and root controller on a 390x844 phone, laid out once.
struct Screen {
    Screen() {
        base::setApplicationDataDirectory(data.path() / "data");
        base::Bundle::setMainResourcePath(base::executableDirectory() / "Resources");
        ui::Screen::setMain(std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844")));
        window = base::make<CalculatorWindow>();
        window->setBackgroundColor(gfx::Color::black());
        controller = base::make<CalculatorController>();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        keypad = controller->keypadController()->activeKeypad();
        canvas = std::make_unique<gfx::ImageContext>(window->bounds().size,
                                                     window->screen()->scale(), true);
        frame();
    }
    void frame() {
        window->render(canvas->context());
        benchmark::DoNotOptimize(canvas->bitmap());
    }

    struct Folder {
        Folder() : value(*base::createTemporaryDirectory("keypress-bench")) {}
        ~Folder() {
            if (auto error = base::removeItem(value))
                std::fprintf(stderr, "%s\n", error->localizedDescription().c_str());
        }
        std::filesystem::path path() const { return value; }
        std::filesystem::path value;
    } data;
    base::ScopedManualClock clock;
    std::shared_ptr<CalculatorWindow> window;
    std::shared_ptr<CalculatorController> controller;
    std::shared_ptr<CalculatorKeypadView> keypad;
    std::unique_ptr<gfx::ImageContext> canvas;
};

constexpr int kPresses = 1000;

void BM_KeyPressToFrame(benchmark::State& state) {
    Screen screen;
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < kPresses; ++i) {
            auto start = Clock::now();
            screen.controller->touchUp(*screen.keypad, presses()[i % presses().size()]);
            screen.frame();
            times.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            // Presses come apart: the key fades and flashes of this one end first.
            state.PauseTiming();
            screen.clock->advance(1.0);
            screen.frame();
            state.ResumeTiming();
        }
    }
    state.counters["median_ms"] = median(times);
    state.counters["presses"] = kPresses;
}
BENCHMARK(BM_KeyPressToFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UnchangedFrame(benchmark::State& state) {
    Screen screen;
    std::vector<double> times;
    for (auto _ : state) {
        auto start = Clock::now();
        screen.frame();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["median_ms"] = median(times);
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
