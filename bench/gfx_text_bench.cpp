// Drawing and text layout costs that a frame pays: a full-screen fill, laying
// out a label with and without the cache, and drawing sixty cached labels on a
// 390x844 screen at scale 3.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>

#include "gfx/ImageContext.h"
#include "gfx/TextLayout.h"

namespace {

// Four benchmarks time separate parts of a frame, and this helper gives the three text ones their
// input: labels that differ only in their number, so different numbers make different texts. The
// uncached run builds a TextLayout each time, while the cached and drawing runs go through
// TextLayout::cached.
gfx::AttributedText label(int i) {
    return gfx::AttributedText("Label number " + std::to_string(i) + " with some text",
                               gfx::TextAttributes::of(gfx::Font::systemFont(17)));
}

void BM_CairoFillScreen(benchmark::State& state) {
    // The 390x844 screen in pixels at scale 3: 390 * 3 = 1170 and 844 * 3 = 2532.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1170, 2532);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // Finishes any pending drawing, so its cost falls inside the pass.
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoFillScreen)->Unit(benchmark::kMillisecond);

void BM_LayoutUncached(benchmark::State& state) {
    gfx::TextLayoutOptions options;
    options.width = 300;
    int i = 0;
    for (auto _ : state) {
        // Cycles through 1000 texts. Building the text is timed along with its layout.
        gfx::TextLayout layout(label(i++ % 1000), options);
        benchmark::DoNotOptimize(layout.size());
    }
}
BENCHMARK(BM_LayoutUncached)->Unit(benchmark::kMicrosecond);

void BM_LayoutCached(benchmark::State& state) {
    gfx::TextLayoutOptions options;
    options.width = 300;
    // Made outside the loop, so a pass times only the lookup; the first one may also lay the text
    // out.
    gfx::AttributedText text = label(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(gfx::TextLayout::cached(text, options)->size());
}
BENCHMARK(BM_LayoutCached)->Unit(benchmark::kMicrosecond);

void BM_DrawSixtyLabels(benchmark::State& state) {
    // The benchmark's argument, 0 or 1, sets the context's last parameter, so both settings are
    // timed.
    gfx::ImageContext screen({390, 844}, 3, state.range(0) != 0);
    gfx::TextLayoutOptions options;
    options.width = 350;
    std::vector<gfx::AttributedText> texts;
    for (int i = 0; i < 60; ++i)
        texts.push_back(label(i));
    for (auto _ : state) {
        gfx::Context& c = screen.context();
        c.setFillColor(gfx::Color::white());
        // Covers the previous pass's labels, so each pass draws onto plain white.
        c.fillRect({0, 0, 390, 844});
        c.setFillColor(gfx::Color::black());
        for (int i = 0; i < 60; ++i) {
            // Lines are 14 points apart, so the last starts at 59 * 14 = 826, still above the
            // bottom edge at 844.
            gfx::TextLayout::cached(texts[i], options)->draw(c, gfx::Point{20, 14.0 * i});
        }
        benchmark::DoNotOptimize(screen.bitmap().pixel(0, 0));
    }
}
BENCHMARK(BM_DrawSixtyLabels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
