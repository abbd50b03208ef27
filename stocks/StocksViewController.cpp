/*
 * Builds the front side and arranges it for the current size. loadView makes the views once;
 * applyLayout then moves them between the root view and the scroll view when viewDidLayoutSubviews
 * finds a new layout. With three pages the scrolling is endless: scrollViewSubviews_ holds the
 * pages in slot order, the current one rests in the middle slot, and a scroll to a neighbour
 * rotates the order and puts the offset back. With two pages the offset itself tells which page
 * shows. The page is kept in the user defaults and restored after a layout change.
 */
#include "StocksViewController.h"

#include <algorithm>
#include <cmath>

#include "StockDetailScrollView.h"
#include "StockInfoView.h"
#include "StockNewsView.h"
#include "StockNewsViewController.h"
#include "StocksListView.h"
#include "StocksStatusView.h"
#include "base/Make.h"
#include "base/StringFormat.h"
#include "base/UserDefaults.h"
#include "stocks/StockChartView.h"
#include "stocks/StocksLayout.h"
#include "stocks/StocksPreferences.h"
#include "stocks/StocksUtilities.h"
#include "stocks/StocksWatchPreferences.h"
#include "ui/app/Application.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/views/Screen.h"
#include "ui/views/VisualEffectView.h"
#include "ui/views/Window.h"

namespace {

const gfx::Color kPanelGray(2 / 15.0, 2 / 15.0, 2 / 15.0, 0.78);
const gfx::Color kDividerGray(0.4f, 0.4f, 0.4f, 1);

// Rounds to the nearest page: 500 / 320 = 1.56 gives 2. A width of zero gives page 0 instead of a
// division by zero.
int64_t roundedPage(double offset, double width) {
    return width > 0 ? static_cast<int64_t>(std::round(offset / width)) : 0;
}

// An all-zero frame from a layout means that it does not place that view; applyLayout then leaves
// the view's frame as it is.
bool isZero(const gfx::Rect& rect) {
    return rect == gfx::Rect();
}

}  // namespace

StocksViewController::StocksViewController() = default;

// --- Building ----------------------------------------------------------------------------

void StocksViewController::loadView() {
    // Subviews are added from back to front: the list lowest, then the blur, the gray panels and
    // the status bar, with the detail views above them. The default interval must be stored before
    // createDetailViews reads it.
    auto root = base::make<ui::View>();
    root->setBackgroundColor(std::nullopt);
    setView(root);
    setupDefaultChartIntervalIfNecessary();

    listView_ = base::make<StocksListView>();
    listView_->setFrame(root->bounds());
    root->addSubview(listView_);

    blurView_ = base::make<ui::VisualEffectView>(
        ui::BlurEffect::effectWithStyle(ui::BlurEffectStyle::Dark));
    root->addSubview(blurView_);

    auto gray = base::make<ui::View>();
    gray->setBackgroundColor(kPanelGray);
    root->addSubview(gray);
    grayView_ = gray;
    auto secondaryGray = base::make<ui::View>();
    secondaryGray->setBackgroundColor(kPanelGray);
    root->addSubview(secondaryGray);
    secondaryGrayView_ = secondaryGray;

    statusView_ = base::make<StocksStatusView>();
    statusView_->setBackgroundColor(kPanelGray);
    statusView_->setDelegate(std::static_pointer_cast<StocksViewController>(shared_from_this()));
    root->addSubview(statusView_);

    // Stays outside the view tree until a layout with a black view inserts it below the scroll
    // view.
    blackView_ = base::make<ui::View>();
    blackView_->setBackgroundColor(gfx::Color(0, 0, 0));

    std::weak_ptr<StocksViewController> weakSelf =
        std::static_pointer_cast<StocksViewController>(shared_from_this());
    chartTapGesture_ = base::make<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer& g) {
        if (auto self = weakSelf.lock())
            self->chartTapped(g);
    });

    createDetailViews();
    createDividers();
    // The list's divider sits under the blur, above the list.
    root->insertSubviewBelow(primaryVerticalDivider_, blurView_);
}

void StocksViewController::setupDefaultChartIntervalIfNecessary() {
    auto& preferences = StocksPreferences::sharedPreferences();
    // An interval that is already stored is kept; the default is written, and passed on to the
    // watch preferences, just when there is none.
    if (preferences.objectForKey(SelectedChartIntervalDefaultsKey))
        return;
    preferences.setObject(base::Value(kDefaultChartInterval), SelectedChartIntervalDefaultsKey);
    preferences.synchronize();
    StocksWatchPreferences::sharedPreferences().syncChartInterval();
}

