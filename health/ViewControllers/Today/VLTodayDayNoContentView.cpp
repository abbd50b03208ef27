/*
 * Shows a scrollable message for a day without data and follows the health store's cloud sync
 * meanwhile. didCreate builds the labels and starts the wait; a progress report swaps in a
 * restoring title and a bar, and the end of the sync puts the first texts back. The sync callbacks
 * hop to the main queue and hold the view weakly, so they do nothing once it has gone.
 * shouldCheckCloudStatus_ gates both a new wait and late progress, and a null progressView_ means
 * that no restore is on show.
 */
#include "ViewControllers/Today/VLTodayDayNoContentView.h"

#include <algorithm>
#include <limits>

#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "healthui/PVUIFonts.h"

namespace {

constexpr const char* kTable = "Tivoran-Localizable";
// Seconds a progress report is held back. A sync that ends within this time of its first report
// never brings up the bar.
constexpr double kProgressDelay = 0.25;

}  // namespace

VLTodayDayNoContentView::VLTodayDayNoContentView(const gfx::Rect& frame,
                                                 std::shared_ptr<health::PVHealthStore> store)
    : ui::ScrollView(frame), store_(std::move(store)) {}

// The wait starts here and not in the constructor, because shared_from_this needs a shared_ptr
// that already owns the view. Both labels must exist before updateFonts, which dereferences them.
void VLTodayDayNoContentView::didCreate() {
    ui::ScrollView::didCreate();
    contentView_ = std::make_shared<ui::View>();
    addSubview(contentView_);
    const auto makeLabel = [&](const char* key) {
        auto label = std::make_shared<ui::Label>(base::localizedString(key, kTable, ""));
        label->setTextColor(gfx::Color::systemGray());
        label->setNumberOfLines(0);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setTextAlignment(ui::TextAlignment::Center);
        contentView_->addSubview(label);
        return label;
    };
    titleLabel_ = makeLabel("TODAY_NO_CONTENT_TITLE");
    explanationLabel_ = makeLabel("TODAY_NO_CONTENT_EXPLANATION");
    updateFonts();
    shouldCheckCloudStatus_ = true;
    beginListeningForCloudStatusUpdates();
}

void VLTodayDayNoContentView::updateFonts() {
    titleLabel_->setFont(healthui::pv_preferredBoldFontForTextStyle(gfx::TextStyle::Title1));
    explanationLabel_->setFont(healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body));
}

double VLTodayDayNoContentView::baselineDistance() const {
    // Text in accessibility sizes outgrows a fixed 28 points, so the gap between baselines then
    // follows the title's font.
    if (healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory())
        return healthui::pv_bodyLeading(titleLabel_->font());
    return 28;
}

void VLTodayDayNoContentView::setTitleBaselineOffset(double offset) {
    titleBaselineOffset_ = offset;
    setNeedsLayout();
}

void VLTodayDayNoContentView::beginListeningForCloudStatusUpdates() {
    if (!shouldCheckCloudStatus_ || !store_)
        return;
    std::weak_ptr<VLTodayDayNoContentView> weak =
        std::static_pointer_cast<VLTodayDayNoContentView>(shared_from_this());
    store_->waitForCloudSync(
        [weak](health::PVCloudSyncProgress progress) {
            base::DispatchQueue::main()->asyncAfter(kProgressDelay, [weak, progress] {
                auto self = weak.lock();
                // The completion below is not delayed, so it can overtake this report. It clears
                // the flag, which keeps the late report from bringing the bar back.
                if (self && self->shouldCheckCloudStatus_)
                    self->showCloudStatusWithProgress(progress);
            });
        },
        [weak](int64_t status, std::optional<base::Error>) {
            base::DispatchQueue::main()->async([weak, status] {
                auto self = weak.lock();
                if (!self)
                    return;
                // Status -1 starts another wait with new callbacks; any other status ends the
                // restore.
                if (status == -1)
                    self->beginListeningForCloudStatusUpdates();
                else
                    self->completeCloudRestore();
            });
        });
}

void VLTodayDayNoContentView::showCloudStatusWithProgress(
    const health::PVCloudSyncProgress& progress) {
    // Only the first report builds the bar and changes the texts; later ones find it in place and
    // just move it.
    if (!progressView_) {
        progressView_ = std::make_shared<ui::ProgressView>();
        contentView_->addSubview(progressView_);
        titleLabel_->setText(base::localizedString("TODAY_RESTORING_FROM_CLOUD_TITLE", kTable, ""));
        explanationLabel_->setHidden(true);
    }
    progressView_->setProgress(progress.fractionCompleted());
    setNeedsLayout();
}

void VLTodayDayNoContentView::completeCloudRestore() {
    shouldCheckCloudStatus_ = false;
    if (progressView_) {
        progressView_->removeFromSuperview();
        progressView_.reset();
    }
    titleLabel_->setText(base::localizedString("TODAY_NO_CONTENT_TITLE", kTable, ""));
    explanationLabel_->setHidden(false);
    setNeedsLayout();
}

void VLTodayDayNoContentView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    const double width = bounds().width();
    const double labelWidth = 0.9 * width;
    const double x = (width - labelWidth) / 2;
    constexpr double kUnbounded = std::numeric_limits<double>::max();
    const double titleHeight = titleLabel_->sizeThatFits({labelWidth, kUnbounded}).height;
    // The label gets its final size first, so that the baseline offsets are read for that size,
    // and then its real position. With a titleBaselineOffset_ of 300 and a first baseline 25 below
    // the label's top, the top lands at 275.
    titleLabel_->setFrame({x, 0, labelWidth, titleHeight});
    titleLabel_->setFrame({x, titleBaselineOffset_ - titleLabel_->firstBaselineOffsetFromTop(),
                           labelWidth, titleHeight});
    const double titleLastBaseline =
        titleLabel_->frame().maxY() - titleLabel_->lastBaselineOffsetFromBottom();
    double bottom = titleLabel_->frame().maxY();
    if (progressView_) {
        // The bar keeps 44 points free on each side, hence 88 off the width: 232 points wide in a
        // view of 320.
        const double height = progressView_->sizeThatFits({width - 88, kUnbounded}).height;
        progressView_->setFrame({44, titleLastBaseline + baselineDistance(), width - 88, height});
        bottom = std::max(bottom, progressView_->frame().maxY());
    }
    if (!explanationLabel_->isHidden()) {
        const double height = explanationLabel_->sizeThatFits({labelWidth, kUnbounded}).height;
        explanationLabel_->setFrame({x, 0, labelWidth, height});
        explanationLabel_->setFrame({x,
                                     titleLastBaseline + baselineDistance() -
                                         explanationLabel_->firstBaselineOffsetFromTop(),
                                     labelWidth, height});
        bottom = std::max(bottom, explanationLabel_->frame().maxY());
    }
    // The content view fills at least the bounds, while the scrollable size ends at the lowest
    // element, so a short message has nothing to scroll.
    contentView_->setFrame({0, 0, width, std::max(bottom, bounds().height())});
    setContentSize({width, bottom});
}

void VLTodayDayNoContentView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::ScrollView::traitCollectionDidChange(previous);
    if (previous && previous->preferredContentSizeCategory() !=
                        traitCollection().preferredContentSizeCategory()) {
        updateFonts();
        setNeedsLayout();
    }
}
