/*
 * Drives one row of the recordings table: it fills the labels for the row's kind, grows and
 * shrinks the playback controls, and turns taps, scrubs and renames into delegate calls. Setup
 * runs through prepareForReuseWithSetupBlock, which resets the row, sets the new kind and then
 * derives texts and colours from it. Playback state, time and indicator flags are kept in the cell
 * even while the row is collapsed, and are handed to a new actions layout on expansion. The title
 * can be edited while the row is expanded or in editing mode, so both paths end in
 * updateTitleEditingState. Title changes reach the table through refreshRowHeight.
 */
#include "MQRecordingCell.h"

#include <cmath>

#include <fmt/format.h>

#include "MQAudioScrubber.h"
#include "MQRecordingCellActionsViewLayout.h"
#include "MQRecordingCellLabelsViewLayout.h"
#include "base/Assert.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "recordings/MQApplicationAdditions.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQLocalizedRecordingDate.h"
#include "recordings/MQLocalizedRecordingDuration.h"
#include "recordings/MQLog.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQViewAdditions.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"
#include "ui/views/Window.h"

namespace {

constexpr double kExpandedTitleSpacing = 32;
constexpr double kCollapsedTitleSpacing = 28;

// Runs the block with view animations off (the library's bracket).
template <typename F>
void withoutAnimations(F&& f) {
    // These brackets nest, since prepareForReuseWithSetupBlock calls prepareForReuse inside its
    // own, so each begin needs its own end. The destructor of End supplies it on every way out of
    // f, an exception included.
    mq_beginDisablingAnimations();
    struct End {
        ~End() { mq_endDisablingAnimations(); }
    } end;
    f();
}

// Loads the views at once, because the cell reads titleView() from didCreate on and the spacing is
// set on a layout that already has its views. A new row starts collapsed, hence the collapsed
// spacing.
std::shared_ptr<MQRecordingCellLabelsViewLayout> makeLabelsLayout() {
    auto layout = base::make<MQRecordingCellLabelsViewLayout>();
    layout->loadViewsIfNecessary();
    layout->setTitleFieldBodyTopSpacing(kCollapsedTitleSpacing);
    return layout;
}

}  // namespace

MQRecordingCell::MQRecordingCell(std::optional<std::string> reuseIdentifier)
    : MQViewLayoutTableViewCell(makeLabelsLayout(), std::move(reuseIdentifier)) {
    // The base class holds the layout made above; this keeps a second pointer with its full type.
    // The static cast holds as long as makeLabelsLayout is what feeds the base constructor.
    labelsLayout_ =
        std::static_pointer_cast<MQRecordingCellLabelsViewLayout>(mainContentViewLayout());
}

// The title view can outlive the cell, for instance while the delayed block of
// textViewDidBeginEditing still holds it, so its delegate is cleared here.
MQRecordingCell::~MQRecordingCell() {
    if (labelsLayout_ && labelsLayout_->titleView())
        labelsLayout_->titleView()->setDelegate({});
}

// Wiring that needs shared_from_this() waits for this step, because no shared pointer owns the
// cell yet while its constructor runs.
void MQRecordingCell::didCreate() {
    MQViewLayoutTableViewCell::didCreate();
    AVState_ = MQAVState::inactiveState();
    editTitleTapGesture_ = base::make<ui::TapGestureRecognizer>();
    editTitleTapGesture_->addTarget(base::weakBlock(
        this,
        [](const auto& self, ui::GestureRecognizer&) { self->beginEditingTitleTextField(); }));
    // Off until applyEditing turns it on with editing mode. As it does not cancel touches, a tap
    // it recognises still reaches the text view as well.
    editTitleTapGesture_->setEnabled(false);
    editTitleTapGesture_->setCancelsTouchesInView(false);
    auto title = titleView();
    title->setDelegate(std::static_pointer_cast<MQRecordingCell>(shared_from_this()));
    title->addGestureRecognizer(editTitleTapGesture_);
    updateColors();
}