void StocksViewController::createDetailViews() {
    auto root = view();
    auto info = base::make<StockInfoView>();
    root->addSubview(info);
    infoView_ = info;

    auto stored =
        StocksPreferences::sharedPreferences().objectForKey(SelectedChartIntervalDefaultsKey);
    // A missing value, or one that is not an integer, gives the default. The check below lets 0 to
    // 8 through; 9 becomes 5, and so does -1, which turns into a huge unsigned number.
    int64_t interval = stored && stored->getInt64() ? *stored->getInt64() : kDefaultChartInterval;
    // Read as unsigned: negative values are too large as well.
    if (static_cast<uint64_t>(interval) > 8)
        interval = 5;
    auto mode = layoutForSize(root->bounds().size)->chartDisplayMode();
    auto self = std::static_pointer_cast<StocksViewController>(shared_from_this());
    std::vector<std::shared_ptr<StockChartView>> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(base::make<StockChartView>(mode, static_cast<int>(interval), self));
    chartView_ = made[0];
    root->addSubview(made[0]);
    // The chart of the detail page goes in the middle. This vector holds strong pointers and so
    // keeps the other two charts alive, which have no superview yet.
    chartViews_ = {made[1], made[0], made[2]};

    newsController_ = base::make<StockNewsViewController>();
    addChildViewController(newsController_);
    auto news = newsController_->newsView();
    root->addSubview(news);
    newsView_ = news;
    newsController_->didMoveToParentViewController(shared_from_this());

    scrollView_ = base::make<StockDetailScrollView>();
    scrollView_->setDelegate(self);
    root->addSubview(scrollView_);
}

void StocksViewController::createDividers() {
    auto root = view();
    // Dividers start transparent; applyLayout gives them their frame and alpha. They ignore
    // touches so that they do not block the views beneath.
    auto make = [&] {
        auto divider = base::make<ui::View>();
        divider->setBackgroundColor(kDividerGray);
        divider->setAlpha(0);
        divider->setUserInteractionEnabled(false);
        root->addSubview(divider);
        return divider;
    };
    statusViewDivider_ = make();
    statusViewDivider_->setBackgroundColor(gfx::Color(1, 1, 1));
    primaryHorizontalDivider_ = make();
    secondaryHorizontalDivider_ = make();
    primaryVerticalDivider_ = make();
    secondaryVerticalDivider_ = make();
}

std::vector<std::shared_ptr<ui::View>> StocksViewController::dividers() const {
    return {statusViewDivider_, primaryHorizontalDivider_, secondaryHorizontalDivider_,
            primaryVerticalDivider_, secondaryVerticalDivider_};
}

bool StocksViewController::isRightToLeft() const {
    auto root = viewIfLoaded();
    return root && root->effectiveUserInterfaceLayoutDirection() ==
                       ui::UserInterfaceLayoutDirection::RightToLeft;
}

// --- Layouts -----------------------------------------------------------------------------

std::string StocksViewController::layoutCacheKey(gfx::Size size, bool fullScreen) {
    return base::format("%d-%d-%@", static_cast<int32_t>(size.width),
                        static_cast<int32_t>(size.height),
                        std::string(fullScreen ? "fullscreen" : "regular"));
}

std::shared_ptr<StocksLayout> StocksViewController::layoutForSize(gfx::Size size) {
    // Full screen needs a width greater than the height; a square or upright size gets the regular
    // layout whatever fullScreen_ holds.
    return layoutForSize(size, size.width > size.height ? fullScreen_ : false);
}

std::shared_ptr<StocksLayout> StocksViewController::layoutForSize(gfx::Size size, bool fullScreen) {
    // The key cuts sizes to whole points, so widths of 320 and 320.4 share an entry. Handing out
    // the cached object again lets viewDidLayoutSubviews and applyLayout compare layouts by
    // pointer.
    std::string key = layoutCacheKey(size, fullScreen);
    auto it = layoutCache_.find(key);
    if (it != layoutCache_.end())
        return it->second;
    auto layout = fullScreen ? StocksLayout::fullScreenChartLayoutForSize(size)
                             : StocksLayout::layoutForSize(size);
    layoutCache_[key] = layout;
    return layout;
}

void StocksViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    // While a rotation animates, layout passes leave the views alone. Otherwise an unchanged size
    // yields the same cached layout, so ordinary passes stop at the comparison. The saved page is
    // restored after applyLayout, which fills the slots it needs.
    if (animatingRotation_)
        return;
    auto layout = layoutForSize(view()->bounds().size);
    if (layout != currentLayout_) {
        applyLayout(layout);
        restoreSavedState();
    }
}

void StocksViewController::attachTapGesture(bool attach) {
    auto chart = chartView_.lock();
    if (!chart)
        return;
    // Detaches the gesture from its present view first, so repeated calls leave it on one view at
    // most.
    if (auto current = chartTapGesture_->view())
        current->removeGestureRecognizer(chartTapGesture_);
    if (attach)
        chart->addGestureRecognizer(chartTapGesture_);
}

// Takes the views from the old layout to the new one; null or the current layout changes nothing.
// The order matters: the old page and info frame are read before slots, offset and superviews
// change, then the frames are set, and the slots are positioned last because the layout's frames
// overwrite their x.
void StocksViewController::applyLayout(const std::shared_ptr<StocksLayout>& layout) {
    if (!layout || layout == currentLayout_)
        return;
    const StocksLayout& L = *layout;
    auto old = currentLayout_;
    auto root = view();
    auto info = infoView_.lock();
    auto news = newsView_.lock();
    auto chart = chartView_.lock();

    // 1. The old state.
    bool rtl = isRightToLeft();
    // K is the old number of slots. With three, the current page is saved for a later return to
    // three pages. Otherwise P is the page read from the offset, mirrored in right-to-left: of two
    // pages, the one at offset 0 is page 1.
    size_t K = scrollViewSubviews_.size();
    int64_t P = 0;
    if (K == 3) {
        savedPageForInfiniteScrollView_ = currentPageIndex();
    } else {
        P = roundedPage(scrollView_->contentOffset().x, scrollView_->bounds().width());
        if (rtl)
            P = static_cast<int64_t>(K) - 1 - P;
    }

    // 2. Nothing is paged any more.
    scrollViewSubviews_.clear();
    attachTapGesture(false);
    for (const auto& c : chartViews_) {
        if (c != chart)
            c->removeFromSuperview();
    }

    bool infoHidden = false, newsHidden = false;
    gfx::Rect convertedInfoFrame;
    if (!L.hasScrollView()) {
        // 3. Every view in the root view.
        scrollView_->setHidden(true);
        root->addSubview(info);
        root->addSubview(chart);
        root->addSubview(news);
        statusView_->setNumberOfPages(0);
    } else {
        // 4.1 The info view's frame in its new container.
        ui::View* from = old && old->infoViewInScrollView() ? scrollView_.get() : root.get();
        ui::View* to = L.infoViewInScrollView() ? scrollView_.get() : root.get();
        // Must be worked out before setUpScrollViewsWithLayout resets the offset and moves the
        // info view, or the conversion would use the new geometry.
        convertedInfoFrame = from->convertRectToView(info->frame(), to);
        // 4.2, 4.3
        setUpScrollViewsWithLayout(L);
        int64_t N = roundedPage(scrollView_->contentSize().width, scrollView_->bounds().width());
        double width = scrollView_->bounds().width();
        bool oldFull = old && old->isFullScreenChart();
        // 4.4 Which page shows.
        if (L.isFullScreenChart()) {
            infoHidden = newsHidden = true;
        } else if (K == 3 && N == 2) {
            // From three pages to two: news opens the second page, info or chart the first. The
            // first page lies at offset 0, or at one width in right-to-left. The view on the page
            // out of sight is hidden.
            if (savedPageForInfiniteScrollView_ == NewsPage) {
                scrollView_->setContentOffset({rtl ? 0 : width, 0});
                infoHidden = true;
            } else {
                scrollView_->setContentOffset({rtl ? width : 0, 0});
                newsHidden = true;
            }
        } else if (N == 2 && oldFull) {
            scrollView_->setContentOffset({rtl ? width : 0, 0});
            newsHidden = true;
        } else if (K == 3 || N == 2) {
            // Three pages stay three; two pages from a regular layout stay where they are.
        } else if (old && old->hasPrimaryVerticalDivider()) {
            // The old layout had the vertical divider and fewer than three slots. If it was past
            // its first page, the last page, news, opens. If it was on the first, a saved choice
            // of news no longer fits, so page 1, the chart, is taken.
            if (P != 0) {
                setCurrentPageIndex(static_cast<int64_t>(scrollViewSubviews_.size()) - 1);
                infoHidden = true;
            } else if (savedPageForInfiniteScrollView_ == NewsPage) {
                setCurrentPageIndex(1);
                newsHidden = true;
            } else {
                setCurrentPageIndex(savedPageForInfiniteScrollView_);
                newsHidden = true;
            }
        } else {
            setCurrentPageIndex(savedPageForInfiniteScrollView_);
        }
        // 4.5, 4.6
        listView_->setHidden(L.isFullScreenChart());
        // Puts the info view where it stood on screen, without animation, so that a caller who
        // animates the change sees it travel from there to the layout's frame in step 8.
        if (L.chartViewHasTapGesture() || (old && old->chartViewHasTapGesture()))
            ui::View::performWithoutAnimation([&] { info->setFrame(convertedInfoFrame); });
    }

    // 5.
    fullScreen_ = L.isFullScreenChart();

    // 6. Decoration.
    if (!isZero(L.blurViewFrame()))
        blurView_->setFrame(L.blurViewFrame());
    blurView_->setHidden(!(animatingRotation_ || L.hasBlurView()));
    auto gray = grayView_.lock();
    auto secondaryGray = secondaryGrayView_.lock();
    if (gray && !isZero(L.grayViewFrame()))
        gray->setFrame(L.grayViewFrame());
    if (secondaryGray) {
        if (!isZero(L.secondaryGrayViewFrame()))
            secondaryGray->setFrame(L.secondaryGrayViewFrame());
        secondaryGray->setHidden(!L.hasSecondaryGrayView());
    }

    // 7. List.
    if (!isZero(L.listViewFrame()))
        listView_->setFrame(L.listViewFrame());
    listView_->setScrollInsets(L.listViewContentInsets());
    listView_->setRequiredRowCount(L.listViewRowCount());
    listView_->layoutIfNeeded();

    // 8. Info.
    if (info->isHidden() != infoHidden)
        ui::View::performWithoutAnimation([&] { info->setHidden(infoHidden); });
    if (!isZero(L.infoViewFrame()))
        info->setFrame(L.infoViewFrame());
    info->setDrawsBottomLine(L.infoViewHasBottomLine());

    // 9. Chart.
    if (!isZero(L.chartViewFrame()))
        chart->setFrame(L.chartViewFrame());
    chart->setDrawsBottomLine(L.chartViewHasBottomLine());
    if (L.chartViewHasTapGesture())
        attachTapGesture(true);

    // 10. News.
    if (news->isHidden() != newsHidden)
        ui::View::performWithoutAnimation([&] { news->setHidden(newsHidden); });
    if (!isZero(L.newsViewFrame()))
        news->setFrame(L.newsViewFrame());
    news->setDrawsBottomLine(L.newsViewHasBottomLine());
    news->setUseLargerFonts(L.newsViewShouldUseLargerFonts());
    news->layoutIfNeeded();

    // 11. Status bar.
    if (!isZero(L.statusViewFrame()))
        statusView_->setFrame(L.statusViewFrame());
    statusView_->setCenteringRatio(L.statusViewCenteringRatio());
    statusView_->setHidden(!L.hasStatusView());
    statusView_->layoutIfNeeded();

    // 12. Dividers.
    struct DividerAnswer {
        const std::shared_ptr<ui::View>& view;
        gfx::Rect frame;
        bool shown;
    };
    DividerAnswer answers[] = {
        {statusViewDivider_, L.statusViewDividerFrame(), L.hasStatusViewDivider()},
        {primaryHorizontalDivider_, L.primaryHorizontalDividerFrame(),
         L.hasPrimaryHorizontalDivider()},
        {secondaryHorizontalDivider_, L.secondaryHorizontalDividerFrame(),
         L.hasSecondaryHorizontalDivider()},
        {primaryVerticalDivider_, L.primaryVerticalDividerFrame(), L.hasPrimaryVerticalDivider()},
        {secondaryVerticalDivider_, L.secondaryVerticalDividerFrame(),
         L.hasSecondaryVerticalDivider()},
    };
    // Dividers are switched by alpha, so they can fade when the change is animated; one without a
    // new frame keeps its last.
    for (const auto& answer : answers) {
        if (!isZero(answer.frame))
            answer.view->setFrame(answer.frame);
        answer.view->setAlpha(answer.shown ? 1 : 0);
    }

    // 13. Black backdrop of the full-screen chart.
    blackView_->setAlpha(L.hasBlackView() ? 1 : 0);
    if (L.hasBlackView()) {
        root->insertSubviewBelow(blackView_, scrollView_);
        chart->setBackgroundColor(gfx::Color(0, 0, 0));
    } else {
        chart->setBackgroundColor(std::nullopt);
    }

    // 14.
    currentLayout_ = layout;
    // Needs currentLayout_ to be set already, since centring asks it whether the chart is full
    // screen. During a rotation this call returns at once, so the slots get a positioning call of
    // their own.
    moveScrollViewOffset(*scrollView_, true);
    positionScrollViewSubviews();
}

