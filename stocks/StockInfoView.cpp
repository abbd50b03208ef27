/*
 * Shows a stock's title with either its statistics grid or a loading label, chosen by one stale
 * flag. Update callbacks and setStock change that flag and request a layout, and layoutSubviews
 * turns it into visible or hidden subviews. Values reach the grid separately through
 * displayMetadataForStock, so pausing holds back the layout but not the grid's contents. The
 * subviews are made in didCreate, which must run before the setters that use the grid.
 */
#include "StockInfoView.h"

#include <algorithm>
#include <cmath>

#include "StockMetadataGridView.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "gfx/TextLayout.h"
#include "stocks/LoadingLabel.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StockUpdateManager.h"
#include "stocks/StocksBundles.h"
#include "stocks/StocksLayout.h"
#include "stocks/StocksStyle.h"
#include "stocks/StocksUtilities.h"
#include "ui/text/Label.h"

namespace {

double titleFontSize(double referenceHeight) {
    if (referenceHeight == 812)
        return 17;
    if (referenceHeight == 736)
        return 15;
    return 14;
}

// Distance from the view's top to the title's baseline, which layoutSubviews turns into a frame by
// taking off the font's ascender.
double titleBaseline(double referenceHeight) {
    if (referenceHeight == 736)
        return 25;
    if (referenceHeight == 667)
        return 28;
    if (referenceHeight == 812)
        return 22;
    return 20;
}

}  // namespace

StockInfoView::StockInfoView() {
    setUserInteractionEnabled(false);
    setBackgroundColor(std::nullopt);
}

void StockInfoView::didCreate() {
    ui::View::didCreate();
    double size = titleFontSize(StocksScreenClass::main().referenceHeight);
    titleLabel_ = base::make<ui::Label>();
    titleLabel_->setFont(StocksStyle::sharedStyle().mediumFontOfSize(size));
    titleLabel_->setTextColor(gfx::Color(1, 1, 1));
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setBackgroundColor(std::nullopt);
    // Shrinking is allowed only for the larger title sizes and stops at 14 points: from 17 the
    // smallest scale is 14 / 17, about 0.82. Longer names are then cut at the tail.
    titleLabel_->setAdjustsFontSizeToFitWidth(size > 14);
    titleLabel_->setMinimumScaleFactor(14 / size);
    titleLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    loadingLabel_ = base::make<LoadingLabel>();
    gridView_ = base::make<StockMetadataGridView>();
    gridView_->setHidden(true);
    addSubview(titleLabel_);
    addSubview(loadingLabel_);
    addSubview(gridView_);

    // shared_from_this needs an owning shared_ptr, so registration happens here and not in the
    // constructor.
    auto self = std::static_pointer_cast<StockInfoView>(shared_from_this());
    StockUpdateManager::sharedManager().addUpdateObserver(self);
    std::weak_ptr<StockInfoView> weakSelf = self;
    // The handler holds the view weakly, so the notification centre does not keep it alive, and it
    // reacts only when the removed object is the stock on show.
    removalObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        StockWillBeRemovedNotification, nullptr, nullptr,
        [weakSelf](const base::Notification& notification) {
            auto view = weakSelf.lock();
            if (view && view->stock_ && notification.object == view->stock_)
                view->stock_ = nullptr;
        });
    // Passes through to the grid, so it must come after gridView_ is made.
    setDrawsBottomLine(false);
    stale_ = true;
}

StockInfoView::~StockInfoView() {
    // The token is unset if didCreate never ran.
    if (removalObserver_)
        base::NotificationCenter::defaultCenter().removeObserver(removalObserver_);
}

void StockInfoView::setStock(const std::shared_ptr<Stock>& stock) {
    stock_ = stock;
    if (stock_)
        gridView_->displayMetadataForStock(stock_);
    // Without a stock there is nothing to wait for, so the view does not count as stale.
    stale_ = stock_ ? stock_->doesMetadataNeedUpdate() : false;
    setNeedsLayout();
}

void StockInfoView::setStale(bool stale) {
    stale_ = stale;
    setNeedsLayout();
}

bool StockInfoView::drawsBottomLine() const {
    return gridView_->drawsBottomLine();
}

void StockInfoView::setDrawsBottomLine(bool draws) {
    gridView_->setDrawsBottomLine(draws);
    redrawGridView();
}

