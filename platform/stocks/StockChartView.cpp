/*
 * Shows one stock's chart and keeps data_, the buttons, the indicator and the message in step with
 * it. setStock and pickInterval first try the manager's cache; reloadData goes through updater_,
 * whose answer lands in data_ and then passes through loadingChanged, which also informs the
 * delegate. draw reads data_, stock_ and displayMode_ afresh each time, so a state change only has
 * to ask for a redraw. Layout follows targetMode_ while drawing follows displayMode_, and the two
 * differ only during a transition. didCreate has to run before the first layout, which uses the
 * subviews unchecked.
 */
#include "stocks/StockChartView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/DateFormatter.h"
#include "base/Make.h"
#include "base/NumberFormatter.h"
#include "gfx/Gradient.h"
#include "gfx/Path.h"
#include "gfx/TextLayout.h"
#include "stocks/ChartData.h"
#include "stocks/ChartUpdater.h"
#include "stocks/Stock.h"
#include "stocks/StockChartViewDelegate.h"
#include "stocks/StockManager.h"
#include "stocks/StocksBundles.h"
#include "stocks/StocksStyle.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"
#include "ui/views/ActivityIndicatorView.h"

namespace {

const gfx::Color kLineColor(0.35, 0.72, 1.0);
const gfx::Color kAxisTextColor(1, 1, 1, 0.55);
const gfx::Color kGridColor(1, 1, 1, 0.12);

// The time texts of an interval: hours for the day, days up to a year, years beyond.
std::string timeTemplate(int interval) {
    // The "j" lets the locale choose between a 12-hour and a 24-hour clock.
    if (interval <= 0)
        return "jm";
    // Intervals 1 to 5 get month and day, 6 to 8 only the year.
    if (interval <= 5)
        return "MMMd";
    return "y";
}

// Room for the value texts, which draw starts 6 points right of the plot: 46 points remain for
// them in compact mode, 58 in the others.
double rightMarginForMode(StockChartDisplayMode mode) {
    return mode == StockChartDisplayMode::Compact ? 52 : 64;
}

}  // namespace

// Both modes start equal, so layout and drawing agree until a transition begins. Subviews wait for
// didCreate because their callbacks need shared_from_this, which does not work in a constructor.
StockChartView::StockChartView(StockChartDisplayMode initialDisplayMode,
                               int preferredInterval,
                               std::weak_ptr<StockChartViewDelegate> delegate)
    : delegate_(std::move(delegate)),
      updater_(std::make_shared<ChartUpdater>()),
      displayMode_(initialDisplayMode),
      targetMode_(initialDisplayMode),
      interval_(std::clamp(preferredInterval, 0, kIntervalCount - 1)) {
    // The initial mode counts as added, so a later transition back to it passes the assertion in
    // prepareForTransitionToDisplayMode.
    modes_.insert(initialDisplayMode);
    setClipsToBounds(true);
    setContentMode(ui::ViewContentMode::Redraw);
}

void StockChartView::didCreate() {
    ui::View::didCreate();
    for (int i = 0; i < kIntervalCount; ++i) {
        auto button = base::make<ui::Button>();
        button->setTitle(StocksBundles::localizedString("CHART_INTERVAL_" + std::to_string(i)),
                         ui::ControlStateNormal);
        button->titleLabel()->setFont(StocksStyle::sharedStyle().mediumFontOfSize(12));
        button->setTitleColor(gfx::Color(1, 1, 1, 0.55), ui::ControlStateNormal);
        button->setTitleColor(gfx::Color(1, 1, 1), ui::ControlStateSelected);
        button->setTitleColor(gfx::Color(1, 1, 1, 0.3), ui::ControlStateHighlighted);
        button->setAccessibilityIdentifier("ChartInterval" + std::to_string(i));
        // The view owns the button and the button owns this callback; a strong pointer here would
        // be a cycle that keeps the view alive.
        std::weak_ptr<StockChartView> weakSelf =
            std::static_pointer_cast<StockChartView>(shared_from_this());
        button->addTarget(
            [weakSelf, i](ui::Control&) {
                if (auto self = weakSelf.lock())
                    self->pickInterval(i);
            },
            ui::ControlEventTouchUpInside);
        addSubview(button);
        // A button's index is its interval: updateButtons, resetLocale and layoutForMode all rely
        // on this order.
        buttons_.push_back(button);
    }
    indicator_ = base::make<ui::ActivityIndicatorView>();
    indicator_->setColor(gfx::Color(1, 1, 1, 0.8));
    addSubview(indicator_);
    messageLabel_ = base::make<ui::Label>();
    messageLabel_->setFont(StocksStyle::sharedStyle().lightFontOfSize(14));
    messageLabel_->setTextColor(gfx::Color(1, 1, 1, 0.6));
    messageLabel_->setTextAlignment(ui::TextAlignment::Center);
    messageLabel_->setHidden(true);
    addSubview(messageLabel_);
    updateButtons();
}