void StocksViewController::setUpScrollViewsWithLayout(const StocksLayout& L) {
    auto root = view();
    scrollView_->setHidden(false);
    scrollView_->setFrame(L.scrollViewFrame());
    scrollView_->setContentSize(L.scrollViewContentSize());
    // Starts one root width in, held to the end of the content. Three pages of 320 in a root 320
    // wide give min(320, 640) = 320, the middle page; a single page gives 0.
    double maxOffset = std::max(0.0, L.scrollViewContentSize().width - L.scrollViewFrame().width());
    scrollView_->setContentOffset({std::min(root->bounds().width(), maxOffset), 0});
    statusView_->setNumberOfPages(
        roundedPage(L.scrollViewContentSize().width, L.scrollViewFrame().width()));
    root->addSubview(scrollView_);

    auto info = infoView_.lock();
    auto chart = chartView_.lock();
    auto news = newsView_.lock();
    // The slots are filled in the order info, chart, news, which is also the order of the page
    // numbers 0, 1 and 2 when there are three.
    if (L.infoViewInScrollView()) {
        scrollView_->addSubview(info);
        scrollViewSubviews_.push_back(info);
    } else if (!isZero(L.infoViewFrame())) {
        root->insertSubviewBelow(info, scrollView_);
    }
    if (L.chartViewInScrollView()) {
        scrollView_->addSubview(chart);
        // A chart lower on the page shares it with the info view.
        if (L.chartViewFrame().minY() == 0)
            scrollViewSubviews_.push_back(chart);
    } else {
        root->insertSubviewBelow(chart, scrollView_);
    }
    if (L.newsViewInScrollView()) {
        scrollView_->addSubview(news);
        scrollViewSubviews_.push_back(news);
    } else if (!isZero(L.newsViewFrame())) {
        root->insertSubviewBelow(news, scrollView_);
    }
}

