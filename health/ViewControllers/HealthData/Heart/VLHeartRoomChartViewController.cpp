/*
 * Shows a rounded chart panel with a context strip below it, and reports the opening day to its
 * host once the view has loaded. The strip is made at creation and the panel's views in loadView,
 * so the host can reach the strip before there is a view. What the host sets is stored first and
 * passed to the views if they exist. Layout then works down from the view's bounds, through the
 * panel, to the labels and the band inside it.
 */
#include "ViewControllers/HealthData/Heart/VLHeartRoomChartViewController.h"

#include <cmath>

#include "base/Calendar.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVDateAdditions.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUIFonts.h"
#include "ui/text/Label.h"

VLHeartRoomChartViewController::VLHeartRoomChartViewController(
    std::optional<base::Date> initialDate,
    int64_t timeScope)
    : initialDate_(initialDate), timeScope_(timeScope) {}

void VLHeartRoomChartViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    std::weak_ptr<VLHeartRoomChartViewController> weak = base::sharedFrom(this);
    // The report waits for a later turn of the main queue, so the host isn't called back in the
    // middle of loading. The weak reference keeps the pending block from holding the screen alive.
    base::DispatchQueue::main()->async([weak] {
        auto chart = weak.lock();
        // The observer is looked up when the block runs, so one added after the view loaded but
        // before that turn still gets the report. Without a chart or an observer the report is
        // dropped.
        auto observer = chart ? chart->observer_.lock() : nullptr;
        if (!observer)
            return;
        // The range is the whole calendar day around the date: an initial date of 14:30 gives that
        // day's start and end, not 24 hours from 14:30.
        const base::DateInterval day = healthui::pv_dateIntervalForDayFromDate(
            chart->initialDate_.value_or(base::Date::now()), base::Calendar::current());
        // Old and new scope are the same, since nothing was zoomed; the news for the host is the
        // period.
        observer->didUpdateFromDateZoom(chart->timeScope_, chart->timeScope_,
                                        healthui::PVDateRange(day.start, day.end()));
    });
}

void VLHeartRoomChartViewController::didCreate() {
    ui::ViewController::didCreate();
    contextView_ = base::make<healthui::PVDisplayTypeContextView>();
}

// Must agree with viewDidLayoutSubviews, which takes the strip's height off the bottom: with a
// strip of 80 this asks for 300 and leaves 220 for the chart.
double VLHeartRoomChartViewController::preferredHeight() const {
    return ChartMinimumHeight + healthui::PVDisplayTypeContextView::preferredHeight();
}

void VLHeartRoomChartViewController::loadView() {
    auto view = base::make<ui::View>();
    view->setBackgroundColor(gfx::Color::systemBackground());
    chartView_ = base::make<ui::View>();
    chartView_->setBackgroundColor(gfx::Color::secondarySystemBackground());
    chartView_->setCornerRadius(10);
    chartView_->setClipsToBounds(true);
    titleLabel_ = base::make<ui::Label>(healthui::PVVessraLocalizedString("HEART_RATE"));
    titleLabel_->setFont(healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Headline));
    titleLabel_->setTextColor(gfx::Color::label());
    periodLabel_ = base::make<ui::Label>();
    periodLabel_->setFont(healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Subheadline));
    periodLabel_->setTextColor(gfx::Color::secondaryLabel());
    // Picks up a text that was set before the label existed.
    periodLabel_->setText(periodText_);
    overlayBand_ = base::make<ui::View>();
    overlayBand_->setHidden(true);
    // Added before the labels, so that the band lies behind their text.
    chartView_->addSubview(overlayBand_);
    chartView_->addSubview(titleLabel_);
    chartView_->addSubview(periodLabel_);
    view->addSubview(chartView_);
    view->addSubview(contextView_);
    setView(view);
}

void VLHeartRoomChartViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    const gfx::Rect bounds = view()->bounds();
    const double stripHeight = healthui::PVDisplayTypeContextView::preferredHeight();
    const double chartHeight = std::max(0.0, bounds.height() - stripHeight);
    chartView_->setFrame({16, 8, std::max(0.0, bounds.width() - 32), chartHeight - 8});
    // The labels and the band use the panel's own coordinates, so its frame has to be set first. A
    // view 375 wide gives a panel of 343 and labels of 319.
    const double w = chartView_->bounds().width();
    const double titleHeight = std::ceil(titleLabel_->sizeThatFits({0, 0}).height);
    titleLabel_->setFrame({12, 10, w - 24, titleHeight});
    const double periodHeight = std::ceil(periodLabel_->sizeThatFits({0, 0}).height);
    // Starts 2 points under the title: a title 20 high ends at 30 and the period begins at 32.
    periodLabel_->setFrame({12, 12 + titleHeight, w - 24, periodHeight});
    // The overlay's colour as a band across the lower part of the panel.
    overlayBand_->setFrame(
        {0, chartView_->bounds().height() * 0.55, w, chartView_->bounds().height() * 0.3});
    contextView_->setFrame({0, chartHeight, bounds.width(), stripHeight});
}

void VLHeartRoomChartViewController::overlayHeartRateContext(int64_t context,
                                                             int64_t timeScope,
                                                             std::optional<base::Date> startDate,
                                                             std::optional<base::Date> endDate,
                                                             const gfx::Color& overlayColor) {
    // Stored before the view check, so overlay() gives the latest request even while there is no
    // band to colour.
    overlay_ = Overlay{context, timeScope, startDate, endDate, overlayColor};
    if (!overlayBand_)
        return;
    const bool shown = context >= 1 && context <= 5;
    overlayBand_->setHidden(!shown);
    overlayBand_->setBackgroundColor(overlayColor.withAlpha(0.35));
}

void VLHeartRoomChartViewController::setAnnotationMetricColors(
    const healthui::PVUIMetricColors& colors) {
    annotationColors_ = colors;
}

void VLHeartRoomChartViewController::setPeriodText(const std::string& text) {
    periodText_ = text;
    if (!periodLabel_)
        return;
    periodLabel_->setText(text);
    // The label's height is measured during layout, so a new text needs another pass.
    view()->setNeedsLayout();
}
