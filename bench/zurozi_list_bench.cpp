// Zurozi's stock list on a 390x844 screen at scale 3 with 300 stocks: frames
// of the list scrolling (a steady fling of 6 points a 16 ms frame, rows
// coming and going), frames of the value column's fade (the 0.17 s fade out,
// the new type and the 0.3 s fade in, as a tap on a box runs it), and frames
// of the same screen standing still. Counters: the median frame of each kind
// (ms) and each moving kind's ratio to the still one. Goal: a moving frame
// within 8.3 ms and within 2.5 times the still frame. The run keeps its data
// in a temporary folder it removes at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "StocksListView.h"
#include "StocksMainController.h"
#include "StocksViewController.h"
#include "ZuroziBenchSupport.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "gfx/ImageContext.h"
#include "stocks/NetPreferences.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StockQuote.h"
#include "stocks/StocksPreferences.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

constexpr double kFrame = 0.016;
constexpr int kStocks = 300;
constexpr int kScrollFrames = 120;
constexpr double kScrollStep = 6;

using zurozi_bench::Folder;
using zurozi_bench::median;

std::shared_ptr<Stock> stockWithQuote(int i) {
    std::string symbol = "S" + std::to_string(1000 + i);
    auto stock = std::make_shared<Stock>(symbol);
    StockQuote quote;
    quote.symbol = symbol;
    quote.companyName = symbol + " Holdings";
    quote.price = 10 + i * 1.37;
    quote.change = (i % 3 == 0 ? -1 : 1) * 0.05 * quote.price;
    quote.changePercent = quote.change / quote.price * 100;
    quote.marketCap = quote.price * 1e9;
    quote.time = base::Date(727000000);
    stock->applyQuote(quote);
    return stock;
}

void BM_ZuroziListScrollAndFade(benchmark::State& state) {
    base::ScopedManualClock clock;
    Folder folder("zurozi-list-bench");
    auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
    ui::Screen::setMain(screen);
    for (auto _ : state) {
        auto& manager = StockManager::sharedManager();
        for (int i = 0; i < kStocks; ++i)
            manager.addStock(stockWithQuote(i));
        zurozi_bench::AppScreen app(screen);
        auto& controller = app.controller;
        auto& window = app.window;
        auto frame = [&] { return app.frame(clock.clock(), kFrame); };
        auto list = controller->stocksListView();
        auto table = list->tableView();
        for (int i = 0; i < 3; ++i)
            frame();

        std::vector<double> scrolling;
        for (int i = 1; i <= kScrollFrames; ++i) {
            table->setContentOffset(gfx::Point(0, i * kScrollStep));
            scrolling.push_back(frame());
        }
        std::vector<double> fading;
        int64_t type = list->rowDataType();
        list->cycleRowDataTypeAnimated();
        double fadeTime = StocksListView::kFadeOutDuration + 2 * StocksListView::kFadeInDuration;
        for (double t = 0; t < fadeTime; t += kFrame)
            fading.push_back(frame());
        if (list->rowDataType() == type)
            state.SkipWithError("the value column did not change");
        std::vector<double> still;
        for (size_t i = 0; i < scrolling.size(); ++i) {
            window->setNeedsRender();
            still.push_back(frame());
        }
        double scrollMedian = median(scrolling);
        double fadeMedian = median(fading);
        double stillMedian = median(still);
        state.counters["scroll_frame_ms"] = scrollMedian;
        state.counters["fade_frame_ms"] = fadeMedian;
        state.counters["still_frame_ms"] = stillMedian;
        state.counters["scroll_ratio"] = stillMedian > 0 ? scrollMedian / stillMedian : 0;
        state.counters["fade_ratio"] = stillMedian > 0 ? fadeMedian / stillMedian : 0;
    }
}
BENCHMARK(BM_ZuroziListScrollAndFade)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