std::shared_ptr<MQRecordingCellTextView> MQRecordingCell::titleView() const {
    return labelsLayout_->titleView();
}

std::string MQRecordingCell::description() const {
    return fmt::format("<{}: {}> '{}'", className(), static_cast<const void*>(this),
                       labelsLayout_->titleView()->text());
}

// Hands the base class a factory for a sample cell; prepareForEstimatingRowHeight gives that
// sample its text.
double MQRecordingCell::estimatedTableRowHeight() {
    return MQViewLayoutTableViewCell::estimatedTableRowHeight(
        [] { return base::make<MQRecordingCell>(std::string()); });
}

void MQRecordingCell::prepareForEstimatingRowHeight() {
    // A single space gives each label one line to measure without depending on any recording.
    titleView()->setText(" ");
    labelsLayout_->dateLabel()->setText(" ");
    labelsLayout_->durationLabel()->setText(" ");
}

// --- Row setup ------------------------------------------------------------------------------

void MQRecordingCell::prepareForDisplayAsSavedRecording(
    const std::shared_ptr<MQSavedRecording>& recording) {
    // The block captures by reference, which works because it is run before this call returns.
    // With a null recording the row still counts as a saved one: the length is 0, the title
    // becomes a space, the date is hidden, and the controls are disabled when the row expands.
    prepareForReuseWithSetupBlock([&] {
        isSavedRecordingCell_ = true;
        recording_ = recording;
        recordingIsAvailable_ = recording != nullptr;
        duration_ = recording ? recording->duration() : 0;
    });
}

void MQRecordingCell::prepareForDisplayAsBlankCell() {
    prepareForReuseWithSetupBlock([&] {
        isBlankContentCell_ = true;
        // Has to happen inside the setup block: prepareForReuse turns interaction back on just
        // before the block runs.
        setUserInteractionEnabled(false);
    });
}

void MQRecordingCell::prepareForDisplayAsNoContentCell() {
    prepareForReuseWithSetupBlock([&] {
        isNoContentCell_ = true;
        setUserInteractionEnabled(false);
    });
}

// The order matters. prepareForReuse clears the kind flags, setup sets the new one, and the labels
// and colours are then worked out from them; running setup first would lose the flag it sets.
void MQRecordingCell::prepareForReuseWithSetupBlock(const std::function<void()>& setup) {
    withoutAnimations([&] {
        prepareForReuse();
        setup();
        updateLabelContents();
        updateColors();
    });
    labelsLayout_->prepareViewsForDisplay();
    setNeedsLayout();
}

void MQRecordingCell::prepareForReuse() {
    MQViewLayoutTableViewCell::prepareForReuse();
    // Animations are switched off here too, since the table can call this directly and not just
    // through the setup methods.
    withoutAnimations([&] {
        recording_.reset();
        isSavedRecordingCell_ = isBlankContentCell_ = isNoContentCell_ = false;
        showingDisabled_ = false;
        previousTableViewCellState_ = 0;
        // No floored length of zero or more equals -1, so the next saved recording writes its
        // duration label even if its length matches the last one.
        durationLabelTimeValue_ = -1;
        // The indicators are cleared through their setters rather than their fields, so an actions
        // layout that is still present drops its spinners too.
        setShowingPreparingToPlayIndicator(false);
        setShowingPreparingToShareIndicator(false);
        setShowingSaveInProgressIndicator(false);
        labelsLayout_->prepareForReuse();
        setAlpha(1);
        setUserInteractionEnabled(true);
        // Collapses a row that was reused while expanded. On a collapsed row this returns at once.
        setActionControlsVisible(false, nullptr);
    });
}

