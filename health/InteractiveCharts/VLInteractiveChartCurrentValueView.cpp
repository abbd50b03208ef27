/*
 * Fills a value line and a date line from a weakly held data source. A reload asks the source for
 * its column count, joins a key and a value per column into one attributed string, or falls back
 * to the no-data text when the source is gone or reports zero columns. A deferred reload goes
 * through a timer and then the main queue before it takes the same path. The labels are made in
 * didCreate, so that must run before layout or reload.
 */
#include "InteractiveCharts/VLInteractiveChartCurrentValueView.h"

#include "InteractiveCharts/VLSelectedRangeFormatter.h"
#include "InteractiveCharts/VLSelectedRangeIcon.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/Timer.h"
#include "gfx/AttributedText.h"
#include "healthui/PVAttributedStrings.h"

namespace {

// Bakes the font and colour into the piece itself, so pieces of different sizes can share one
// label.
base::AttributedString styled(const std::string& text, int64_t fontType, gfx::Color color) {
    return gfx::AttributedText(
               text, gfx::TextAttributes::of(
                         VLInteractiveChartCurrentValueView::fontForType(fontType), color))
        .toAttributedString();
}

}  // namespace

// The view holds its timer only weakly, so dropping the member would not stop it; it has to be
// invalidated.
VLInteractiveChartCurrentValueView::~VLInteractiveChartCurrentValueView() {
    cancelDeferredReload();
}

void VLInteractiveChartCurrentValueView::didCreate() {
    ui::View::didCreate();
    setBackgroundColor(gfx::Color::systemBackground());
    valueLabel_ = base::make<ui::Label>();
    // A long line of statistics may shrink to half its size, so 25-point text goes down to 12.5,
    // before it no longer fits.
    valueLabel_->setAdjustsFontSizeToFitWidth(true);
    valueLabel_->setMinimumScaleFactor(0.5);
    dateLabel_ = base::make<ui::Label>();
    dateLabel_->setFont(fontForType(3));
    addSubview(valueLabel_);
    addSubview(dateLabel_);
}

gfx::Font VLInteractiveChartCurrentValueView::fontForType(int64_t type) {
    if (type == 1)
        return gfx::Font::systemFont(25, gfx::FontWeight::Semibold);
    return gfx::Font::systemFont(13, gfx::FontWeight::Semibold);
}

void VLInteractiveChartCurrentValueView::layoutSubviews() {
    ui::View::layoutSubviews();
    // Leading 16, trailing 10; the date line sits 8 above the bottom.
    const gfx::Rect b = bounds();
    // With bounds 320 by 60 and a line height of 16, the date starts at 60 - 8 - 16 = 36, the
    // value line gets 36 - 2 = 34 of height and both are 294 wide. The clamps keep sizes from
    // going negative while the view is still tiny.
    const double dateHeight = fontForType(3).lineHeight();
    const double dateY = b.height() - 8 - dateHeight;
    const double width = std::max(0.0, b.width() - 26);
    valueLabel_->setFrame({16, 2, width, std::max(0.0, dateY - 2)});
    dateLabel_->setFrame({16, dateY, width, dateHeight});
}

void VLInteractiveChartCurrentValueView::cancelDeferredReload() {
    if (auto timer = deferredNoDataTimer_.lock())
        timer->invalidate();
    // Resetting makes hasDeferredReload() false at once, even if something else still holds the
    // timer.
    deferredNoDataTimer_.reset();
}

// Cancels first, so that a pending deferred reload does not repeat the work. A missing source
// counts as zero columns and leads to the no-data state.
void VLInteractiveChartCurrentValueView::reloadData() {
    cancelDeferredReload();
    auto source = dataSource_.lock();
    updateWithNumberOfColumns(source ? source->numberOfColumnsForCurrentValueView(*this) : 0);
}

void VLInteractiveChartCurrentValueView::updateWithNumberOfColumns(int64_t columns) {
    auto source = dataSource_.lock();
    if (!source || columns == 0) {
        showNoDataStatus();
        return;
    }
    const gfx::Color color = source->textColorForCurrentValueView(*this);
    std::vector<base::AttributedString> pieces;
    // Two columns with keys give key, space, value, gap, key, space, value. The space after a key
    // is in the small font and the gap between columns in the large one, which sets the columns
    // apart. A datum with neither icon nor words contributes its value alone.
    for (int64_t i = 0; i < columns; ++i) {
        const VLSelectedRangeData datum = source->selectedRangeDataForColumnAtIndex(i);
        // The header prefers an icon to the key words where the datum has one.
        std::optional<base::AttributedString> key = VLSelectedRangeIcon::iconForData(datum, color);
        if (!key) {
            const std::string words = VLSelectedRangeFormatter::stringForSelectedRangeData(datum);
            if (!words.empty())
                key = styled(words, 0, color);
        }
        if (key) {
            pieces.push_back(*key);
            pieces.push_back(styled(" ", 2, color));
        }
        pieces.push_back(datum.attributedString);
        if (i + 1 < columns)
            pieces.push_back(styled("  ", 1, color));
    }
    valueLabel_->setTextColor(color);
    valueLabel_->setAttributedText(healthui::PVUIJoinAttributedStringsForLocale(pieces));
    dateLabel_->setTextColor(color.withAlpha(0.6));
    dateLabel_->setText(source->dateStringForCurrentValueView(*this));
}

// Works without a source too, with the default label colour and an empty date. It leaves a pending
// deferred reload running, which can still replace the message.
void VLInteractiveChartCurrentValueView::showNoDataStatus() {
    auto source = dataSource_.lock();
    const gfx::Color color =
        source ? source->textColorForCurrentValueView(*this) : gfx::Color::label();
    valueLabel_->setTextColor(color);
    // Plain text carries no font of its own, unlike the attributed pieces of the normal path.
    valueLabel_->setFont(fontForType(1));
    valueLabel_->setText(base::localizedString("CHART_NO_DATA", "Tivoran-Localizable", ""));
    dateLabel_->setTextColor(color.withAlpha(0.6));
    dateLabel_->setText(source ? source->dateStringForCurrentValueView(*this) : std::string());
}

void VLInteractiveChartCurrentValueView::scheduleDeferredDataReload() {
    cancelDeferredReload();
    // A weak reference keeps the waiting timer from prolonging the view's life.
    std::weak_ptr<VLInteractiveChartCurrentValueView> weak =
        base::sharedFrom<VLInteractiveChartCurrentValueView>(this);
    auto timer = base::Timer::scheduledTimerWithTimeInterval(
        kDeferredReloadDelay, false, [weak](base::Timer& fired) {
            auto self = weak.lock();
            // A timer that has been replaced or cancelled no longer matches the stored one, and
            // its firing is ignored.
            if (!self || self->deferredNoDataTimer_.lock().get() != &fired)
                return;
            // The reload runs from the main queue after this callback returns, so the view is
            // looked up again: it may be gone by then.
            base::DispatchQueue::main()->async([weak] {
                if (auto view = weak.lock())
                    view->reloadData();
            });
        });
    deferredNoDataTimer_ = timer;
}