// --- Paging ------------------------------------------------------------------------------

int64_t StocksViewController::currentPageIndex() const {
    auto count = static_cast<int64_t>(scrollViewSubviews_.size());
    bool rtl = isRightToLeft();
    // With three slots the offset is not read: the middle slot is the page, and the place of news
    // tells which one that is. News in slot 0, 2 or 1 gives (3 - n) % 3 = 0, 1 or 2, that is info,
    // chart or news. Right-to-left slots are mirrored back first.
    if (count == 3) {
        auto news = newsView_.lock();
        auto it = std::find(scrollViewSubviews_.begin(), scrollViewSubviews_.end(),
                            std::static_pointer_cast<ui::View>(news));
        int64_t n = it - scrollViewSubviews_.begin();
        if (rtl)
            n = count - 1 - n;
        return (3 - n) % 3;
    }
    int64_t page = roundedPage(scrollView_->contentOffset().x, scrollView_->bounds().width());
    return rtl ? count - 1 - page : page;
}

void StocksViewController::setCurrentPageIndex(int64_t page) {
    // A page outside the slots is ignored, which covers an empty list too. With fewer than three
    // slots just the dots change. A new order does not show until positionScrollViewSubviews sets
    // the frames, so callers must see to that.
    if (page < 0 || page >= static_cast<int64_t>(scrollViewSubviews_.size()))
        return;
    if (scrollViewSubviews_.size() == 3) {
        std::shared_ptr<ui::View> info = infoView_.lock(), chart = chartView_.lock(),
                                  news = newsView_.lock();
        // Each row puts the requested page in the middle with its neighbours around it: page 2
        // reads {1, 2, 0}, so chart, news, info. The reversal for right-to-left leaves the middle
        // in place.
        static constexpr int kOrder[3][3] = {{2, 0, 1}, {0, 1, 2}, {1, 2, 0}};
        const std::shared_ptr<ui::View> pages[3] = {info, chart, news};
        std::vector<std::shared_ptr<ui::View>> order;
        for (int slot = 0; slot < 3; ++slot)
            order.push_back(pages[kOrder[page][slot]]);
        if (isRightToLeft())
            std::reverse(order.begin(), order.end());
        scrollViewSubviews_ = order;
    }
    statusView_->setCurrentPage(page);
}

