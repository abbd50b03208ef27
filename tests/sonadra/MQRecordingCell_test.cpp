// Recording rows in a real table over a real model: labels, expansion,
// playback and scrubbing, renaming, the delete confirmation, and the actions
// layout of an expanded row.
#include "Views/MQRecordingCell.h"

#include <gtest/gtest.h>

#include "Views/MQAudioScrubber.h"
#include "Views/MQPlaybackToolbar.h"
#include "Views/MQRecordingCellActionsViewLayout.h"
#include "Views/MQRecordingCellLabelsViewLayout.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "support/SonadraTestSupport.h"
#include "ui/controls/Button.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"
#include "ui/views/ActivityIndicatorView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

// Plays the table's controller: it fills the rows and writes down each request a row makes. Tests
// compare the log to see what was asked and in which order. Requests for playback are noted but
// not carried out, so a test sets the resulting state on the row itself.
class Owner : public MQRecordingCellDelegate, public ui::TableViewDataSource {
  public:
    std::shared_ptr<MQSavedRecordingsModel> model;
    std::vector<std::string> log;
    bool allowTitleEditing = true;
    std::string retitled;

    int64_t numberOfRowsInSection(ui::TableView&, int64_t) override {
        return static_cast<int64_t>(model->count()) + 1;  // and one blank filler row
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& p) override {
        // The cast gives null when there is no cell to reuse, and a new one is made. Since a
        // reused cell may have shown something else, it is prepared again below in either case.
        auto cell = std::dynamic_pointer_cast<MQRecordingCell>(
            table.dequeueReusableCellWithIdentifier("row"));
        if (!cell)
            cell = base::make<MQRecordingCell>("row");
        cell->setDelegate(self.lock());
        cell->setEditingEnabled(true);
        // The model has nothing at the index after its last recording, so that row becomes the
        // blank one. With the two recordings of the fixture this is row 2.
        if (auto recording = model->recordingAtIndex(static_cast<size_t>(p.row)))
            cell->prepareForDisplayAsSavedRecording(recording);
        else
            cell->prepareForDisplayAsBlankCell();
        return cell;
    }
    bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return true; }

    void playbackCellDidRequestPreviewState(MQRecordingCell&, int64_t state) override {
        log.push_back("state " + std::to_string(state));
    }
    void playbackCellDidScrubToTime(MQRecordingCell&, double) override { log.push_back("scrub"); }
    void playbackCellShareButtonTapped(MQRecordingCell&) override { log.push_back("share"); }
    void playbackCellEditButtonTapped(MQRecordingCell&) override { log.push_back("edit"); }
    void playbackCellDeleteButtonTapped(MQRecordingCell&) override { log.push_back("delete"); }
    void playbackCellDidRevealDeleteButton(MQRecordingCell&) override { log.push_back("reveal"); }
    bool playbackCellShouldBeginEditingTitleField(MQRecordingCell&,
                                                  MQRecordingCellTextView&) override {
        log.push_back("shouldBegin");
        return allowTitleEditing;
    }
    // The returned title is the one the row goes on to show. This owner accepts what was typed and
    // leaves the model alone, so the recording keeps its old title.
    std::string playbackCellDidEndRetitingFromTitle(MQRecordingCell&,
                                                    const std::string& from,
                                                    const std::string& to) override {
        log.push_back("retitle " + from + " -> " + to);
        return to;
    }
    void playbackCellRequestsSuspendingReloads(MQRecordingCell&) override {
        log.push_back("suspend");
    }
    void playbackCellRequestsResumingReloads(MQRecordingCell&) override { log.push_back("resume"); }
    // Weak, because an owner holding a shared pointer to itself would not be freed. It must be set
    // before the table asks for cells, or they get no delegate.
    std::weak_ptr<Owner> self;
};

