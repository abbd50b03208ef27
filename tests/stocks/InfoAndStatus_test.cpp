// The statistics page and the status bar: the grid's font fitting by
// screen class (with fewer fraction digits before the smallest sizes), its
// hairlines, blank values and mirrored columns; the info view's states; the
// status label's two texts, the dots and the taps between the buttons.

#include <gtest/gtest.h>

#include "StockInfoView.h"
#include "StockMetadataGridView.h"
#include "StocksMainController.h"
#include "StocksStatusView.h"
#include "StocksStatusViewDelegate.h"
#include "StocksViewController.h"
#include "base/DateFormatter.h"
#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "stocks/LoadingLabel.h"
#include "stocks/Stock.h"
#include "stocks/StockChartView.h"
#include "stocks/StockManager.h"
#include "stocks/StockUpdateManager.h"
#include "support/Finger.h"
#include "support/ZuroziAppFixture.h"
#include "ui/controls/Button.h"
#include "ui/controls/PageControl.h"
#include "ui/text/Label.h"
#include "ui/views/Window.h"

namespace {

using zurozi_testing::ZuroziAppTest;

// One number feeds the price and the five price statistics, and another feeds both volumes and,
// times 100, the market cap. A test can therefore widen the prices by changing a single argument.
// A yield of nullopt stands for a stock without a dividend.
std::shared_ptr<Stock> stockWith(double open, double volume, std::optional<double> yield) {
    auto stock = std::make_shared<Stock>("ALPH");
    StockQuote quote;
    quote.symbol = "ALPH";
    quote.price = open;
    quote.marketCap = volume * 100;
    StockStatistics st;
    st.open = st.high = st.low = st.yearHigh = st.yearLow = open;
    st.peRatio = 18.4;
    st.volume = st.averageVolume = volume;
    st.dividendYield = yield;
    quote.statistics = st;
    stock->applyQuote(quote);
    return stock;
}

// The grid tests build a bare grid with a made-up stock and need no launched app. The info view
// and status bar tests launch one and reach their views through the front-side controller.
class InfoAndStatusTest : public ZuroziAppTest {
  protected:
    std::shared_ptr<StocksViewController> front() const {
        return controller()->frontSideViewController();
    }
    std::shared_ptr<StockMetadataGridView> grid(const std::shared_ptr<Stock>& stock) {
        auto grid = base::make<StockMetadataGridView>();
        grid->displayMetadataForStock(stock);
        return grid;
    }
};

TEST_F(InfoAndStatusTest, GridFontsStartBySizeClassAndShrinkWithFewerDigitsFirst) {
    struct Case {
        const char* device;
        double open;
        // Equal bounds pin the exact size. The one case with a range, 17 to 20, leaves room for
        // text measurement while still requiring that the digits went before the font dropped
        // below 20.
        double minValueFont, maxValueFont;
        // The sizes fitting begins with, 15 and 22 or 12 and 18 on the narrow screen. They serve
        // to work out the expected label size.
        double labelAtStart, startFont;
        bool reduced;
    } cases[] = {
        // Short values fit at the start size.
        {"375x667", 182.1, 22, 22, 15, 22, false},
        {"320x568", 182.1, 18, 18, 12, 18, false},
        {"414x736", 182.1, 22, 22, 15, 22, false},
        // Values too wide at 21 lose their fraction digits before the font goes below 20.
        {"375x667", 1234567.891, 17, 20, 15, 22, true},
        // Nothing fits: the smallest sizes, 17 on large screens and 14 on the others.
        {"375x667", 123456789012.25, 17, 17, 15, 22, true},
        {"320x568", 123456789012.25, 14, 14, 12, 18, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.open));
        // The device comes first, because the width below is read from the main screen.
        useDevice(c.device);
        double width = ui::Screen::main()->bounds().width();
        auto g = grid(stockWith(c.open, 1250000, 1.2));
        auto fit = g->fitFonts(width);
        EXPECT_GE(fit.valueFontSize, c.minValueFont);
        EXPECT_LE(fit.valueFontSize, c.maxValueFont);
        // Labels shrink in the same proportion as values. At a value size of 17 on the 375 point
        // screen the label is 15 * 17 / 22, about 11.59.
        EXPECT_NEAR(fit.labelFontSize, c.labelAtStart * fit.valueFontSize / c.startFont, 1e-9);
        EXPECT_EQ(fit.reducedFractionDigits, c.reduced);
        // Entry 0 is one of the prices, so a missing decimal point shows that the reduction
        // reached the text and not just the flag.
        if (c.reduced) {
            EXPECT_EQ(g->valueArray()[0].find('.'), std::string::npos)
                << "prices lost their fraction digits: " << g->valueArray()[0];
        }
    }
}