// Compares the object, not the symbol, so another Stock object with the same symbol still resets
// the chart.
void StockChartView::setStock(const std::shared_ptr<Stock>& stock) {
    if (stock == stock_)
        return;
    stock_ = stock;
    data_.reset();
    hadError_ = false;
    if (stock_) {
        auto cached = StockManager::sharedManager().cachedChartData(stock_->symbol(), interval_);
        // An expired chart counts as missing and leaves the view empty until a reload.
        if (cached && !cached->isExpired())
            data_ = cached;
    }
    loadingChanged();
    setNeedsDisplay();
}

void StockChartView::reloadData() {
    // Counted up before the stock is checked, so even a reload without a stock makes earlier
    // answers stale. If load 2 starts while load 1 runs, the answer of load 1 finds 1 != 2 and
    // returns.
    uint64_t generation = ++loadGeneration_;
    if (!stock_) {
        updater_->cancel();
        data_.reset();
        loadingChanged();
        setNeedsDisplay();
        return;
    }
    std::weak_ptr<StockChartView> weakSelf =
        std::static_pointer_cast<StockChartView>(shared_from_this());
    updater_->updateChartForStock(stock_, interval_, [weakSelf, generation](bool success) {
        auto self = weakSelf.lock();
        if (!self || generation != self->loadGeneration_)
            return;
        // A failure leaves data_ alone: a chart already on show stays, and loadingChanged then
        // shows no message.
        self->hadError_ = !success;
        if (success)
            self->data_ = self->updater_->chartData();
        self->loadingChanged();
        self->setNeedsDisplay();
        // Reported once in the life of the view, on the first load that succeeds; charts taken
        // from the cache do not count.
        if (success && !self->reportedInitialLoad_) {
            self->reportedInitialLoad_ = true;
            if (auto delegate = self->delegate_.lock())
                delegate->stockChartViewFinishedInitialLoad(*self);
        }
    });
    // Comes after the load is started, since loadingChanged asks the updater for its state.
    loadingChanged();
}

void StockChartView::reloadDataIfStale() {
    if (updater_->isLoading())
        return;
    // The null tests come first because the later terms dereference data_ and stock_. Without a
    // stock this ends in the clearing branch of reloadData.
    if (!data_ || data_->isExpired() || !stock_ || data_->symbol() != stock_->symbol() ||
        data_->interval() != interval_)
        reloadData();
}

void StockChartView::clearData() {
    // Drops an answer that is already under way, which cancelling alone might not stop. The
    // manager's cache is not touched, so setStock can still find the chart there.
    ++loadGeneration_;
    updater_->cancel();
    data_.reset();
    hadError_ = false;
    loadingChanged();
    setNeedsDisplay();
}

bool StockChartView::hadError() const {
    return hadError_;
}

bool StockChartView::isLoading() const {
    return updater_->isLoading();
}

// Needs the buttons from didCreate. Value and time texts need no update of their own, because draw
// builds its formatters anew each time.
void StockChartView::resetLocale() {
    for (int i = 0; i < kIntervalCount; ++i)
        buttons_[i]->setTitle(StocksBundles::localizedString("CHART_INTERVAL_" + std::to_string(i)),
                              ui::ControlStateNormal);
    setNeedsLayout();
    setNeedsDisplay();
}

