// One frame of a view tree on a 390x844 screen at scale 3: the layout pass
// and the drawing of 240 views (backgrounds, rounded corners, borders, faded
// groups), beside cairo filling the same surface once.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "ui/views/Screen.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace {

// Builds one fixed tree of views and times drawing it and looking up a point in it, with a bare
// cairo fill as the yardstick for the drawing. The tree is 60 rows of 13 points stacked from y 40
// to 820, each a cell with three pieces, which makes the 240 views. Both window benchmarks build
// it before their loop, so construction stays out of the timings.
std::shared_ptr<ui::Window> buildWindow() {
    auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
    auto window = base::make<ui::Window>(screen);
    window->setBackgroundColor(gfx::Color::systemBackground());
    window->makeKeyAndVisible();
    for (int row = 0; row < 60; ++row) {
        auto cell = base::make<ui::View>(gfx::Rect{0, 40.0 + row * 13, 390, 13});
        cell->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        cell->setBackgroundColor(gfx::Color::secondarySystemBackground());
        for (int i = 0; i < 3; ++i) {
            auto piece = base::make<ui::View>(gfx::Rect{10.0 + i * 120, 2, 100, 9});
            // The hue climbs by 1/60 a row, from 0 to 59/60, so no two rows share a color.
            piece->setBackgroundColor(gfx::Color::fromHSB(row / 60.0, 0.6, 0.9));
            piece->setCornerRadius(i == 0 ? 4 : 0);
            if (i == 1) {
                piece->setBorderWidth(1);
                piece->setBorderColor(gfx::Color::separator());
            }
            if (i == 2)
                piece->setAlpha(0.7);
            cell->addSubview(piece);
        }
        window->addSubview(cell);
    }
    return window;
}

void BM_WindowFrame(benchmark::State& state) {
    auto window = buildWindow();
    gfx::ImageContext target(window->bounds().size, 3, true);
    for (auto _ : state) {
        // Marked dirty on each pass; otherwise the layout of an earlier iteration could stand and
        // later ones would time drawing alone.
        window->setNeedsLayout();
        window->render(target.context());
        benchmark::DoNotOptimize(target.bitmap().pixel(0, 0));
    }
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond);

void BM_CairoFillOnce(benchmark::State& state) {
    gfx::ImageContext target({390, 844}, 3, true);
    cairo_t* cr = target.context().native();
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // Cairo may hold drawing back, so the flush completes it before the pixel is read straight
        // from the bitmap.
        cairo_surface_flush(cairo_get_target(cr));
        benchmark::DoNotOptimize(target.bitmap().pixel(0, 0));
    }
}
BENCHMARK(BM_CairoFillOnce)->Unit(benchmark::kMillisecond);

void BM_HitTestDeepestView(benchmark::State& state) {
    auto window = buildWindow();
    for (auto _ : state) {
        benchmark::DoNotOptimize(window->hitTest({250, 600}, nullptr));
    }
}
BENCHMARK(BM_HitTestDeepestView);

}  // namespace

BENCHMARK_MAIN();
