/*
 * Shows a stock's news in a table or puts a centred label in its place. New items arrive through
 * setNewsItems, which stores them, reloads the table and asks for a layout; layoutSubviews then
 * decides which of the two subviews is visible. That decision also depends on the shared stock
 * list and the news updater, so a change there shows up here only after another layout pass, which
 * relayout requests. The subviews are made in didCreate, and the setters that touch the table need
 * it to have run.
 */
#include "StockNewsView.h"

#include <cmath>

#include "Application.h"
#include "StockNewsTableViewCell.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Color.h"
#include "gfx/Context.h"
#include "stocks/LoadingLabel.h"
#include "stocks/NewsUpdater.h"
#include "stocks/StockManager.h"
#include "stocks/StocksBundles.h"
#include "stocks/StocksUtilities.h"
#include "ui/app/Application.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"

namespace {

constexpr const char* kContentSizeCategoryDidChangeNotification =
    "ContentSizeCategoryDidChangeNotification";

// Callers divide by this value to get the size of one pixel in points, so without a main screen it
// falls back to 1 and not 0.
double screenScale() {
    auto screen = ui::Screen::main();
    return screen ? screen->scale() : 1;
}

}  // namespace

StockNewsView::StockNewsView() {
    setBackgroundColor(std::nullopt);
}

void StockNewsView::didCreate() {
    ui::View::didCreate();
    containerView_ = base::make<ui::View>();
    containerView_->setClipsToBounds(true);
    addSubview(containerView_);
    table_ = base::make<ui::TableView>(ui::TableViewStyle::Plain);
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->setIndicatorStyle(ui::ScrollViewIndicatorStyle::White);
    table_->setShowsHorizontalScrollIndicator(false);
    table_->setScrollsToTop(false);
    table_->setBackgroundColor(std::nullopt);
    table_->setHidden(true);
    table_->setRowHeight(rowHeight());
    // The top inset is 9 points plus one pixel: 9.5 at scale 2. setNewsItems reads it back to find
    // the scroll position of the first row.
    table_->setContentInset(gfx::EdgeInsets(1 / screenScale() + 9, 0, 12, 0));
    containerView_->addSubview(table_);
    loadingLabel_ = base::make<LoadingLabel>();
    addSubview(loadingLabel_);
    // Row height comes from the preferred fonts, which follow the user's text size, so it has to
    // be measured again before the rows are reloaded. The weak block keeps the observer from
    // holding the view alive.
    sizeObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        kContentSizeCategoryDidChangeNotification, nullptr, nullptr,
        base::weakBlock(this, [](const auto& self, const base::Notification&) {
            self->table_->setRowHeight(self->rowHeight());
            self->table_->reloadData();
        }));
}

gfx::Font StockNewsView::headlineFont() const {
    auto style = useLargerFonts_ ? gfx::TextStyle::Callout : gfx::TextStyle::Footnote;
    return gfx::Font::preferred(style).withWeight(gfx::FontWeight::Bold);
}

gfx::Font StockNewsView::infoFont() const {
    return gfx::Font::preferred(useLargerFonts_ ? gfx::TextStyle::Callout
                                                : gfx::TextStyle::Footnote);
}

// Room for two headline lines, one info line and 12 points of padding, rounded up to a whole
// point. With both line heights at 15.5 this is 31 + 15.5 + 12 = 58.5, so 59. Call it again after
// anything that changes either font.
double StockNewsView::rowHeight() const {
    return std::ceil(2 * headlineFont().lineHeight() + infoFont().lineHeight() + 12);
}

void StockNewsView::setUseLargerFonts(bool larger) {
    useLargerFonts_ = larger;
    table_->setRowHeight(rowHeight());
    table_->reloadData();
}

void StockNewsView::setDrawsBottomLine(bool draws) {
    if (draws == drawsBottomLine_)
        return;
    drawsBottomLine_ = draws;
    setNeedsDisplay();
}