// Leaves data_ as it is. The old chart stays until reloadDataIfStale notices that its interval
// differs, and its time texts still fit because draw takes the interval from the data.
void StockChartView::setSelectedInterval(int interval) {
    interval_ = std::clamp(interval, 0, kIntervalCount - 1);
    updateButtons();
}

void StockChartView::pickInterval(int interval) {
    interval = std::clamp(interval, 0, kIntervalCount - 1);
    // Picking the current interval again does nothing while a chart is there, but works as a retry
    // when there is none.
    if (interval == interval_ && data_)
        return;
    setSelectedInterval(interval);
    data_.reset();
    if (stock_) {
        auto cached = StockManager::sharedManager().cachedChartData(stock_->symbol(), interval_);
        if (cached && !cached->isExpired())
            data_ = cached;
    }
    // A fresh cached chart saves the request.
    if (!data_)
        reloadData();
    setNeedsDisplay();
    // Told last, when interval_ and data_ already hold the new state the delegate may ask for.
    if (auto delegate = delegate_.lock())
        delegate->stockChartViewChartIntervalDidChange(*this, interval_);
}

void StockChartView::setDrawsBottomLine(bool draws) {
    if (draws == drawsBottomLine_)
        return;
    drawsBottomLine_ = draws;
    setNeedsDisplay();
}

void StockChartView::loadingChanged() {
    bool loading = updater_->isLoading();
    // The subviews exist only after didCreate, yet setStock or reloadData may come earlier.
    if (indicator_) {
        // A reload behind an existing chart shows no spinner over it.
        indicator_->setHidden(!loading || data_ != nullptr);
        if (loading)
            indicator_->startAnimating();
        else
            indicator_->stopAnimating();
    }
    if (messageLabel_) {
        // hadError_ keeps its value while a retry runs, so the loading test is what hides the
        // message in the meantime.
        bool failed = !loading && hadError_ && !data_ && stock_;
        messageLabel_->setText(failed ? StocksBundles::localizedString("CHART_UNAVAILABLE") : "");
        messageLabel_->setHidden(!failed);
    }
    setNeedsLayout();
    if (auto delegate = delegate_.lock())
        delegate->stockChartViewNeedsLoadingStatusUpdated(*this);
}

// Loops over the buttons that exist, so setSelectedInterval also works before didCreate, when
// there are none.
void StockChartView::updateButtons() {
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i)
        buttons_[i]->setSelected(i == interval_);
}

void StockChartView::addDisplayMode(StockChartDisplayMode mode) {
    modes_.insert(mode);
}

void StockChartView::prepareForTransitionToDisplayMode(StockChartDisplayMode mode) {
    BASE_ASSERT(hasDisplayMode(mode), "the display mode was not added");
    // From here any layout pass places the subviews for the new mode, while plotRect and draw keep
    // to the old one until didTransitionToDisplayMode.
    targetMode_ = mode;
}

void StockChartView::animateTransitionToDisplayMode(StockChartDisplayMode mode) {
    targetMode_ = mode;
    // Frames only: the caller's animation carries them.
    layoutForMode(mode);
}

void StockChartView::didTransitionToDisplayMode(StockChartDisplayMode mode) {
    // Makes both modes equal again; only now do the plot margins, line width and volume strip
    // change, hence the redraw.
    displayMode_ = targetMode_ = mode;
    setNeedsLayout();
    setNeedsDisplay();
}

// Uses displayMode_, so the plot does not move in mid-transition. Compact at 300 by 200 gives x
// 12, y 38, width 236 and height 140; full screen gives width 224 and height 104, as the volume
// strip takes 36 more. Small bounds give zero sizes, never negative ones, and draw stops on them.
gfx::Rect StockChartView::plotRect() const {
    double w = bounds().width(), h = bounds().height();
    double top = kButtonRowHeight + 10;
    double bottom =
        22 + (displayMode_ == StockChartDisplayMode::FullScreen ? kVolumeStripHeight : 0);
    double left = 12;
    double right = rightMarginForMode(displayMode_);
    return gfx::Rect(left, top, std::max(0.0, w - left - right), std::max(0.0, h - top - bottom));
}