void MQRecordingCell::updateLabelContents() {
    auto title = titleView();
    auto date = labelsLayout_->dateLabel();
    if (isSavedRecordingCell_ && recording_) {
        title->setText(recording_->title());
        // The placeholder repeats the current title, so a field emptied during a rename can still
        // show the old name, which is also what textViewDidEndEditing puts back for empty text.
        title->setPlaceholder(recording_->title());
        date->setText(recording_->date() ? MQLocalizedRecordingDateWithOptions(
                                               *recording_->date(), MQRecordingDateOptionMediumDate)
                                         : "");
        date->setHidden(false);
    } else {
        // Blank rows, and saved rows without a recording, get a space so that the title line keeps
        // its height.
        title->setText(isNoContentCell_ ? MQFrameworkString("NO_NEW_RECORDINGS_LABEL") : " ");
        title->setPlaceholder(std::nullopt);
        date->setText(MQLocalizedRecordingDateWithOptions(base::Clock::current().now(),
                                                          MQRecordingDateOptionMediumDate));
        date->setHidden(true);  // keeps its line's height
    }
    updateDurationLabel();
}

void MQRecordingCell::updateDurationLabel() {
    auto label = labelsLayout_->durationLabel();
    if (!isSavedRecordingCell_) {
        label->setText(MQLocalizedDurationWithStyle(0, MQLocalizedDurationStylePositional));
        label->setHidden(true);
        durationLabelTimeValue_ = -1;
        return;
    }
    // Whole seconds are compared, so the label is rewritten only when its text could change. A
    // length of 75.6 gives 75; a later 75.9 gives 75 again and returns below, while 76.1 rewrites
    // the label.
    double t = std::floor(static_cast<float>(duration_));
    if (t == durationLabelTimeValue_)
        return;
    label->setFont(MQMonospacedDigitSubheadlineFont());
    label->setText(MQLocalizedDurationWithStyle(t, MQLocalizedDurationStylePositional));
    durationLabelTimeValue_ = t;
}

void MQRecordingCell::updateColors() {
    gfx::Color background = showingDisabled_ ? disabledBackgroundColor() : gfx::Color::white();
    gfx::Color title = showingDisabled_ ? gfx::Color::fromWhite(0.651, 1) : gfx::Color::black();
    gfx::Color detail =
        showingDisabled_ ? gfx::Color::fromWhite(0.651, 1) : gfx::Color::systemGray();
    // Dark mode keeps the same roles in the dark appearance's colours.
    if (!showingDisabled_) {
        background = gfx::Color::systemBackground();
        title = gfx::Color::label();
    } else {
        background = dimmedBackgroundColor();
    }
    // Goes through the cell's own setter, which remembers the colour and decides whether it may
    // show now.
    setBackgroundColor(background);
    titleView()->setTextColor(title);
    labelsLayout_->dateLabel()->setTextColor(detail);
    labelsLayout_->durationLabel()->setTextColor(detail);
}

// Keeps the requested colour apart from the one drawn, so that a colour set while the row is
// expanded is not lost and appears once it collapses. No colour at all is drawn as clear.
void MQRecordingCell::setBackgroundColor(std::optional<gfx::Color> color) {
    requestedBackground_ = color;
    // An expanded row stays on the plain background behind its controls.
    ui::View::setBackgroundColor(actionControlsVisible_ ? gfx::Color::systemBackground()
                                                        : color.value_or(gfx::Color::clear()));
}

// --- Expansion
// ------------------------------------------------------------------------------------

void MQRecordingCell::setActionControlsVisible(bool visible, std::function<void()> completion) {
    // Nothing changes, but the completion still runs, and before this call returns, so callers can
    // rely on it in both cases.
    if (visible == actionControlsVisible_) {
        if (completion)
            completion();
        return;
    }
    // Set before the change is performed, because the check at the top of
    // performActionControlsVisibilityChange, the title rule and the background colour all read it.
    actionControlsVisible_ = visible;
    if (mq_canAnimate(*this)) {
        performActionControlsVisibilityChange(visible, std::move(completion));
    } else {
        withoutAnimations(
            [&] { performActionControlsVisibilityChange(visible, std::move(completion)); });
    }
    // Applies the remembered colour again, since which colour is drawn depends on the flag that
    // has just changed.
    setBackgroundColor(requestedBackground_);
}

