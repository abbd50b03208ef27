/*
 * Builds the three text views of a row, ties them to the layout's guide and picks one of two
 * arrangements for date and duration. Loading creates both arrangements' constraints but returns
 * neither with the shared ones; prepareViewsForDisplay measures the filled labels and activates
 * the one that fits. It therefore has to run after the texts are set, and again when they or the
 * width change. Spacing and margin setters work before or after loading: they store the value and
 * adjust the constraints that already exist.
 */
#include "MQRecordingCellLabelsViewLayout.h"

#include "MQRecordingCellTextView.h"
#include "base/Make.h"
#include "recordings/MQContentSizeLayoutConstraint.h"
#include "recordings/MQViewAdditions.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"

void MQRecordingCellLabelsViewLayout::setTitleFieldBodyTopSpacing(double spacing) {
    // One hairline is one device pixel: at scale 2 a spacing of 30 is stored as 29.5. Before
    // loading, only the field is set, and loadGuideConstraints reads it later.
    double hairline = 1 / ui::Screen::main()->scale();
    titleFieldBodyTopSpacing_ = spacing - hairline;
    if (titleFieldBodyTopSpacingCn_)
        titleFieldBodyTopSpacingCn_->setDefaultConstant(titleFieldBodyTopSpacing_);
}

void MQRecordingCellLabelsViewLayout::setHorizontalContentMargin(double margin) {
    MQViewLayout::setHorizontalContentMargin(margin);
    // The list is empty until loadGuideConstraints has filled it with leading, then trailing. The
    // trailing constant is negative because it moves the title inward from the guide's trailing
    // edge.
    if (horizontalContentMarginCns_.size() == 2) {
        horizontalContentMarginCns_[0]->setConstant(margin);
        horizontalContentMarginCns_[1]->setConstant(-margin);
    }
}

std::optional<MQViewList> MQRecordingCellLabelsViewLayout::loadViews() {
    titleView_ = base::make<MQRecordingCellTextView>();
    titleView_->setTextAlignment(gfx::TextAlignment::Natural);
    // The title starts out ignoring touches, so it can't be edited by tapping until something
    // enables interaction.
    titleView_->setUserInteractionEnabled(false);
    titleView_->setReturnKeyType(ui::ReturnKeyType::Done);
    titleView_->setAutocapitalizationType(ui::TextAutocapitalizationType::Words);
    // With no padding here and no insets below, the glyphs start at the view's own edge, which is
    // what the date's leading edge is aligned to.
    titleView_->setLineFragmentPadding(0);
    titleView_->setMaximumNumberOfLines(2);
    titleView_->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    titleView_->setTextContainerInset({0, 0, 0, 0});
    titleView_->setBackgroundColor(gfx::Color::clear());

    dateLabel_ = base::make<ui::Label>();
    dateLabel_->setPreferredFont(gfx::TextStyle::Subheadline);
    dateLabel_->setAdjustsFontForContentSizeCategory(true);
    dateLabel_->setTextAlignment(gfx::TextAlignment::Natural);

    durationLabel_ = base::make<ui::Label>();
    durationLabel_->setFont(MQMonospacedDigitSubheadlineFont());
    durationLabel_->setAdjustsFontForContentSizeCategory(true);
    durationLabel_->setTextAlignment(gfx::TextAlignment::Natural);
    // The texts keep their own heights: a row whose height is off gives way
    // at its bottom pin instead of squashing or stretching them.
    for (const auto& view : MQViewList{titleView_, dateLabel_, durationLabel_}) {
        view->setContentHuggingPriority(ui::LayoutPriorityRequired,
                                        ui::LayoutConstraintAxis::Vertical);
        view->setContentCompressionResistancePriority(ui::LayoutPriorityRequired,
                                                      ui::LayoutConstraintAxis::Vertical);
    }
    return MQViewList{titleView_, dateLabel_, durationLabel_};
}