void StockChartView::layoutSubviews() {
    layoutForMode(targetMode_);
}

void StockChartView::layoutForMode(StockChartDisplayMode mode) {
    double w = bounds().width(), h = bounds().height();
    double side = mode == StockChartDisplayMode::Compact ? 8 : 16;
    // Compact at width 376 gives (376 - 16) / 9 = 40 points a button. Right to left, button 0
    // takes slot 8 and starts at 8 + 320 = 328.
    double buttonWidth = (w - 2 * side) / kIntervalCount;
    bool rtl =
        effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::RightToLeft;
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
        int slot = rtl ? kIntervalCount - 1 - i : i;
        buttons_[i]->setFrame(
            gfx::Rect(side + slot * buttonWidth, 4, buttonWidth, kButtonRowHeight - 4));
    }
    gfx::Size spinner = indicator_->sizeThatFits({});
    // Half the row height moves the centre down to the middle of the area below the buttons.
    indicator_->setFrame(gfx::Rect((w - spinner.width) / 2,
                                   (h - spinner.height) / 2 + kButtonRowHeight / 2, spinner.width,
                                   spinner.height));
    gfx::Size message = messageLabel_->sizeThatFits({w - 32, 0});
    messageLabel_->setFrame(
        gfx::Rect(16, (h - message.height) / 2 + kButtonRowHeight / 2, w - 32, message.height));
}

