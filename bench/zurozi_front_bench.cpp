// Paging Zurozi's detail area on a 390x844 screen at scale 3: a drag moves
// the three circular pages (statistics, a chart of 400 points, news) on by
// one page width in 16 ms frames, through all three pages and back, each
// page ending as a finished drag does (the pages re-centre on the middle
// slot). Beside it, frames of the same screen standing still. Counters: the
// median frame of each kind (ms) and their ratio. Goal: a paging frame
// within 8.3 ms and within 2.5 times the still frame. The run keeps its data
// in a temporary folder it removes at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "StockDetailScrollView.h"
#include "StockNewsView.h"
#include "StocksMainController.h"
#include "StocksViewController.h"
#include "ZuroziBenchSupport.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "gfx/ImageContext.h"
#include "stocks/ChartData.h"
#include "stocks/NetPreferences.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StockQuote.h"
#include "stocks/StocksPreferences.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

constexpr double kFrame = 0.016;
constexpr int kFramesPerPage = 20;
constexpr int kChartPoints = 400;

using zurozi_bench::Folder;
using zurozi_bench::median;

std::shared_ptr<Stock> stockWithQuote(const std::string& symbol, double price) {
    auto stock = std::make_shared<Stock>(symbol);
    StockQuote quote;
    quote.symbol = symbol;
    quote.companyName = symbol + " Holdings";
    quote.price = price;
    quote.change = price * 0.01;
    quote.marketCap = price * 1e9;
    quote.exchange = {"Nordvik", true, 0};
    StockStatistics st;
    st.open = price * 0.99;
    st.high = price * 1.02;
    st.low = price * 0.97;
    st.volume = 1250000;
    st.averageVolume = 1400000;
    st.peRatio = 18.4;
    st.dividendYield = 1.2;
    st.yearHigh = price * 1.3;
    st.yearLow = price * 0.7;
    quote.statistics = st;
    stock->applyQuote(quote);
    return stock;
}

void cacheChart(const std::shared_ptr<Stock>& stock, int interval) {
    std::vector<ChartPoint> points;
    for (int i = 0; i < kChartPoints; ++i) {
        double t = static_cast<double>(i) / kChartPoints;
        points.push_back({base::Date(727000000 + i * 3600.0),
                          stock->price() * (0.9 + 0.1 * t + 0.02 * std::sin(i * 0.3)),
                          1000.0 + (i * 37) % 500});
    }
    auto data = std::make_shared<ChartData>(stock->symbol(), interval, std::move(points));
    data->setExpirationTime(base::Clock::current().uptime() + 1e6);
    StockManager::sharedManager().setCachedChartData(data);
}

void BM_ZuroziDetailPaging(benchmark::State& state) {
    base::ScopedManualClock clock;
    Folder folder("zurozi-front-bench");
    auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
    ui::Screen::setMain(screen);
    for (auto _ : state) {
        auto& manager = StockManager::sharedManager();
        for (auto [symbol, price] : {std::pair{"ALPH", 184.25}, {"BRVO", 61.4}, {"CRLN", 23.1}}) {
            auto stock = stockWithQuote(symbol, price);
            manager.addStock(stock);
            cacheChart(stock, 4);
        }
        zurozi_bench::AppScreen app(screen);
        auto& controller = app.controller;
        auto& window = app.window;
        auto frame = [&] { return app.frame(clock.clock(), kFrame); };
        auto front = controller->frontSideViewController();
        auto scroll = front->scrollView();
        double width = scroll->bounds().width();
        // Warm the caches of text and drawing once.
        for (int i = 0; i < 3; ++i)
            frame();

        std::vector<double> paging;
        for (int direction : {+1, +1, +1, -1, -1, -1}) {
            for (int i = 1; i <= kFramesPerPage; ++i) {
                scroll->setContentOffset(
                    {width + direction * width * i / kFramesPerPage, scroll->contentOffset().y});
                paging.push_back(frame());
            }
            // The drag came to rest on the next slot: back to the middle one.
            front->scrollViewDidEndDecelerating(*scroll);
        }
        std::vector<double> still;
        for (int i = 0; i < static_cast<int>(paging.size()); ++i) {
            window->setNeedsRender();
            still.push_back(frame());
        }
        double pagingMedian = median(paging);
        double stillMedian = median(still);
        state.counters["paging_frame_ms"] = pagingMedian;
        state.counters["still_frame_ms"] = stillMedian;
        state.counters["ratio"] = stillMedian > 0 ? pagingMedian / stillMedian : 0;
        if (front->currentPageIndex() != 0)
            state.SkipWithError("the drag did not come back to the statistics page");
    }
}
BENCHMARK(BM_ZuroziDetailPaging)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