TEST_F(InfoAndStatusTest, TheGridDrawsFiveHairlinesWithoutTheBottomLine) {
    useDevice("375x667");
    auto g = grid(stockWith(182.1, 1250000, 1.2));
    g->setFrame(gfx::Rect(0, 0, 375, 200));
    // The row height is rounded down to whole pixels: (200 - 8 - 0.5) / 5 is 38.3, which at scale
    // 2 becomes 76 pixels or 38 points. The lines then fall at 8, 46, 84, 122, 160 and 198, the
    // last still inside the 200 point image.
    double scale = 2, t = 8, r = std::floor((200 - t - 0.5) / 5 * scale) / scale;
    // The same grid is drawn both ways, so the setting has to take effect on a grid that was
    // already drawn once.
    for (bool bottom : {false, true}) {
        SCOPED_TRACE(bottom);
        g->setDrawsBottomLine(bottom);
        auto image = gfx::ImageContext::render(
            {375, 200}, scale, false,
            [&](gfx::Context& context) { g->draw(context, g->bounds()); });
        for (int i = 0; i <= 5; ++i) {
            // At the far end of the line, away from any text.
            auto pixel = image->bitmap().rgba8(static_cast<int>((375 - 20) * scale),
                                               static_cast<int>((t + i * r) * scale));
            // The threshold on alpha lets a faint or blended hairline count, while an empty pixel
            // does not.
            bool drawn = pixel.a > 100;
            EXPECT_EQ(drawn, i < 5 || bottom) << "line " << i;
        }
    }
}

TEST_F(InfoAndStatusTest, BlankValuesShowThePlaceholderAndRightToLeftMirrorsTheColumns) {
    useDevice("375x667");
    auto g = grid(stockWith(182.1, 1250000, std::nullopt));
    ASSERT_EQ(g->valueArray().size(), 10u);
    // The yield is the last of the ten values. Without one the placeholder stands alone, with no
    // percent sign added.
    EXPECT_EQ(g->valueArray()[9], Stock::BlankValueString()) << "no yield, no percentage";
    EXPECT_EQ(grid(stockWith(182.1, 1250000, 1.2))->valueArray()[9], "1.20%");

    // The first label column: near the left edge, or near the right one mirrored.
    g->setFrame(gfx::Rect(0, 0, 375, 200));
    // Counts the pixels with any ink in a band of the first row. The scale is 1, so pixel and
    // point coordinates are the same.
    auto inkIn = [&](double fromX, double toX) {
        auto image = gfx::ImageContext::render(
            {375, 200}, 1, false, [&](gfx::Context& context) { g->draw(context, g->bounds()); });
        int ink = 0;
        // The first text row, between the first two hairlines.
        for (int x = static_cast<int>(fromX); x < static_cast<int>(toX); ++x) {
            // Hairlines at 8 and 46 would count as ink too, so the rows scanned, 12 to 39, stay
            // clear of both.
            for (int y = 12; y < 40; ++y)
                ink += image->bitmap().rgba8(x, y).a > 0;
        }
        return ink;
    };
    int leftEdge = inkIn(16, 30);
    g->setSemanticContentAttribute(ui::SemanticContentAttribute::ForceRightToLeft);
    int leftEdgeMirrored = inkIn(16, 30);
    // This band is the left one mirrored in a width of 375: 375 - 30 is 345 and 375 - 16 is 359.
    int rightEdgeMirrored = inkIn(345, 359);
    EXPECT_GT(leftEdge, 0) << "\"Open:\" starts at 16";
    EXPECT_GT(rightEdgeMirrored, 0) << "mirrored, \"Open:\" ends at W - 16";
    EXPECT_GT(leftEdgeMirrored, 0) << "mirrored, the second column's values start at 16";
}