void StocksViewController::positionScrollViewSubviews() {
    if (statusView_->numberOfPages() != 3)
        return;
    if (scrollViewSubviews_.size() < 3) {
        positionFullScreenCharts();
        return;
    }
    double width = scrollView_->bounds().width();
    for (size_t slot = 0; slot < scrollViewSubviews_.size(); ++slot) {
        gfx::Rect frame = scrollViewSubviews_[slot]->frame();
        // At a width of 320 the slots start at 0, 320 and 640; y and size are kept.
        frame.origin.x = slot * width;
        scrollViewSubviews_[slot]->setFrame(frame);
    }
}

void StocksViewController::moveScrollViewOffset(ui::ScrollView& scrollView,
                                                bool manuallyTriggered) {
    if (animatingRotation_ || statusView_->numberOfPages() != 3)
        return;
    double w = scrollView.bounds().width();
    if (w <= 0)
        return;
    // A running deceleration is judged by where it will stop, not by where it is, so the pages can
    // be recentred as soon as it starts.
    double x =
        scrollView.isDecelerating() || (scrollView.isScrollAnimating() && scrollView.isDragging())
            ? scrollView.decelerationTargetOffset().x
            : scrollView.contentOffset().x;
    int64_t page = roundedPage(x, w);
    // Say the width is 320 and the offset 500 on its way to 640: the page is 2, the offset becomes
    // 500 - 320 = 180, and centring rotates the slots by one, so the same content stays in view.
    // On page 1 the offset does not change.
    gfx::Point offset = scrollView.contentOffset();
    // Whole pages keep a running deceleration seamless; the other form snaps.
    offset.x = manuallyTriggered ? offset.x - w * (page - 1) : w;
    scrollView.setContentOffset(offset);
    centerScrollViewToPage(page);
}

void StocksViewController::centerScrollViewToPage(int64_t page) {
    if (currentLayout_ && currentLayout_->isFullScreenChart()) {
        centerFullScreenChartToPage(page);
        return;
    }
    if (scrollViewSubviews_.empty())
        return;
    // Page 2 brings the right slot to the middle: {a, b, c} becomes {b, c, a}. Page 0 turns the
    // other way, to {c, a, b}; page 1 needs no turn.
    if (page == 2) {
        std::rotate(scrollViewSubviews_.begin(), scrollViewSubviews_.begin() + 1,
                    scrollViewSubviews_.end());
    } else if (page == 0) {
        std::rotate(scrollViewSubviews_.rbegin(), scrollViewSubviews_.rbegin() + 1,
                    scrollViewSubviews_.rend());
    }
    positionScrollViewSubviews();
}

void StocksViewController::scrollViewDidScroll(ui::ScrollView&) {
    statusView_->setCurrentPage(currentPageIndex());
}

void StocksViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView,
                                                    bool willDecelerate) {
    // A lift that still carries speed is handled by scrollViewWillBeginDecelerating instead.
    if (willDecelerate)
        return;
    moveScrollViewOffset(scrollView, true);
    flashNewsViewScrollIndicatorsIfNeeded();
}

void StocksViewController::scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) {
    moveScrollViewOffset(scrollView, true);
}

void StocksViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    moveScrollViewOffset(scrollView, true);
    flashNewsViewScrollIndicatorsIfNeeded();
}

void StocksViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
    // The animation is over, so the offset can snap to exactly one width. The dots are set
    // afterwards because the page index depends on the rotated order.
    moveScrollViewOffset(scrollView, false);
    flashNewsViewScrollIndicatorsIfNeeded();
    statusView_->setCurrentPage(currentPageIndex());
}

