// The front side's second piece: size transitions (rotation and the chart
// tap) as one animated change of layout, the full-screen chart's carousel
// of three chart views through the list, and the chart views' delegate.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Application.h"
#include "StockDetailScrollView.h"
#include "StockInfoView.h"
#include "StockNewsView.h"
#include "StocksListView.h"
#include "StocksMainController.h"
#include "StocksStatusView.h"
#include "StocksViewController.h"
#include "stocks/Stock.h"
#include "stocks/StockChartView.h"
#include "stocks/StockManager.h"
#include "stocks/StocksLayout.h"
#include "stocks/StocksPreferences.h"
#include "stocks/StocksUtilities.h"
#include "stocks/StocksWatchPreferences.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/views/Screen.h"

// Runs a size change in three phases: prepare picks the target layout now, animate applies it
// alongside the coordinator's animation, and complete settles views and data afterwards. Both
// closures hold the controller weakly, so a transition that outlives it does nothing.
void StocksViewController::viewWillTransitionToSize(
    gfx::Size size,
    const std::shared_ptr<ui::TransitionCoordinator>& coordinator) {
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
    prepareForTransitionToSize(size);
    std::weak_ptr<StocksViewController> weakSelf =
        std::static_pointer_cast<StocksViewController>(shared_from_this());
    double duration = coordinator ? coordinator->transitionDuration() : 0;
    auto animate = [weakSelf, size, duration](ui::TransitionCoordinator&) {
        if (auto self = weakSelf.lock())
            self->animateTransitionToSize(size, duration);
    };
    auto complete = [weakSelf, size](ui::TransitionCoordinator&) {
        if (auto self = weakSelf.lock())
            self->completeTransitionToSize(size);
    };
    // Without a coordinator, or when it declines the closures, the last two phases run at once;
    // otherwise animatingRotation_ would stay set and the outer charts hidden.
    if (!coordinator || !coordinator->animateAlongsideTransition(animate, complete)) {
        animateTransitionToSize(size, duration);
        completeTransitionToSize(size);
    }
}

void StocksViewController::chartTapped(ui::GestureRecognizer& sender) {
    if (&sender != chartTapGesture_.get())
        return;
    gfx::Size size = view()->bounds().size;
    // The view's size stays the same here, so only the layout changes. Layouts are cached, so
    // comparing pointers tells whether the full-screen one is already showing: if it is, the tap
    // leaves full screen, otherwise it enters.
    fullScreen_ = layoutForSize(size, true) != currentLayout_;
    prepareForTransitionToSize(size);
    std::weak_ptr<StocksViewController> weakSelf =
        std::static_pointer_cast<StocksViewController>(shared_from_this());
    ui::View::animate(
        kChartTapDuration,
        [weakSelf, size] {
            if (auto self = weakSelf.lock())
                self->animateTransitionToSize(size, 0.5);
        },
        [weakSelf, size](bool) {
            if (auto self = weakSelf.lock())
                self->completeTransitionToSize(size);
        });
}

void StocksViewController::prepareForTransitionToSize(gfx::Size size) {
    double w = size.width, h = size.height;
    // A portrait target as tall as the screen is laid out without the status bar's strip.
    if (h > w && std::fabs(ui::Screen::main()->bounds().height() - h) <
                     std::numeric_limits<double>::epsilon())
        h -= kStatusBarHeight;
    auto layout = layoutForSize({w, h});
    // When neither size nor layout would change, animatingRotation_ is not set, and the animate
    // and complete phases return early on that flag.
    if (view()->bounds().size == gfx::Size(w, h) && layout == currentLayout_)
        return;
    animatingRotation_ = true;
    transitionLayout_ = layout;
    auto chart = chartView_.lock();
    // The display mode is added to the chart before the chart is prepared for it; the same order
    // is kept wherever a mode is introduced.
    chart->addDisplayMode(layout->chartDisplayMode());
    chart->prepareForTransitionToDisplayMode(layout->chartDisplayMode());
    // Only the middle chart takes part in the animation. Its two neighbours stay hidden until
    // completeTransitionToSize shows them again.
    chartViews_.front()->setHidden(true);
    chartViews_.back()->setHidden(true);
}