class RecordingCellTest : public sonadra_testing::ShellTest {
  protected:
    // The order matters: the owner needs its own pointer and the model before it becomes the data
    // source, and the recordings exist before the first layout asks for rows.
    void SetUp() override {
        owner->self = owner;
        owner->model = model();
        // Recordings are listed newest first.
        makeRecording("Harbour walk", 820000000);
        // Dated 86400 seconds, one day, after the other, so this is row 0, "Harbour walk" is row 1
        // and the blank filler is row 2.
        makeRecording("Choir rehearsal", 820086400);
        window->makeKeyAndVisible();
        // Lets the rows decide their own height, which the tests of expanded rows depend on.
        table->setRowHeight(ui::RowHeightAutomatic);
        table->setEstimatedRowHeight(MQRecordingCell::estimatedTableRowHeight());
        table->setDataSource(owner);
        window->addSubview(table);
        window->layoutIfNeeded();
    }
    // Null when the table has no cell at that row or the cell is of another kind.
    std::shared_ptr<MQRecordingCell> cell(int64_t row) {
        return std::dynamic_pointer_cast<MQRecordingCell>(table->cellForRowAtIndexPath({0, row}));
    }
    // The row changes its own content first. The empty pair of updates then makes the table
    // measure its rows again without reloading them, so the same cell stays in use. Time passes
    // for the animation, and a last layout settles the frames that tests read.
    void expand(const std::shared_ptr<MQRecordingCell>& c) {
        c->setActionControlsVisible(true);
        table->beginUpdates();
        table->endUpdates();
        advance(0.5);
        window->layoutIfNeeded();
    }
    std::shared_ptr<ui::Window> window = base::make<ui::Window>();
    // As wide as the width given to heightThatFits in the test of expanded rows, so that both
    // heights can be compared.
    std::shared_ptr<ui::TableView> table =
        base::make<ui::TableView>(gfx::Rect{0, 0, 390, 844}, ui::TableViewStyle::Plain);
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

}  // namespace

TEST_F(RecordingCellTest, RowsShowTheTitleDateAndWholeSecondsOfTheDuration) {
    auto row = cell(0);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isSavedRecordingCell());
    auto labels = row->labelsLayout();
    EXPECT_EQ(labels->titleView()->text(), "Choir rehearsal");
    EXPECT_FALSE(labels->dateLabel()->text().empty());
    row->setDuration(59.9);
    // Fractions are dropped, not rounded: 59.9 stays at 0:59 and does not become 1:00.
    EXPECT_EQ(labels->durationLabel()->text(), "0:59");
    // A marker put in by hand. 59.4 has the same whole seconds as 59.9, so the row must leave the
    // label alone; a needless write would replace the marker with 0:59.
    labels->durationLabel()->setText("untouched");
    row->setDuration(59.4);
    EXPECT_EQ(labels->durationLabel()->text(), "untouched");
    // Date and duration share a baseline, the duration at the title's trailing edge.
    window->layoutIfNeeded();
    // The baselines are compared and not the tops, since two labels with different fonts can stand
    // on one line and still begin at different heights.
    auto date = labels->dateLabel(), duration = labels->durationLabel();
    double dateBaseline = date->frame().minY() + date->firstBaselineOffsetFromTop();
    double durationBaseline = duration->frame().minY() + duration->firstBaselineOffsetFromTop();
    EXPECT_NEAR(dateBaseline, durationBaseline, 0.5);
    EXPECT_NEAR(duration->frame().maxX(), labels->titleView()->frame().maxX(), 0.5);
    EXPECT_GE(row->frame().height(), 60);

    // The row after the last recording. It shows no duration and takes no touches, so there is
    // nothing in it to open.
    auto blank = cell(2);
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->isBlankContentCell());
    EXPECT_TRUE(blank->labelsLayout()->durationLabel()->isHidden());
    EXPECT_FALSE(blank->isUserInteractionEnabled());
}