void MQRecordingCell::performActionControlsVisibilityChange(bool visible,
                                                            std::function<void()> completion) {
    if (visible != actionControlsVisible_)
        BASE_FAIL("Unexpected mismatched state");
    // The spacing goes first, so the stack's final layout already has it.
    labelsLayout_->setTitleFieldBodyTopSpacing(visible ? kExpandedTitleSpacing
                                                       : kCollapsedTitleSpacing);
    // Once the stack settled, the table measures the row again.
    std::weak_ptr<MQRecordingCell> weakSelf =
        std::static_pointer_cast<MQRecordingCell>(shared_from_this());
    // Wraps the caller's completion so the row is measured first. The cell is held weakly: if it
    // is gone the measuring is skipped, but the caller is still told.
    completion = [weakSelf, completion = std::move(completion)] {
        if (auto self = weakSelf.lock())
            self->refreshRowHeight();
        if (completion)
            completion();
    };
    if (visible) {
        // A new layout is built for each expansion; it knows nothing of earlier calls, so the
        // indicator flags kept in the cell are replayed on it below.
        auto layout = std::make_shared<MQRecordingCellActionsViewLayout>(
            std::static_pointer_cast<MQRecordingCell>(shared_from_this()));
        layout->didCreate();
        actionsLayout_ = layout;
        layout->setIsShowingPreparingToPlayIndicator(showingPreparingToPlay_);
        layout->setIsShowingPreparingToShareIndicator(showingPreparingToShare_);
        layout->setIsShowingSaveInProgressIndicator(showingSaveInProgress_);
        pushExpandedContentViewLayout(layout, std::move(completion));
        // Follows the push and brings the new controls up to date: button image, duration and
        // current time all come from what the cell stored while collapsed.
        layout->updateForCurrentPreviewState(previewButtonState());
        layout->setEnabled(recordingIsAvailable_);
    } else {
        std::weak_ptr<MQRecordingCell> weak =
            std::static_pointer_cast<MQRecordingCell>(shared_from_this());
        popExpandedContentViewLayout([weak, completion = std::move(completion)] {
            if (auto self = weak.lock()) {
                // Expanding again before this pop has finished stores a new layout in
                // actionsLayout_. The flag is then true, and the new layout must not be dropped by
                // the old completion.
                if (!self->actionControlsVisible_)
                    self->actionsLayout_.reset();
            }
            if (completion)
                completion();
        });
    }
    // Comes last because the rule depends on the new expansion state: collapsing outside editing
    // mode ends a rename in progress.
    updateTitleEditingState();
}

// --- Playback -----------------------------------------------------------------------------------

int64_t MQRecordingCell::previewButtonState() const {
    // During a scrub of a playing recording the player is asked to pause, yet the button keeps
    // showing the playing state, because playback will resume when the scrub ends.
    return wantsToResumePlayback_ ? MQAVPreviewStatePlaying : AVState_.AVPreviewState();
}

void MQRecordingCell::updateActionsForPreviewButtonState() {
    if (actionsLayout_)
        actionsLayout_->updateForCurrentPreviewState(previewButtonState());
}

void MQRecordingCell::handleTogglePlayPauseAction() {
    // Works out the opposite state without storing it. The button changes at once and the delegate
    // is asked for the change, while AVState_ stays as it is until the owner calls setAVState.
    int64_t state = AVState_.assetStateByTogglingPreview().AVPreviewState();
    if (actionsLayout_)
        actionsLayout_->updateForCurrentPreviewState(state);
    if (auto d = liveDelegate())
        d->playbackCellDidRequestPreviewState(*this, state);
}

