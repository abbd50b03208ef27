// One frame of a typical screen: a 390x844 window at scale 3 with 60 labels,
// 10 image views and a gradient, laid out and drawn (no PNG encoding), beside
// cairo filling the same surface once. The frame budget at 120 Hz is 8 ms;
// the median is what to compare with it.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Make.h"
#include "gfx/Gradient.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"
#include "ui/views/Screen.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace {

// A banner filled with a linear gradient, top to bottom or corner to corner
// (pixman shades a slanted gradient pixel by pixel, a straight one by rows).
class GradientView : public ui::View {
  public:
    explicit GradientView(bool diagonal) : diagonal_(diagonal) {}
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override {
        (void)dirtyRect;
        gfx::Gradient gradient({gfx::Color::systemTeal(), gfx::Color::systemIndigo()});
        gfx::Size size = bounds().size;
        context.drawLinearGradient(gradient, {0, 0}, {diagonal_ ? size.width : 0, size.height});
    }

  private:
    bool diagonal_;
};

// The screen's content: a gradient banner, a strip of images and two
// columns of labels, placed by its own layout pass from the labels' fitting
// sizes, so every frame measures (cached) text as well as drawing it.
class ContentView : public ui::View {
  public:
    explicit ContentView(bool diagonal) : diagonal_(diagonal) {}
    void didCreate() override {
        View::didCreate();
        gradient_ = base::make<GradientView>(diagonal_);
        addSubview(gradient_);
        auto image = gfx::ImageContext::render({28, 28}, 3, false, [](gfx::Context& c) {
            c.setFillColor(gfx::Color::systemOrange());
            c.fillPath(gfx::Path::oval({{1, 1}, {26, 26}}));
        });
        for (int i = 0; i < 10; ++i) {
            auto view = base::make<ui::ImageView>(image);
            images_.push_back(view);
            addSubview(view);
        }
        for (int i = 0; i < 60; ++i) {
            auto label = base::make<ui::Label>();
            label->setText(i % 2 == 0 ? "Row " + std::to_string(i / 2 + 1) + " of the list"
                                      : std::to_string(1234 + i * 17) + " steps");
            label->setPreferredFont(i % 2 == 0 ? gfx::TextStyle::Body : gfx::TextStyle::Footnote);
            labels_.push_back(label);
            addSubview(label);
        }
    }

    void layoutSubviews() override {
        double width = bounds().size.width;
        gradient_->setFrame({{0, 44}, {width, 80}});
        for (size_t i = 0; i < images_.size(); ++i)
            images_[i]->setFrame({{12.0 + i * 37, 132}, {28, 28}});
        double y = 168;
        for (size_t i = 0; i < labels_.size(); i += 2) {
            gfx::Size left = labels_[i]->sizeThatFits({width / 2, 1e6});
            gfx::Size right = labels_[i + 1]->sizeThatFits({width / 2, 1e6});
            labels_[i]->setFrame({{16, y}, {std::min(left.width, width / 2 - 16), left.height}});
            labels_[i + 1]->setFrame({{width - 16 - right.width, y}, {right.width, right.height}});
            y += std::max(left.height, right.height) + 1;
        }
    }

  private:
    bool diagonal_;
    std::shared_ptr<GradientView> gradient_;
    std::vector<std::shared_ptr<ui::ImageView>> images_;
    std::vector<std::shared_ptr<ui::Label>> labels_;
};

std::shared_ptr<ui::Window> buildWindow(bool diagonal) {
    auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
    auto window = base::make<ui::Window>(screen);
    window->setBackgroundColor(gfx::Color::systemBackground());
    window->makeKeyAndVisible();
    auto content = base::make<ContentView>(diagonal);
    content->setFrame(window->bounds());
    content->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                 ui::ViewAutoresizingFlexibleHeight);
    window->addSubview(content);
    return window;
}

void BM_ScreenFrame(benchmark::State& state, bool diagonal) {
    auto window = buildWindow(diagonal);
    auto content = window->subviews().back();
    gfx::ImageContext target(window->bounds().size, 3, true);
    window->render(target.context());  // the first frame shapes the text
    for (auto _ : state) {
        content->setNeedsLayout();
        window->render(target.context());
        benchmark::DoNotOptimize(target.bitmap().pixel(0, 0));
    }
}
BENCHMARK_CAPTURE(BM_ScreenFrame, verticalGradient, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ScreenFrame, diagonalGradient, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);  // mean, median and spread of the repetitions

void BM_CairoFillOnce(benchmark::State& state) {
    gfx::ImageContext target({390, 844}, 3, true);
    cairo_t* cr = target.context().native();
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_surface_flush(cairo_get_target(cr));
        benchmark::DoNotOptimize(target.bitmap().pixel(0, 0));
    }
}
BENCHMARK(BM_CairoFillOnce)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