TEST_F(InfoAndStatusTest, TheInfoViewShowsLoadingUntilStatisticsArriveOrFail) {
    launch({"ALPH"});
    // The failure is in place before the first turn after the launch, so that the statistics
    // request runs into it.
    env.server.setFailure(quoteserver::QuoteServer::Failure::ServerError, "quotes");
    pass(0);
    auto info = front()->infoView();
    ASSERT_TRUE(info->isStale());
    // Layout is what applies the state to the subviews, so each check of what is hidden comes
    // after a layout.
    info->layoutIfNeeded();
    EXPECT_FALSE(info->loadingLabel()->isHidden());
    EXPECT_TRUE(info->gridView()->isHidden());
    settleLoads();
    EXPECT_FALSE(info->isStale()) << "a failed statistics update ends the loading label";
    info->layoutIfNeeded();
    EXPECT_TRUE(info->loadingLabel()->isHidden());
    EXPECT_FALSE(info->gridView()->isHidden());

    // An empty list hides everything.
    stocks_testing::StocksEnvironment::setList({});
    // The layout just done left nothing pending; without this mark the next call could return
    // without looking at the emptied list.
    info->setNeedsLayout();
    info->layoutIfNeeded();
    EXPECT_TRUE(info->titleLabel()->isHidden());
    EXPECT_TRUE(info->loadingLabel()->isHidden());
    EXPECT_TRUE(info->gridView()->isHidden());
}

TEST_F(InfoAndStatusTest, StatisticsAndTheFirstChartReportTheirLaunchTasks) {
    launch({"ALPH"});
    // The launch test is named before the loads settle, so that tasks finished during loading can
    // be reported under it.
    app->setLaunchTestName("parseAndRenderData");
    settleLoads();
    ASSERT_TRUE(runUntil([&] { return front()->chartView()->chartData() != nullptr; }));
    // The grid reports once it draws fresh statistics.
    auto info = front()->infoView();
    // The grid gets a real size and is then drawn into an image, which forces the draw without
    // waiting for the screen.
    info->gridView()->setFrame(gfx::Rect(0, 0, 390, 200));
    gfx::ImageContext::render({390, 200}, 1, false,
                              [&](gfx::Context& context) { info->gridView()->draw(context, {}); });
    // 5 is 1 + 4. Masking with it ignores the other launch tasks, which may or may not have
    // reported by now.
    EXPECT_EQ(Application::launchTaskMask() & 5u, 5u) << "statistics (1) and chart (4)";
}

// Records what the status bar asks of its delegate.
class RecordingDelegate : public StocksStatusViewDelegate {
  public:
    void statusViewUpdatePageControlForDirection(StocksStatusView&, int64_t direction) override {
        directions.push_back(direction);
    }
    // A fixed page is enough here, since the tests look only at the directions asked for.
    int64_t statusViewCurrentPageForPageIndicator(StocksStatusView&) override { return 1; }
    std::vector<int64_t> directions;
};

TEST_F(InfoAndStatusTest, TheStatusLabelShowsTheMarketOrWhenTheQuoteIsOld) {
    launch({"ALPH"});
    controller()->updateStockDataForAllStocks(true, nullptr);
    settleLoads();
    auto status = front()->statusView();
    status->quotesUpdated();
    EXPECT_EQ(status->statusLabel()->text(), "Market Open");
    // Read before the clock moves, because both the new time and the expected text are built from
    // it.
    double updated = controller()->selectedStock()->timeQuoteLastUpdated();
    // One second past the quote's lifetime is enough to count as old.
    env.clock->setNow(base::Date(updated + Stock::kDefaultQuoteLifetime + 1));
    status->quotesUpdated();
    EXPECT_EQ(status->statusLabel()->text(),
              "Updated at " + base::DateFormatter::localizedStringFromDate(
                                  base::Date(updated), base::DateFormatter::Style::Short,
                                  base::DateFormatter::Style::Short));
}