void StocksViewController::flashNewsViewScrollIndicatorsIfNeeded() {
    auto news = newsView_.lock();
    if (!news)
        return;
    double scale = ui::Screen::main()->scale();
    // News flashes when it lies outside the scroll view or when its page is the one showing;
    // rounding to pixels keeps tiny fractions from counting as a difference.
    bool inScroll = news->superview() == scrollView_;
    if (!inScroll || RoundToPixel(scrollView_->contentOffset().x, scale) ==
                         RoundToPixel(news->frame().minX(), scale))
        news->flashScrollIndicators();
}

void StocksViewController::statusViewUpdatePageControlForDirection(StocksStatusView&,
                                                                   int64_t direction) {
    if (currentLayout_ && currentLayout_->isFullScreenChart())
        return;
    int64_t n = statusView_->numberOfPages();
    double width = scrollView_->bounds().width();
    gfx::Point offset = scrollView_->contentOffset();
    // Three pages rest at one width, so a step heads for offset 0 or two widths, and
    // scrollViewDidEndScrollingAnimation then recentres.
    if (n == 3) {
        scrollView_->setContentOffset({offset.x + direction * width, offset.y}, true);
        return;
    }
    // Without pages (a layout without scroll view) there is nowhere to go.
    if (n <= 0)
        return;
    // Works in on-screen order, because the direction is -1 for left. Two pages wrap round: |0 -
    // 1| % 2 = 1 from the first, and |1 + 1| % 2 = 0 from the second.
    int64_t visual = currentPageIndex();
    if (isRightToLeft())
        visual = n - 1 - visual;
    int64_t target = std::abs(visual + direction) % n;
    scrollView_->setContentOffset({target * width, offset.y}, true);
}

int64_t StocksViewController::statusViewCurrentPageForPageIndicator(StocksStatusView&) {
    return currentPageIndex();
}

// --- Saved page --------------------------------------------------------------------------

int64_t StocksViewController::visibleDetailViewType() const {
    if (currentLayout_ && currentLayout_->isFullScreenChart())
        return ChartPage;
    // Three pages use their index as the type. Otherwise info has no type of its own: index 1 is
    // news and anything else counts as the chart.
    if (scrollViewSubviews_.size() == 3)
        return currentPageIndex();
    return currentPageIndex() == 1 ? NewsPage : ChartPage;
}

void StocksViewController::setVisibleDetailViewType(int64_t type) {
    if (currentLayout_ && currentLayout_->isFullScreenChart())
        return;
    if (scrollViewSubviews_.size() == 3) {
        setCurrentPageIndex(type);
        savedPageForInfiniteScrollView_ = type;
        return;
    }
    bool rtl = isRightToLeft();
    double width = scrollView_->bounds().width();
    bool first = type == InfoPage || type == ChartPage;
    // The first page lies at 0 in left-to-right and at one width in right-to-left; news is the
    // other way round.
    scrollView_->setContentOffset({first == !rtl ? 0 : width, 0}, false);
}

void StocksViewController::saveState() {
    auto defaults = base::UserDefaults::standardUserDefaults();
    defaults->setInteger(visibleDetailViewType(), kSavedDetailViewTypeKey);
    defaults->synchronize();
}

void StocksViewController::restoreSavedState() {
    auto defaults = base::UserDefaults::standardUserDefaults();
    setVisibleDetailViewType(defaults->integerForKey(kSavedDetailViewTypeKey));
    // With three pages the line above just reorders the slots; this call sets their frames and the
    // middle offset.
    moveScrollViewOffset(*scrollView_, true);
}

// --- Other -------------------------------------------------------------------------------

bool StocksViewController::isLoading() const {
    return std::any_of(chartViews_.begin(), chartViews_.end(),
                       [](const auto& chart) { return chart->isLoading(); });
}

void StocksViewController::prepareForApplicationScreenshot() {
    saveState();
    if (isViewLoaded()) {
        if (auto window = view()->window()) {
            if (auto responder = window->firstResponder())
                responder->resignFirstResponder();
        }
    }
}

ui::InterfaceOrientationMask StocksViewController::supportedInterfaceOrientations() const {
    // Narrowed to what every child supports too, so one portrait-only child holds the whole front
    // side to portrait.
    ui::InterfaceOrientationMask mask = ui::ViewController::supportedInterfaceOrientations();
    for (const auto& child : childViewControllers())
        mask &= child->supportedInterfaceOrientations();
    return mask;
}

bool StocksViewController::shouldAutorotate() const {
    auto news = newsView_.lock();
    // Rotation is off while news shows a sheet; without a news view it is allowed.
    return !(news && news->isShowingSheet());
}