// The duration is ignored, as timing comes from the animation this runs inside.
void StocksViewController::animateTransitionToSize(gfx::Size size, double) {
    if (!animatingRotation_)
        return;
    auto chart = chartView_.lock();
    gfx::Size safe = view()->safeAreaLayoutGuide()->layoutFrame().size;
    std::shared_ptr<StocksLayout> target = transitionLayout_;
    // The safe area may differ from the announced size, for example when a bar takes a strip. The
    // layout is then chosen again from the safe area, the chart is prepared for that layout's
    // mode, and transitionLayout_ is replaced so that completion finishes the same mode.
    if (size != safe) {
        target = layoutForSize(safe);
        chart->addDisplayMode(target->chartDisplayMode());
        chart->prepareForTransitionToDisplayMode(target->chartDisplayMode());
        transitionLayout_ = target;
    }
    applyLayout(target);
    chartView_.lock()->animateTransitionToDisplayMode(target->chartDisplayMode());
}

void StocksViewController::completeTransitionToSize(gfx::Size) {
    if (!animatingRotation_)
        return;
    animatingRotation_ = false;
    auto info = infoView_.lock();
    auto news = newsView_.lock();
    news->setHidden(false);
    info->setHidden(false);
    chartViews_.front()->setHidden(false);
    chartViews_.back()->setHidden(false);
    blurView_->setHidden(!currentLayout_->hasBlurView());
    // The neighbours get their stocks here, before the loop below reloads their data.
    updateChartViews();
    auto chart = chartView_.lock();
    if (currentLayout_->infoViewFrame().size == view()->bounds().size) {
        for (const auto& c : chartViews_) {
            if (c != chart)
                scrollView_->addSubview(c);
        }
    }
    if (currentLayout_->hasBlackView()) {
        blackView_->setFrame(view()->bounds());
        view()->insertSubviewBelow(blackView_, scrollView_);
    }
    moveScrollViewOffset(*scrollView_, true);
    statusView_->setCurrentPage(currentPageIndex());
    auto mode = (transitionLayout_ ? transitionLayout_ : currentLayout_)->chartDisplayMode();
    chart->didTransitionToDisplayMode(mode);
    // The outer charts missed the animation, so they go through all the mode steps in one go, in
    // the order the middle chart followed, and then reload for their new stocks.
    for (const auto& c : chartViews_) {
        if (c == chart)
            continue;
        c->addDisplayMode(mode);
        c->prepareForTransitionToDisplayMode(mode);
        c->animateTransitionToDisplayMode(mode);
        c->didTransitionToDisplayMode(mode);
        c->reloadData();
    }
    transitionLayout_ = nullptr;
    flashNewsViewScrollIndicatorsIfNeeded();
}

void StocksViewController::updateChartViews() {
    bool rtl = isRightToLeft();
    // The front chart is the left one. With B selected in A, B, C, left-to-right puts A in front
    // and C at the back; right-to-left swaps them.
    chartViews_.front()->setStock(stockWithOffset(rtl ? 1 : -1));
    chartViews_.back()->setStock(stockWithOffset(rtl ? -1 : 1));
}

std::shared_ptr<Stock> StocksViewController::stockWithOffset(int64_t offset) const {
    const auto& list = StockManager::sharedManager().stocksList();
    if (list.empty())
        return nullptr;
    auto count = static_cast<int64_t>(list.size());
    auto selected = listView_ ? listView_->selectedStock() : nullptr;
    auto it = std::find(list.begin(), list.end(), selected);
    // A selection that is not listed counts as the first stock.
    int64_t i = it == list.end() ? 0 : it - list.begin();
    // The remainder keeps the sign of the dividend, so a negative result is lifted by one count.
    // With five stocks and the first selected, offset -2 gives -2, then index 3. In a list of one,
    // every offset returns that stock.
    int64_t j = (i + offset) % count;
    if (j < 0)
        j += count;
    return list[static_cast<size_t>(j)];
}