void StockInfoView::setUpdatesPaused(bool paused) {
    if (paused == pauseUpdates_)
        return;
    pauseUpdates_ = paused;
    // Layout passes skipped during the pause are made up for by one new request.
    if (!paused)
        setNeedsLayout();
}

void StockInfoView::redrawGridView() {
    gridView_->displayMetadataForStock(stock_);
}

void StockInfoView::metadataDidUpdate() {
    // The flag is set before the redraw because the grid's draw reads it to report the launch
    // task. Failed updates come through here too.
    gridView_->setMetadataUpdated(true);
    redrawGridView();
    setStale(false);
}

bool StockInfoView::contains(const std::vector<std::shared_ptr<Stock>>& stocks) const {
    // Matches by object identity; with no stock it is false, so callers may read stock_ once it
    // returns true.
    return stock_ && std::find(stocks.begin(), stocks.end(), stock_) != stocks.end();
}

void StockInfoView::stockUpdateManagerDidRequestUpdateForStocks(
    StockUpdateManager&,
    const std::vector<std::shared_ptr<Stock>>& stocks,
    unsigned updates) {
    // Only a comprehensive update can bring up the loading label, and only if the stock says its
    // metadata needs it.
    if ((updates & StockUpdateFlagComprehensive) && contains(stocks))
        setStale(stock_->doesMetadataNeedUpdate());
}

void StockInfoView::stockUpdateManager(StockUpdateManager&,
                                       const std::vector<std::shared_ptr<Stock>>& stocks,
                                       unsigned updates) {
    if (!contains(stocks))
        return;
    // A lesser update may change values in the grid but does not clear the stale flag.
    if (updates & StockUpdateFlagComprehensive)
        metadataDidUpdate();
    else
        redrawGridView();
}

void StockInfoView::stockUpdateManagerFailedToUpdateStocks(
    StockUpdateManager&,
    const std::vector<std::shared_ptr<Stock>>& stocks,
    unsigned updates,
    const base::Error&) {
    // The grid shows what is known rather than loading for ever.
    if ((updates & StockUpdateFlagComprehensive) && contains(stocks))
        metadataDidUpdate();
}

void StockInfoView::layoutSubviews() {
    if (pauseUpdates_)
        return;
    // With no stocks in the library everything is hidden; a later pass with stocks shows the title
    // again and picks between the other two.
    if (StockManager::sharedManager().stocksList().empty()) {
        titleLabel_->setHidden(true);
        loadingLabel_->setHidden(true);
        gridView_->setHidden(true);
        return;
    }
    double W = bounds().width(), H = bounds().height();
    auto screen = StocksScreenClass::main();
    titleLabel_->setHidden(false);
    std::string title;
    if (stock_)
        title = stock_->companyName().empty() ? stock_->listName() : stock_->companyName();
    // Measures again only when the text changes. The fitted height is kept in the label's frame
    // and reused below, while the width is replaced.
    if (title != titleLabel_->text()) {
        titleLabel_->setText(title);
        titleLabel_->sizeToFit();
    }
    double ascender =
        gfx::TextLayout(gfx::AttributedText("A", gfx::TextAttributes::of(titleLabel_->font())))
            .ascender();
    // With a baseline of 22 and an ascender that rounds to 16, the title's top is at 6.
    double top = titleBaseline(screen.referenceHeight) - RoundToPixel(ascender, screen.scale);
    titleLabel_->setFrame(gfx::Rect(5, top, W - 10, titleLabel_->frame().height()));
    double gridTop = titleLabel_->frame().maxY();
    // The grid takes what is left under the title, never a negative height.
    gridView_->setFrame(gfx::Rect(0, gridTop, W, std::max(0.0, H - gridTop)));

    loadingLabel_->setText(StocksBundles::localizedString("RETRIEVING_DETAILS"), stale_);
    // Read after setText so that the centring uses the label's frame as it stands with the current
    // text. It is centred in the whole view, not just the grid's area.
    gfx::Size size = loadingLabel_->frame().size;
    loadingLabel_->setFrame(gfx::Rect(std::round((W - size.width) / 2),
                                      std::round((H - size.height) / 2), size.width, size.height));
    loadingLabel_->setHidden(!stale_);
    gridView_->setHidden(stale_);
}