void MQRecordingCell::setAVState(const MQAVState& state) {
    if (state == AVState_)
        return;
    AVState_ = state;
    updateActionsForPreviewButtonState();
}

void MQRecordingCell::setDuration(double duration) {
    if (duration == duration_)
        return;
    duration_ = duration;
    // Controls exist only around an expansion. Without them the value is just stored, and
    // updateForCurrentPreviewState passes it on later.
    if (actionsLayout_ && actionsLayout_->audioScrubber())
        actionsLayout_->audioScrubber()->setDuration(duration);
    updateDurationLabel();
}

void MQRecordingCell::setCurrentTime(double time) {
    if (time == currentTime_)
        return;
    // Kept while collapsed too, so that the scrubber starts at the right place when the row
    // expands.
    currentTime_ = time;
    if (actionsLayout_ && actionsLayout_->audioScrubber())
        actionsLayout_->audioScrubber()->setValue(static_cast<float>(time));
}

void MQRecordingCell::setShowingDisabled(bool disabled) {
    if (disabled == showingDisabled_)
        return;
    showingDisabled_ = disabled;
    updateColors();
}

void MQRecordingCell::setShowingPreparingToPlayIndicator(bool showing) {
    if (showing == showingPreparingToPlay_)
        return;
    showingPreparingToPlay_ = showing;
    if (actionsLayout_)
        actionsLayout_->setIsShowingPreparingToPlayIndicator(showing);
}

void MQRecordingCell::setShowingPreparingToShareIndicator(bool showing) {
    // Needs no check for an equal value, as the layout makes that check itself; the save indicator
    // below works the same way.
    showingPreparingToShare_ = showing;
    if (actionsLayout_)
        actionsLayout_->setIsShowingPreparingToShareIndicator(showing);
}

void MQRecordingCell::setShowingSaveInProgressIndicator(bool showing) {
    showingSaveInProgress_ = showing;
    if (actionsLayout_)
        actionsLayout_->setIsShowingSaveInProgressIndicator(showing);
}

void MQRecordingCell::handleEditAction() {
    // The cell changes nothing itself for Edit, Delete or Share. The delegate is held weakly, so
    // once it is gone these taps do nothing.
    if (auto d = liveDelegate())
        d->playbackCellEditButtonTapped(*this);
}

void MQRecordingCell::handleDeleteAction() {
    if (auto d = liveDelegate())
        d->playbackCellDeleteButtonTapped(*this);
}

void MQRecordingCell::handleShareAction() {
    if (auto d = liveDelegate())
        d->playbackCellShareButtonTapped(*this);
}

// --- Scrubbing
// ------------------------------------------------------------------------------------

void MQRecordingCell::timeSliderDidBeginTracking(ui::MediaTimeSlider&) {
    isScrubbing_ = true;
    // Read before the delegate is asked to pause, since its answer may change AVState_ and the
    // fact that it was playing would be lost.
    wantsToResumePlayback_ = AVState_.AVPreviewState() == MQAVPreviewStatePlaying;
    if (auto d = liveDelegate())
        d->playbackCellDidRequestPreviewState(*this, MQAVPreviewStateNotPlaying);
}

void MQRecordingCell::timeSliderValueDidChange(ui::MediaTimeSlider&, float value) {
    // Only reports the position; currentTime_ changes through setCurrentTime alone.
    if (auto d = liveDelegate())
        d->playbackCellDidScrubToTime(*this, static_cast<double>(value));
}

void MQRecordingCell::timeSliderDidEndTracking(ui::MediaTimeSlider&) {
    endScrub();
}

void MQRecordingCell::timeSliderDidCancelTracking(ui::MediaTimeSlider&) {
    endScrub();
}