TEST_F(InfoAndStatusTest, DotsAndLabelPlaceByPageCount) {
    launch({"ALPH"});
    pass(0);
    auto status = front()->statusView();
    double h = status->bounds().height();
    // 0 and 1 page behave alike: the dots are transparent and the label sits at half the height.
    // From 2 pages on the dots show and the label moves down to two thirds, which in a bar 60 high
    // would be from 30 to 40.
    for (int pages : {0, 1, 2, 3}) {
        SCOPED_TRACE(pages);
        status->setNumberOfPages(pages);
        status->layoutIfNeeded();
        EXPECT_EQ(status->pageControl()->alpha(), pages < 2 ? 0 : 1);
        EXPECT_NEAR(status->statusLabel()->frame().midY(), pages < 2 ? h / 2 : h * 2 / 3, 0.5);
    }
}

TEST_F(InfoAndStatusTest, TapsBetweenTheButtonsStepThePagesAndMayEndAboveTheBar) {
    launch({"ALPH"});
    pass(0);
    auto status = front()->statusView();
    auto recorder = std::make_shared<RecordingDelegate>();
    // The recorder takes the place of the real delegate, so the steps are collected instead of
    // turning pages.
    status->setDelegate(recorder);
    gfx::Rect bar = status->convertRectToView(status->bounds(), nullptr);
    // The finger goes down 30 points below the top of the bar. With endAbove set, it slides
    // straight up and lifts that many points above the top.
    auto tap = [&](double x, double endAbove) {
        testing_support::Finger finger(*app->window(), env.clock.clock(), {x, bar.minY() + 30});
        if (endAbove != 0)
            finger.moveTo({x, bar.minY() - endAbove});
        finger.lift();
    };
    // At 35% and 65% of the width the touches fall between the buttons, on either side of the
    // middle: the left one steps back, the right one forward.
    tap(bar.minX() + bar.width() * 0.35, 0);
    tap(bar.minX() + bar.width() * 0.65, 0);
    tap(bar.minX() + bar.width() * 0.65, 19);
    tap(bar.minX() + bar.width() * 0.65, 20);
    // Four taps leave three entries. The lift 19 points above still steps, the one at 20 does not,
    // so the limit itself is excluded.
    EXPECT_EQ(recorder->directions, (std::vector<int64_t>{-1, +1, +1}))
        << "20 above does not count";
    gfx::Rect info =
        status->infoButton()->convertRectToView(status->infoButton()->bounds(), nullptr);
    recorder->directions.clear();
    // Called directly, since a finger on the window would deliver the touch to the button. This
    // way the bar itself has to recognise that the point lies on a button.
    status->touchesEnded({std::make_shared<ui::Touch>(gfx::Point(info.midX(), info.midY()))},
                         ui::Event());
    EXPECT_TRUE(recorder->directions.empty()) << "a touch on a button steps nothing";
}

TEST_F(InfoAndStatusTest, RightToLeftSwapsTheButtonsAndKeepsTheLabelWidth) {
    launch({"ALPH"});
    pass(0);
    auto status = front()->statusView();
    // With a text longer than the space, the label's width is set by the room between the buttons.
    // A short text could hide a wrong width after the swap.
    status->statusLabel()->setText("A long market status that has to be cut to fit the bar");
    status->setNeedsLayout();
    status->layoutIfNeeded();
    double width = status->statusLabel()->frame().width();
    EXPECT_GT(status->infoButton()->frame().minX(), status->bounds().width() / 2);
    status->setSemanticContentAttribute(ui::SemanticContentAttribute::ForceRightToLeft);
    status->setNeedsLayout();
    status->layoutIfNeeded();
    EXPECT_LT(status->infoButton()->frame().maxX(), status->bounds().width() / 2);
    EXPECT_GT(status->viewStockButton()->frame().minX(), status->bounds().width() / 2);
    // The buttons trade sides, but the room left between them must come out the same.
    EXPECT_DOUBLE_EQ(status->statusLabel()->frame().width(), width);
}

}  // namespace