// An absent list and an empty one both become an empty items_, while given_ keeps the difference
// for newsItems(). An unchanged list returns early, so the user's scroll position survives a
// refresh that brought nothing new.
void StockNewsView::setNewsItems(const std::optional<std::vector<StockNewsItem>>& items) {
    given_ = items;
    std::vector<StockNewsItem> next = items.value_or(std::vector<StockNewsItem>{});
    if (next == items_)
        return;
    items_ = std::move(next);
    table_->reloadData();
    // With a top inset the resting position is the negative inset, not zero; an offset of 0 would
    // start the list with the inset scrolled away.
    table_->setContentOffset(gfx::Point(0, -table_->contentInset().top));
    setNeedsLayout();
    // Runs in a later turn of the main queue, once this call has returned, and does nothing if the
    // view has gone by then.
    base::DispatchQueue::main()->async(
        base::weakBlock(this, [](const auto& self) { self->flashScrollIndicators(); }));
}

void StockNewsView::flashScrollIndicators() {
    ++flashCount_;
    table_->flashScrollIndicators();
}

void StockNewsView::relayout() {
    ++relayoutCount_;
    setNeedsLayout();
}

// Empties the visible rows first, then reloads so that the data source fills them again with
// freshly built text.
void StockNewsView::resetLocale() {
    for (const auto& cell : table_->visibleCells())
        if (auto row = std::dynamic_pointer_cast<StockNewsTableViewCell>(cell))
            row->setNewsItem(std::nullopt, headlineFont(), infoFont(), useLargerFonts_);
    table_->reloadData();
}

// The cases are tested in order: no stocks hides everything, loading or an empty list shows the
// label, and only then does the table appear. Loading wins over items already held, so old news is
// hidden during a fetch.
void StockNewsView::layoutSubviews() {
    ui::View::layoutSubviews();
    containerView_->setFrame(bounds());
    const auto& log = StocksLogForCategory(0);
    if (StockManager::sharedManager().stocksList().empty()) {
        table_->setHidden(true);
        loadingLabel_->setHidden(true);
        log.debug("#News table and label hidden. No stocks");
        return;
    }
    bool loading = NewsUpdater::sharedNewsUpdater().isLoading();
    if (loading || items_.empty()) {
        table_->setHidden(true);
        loadingLabel_->setText(
            StocksBundles::localizedString(loading ? "RETRIEVING_NEWS" : "No News Available"),
            loading);
        log.debug("#News table hidden. Showing label \"" + loadingLabel_->text() + "\"");
        gfx::Size size = loadingLabel_->frame().size;
        // Centres the label in a width reduced by 16, which puts it 8 points left of the true
        // middle. With bounds 320 wide and a label of 100, x is (320 - 16 - 100) * 0.5 = 102.
        // Rounding keeps the origin on whole points.
        loadingLabel_->setFrame(gfx::Rect(std::round((bounds().width() - 16 - size.width) * 0.5),
                                          std::round((bounds().height() - size.height) * 0.5),
                                          size.width, size.height));
        loadingLabel_->setHidden(false);
    } else {
        loadingLabel_->setHidden(true);
        gfx::Rect frame = bounds();
        // Leaves the bottom row of pixels free for the line that draw strokes.
        if (drawsBottomLine_)
            frame.size.height -= 1 / screenScale();
        table_->setFrame(frame);
        table_->setHidden(false);
        log.debug("#News table shown. Number of rows: " +
                  std::to_string(table_->numberOfRowsInSection(0)) +
                  " Number of items: " + std::to_string(items_.size()));
        if (std::dynamic_pointer_cast<Application>(ui::Application::shared()))
            Application::finishedExtendedLaunchTask(2);
    }
    setNeedsDisplay();
}

void StockNewsView::draw(gfx::Context& context, const gfx::Rect&) {
    if (!drawsBottomLine_)
        return;
    double scale = screenScale();
    // A stroke spreads evenly to both sides of its path, so the path lies half a pixel above the
    // bottom edge. At scale 2 and height 100, y is 99.75 and the half-point line covers 99.5 to
    // 100, exactly one pixel row.
    double y = bounds().height() - 0.5 / scale;
    context.setStrokeColor(gfx::Color(0.8, 0.8, 0.8, 1));
    context.setLineWidth(1 / scale);
    context.strokeLine({16, y}, {bounds().width() - 16, y});
}