// Ending and cancelling a drag are treated alike. A recording that was paused before the drag
// stays paused, since the resume flag is then false.
void MQRecordingCell::endScrub() {
    if (wantsToResumePlayback_) {
        // Cleared before the delegate is called, so that from here on the button follows AVState_
        // again. isScrubbing_ is cleared last, so the delegate still sees a scrub during this
        // call.
        wantsToResumePlayback_ = false;
        if (auto d = liveDelegate())
            d->playbackCellDidRequestPreviewState(*this, MQAVPreviewStatePlaying);
        updateActionsForPreviewButtonState();
    }
    isScrubbing_ = false;
}

// --- Delete confirmation
// --------------------------------------------------------------------------

void MQRecordingCell::willTransitionToState(ui::TableViewCellStateMask state) {
    MQViewLayoutTableViewCell::willTransitionToState(state);
    // The state is a mask that may hold several flags, so the one bit is tested. Reloads are
    // suspended before the delegate hears of the button, as a reload could take the row away while
    // it is open.
    if (state & ui::TableViewCellStateShowingDeleteConfirmationMask) {
        if (auto d = liveDelegate()) {
            d->playbackCellRequestsSuspendingReloads(*this);
            d->playbackCellDidRevealDeleteButton(*this);
        }
    }
}

void MQRecordingCell::didTransitionToState(ui::TableViewCellStateMask state) {
    MQViewLayoutTableViewCell::didTransitionToState(state);
    // Looks at the state being left. Going from 0 to the confirmation suspends reloads in
    // willTransitionToState and resumes nothing here; going back to 0 finds the bit in the
    // previous state and resumes them.
    if (previousTableViewCellState_ & ui::TableViewCellStateShowingDeleteConfirmationMask) {
        if (auto d = liveDelegate())
            d->playbackCellRequestsResumingReloads(*this);
    }
    previousTableViewCellState_ = state;
    updateTitleEditingState();
}

// --- Editing mode and renaming
// ----------------------------------------------------------------------

void MQRecordingCell::setEditing(bool editing, bool animated) {
    // Blank rows never fit. The no-content row is refused only when editing is turned on, in the
    // check below.
    bool fit = editingEnabled_ && !isBlankContentCell_;
    if (editing && (!fit || isNoContentCell_)) {
        MQLog(MQLogCategory::Default, MQLogLevelWarning, "MQRecordingCell",
              fmt::format("WARNING: attempt to enable editing for inappropriate cell {}",
                          description()));
        // A refused request also takes the row out of editing mode if it is in it. The row is
        // touched only when its state really changes.
        if (isEditing())
            applyEditing(false, animated);
        return;
    }
    if (!editing && !fit) {
        if (isEditing())
            applyEditing(false, animated);
        return;
    }
    if (editing != isEditing())
        applyEditing(editing, animated);
}

void MQRecordingCell::applyEditing(bool editing, bool animated) {
    // The tap gesture follows editing mode alone; an expanded row outside that mode is edited by
    // touching the text view itself.
    editTitleTapGesture_->setEnabled(editing);
    MQViewLayoutTableViewCell::setEditing(editing, animated);
    labelsLayout_->prepareViewsForDisplay();
    // Has to follow the base call, because titleMayBeEdited reads isEditing().
    updateTitleEditingState();
}

void MQRecordingCell::setEditingEnabled(bool enabled) {
    if (enabled == editingEnabled_)
        return;
    editingEnabled_ = enabled;
    // Turning the permission off saves a rename in progress instead of discarding it.
    if (!enabled)
        commitEditedChanges();
}

bool MQRecordingCell::titleMayBeEdited() const {
    // An open delete confirmation overrides both reasons for editing, so title and delete button
    // are not active together.
    return (isEditing() || actionControlsVisible_) && !showingDeleteConfirmation();
}

void MQRecordingCell::updateTitleEditingState() {
    auto title = titleView();
    bool rule = titleMayBeEdited();
    // Giving up first responder leads to textViewDidEndEditing, so a title that may no longer be
    // edited is committed and not thrown away.
    if (!rule && title->isEditing())
        title->resignFirstResponder();
    title->setUserInteractionEnabled(rule);
}