std::optional<MQConstraintList> MQRecordingCellLabelsViewLayout::loadGuideConstraints() {
    auto g = guide();
    double margin = horizontalContentMargin();
    titleFieldBodyTopSpacingCn_ = MQContentSizeLayoutConstraint::constraintForAutoitem(
        titleView_, ui::LayoutAttribute::FirstBaseline, ui::LayoutRelation::Equal, g,
        ui::LayoutAttribute::Top, 1, titleFieldBodyTopSpacing_);
    horizontalContentMarginCns_ = {
        titleView_->leadingAnchor()->constraintEqualToAnchor(g->leadingAnchor(), margin),
        titleView_->trailingAnchor()->constraintEqualToAnchor(g->trailingAnchor(), -margin),
    };
    // A floor, not a fixed height: two title lines or a separate duration line can make the area
    // taller.
    auto minimum = g->heightAnchor()->constraintGreaterThanOrEqualToConstant(60);
    minimum->setIdentifier("LabelArea Minimum Height");
    auto dateLeading =
        dateLabel_->leadingAnchor()->constraintEqualToAnchor(titleView_->leadingAnchor());
    // The duration's baseline closes the vertical chain in both arrangements, 13 above the guide's
    // bottom. When it moves to its own line, the area grows by that line.
    durationToBottomCn_ = MQContentSizeLayoutConstraint::constraintForAutoitem(
        durationLabel_, ui::LayoutAttribute::LastBaseline, ui::LayoutRelation::Equal, g,
        ui::LayoutAttribute::Bottom, 1, -13);
    auto dateBaseline = MQContentSizeLayoutConstraint::baselineConstraintForAutoitem(
        dateLabel_, ui::LayoutRelation::Equal, titleView_, ui::LayoutAttribute::LastBaseline, 20);

    // Side by side: the duration ends at the title's trailing edge and shares the date's baseline.
    stdDateDurationCns_ = {
        durationLabel_->trailingAnchor()->constraintEqualToAnchor(titleView_->trailingAnchor()),
        MQContentSizeLayoutConstraint::baselineConstraintForAutoitem(
            durationLabel_, ui::LayoutRelation::Equal, dateLabel_,
            ui::LayoutAttribute::LastBaseline, 0),
    };
    // The 20 is only a starting value; prepareViewsForDisplay replaces it with the date font's
    // line height whenever this arrangement is chosen.
    altBaselineCn_ = MQContentSizeLayoutConstraint::baselineConstraintForAutoitem(
        durationLabel_, ui::LayoutRelation::Equal, dateLabel_, ui::LayoutAttribute::LastBaseline,
        20);
    altDateDurationCns_ = {
        durationLabel_->leadingAnchor()->constraintEqualToAnchor(dateLabel_->leadingAnchor()),
        altBaselineCn_,
    };
    // The date and duration sets are left out on purpose, since their baseline offsets contradict
    // each other and only one set may be active at a time.
    MQConstraintList constraints = {titleFieldBodyTopSpacingCn_};
    constraints.insert(constraints.end(), horizontalContentMarginCns_.begin(),
                       horizontalContentMarginCns_.end());
    constraints.insert(constraints.end(),
                       {minimum, dateLeading, durationToBottomCn_, dateBaseline});
    return constraints;
}

void MQRecordingCellLabelsViewLayout::prepareViewsForDisplay() {
    loadViewsIfNecessary();
    gfx::Size date = dateLabel_->intrinsicContentSize();
    gfx::Size duration = durationLabel_->intrinsicContentSize();
    if (date.width <= 0)
        return;  // the arrangement stays as it was
    // The 16 is the smallest gap between the two texts. With a guide 375 wide and margins of 20
    // the room is 335: widths 120 and 50 need 186 and share a line, while 240 and 90 need 346 and
    // are split. An exact fit still shares the line.
    double need = date.width + duration.width + 16;
    double room = guide()->layoutFrame().width() - 2 * horizontalContentMargin();
    // Before the first layout pass the guide has no width and the room would come out as zero or
    // less, forcing the split, so the host view's width stands in.
    if (guide()->layoutFrame().width() <= 0) {
        if (auto host = hostView())
            room = host->bounds().width() - 2 * horizontalContentMargin();
    }
    alternate_ = need > room;
    if (alternate_) {
        // The old set is switched off before the new one goes on, so the two baseline rules are
        // never active together.
        ui::LayoutConstraint::deactivateConstraints(stdDateDurationCns_);
        ui::LayoutConstraint::activateConstraints(altDateDurationCns_);
        altBaselineCn_->setConstant(dateLabel_->font().lineHeight());
    } else {
        ui::LayoutConstraint::deactivateConstraints(altDateDurationCns_);
        ui::LayoutConstraint::activateConstraints(stdDateDurationCns_);
    }
}

// Clears texts and hidden flags only; the arrangement and its active constraints stay until the
// next prepareViewsForDisplay.
void MQRecordingCellLabelsViewLayout::prepareViewsForReuse() {
    loadViewsIfNecessary();
    titleView_->setText("");
    dateLabel_->setText("");
    durationLabel_->setText("");
    for (const auto& view : MQViewList{titleView_, dateLabel_, durationLabel_})
        view->setHidden(false);
}