TEST_F(RecordingCellTest, ExpandingPushesTheActionsAndSpacesTheTitle) {
    auto row = cell(0);
    bool ran = false;
    // The row is collapsed already, so there is nothing to animate. The completion still has to
    // run, and before the call returns, or a caller waiting for it would be stuck.
    row->setActionControlsVisible(false, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(row->actionsLayout());
    // One pixel in points. At a scale of 3 this is a third, which makes the title's spacing about
    // 27.67 when collapsed and 31.67 when expanded.
    double hairline = 1 / ui::Screen::main()->scale();
    EXPECT_NEAR(row->labelsLayout()->titleFieldBodyTopSpacing(), 28 - hairline, 1e-9);
    double collapsed = row->frame().height();
    expand(row);
    ASSERT_TRUE(row->actionsLayout());
    EXPECT_NEAR(row->labelsLayout()->titleFieldBodyTopSpacing(), 32 - hairline, 1e-9);
    EXPECT_GT(row->frame().height(), collapsed + 50);
    // Date and duration stay on one baseline.
    auto labels = row->labelsLayout();
    auto date = labels->dateLabel(), duration = labels->durationLabel();
    EXPECT_NEAR(date->frame().minY() + date->firstBaselineOffsetFromTop(),
                duration->frame().minY() + duration->firstBaselineOffsetFromTop(), 0.5);
    // Guards against the extra height going to the wrong view: the duration must not stretch with
    // the row, and the title must not be squeezed.
    EXPECT_LT(duration->frame().height(), 30);
    EXPECT_GT(labels->titleView()->frame().height(), 15);
    // The height the row works out for itself has to agree with the one the table gave it, or
    // content would be cut off or leave a gap.
    EXPECT_NEAR(row->heightThatFits(390), row->frame().height(), 0.5);

    row->setActionControlsVisible(false);
    table->beginUpdates();
    table->endUpdates();
    advance(0.5);
    // Checked after the time for the animation has passed, by which point a collapsed row has
    // given up its actions.
    EXPECT_FALSE(row->actionsLayout());
    EXPECT_NEAR(row->labelsLayout()->titleFieldBodyTopSpacing(), 28 - hairline, 1e-9);
}

TEST_F(RecordingCellTest, PlayPauseAndScrubbingAskTheOwnerForStates) {
    auto row = cell(0);
    expand(row);
    auto actions = row->actionsLayout();
    // The row asks for state 1 and shows pause right away, though the owner here just logs the
    // request and sends no new state back.
    row->handleTogglePlayPauseAction();
    EXPECT_EQ(owner->log.back(), "state 1");
    EXPECT_EQ(actions->playPauseButton()->accessibilityLabel(), "Pause");  // preparing shows pause

    // Puts the row into playback by hand, so that the scrub below begins while playing.
    row->setAVState({MQAVCaptureStateIdle, MQAVPreviewStatePlaying});
    owner->log.clear();
    row->timeSliderDidBeginTracking(*actions->audioScrubber());
    row->timeSliderValueDidChange(*actions->audioScrubber(), 0.5f);
    // Playback paused for the scrub: the button keeps its pause image.
    row->setAVState(MQAVState::inactiveState());
    EXPECT_EQ(actions->playPauseButton()->accessibilityLabel(), "Pause");
    row->timeSliderDidEndTracking(*actions->audioScrubber());
    // Scrubbing asks for a pause, reports the new time and then asks to play again. The row
    // remembers that it was playing when the scrub began: by the end its state is inactive, and it
    // still asks for state 2.
    EXPECT_EQ(owner->log, (std::vector<std::string>{"state 0", "scrub", "state 2"}));
    EXPECT_FALSE(row->isScrubbing());

    // Paused: 0 at the start and nothing after; a cancel ends like an end.
    owner->log.clear();
    // The row is no longer playing at this point, so the end of this scrub has nothing to resume
    // and one request is all that is logged.
    row->timeSliderDidBeginTracking(*actions->audioScrubber());
    row->timeSliderDidCancelTracking(*actions->audioScrubber());
    EXPECT_EQ(owner->log, (std::vector<std::string>{"state 0"}));
    EXPECT_EQ(actions->playPauseButton()->accessibilityLabel(), "Play");
}

TEST_F(RecordingCellTest, IndicatorsOfTheActionsLayout) {
    auto row = cell(0);
    expand(row);
    auto actions = row->actionsLayout();
    // The spinner takes the place of the play button, so the button cannot be pressed while the
    // audio is not ready.
    row->setShowingPreparingToPlayIndicator(true);
    EXPECT_TRUE(actions->playPauseButton()->isHidden());
    EXPECT_TRUE(actions->audioUnavailableSpinner()->isAnimating());
    row->setShowingPreparingToPlayIndicator(false);
    EXPECT_FALSE(actions->playPauseButton()->isHidden());

    auto toolbar = actions->actionsToolbar();
    // Saving takes over both items: the centre one is disabled and shows the progress text in its
    // disabled colour, and the share item spins.
    row->setShowingSaveInProgressIndicator(true);
    EXPECT_FALSE(toolbar->centerItem()->isEnabled());
    EXPECT_EQ(toolbar->centerItem()->title(), "Saving\u2026");
    EXPECT_EQ(toolbar->centerItem()->disabledTitleColor(), gfx::Color::systemGreen());
    EXPECT_TRUE(toolbar->shareItem()->isShowingSpinner());
    EXPECT_FALSE(toolbar->shareItem()->isEnabled());  // cannot be tapped while it spins
    // Turning preparing-to-share off hides the spinner even while saving.
    row->setShowingPreparingToShareIndicator(true);
    row->setShowingPreparingToShareIndicator(false);
    // The two indicators share one spinner, and the last call decides. The saving text in the
    // centre is not touched by this and goes back to "Edit" when saving ends.
    EXPECT_FALSE(toolbar->shareItem()->isShowingSpinner());
    EXPECT_TRUE(toolbar->shareItem()->isEnabled());
    row->setShowingSaveInProgressIndicator(false);
    EXPECT_EQ(toolbar->centerItem()->title(), "Edit");
    EXPECT_TRUE(toolbar->centerItem()->isEnabled());
    EXPECT_EQ(toolbar->separatorLineStart(), table->separatorInset().left);

    // Performed after both items are enabled again. Each one reaches the owner as its own request,
    // in the order pressed.
    toolbar->centerItem()->performAction();
    toolbar->shareItem()->performAction();
    EXPECT_EQ(owner->log, (std::vector<std::string>{"edit", "share"}));
}

TEST_F(RecordingCellTest, RenamingCommitsNewTitlesAndRestoresEmptyOnes) {
    auto row = cell(0);
    expand(row);
    auto title = row->titleView();
    ASSERT_TRUE(title->isUserInteractionEnabled());
    row->beginEditingTitleTextField();
    ASSERT_TRUE(title->isEditing());
    // A scroll position of 0 is turned into 1 while the title is being edited and is left as it is
    // afterwards, as the check after the commit shows.
    EXPECT_EQ(row->mq_tableViewScrollPositionForScrollPosition(0), 1);
    // An empty title is not passed on: the old text comes back and the log holds nothing but the
    // question whether editing may begin.
    title->setText("");
    title->resignFirstResponder();
    EXPECT_EQ(title->text(), "Choir rehearsal");
    EXPECT_EQ(owner->log, (std::vector<std::string>{"shouldBegin"}));

    // Return ends editing without a line break.
    row->beginEditingTitleTextField();
    title->setText("Choir");
    title->insertText("\n");
    EXPECT_FALSE(title->isEditing());
    EXPECT_EQ(owner->log.back(), "retitle Choir rehearsal -> Choir");
    EXPECT_EQ(title->text(), "Choir");
    EXPECT_EQ(row->mq_tableViewScrollPositionForScrollPosition(0), 0);

    // Collapsing while editing commits.
    owner->log.clear();
    row->beginEditingTitleTextField();
    title->setText("Choir, second take");
    // The edit has to end before the actions go away, or the typed text would be lost with them.
    row->setActionControlsVisible(false);
    EXPECT_FALSE(title->isEditing());
    // The old title is still the recording's own and not "Choir" from before, because this owner
    // accepts new titles without storing them.
    EXPECT_EQ(owner->log.back(), "retitle Choir rehearsal -> Choir, second take");
}

TEST_F(RecordingCellTest, EditingModeAndTheDeleteConfirmation) {
    auto blank = cell(2);
    // A blank row has no recording to edit, so it refuses editing mode and logs a warning instead.
    blank->setEditing(true, false);
    EXPECT_FALSE(blank->isEditing());
    EXPECT_FALSE(logLinesContaining("[MQRecordingCell] WARNING: attempt to enable editing for "
                                    "inappropriate cell")
                     .empty());

    auto row = cell(0);
    row->setEditing(true, false);
    EXPECT_TRUE(row->isEditing());
    EXPECT_TRUE(row->editTitleTapGesture()->isEnabled());
    // Plays the table's part, calling will and did for entering the confirmation and again for
    // leaving it. Reloads are suspended before the button appears, since a reload would take it
    // away, and the four calls give one suspend and one resume, so the two stay balanced.
    row->willTransitionToState(ui::TableViewCellStateShowingDeleteConfirmationMask);
    row->didTransitionToState(ui::TableViewCellStateShowingDeleteConfirmationMask);
    row->willTransitionToState(0);
    row->didTransitionToState(0);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"suspend", "reveal", "resume"}));
}

TEST_F(RecordingCellTest, ADisabledExpandedRowKeepsItsBackgroundAndGreysItsTexts) {
    auto row = cell(0);
    expand(row);
    row->setShowingDisabled(true);
    // Disabling an expanded row changes its text colours but not its background, which stays that
    // of the system.
    EXPECT_EQ(row->backgroundColor(), gfx::Color::systemBackground());
    EXPECT_EQ(row->labelsLayout()->dateLabel()->textColor(), gfx::Color::fromWhite(0.651, 1));
    row->setActionControlsVisible(false);
    advance(0.5);
    // Once collapsed, the row is still disabled and the exception for expanded rows no longer
    // holds, so the background changes as well.
    EXPECT_NE(row->backgroundColor(), gfx::Color::systemBackground());
}