void MQRecordingCell::beginEditingTitleTextField() {
    // Only asks for the focus: textViewShouldBeginEditing can still refuse it.
    titleView()->becomeFirstResponder();
}

void MQRecordingCell::commitEditedChanges() {
    auto title = titleView();
    if (title->isFirstResponder())
        title->resignFirstResponder();
}

bool MQRecordingCell::textViewShouldBeginEditing(ui::TextView&) {
    if (!titleMayBeEdited())
        return false;
    auto d = liveDelegate();
    // The delegate has the last word; without one, the cell's own rule is enough.
    return d ? d->playbackCellShouldBeginEditingTitleField(*this, *titleView()) : true;
}

bool MQRecordingCell::textViewShouldChangeTextInRange(ui::TextView& textView,
                                                      base::Range,
                                                      const std::string& replacement) {
    // The Return key ends the rename and its newline is not inserted. Only a replacement that is
    // exactly one newline counts; longer text with a newline in it goes through.
    if (replacement == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    return true;
}

void MQRecordingCell::textViewDidBeginEditing(ui::TextView&) {
    auto title = titleView();
    // Zero lifts the line limit, so the whole title can be seen and edited; textViewDidEndEditing
    // sets it back to two lines with a cut-off tail.
    title->setMaximumNumberOfLines(0);
    title->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    refreshRowHeight();
    std::weak_ptr<MQRecordingCellTextView> weak = title;
    // Runs after this callback has returned, so the cursor placed here is not set while editing is
    // still starting. The range counts UTF-16 units, not bytes or letters: one letter plus a
    // character outside the basic plane gives 3.
    base::DispatchQueue::main()->asyncAfter(0.01, [title] {
        // Holds the title view until then.
        int64_t end = static_cast<int64_t>(base::toUtf16(title->text()).size());
        title->setSelectedRange({end, 0});
    });
}

void MQRecordingCell::textViewDidEndEditing(ui::TextView&) {
    auto title = titleView();
    std::string old = recording_ ? recording_->title() : "";
    std::string text = title->text();
    std::string shown = old;
    // Empty or unchanged text is not reported, and the old title is shown again. Otherwise the
    // delegate returns the title to show, which may differ from the typed one: with old "A" and
    // typed "B", a delegate that returns "A" has turned the rename down.
    if (!text.empty() && text != old) {
        if (auto d = liveDelegate())
            shown = d->playbackCellDidEndRetitingFromTitle(*this, old, text);
        else
            shown = text;
    }
    title->setText(shown);
    title->setMaximumNumberOfLines(2);
    title->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    refreshRowHeight();
}

void MQRecordingCell::textViewDidChange(ui::TextView&) {
    titleView()->updatePlaceholder();
}

void MQRecordingCell::textViewDidChangeContentHeight(MQRecordingCellTextView& textView) {
    // Height is followed only while typing; the start and the end of editing refresh the row
    // themselves.
    if (&textView == titleView().get() && textView.isEditing())
        refreshRowHeight();
}

void MQRecordingCell::refreshRowHeight() {
    // The title's old size is invalidated first, or the table would measure the row with it.
    titleView()->setNeedsUpdateConstraints();
    titleView()->invalidateIntrinsicContentSize();
    setNeedsLayout();
    auto table = tableView();
    if (!table)
        return;
    withoutAnimations([&] {
        ui::View::performWithoutAnimation([&] {
            // An empty update pair makes the table ask for row heights again without reloading
            // cells, so the title keeps its focus and cursor.
            table->beginUpdates();
            table->endUpdates();
        });
    });
}

int64_t MQRecordingCell::mq_tableViewScrollPositionForScrollPosition(int64_t position) const {
    return titleView()->isEditing() ? 1 : position;
}