void StockChartView::draw(gfx::Context& context, const gfx::Rect&) {
    double scale = context.baseScale() > 0 ? context.baseScale() : 1;
    // Drawn before the checks below, so the line is there even without a chart. Its height of 1 /
    // scale is one device pixel.
    if (drawsBottomLine_) {
        context.setFillColor(gfx::Color(0.4, 0.4, 0.4));
        context.fillRect(gfx::Rect(0, bounds().height() - 1 / scale, bounds().width(), 1 / scale));
    }
    // Two points are the least xAt can handle, as it divides by the count minus one. The symbol
    // test keeps a chart of another stock off the screen.
    if (!data_ || data_->points().size() < 2 || !stock_ || data_->symbol() != stock_->symbol())
        return;
    const auto& points = data_->points();
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const auto& p : points) {
        low = std::min(low, p.close);
        high = std::max(high, p.close);
    }
    // Equal closes would make yAt divide by zero. With every close at 50 the range becomes 49 to
    // 51, and the line runs through the middle.
    if (high <= low) {
        high = low + 1;
        low -= 1;
    }
    // Keeps the line off the plot's edges: closes from 100 to 200 give a range of 92 to 208.
    double pad = (high - low) * 0.08;
    low -= pad;
    high += pad;
    gfx::Rect plot = plotRect();
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    // Points are spaced evenly by index, not by time, so hours without trading leave no gap.
    auto xAt = [&](size_t i) {
        return plot.minX() + plot.width() * static_cast<double>(i) / (points.size() - 1);
    };
    // y grows downwards, so higher values are subtracted from the bottom edge.
    auto yAt = [&](double v) { return plot.maxY() - plot.height() * (v - low) / (high - low); };

    // Grid lines and value texts on the trailing side.
    base::NumberFormatter values;
    values.setNumberStyle(base::NumberFormatter::Style::Decimal);
    values.setUsesGroupingSeparator(true);
    values.setMinimumFractionDigits(stock_->pricePrecision());
    values.setMaximumFractionDigits(stock_->pricePrecision());
    gfx::Font axisFont = StocksStyle::sharedStyle().lightFontOfSize(11);
    for (int i = 0; i <= 3; ++i) {
        // The lines sit in the middle of four equal bands; a range of 92 to 208 puts them at
        // 106.5, 135.5, 164.5 and 193.5.
        double v = low + (high - low) * (i + 0.5) / 4;
        // Rounded to whole device pixels so the thin line stays sharp: at scale 2, 50.3 becomes
        // 50.5.
        double y = std::round(yAt(v) * scale) / scale;
        context.setFillColor(kGridColor);
        context.fillRect(gfx::Rect(plot.minX(), y, plot.width(), 1 / scale));
        gfx::TextLayout text(gfx::AttributedText(
            values.stringFromNumber(v), gfx::TextAttributes::of(axisFont, kAxisTextColor)));
        text.draw(context, gfx::Point(plot.maxX() + 6, y - text.size().height / 2));
    }

    // Time texts under the plot: the first, middle and last point.
    base::DateFormatter times;
    times.setLocalizedDateFormatFromTemplate(timeTemplate(data_->interval()));
    for (size_t i : {size_t(0), points.size() / 2, points.size() - 1}) {
        gfx::TextLayout text(
            gfx::AttributedText(times.stringFromDate(points[i].time),
                                gfx::TextAttributes::of(axisFont, kAxisTextColor)));
        double x = xAt(i) - text.size().width / 2;
        x = std::clamp(x, plot.minX(), plot.maxX() - text.size().width);
        text.draw(context, gfx::Point(x, plot.maxY() + 4));
    }

    gfx::Path line;
    for (size_t i = 0; i < points.size(); ++i) {
        gfx::Point p(xAt(i), yAt(points[i].close));
        if (i == 0)
            line.moveTo(p);
        else
            line.lineTo(p);
    }
    // A copy, so that the closing edges along the bottom belong to the fill and are not stroked
    // with the line.
    gfx::Path fill = line;
    fill.lineTo({xAt(points.size() - 1), plot.maxY()});
    fill.lineTo({xAt(0), plot.maxY()});
    fill.close();
    // The clip must end before the stroke, or the half of the line's width outside the fill would
    // be cut off.
    context.save();
    context.clip(fill);
    context.drawLinearGradient(
        gfx::Gradient({gfx::Color(0.35, 0.72, 1.0, 0.45), gfx::Color(0.35, 0.72, 1.0, 0.02)}),
        {0, plot.minY()}, {0, plot.maxY()});
    context.restore();
    context.setStrokeColor(kLineColor);
    context.setLineWidth(displayMode_ == StockChartDisplayMode::Compact ? 1.5 : 2);
    context.setLineJoin(gfx::LineJoin::Round);
    context.strokePath(line);

    if (displayMode_ == StockChartDisplayMode::FullScreen) {
        // Paging through the list, the name says whose chart this is.
        gfx::TextLayout name(gfx::AttributedText(
            stock_->listName() + "  " + stock_->formattedPrice(),
            gfx::TextAttributes::of(StocksStyle::sharedStyle().mediumFontOfSize(13),
                                    gfx::Color(1, 1, 1, 0.85))));
        name.draw(context, gfx::Point(plot.minX(), kButtonRowHeight + 2));
    }
    // Starts below the 22 points kept for the time texts. plotRect reserves the strip's height for
    // this same mode, so the two conditions must change together.
    if (displayMode_ == StockChartDisplayMode::FullScreen)
        drawVolume(context,
                   gfx::Rect(plot.minX(), plot.maxY() + 22, plot.width(), kVolumeStripHeight - 6));
}

// Relies on draw having checked data_. Heights are relative to the largest volume, whose bar fills
// the strip.
void StockChartView::drawVolume(gfx::Context& context, const gfx::Rect& strip) const {
    const auto& points = data_->points();
    double most = 0;
    for (const auto& p : points)
        most = std::max(most, p.volume);
    // Without any volume the division below would be by zero.
    if (most <= 0 || points.empty())
        return;
    double step = strip.width() / points.size();
    context.setFillColor(gfx::Color(1, 1, 1, 0.35));
    for (size_t i = 0; i < points.size(); ++i) {
        double h = strip.height() * points[i].volume / most;
        // One point of each step is left as a gap: 60 bars on 300 points are 4 wide. With 250 bars
        // the step is 1.2, and the minimum of 0.5 keeps them visible.
        context.fillRect(
            gfx::Rect(strip.minX() + i * step, strip.maxY() - h, std::max(0.5, step - 1), h));
    }
}