void StocksViewController::positionFullScreenCharts() {
    double width = scrollView_->bounds().width();
    double height = scrollView_->bounds().height();
    for (size_t i = 0; i < chartViews_.size(); ++i) {
        const auto& chart = chartViews_[i];
        if (!chart->superview())
            scrollView_->addSubview(chart);
        // All three on the layout's chart line, ending at the scroll view's bottom.
        double y = currentLayout_ ? currentLayout_->chartViewFrame().minY() : chart->frame().minY();
        // The position in chartViews_ decides the slot: at width 500 the charts start at 0, 500
        // and 1000. The height is kept from going negative when the chart line lies below the
        // bottom.
        chart->setFrame(gfx::Rect(i * width, y, width, std::max(0.0, height - y)));
    }
}

// Keeps the visible chart in the middle slot by moving the chart from the far end round and giving
// it a new stock. Page 1 moves nothing.
void StocksViewController::centerFullScreenChartToPage(int64_t page) {
    attachTapGesture(false);
    bool rtl = isRightToLeft();
    if (page == 2) {
        auto first = chartViews_.front();
        chartViews_.erase(chartViews_.begin());
        chartViews_.push_back(first);
        // The selection is still the old middle stock, hence an offset of two. From B, C, D with C
        // selected, page 2 reorders the views to C, D, B and gives the last one E, leaving D in
        // the middle.
        first->setStock(stockWithOffset(rtl ? -2 : 2));
        first->reloadData();
    } else if (page == 0) {
        auto last = chartViews_.back();
        chartViews_.pop_back();
        chartViews_.insert(chartViews_.begin(), last);
        last->setStock(stockWithOffset(rtl ? 2 : -2));
        last->reloadData();
    }
    chartView_ = chartViews_[1];
    if (currentLayout_ && currentLayout_->chartViewHasTapGesture())
        attachTapGesture(true);
    // The selection changes only after the offsets above have been counted from the old one.
    // Positioning comes last because frames follow the new order.
    StocksMainController::sharedStocksController()->setSelectedStock(chartViews_[1]->stock());
    positionScrollViewSubviews();
}

// --- StockChartViewDelegate --------------------------------------------------------------

bool StocksViewController::stockChartViewIsCurrentChartView(StockChartView& chartView) {
    // The main controller is asked, not this class's chartView_, and the match is by identity;
    // with no current chart the answer is false.
    auto current = StocksMainController::sharedStocksController()->chartView();
    return current.get() == &chartView;
}

void StocksViewController::stockChartViewChartIntervalDidChange(StockChartView& chartView,
                                                                int interval) {
    auto& preferences = StocksPreferences::sharedPreferences();
    auto stored = preferences.objectForKey(SelectedChartIntervalDefaultsKey);
    // A missing or non-integer stored value counts as a change. The new value is stored before the
    // other charts are updated, so a repeated report of the same interval ends here.
    if (stored && stored->getInt64() && *stored->getInt64() == interval)
        return;
    preferences.setObject(base::Value(static_cast<int64_t>(interval)),
                          SelectedChartIntervalDefaultsKey);
    preferences.synchronize();
    StocksWatchPreferences::sharedPreferences().syncChartInterval();
    // The reporting chart already has the interval; the others drop the data of their old one and
    // lay out again.
    for (const auto& chart : chartViews_) {
        if (chart.get() == &chartView)
            continue;
        chart->setSelectedInterval(interval);
        chart->clearData();
        chart->setNeedsLayout();
    }
}

void StocksViewController::stockChartViewNeedsLoadingStatusUpdated(StockChartView&) {
    StocksMainController::sharedStocksController()->updateLoadingStatus();
}

// The chart argument is ignored, so whichever chart reports first load finishes the launch task.
void StocksViewController::stockChartViewFinishedInitialLoad(StockChartView&) {
    Application::finishedExtendedLaunchTask(Application::LaunchTaskChart);
}
