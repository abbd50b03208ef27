// The recordings list over a real model in a window: rows and fillers,
// selection in both settings, keeping up with model changes (deletions from
// anywhere), and the answers to its rows' actions.
#include "ViewControllers/MQRecordingsTableViewController.h"

#include <gtest/gtest.h>

#include "ViewControllers/MQRecordingsTableView.h"
#include "Views/MQAudioScrubber.h"
#include "Views/MQRecordingCell.h"
#include "Views/MQRecordingCellActionsViewLayout.h"
#include "Views/MQRecordingCellLabelsViewLayout.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingPreviewController.h"
#include "recordings/MQSavedRecordingService.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQViewControllerAdditions.h"
#include "support/Finger.h"
#include "support/SonadraTestSupport.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/views/Window.h"

namespace {

using Controller = std::shared_ptr<MQSavedRecordingCompositionController>;

// Runs the recordings list as the root controller of a window, over recordings the test has put in
// the model, and checks what the rows show and what the owner is told. Owner turns the delegate
// calls into short strings in one log, so a test can compare their order and number in a single
// expectation, and keeps the controller of the latest call. The fixture owns the window, the list
// and the owner. A test usually makes its recordings, calls show, acts by touch, through the model
// or by calling the list's row methods directly, and lets time pass before it reads the rows
// again.
class Owner : public MQRecordingsTableViewDelegate {
  public:
    std::vector<std::string> log;
    Controller lastController;

    void recordingsTableViewControllerDidSelectRecording(
        MQRecordingsTableViewController&,
        const std::shared_ptr<MQSavedRecording>& recording,
        const Controller& controller) override {
        // The recording is null when the selection is cleared, which is logged as "select none".
        // The other two callbacks dereference theirs without a check, so they rely on a real
        // recording.
        log.push_back("select " + (recording ? recording->title() : std::string("none")));
        lastController = controller;
    }
    void recordingsTableViewControllerWantsToEditRecording(
        MQRecordingsTableViewController&,
        const std::shared_ptr<MQSavedRecording>& recording,
        const Controller& controller) override {
        log.push_back("edit " + recording->title());
        lastController = controller;
    }
    void recordingsTableViewControllerWillDeleteRecording(
        MQRecordingsTableViewController&,
        const std::shared_ptr<MQSavedRecording>& recording,
        const Controller& controller) override {
        log.push_back("willDelete " + recording->title());
        lastController = controller;
    }
};

// The two ways the list is used here: Split keeps the chosen row marked as selected, Panel expands
// its content in place. show turns on exactly one of the two flags.
enum class Setting { Split, Panel };

class RecordingsList : public sonadra_testing::ShellTest {
  protected:
    // Builds a fresh list on each call, so a test may call it repeatedly. The delegate and the
    // flags are set before the list becomes the root controller, so its first appearance already
    // runs with them.
    void show(Setting setting, double height = 844) {
        list = base::make<MQRecordingsTableViewController>();
        list->setDelegate(owner);
        list->setEditingEnabled(true);
        list->setShowsSelection(setting == Setting::Split);
        list->setShowsExpandedContentWhenSelected(setting == Setting::Panel);
        window->setRootViewController(list);
        window->makeKeyAndVisible();
        // The frame is set by hand once the list is in the window, so the number of rows that fit
        // depends on the height passed in. The layout pass after it makes the table use that size.
        list->view()->setFrame({0, 0, 390, height});
        window->layoutIfNeeded();
        advance(0.6);
    }
    std::shared_ptr<ui::TableView> table() { return list->tableView(); }
    // As the screen sees them: after the next layout pass.
    int64_t rows() {
        window->layoutIfNeeded();
        return table()->numberOfRowsInSection(0);
    }
    // Null when the table has no cell for the row, for example one that is scrolled out of sight,
    // or when the cell is of another type. Tests that are unsure of the row assert on the result
    // first.
    std::shared_ptr<MQRecordingCell> cell(int64_t row) {
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<MQRecordingCell>(table()->cellForRowAtIndexPath({0, row}));
    }
    // Row rectangles are in the table's scrolled coordinates while the finger touches the window,
    // so the centre has to be converted.
    gfx::Point centreOf(int64_t row) {
        auto r = table()->rectForRowAtIndexPath({0, row});
        return table()->convertPointToView({r.midX(), r.midY()}, window.get());
    }
    // Sends a real touch and does not scroll first, so the row must already be on screen. The wait
    // afterwards gives the selection's animations time to finish before the test looks at the
    // rows.
    void tapRow(int64_t row) {
        testing_support::tap(*window, *clock.operator->(), centreOf(row));
        advance(0.6);
    }
    // Null when nothing is presented, and also when what is presented is not an alert.
    std::shared_ptr<ui::AlertController> sheet() {
        return std::dynamic_pointer_cast<ui::AlertController>(list->presentedViewController());
    }
    // Three recordings, newest first: c, b, a.
    void makeThree() {
        // The dates lie 86,400 seconds apart, one day each. The tests rely on the order this
        // gives: Cedar is row 0, Birch row 1 and Alder row 2, with any filler from row 3 on.
        a = makeRecording("Alder", 820000000);
        b = makeRecording("Birch", 820086400);
        c = makeRecording("Cedar", 820172800);
    }

    std::shared_ptr<ui::Window> window = base::make<ui::Window>();
    std::shared_ptr<MQRecordingsTableViewController> list;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    // Null until makeThree has run; tests that make their own recordings leave them so.
    std::shared_ptr<MQSavedRecording> a, b, c;
};

}  // namespace

TEST_F(RecordingsList, AnEmptyModelShowsOneNoContentRowThatTakesNoTouch) {
    show(Setting::Panel);
    ASSERT_EQ(rows(), 1);
    EXPECT_TRUE(cell(0)->isNoContentCell());
    EXPECT_FALSE(list->editButtonItem()->isEnabled());
    // Asks the list directly whether the row may highlight, then the tap below goes through the
    // whole touch path, so both the answer and its effect are covered.
    EXPECT_FALSE(list->shouldHighlightRowAtIndexPath(*table(), {0, 0}));
    tapRow(0);
    EXPECT_FALSE(list->selectedRecording());
    EXPECT_FALSE(table()->indexPathForSelectedRow());
    EXPECT_TRUE(owner->log.empty());
}

// Checks how many blank rows follow the recordings. Without a selection there is one, however
// large the gap; with a selection the fillers cover the gap that can be seen.
TEST_F(RecordingsList, OneFillerOutsideSelectionAndTheVisibleGapWhileSelected) {
    makeThree();
    double h = MQRecordingCell::estimatedTableRowHeight();
    show(Setting::Split);
    window->layoutIfNeeded();
    double lastBottom = table()->rectForRowAtIndexPath({0, 2}).maxY();
    // The visible bounds start above the content by the top inset.
    double top = table()->bounds().minY();
    // Sizes the view so that two and a half row heights stay free below the last recording. The
    // visible part runs from top, so lastBottom - top is the height already used, and 2.5 * h is
    // added to it.
    list->view()->setFrame({0, 0, 390, lastBottom + 2.5 * h - top});
    window->layoutIfNeeded();
    // The fillers depend on the height, which has just changed, so the list is told to work them
    // out again before they are counted.
    list->reloadModelData();
    EXPECT_EQ(list->indexPathsOfAdditionalBlankRows(), (std::vector<ui::IndexPath>{{0, 3}}));
    EXPECT_EQ(rows(), 4);
    EXPECT_TRUE(list->editButtonItem()->isEnabled());
    list->setSelectedRecording(b, nullptr);
    // The gap of 2.5 rows yields two fillers, rows 3 and 4, so the table holds 3 + 2 = 5 rows.
    EXPECT_EQ(list->indexPathsOfAdditionalBlankRows(),
              (std::vector<ui::IndexPath>{{0, 3}, {0, 4}}));
    EXPECT_EQ(rows(), 5);
    auto last = cell(4);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->isBlankContentCell());
}

// The form that takes a controller uses the one given and leaves the shared player alone. The form
// without one finds a controller itself and hands it to the player as well. Neither reports to the
// delegate, since the owner made the change.
TEST_F(RecordingsList, OwnerSelectionTellsNoDelegateAndOnlyTheShortFormTouchesThePreview) {
    makeThree();
    show(Setting::Panel);
    auto player = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
    // The player is shared and may still hold a controller from earlier, so it is emptied first;
    // otherwise the check that it stays empty would mean nothing.
    player->setCompositionController(nullptr);

    auto given =
        MQSavedRecordingCompositionController::compositionControllerForExistingSavedRecordingURI(
            b->URIRepresentation());
    list->setSelectedRecording(b, given);
    EXPECT_EQ(list->selectedRecordingCompositionController(), given);
    EXPECT_FALSE(player->compositionController());

    list->setSelectedRecording(a);
    ASSERT_TRUE(list->selectedRecordingCompositionController());
    EXPECT_EQ(player->compositionController(), list->selectedRecordingCompositionController());
    EXPECT_TRUE(owner->log.empty());

    // The same recording and controller again: nothing at all.
    auto controller = list->selectedRecordingCompositionController();
    // Emptied again so that a repeated selection which handed the controller over once more would
    // show up.
    player->setCompositionController(nullptr);
    list->setSelectedRecording(a, controller);
    EXPECT_FALSE(player->compositionController());
    EXPECT_EQ(list->selectedRecordingCompositionController(), controller);
    EXPECT_TRUE(owner->log.empty());
}

// Follows one selection through its three kinds of tap: on a free row it selects and expands, on
// the selected row it does nothing, and on a dimmed row it clears the selection without choosing
// the row that was touched.
TEST_F(RecordingsList, PanelSelectionDimsTheOthersAndFreezesTheList) {
    makeThree();
    show(Setting::Panel);
    tapRow(1);
    ASSERT_EQ(list->selectedRecording(), b);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"select Birch"}));
    EXPECT_TRUE(cell(1)->actionControlsVisible());
    EXPECT_FALSE(cell(1)->isShowingDisabled());
    EXPECT_TRUE(cell(0)->isShowingDisabled());
    EXPECT_TRUE(cell(2)->isShowingDisabled());
    EXPECT_FALSE(table()->isScrollEnabled());
    ASSERT_TRUE(table()->backgroundColor());
    EXPECT_EQ(table()->backgroundColor()->resolved(false),
              MQRecordingCell::disabledBackgroundColor());

    tapRow(1);  // the selected row itself
    EXPECT_EQ(list->selectedRecording(), b);
    // Still one entry, so the second tap on the same row was not reported again.
    EXPECT_EQ(owner->log.size(), 1u);

    tapRow(0);  // a dimmed row deselects
    EXPECT_FALSE(list->selectedRecording());
    EXPECT_EQ(owner->log.back(), "select none");
    EXPECT_TRUE(table()->isScrollEnabled());
    EXPECT_FALSE(cell(0)->isShowingDisabled());
    EXPECT_FALSE(cell(1)->actionControlsVisible());
}

// In the split setting a tap moves the selection straight from one row to another, with no "select
// none" in between and no dimming. The second half shows that setEditing(true) is ignored while
// either editing or selection is disabled.
TEST_F(RecordingsList, SplitTapsSelectWithoutExpandingAndEditingNeedsBothFlags) {
    makeThree();
    show(Setting::Split);
    tapRow(0);
    tapRow(2);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"select Cedar", "select Alder"}));
    EXPECT_EQ(table()->indexPathForSelectedRow(), std::optional<ui::IndexPath>({0, 2}));
    EXPECT_FALSE(cell(2)->actionControlsVisible());
    EXPECT_FALSE(cell(0)->isShowingDisabled());
    EXPECT_TRUE(list->playbackControlsHidden());

    list->setEditingEnabled(false);
    list->setEditing(true, false);
    EXPECT_FALSE(list->isEditing());
    list->setEditingEnabled(true);
    list->setSelectionEnabled(false);
    list->setEditing(true, false);
    EXPECT_FALSE(list->isEditing());
    EXPECT_TRUE(cell(0)->isShowingDisabled());  // the whole list is drawn disabled
    list->setSelectionEnabled(true);
    list->setEditing(true, false);
    EXPECT_TRUE(list->isEditing());
}

// Deletes through the model, not through the list, and follows the row count from 30 to 29, 28 and
// 27. The rows overflow the view, so no filler hides a wrong count.
TEST_F(RecordingsList, ExternalDeletionsFadeAShownRowAndReloadForAnOffScreenOne) {
    for (int i = 0; i < 30; ++i)
        makeRecording("Take " + std::to_string(i), 820000000 + i * 60.0);
    show(Setting::Split);
    ASSERT_EQ(rows(), 30);  // no gap below the rows: no filler
    auto shown = model()->recordingAtIndex(1);
    model()->deleteRecording(shown);
    settle();
    EXPECT_EQ(rows(), 29);
    // The count alone could be right with the wrong row removed, so the row that moved up is
    // compared with the deleted recording too.
    EXPECT_NE(cell(1)->recording(), shown);
    advance(0.6);
    EXPECT_TRUE(list->indexPathsOfAdditionalBlankRows().empty());

    // Off screen: the table follows the model, so the next update counts right.
    model()->deleteRecording(model()->recordingAtIndex(25));
    settle();
    EXPECT_EQ(rows(), 28);
    // Deletes a visible row right after the off-screen one. The removal starts from the count the
    // table holds by then, so it depends on the previous deletion having been taken in.
    model()->deleteRecording(model()->recordingAtIndex(0));
    settle();
    EXPECT_EQ(rows(), 27);
}

TEST_F(RecordingsList, AChangeWhileARowHoldsReloadsIsAppliedOnceWhenItResumes) {
    makeThree();
    show(Setting::Split);
    auto held = cell(0);
    // Row 0 asks for the hold but the change below is to row 1, which shows that the hold covers
    // the whole list and not just the row that asked.
    list->playbackCellRequestsSuspendingReloads(*held);
    b->setTitle("Beech");
    model()->saveIfNecessary();
    settle();
    // cell runs a layout pass before it returns, and the old title is still there, so neither the
    // save nor the layout gets past the hold.
    EXPECT_EQ(cell(1)->labelsLayout()->titleView()->text(), "Birch");
    list->playbackCellRequestsResumingReloads(*held);
    // Read with no waiting in between: the change that was held back is applied during the resume
    // call itself.
    EXPECT_EQ(cell(1)->labelsLayout()->titleView()->text(), "Beech");
}

// Every way of deleting the one recording ends on the no-content row.
TEST_F(RecordingsList, DeletingTheOnlyRecordingAnyWayLeavesTheNoContentRow) {
    enum class How { Swipe, DeleteAction, External };
    struct Case {
        const char* name;
        How how;
        bool selected;
    };
    const Case cases[] = {
        {"swipe", How::Swipe, false},
        {"swipe, selected", How::Swipe, true},
        {"delete action, selected", How::DeleteAction, true},
        {"external", How::External, false},
        {"external, selected", How::External, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto only = makeRecording("Only", 820000000);
        show(Setting::Panel);
        if (test.selected) {
            tapRow(0);
            // Makes sure the selected cases start with several fillers. The deletion then has to
            // take away the recording and all of its fillers and bring in the single no-content
            // row, which is the hardest change of row count here.
            ASSERT_GT(list->indexPathsOfAdditionalBlankRows().size(), 1u);
        }
        switch (test.how) {
            case How::Swipe:
                list->commitEditingStyle(*table(), ui::TableViewCellEditingStyle::Delete, {0, 0});
                break;
            case How::DeleteAction:
                list->playbackCellDeleteButtonTapped(*cell(0));
                ASSERT_TRUE(sheet());
                // The delete action comes first in the sheet; the cancel action is last.
                sheet()->chooseAction(sheet()->actions().front());
                break;
            case How::External:
                model()->deleteRecording(only);
                break;
        }
        // Long enough for the sheet to close and for the row changes to end, whichever way the
        // deletion was made.
        advance(1);
        EXPECT_EQ(model()->count(), 0u);
        EXPECT_EQ(rows(), 1);
        EXPECT_TRUE(cell(0)->isNoContentCell());
        EXPECT_FALSE(list->selectedRecording());
        EXPECT_FALSE(list->editButtonItem()->isEnabled());
        // Takes this list out of the window before the next pass shows a new one. The model is
        // empty again by now, so the next "Only" is once more the only recording.
        window->setRootViewController(nullptr);
    }
}

// Compares the two deletions on a selected row. The swipe announces the deletion to the owner
// before it deselects; the delete action, once confirmed, reports just the deselection.
TEST_F(RecordingsList, SwipeDeleteWarnsTheOwnerAndTheDeleteActionOnlyDeselects) {
    makeThree();
    show(Setting::Panel);
    tapRow(1);
    auto selectedController = list->selectedRecordingCompositionController();
    owner->log.clear();
    list->commitEditingStyle(*table(), ui::TableViewCellEditingStyle::Delete, {0, 1});
    EXPECT_EQ(owner->log, (std::vector<std::string>{"willDelete Birch", "select none"}));
    // The last call was "select none", which carries no controller, so the one stored with
    // "willDelete" has been overwritten with null.
    EXPECT_EQ(owner->lastController, nullptr);
    EXPECT_FALSE(model()->recordingWithURIRepresentation(b->uri()));
    advance(1);

    // Birch is gone, so the list is now Cedar, Alder and a filler, and row 0 is Cedar.
    tapRow(0);
    owner->log.clear();
    list->playbackCellDeleteButtonTapped(*cell(0));
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->actions().front()->title(),
              std::optional<std::string>("Delete \u201CCedar\u201D"));
    sheet()->chooseAction(sheet()->actions().front());
    advance(2);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"select none"}));
    EXPECT_EQ(model()->count(), 1u);
    // Alder and one filler.
    EXPECT_EQ(rows(), 2);
    (void)selectedController;
}

// Cancelling must leave nothing behind that makes the list take the next deletion for its own. If
// it did, Birch's row could stay after the model has dropped it.
TEST_F(RecordingsList, ACancelledConfirmationLeavesLaterDeletionsExternal) {
    makeThree();
    show(Setting::Split);
    list->playbackCellDeleteButtonTapped(*cell(0));
    ASSERT_TRUE(sheet());
    sheet()->chooseAction(sheet()->actions().back());
    advance(1);
    EXPECT_EQ(model()->count(), 3u);
    model()->deleteRecording(b);
    settle();
    // Cedar, Alder and one filler, one row fewer than before.
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(cell(1)->recording(), a);
}

// Swiping is refused for the expanded row, for dimmed rows and for fillers alike. Renaming, in
// contrast, is allowed in the expanded row for as long as editing is enabled.
TEST_F(RecordingsList, AnExpandedRowCannotBeSwipedAndEditingOffStopsRenaming) {
    makeThree();
    show(Setting::Panel);
    EXPECT_TRUE(list->canEditRowAtIndexPath(*table(), {0, 0}));
    tapRow(0);
    EXPECT_FALSE(list->canEditRowAtIndexPath(*table(), {0, 0}));
    EXPECT_FALSE(list->canEditRowAtIndexPath(*table(), {0, 1}));  // dimmed
    EXPECT_FALSE(list->canEditRowAtIndexPath(*table(), {0, 3}));  // filler

    auto row = cell(0);
    EXPECT_TRUE(list->playbackCellShouldBeginEditingTitleField(*row, *row->titleView()));
    list->setEditingEnabled(false);
    EXPECT_FALSE(list->playbackCellShouldBeginEditingTitleField(*row, *row->titleView()));
}

TEST_F(RecordingsList, AnEmptyNewTitleKeepsTheStoredOne) {
    makeThree();
    show(Setting::Split);
    auto row = cell(0);
    // The returned string is the title the row should go on showing: the old one for an empty
    // entry, the new one otherwise.
    EXPECT_EQ(list->playbackCellDidEndRetitingFromTitle(*row, "Cedar", ""), "Cedar");
    EXPECT_EQ(list->playbackCellDidEndRetitingFromTitle(*row, "Cedar", "Cypress"), "Cypress");
    model()->resetSharedModels();
    // Looks the recording up again by its URI after the reset instead of asking c, so the check
    // does not lean on the object that was just renamed.
    EXPECT_EQ(model()->recordingWithURIRepresentation(c->uri())->title(), "Cypress");
}

TEST_F(RecordingsList, PlayPauseAndThePreparingIndicator) {
    makeThree();
    show(Setting::Panel);
    tapRow(0);
    auto row = cell(0);
    auto player = MQSavedRecordingPreviewController::sharedRecordingPreviewController();

    list->playbackCellDidRequestPreviewState(*row, MQAVPreviewStatePlaying);
    EXPECT_EQ(player->AVState().previewState, MQAVPreviewStatePlaying);
    list->playbackCellDidRequestPreviewState(*row, MQAVPreviewStateNotPlaying);
    EXPECT_EQ(row->AVState().previewState, MQAVPreviewStateNotPlaying);
    advance(0.6);
    // Preparing here is shorter than the indicator's delay.
    EXPECT_FALSE(row->isShowingPreparingToPlayIndicator());

    // Held within 0.1 s of the end, play only moves to the end.
    row->timeSliderDidBeginTracking(*row->actionsLayout()->audioScrubber());
    // The scrubber is still being held here, and 0.05 s before the end lies inside the 0.1 s
    // limit. The play request that follows therefore leaves the player stopped, with its time
    // exactly at the duration.
    list->playbackCellDidScrubToTime(*row, c->duration() - 0.05);
    list->playbackCellDidRequestPreviewState(*row, MQAVPreviewStatePlaying);
    EXPECT_EQ(player->AVState().previewState, MQAVPreviewStateNotPlaying);
    EXPECT_DOUBLE_EQ(player->currentTime(), c->duration());
}

TEST_F(RecordingsList, ShareOpensTheSheetOnlyForTheSelectedRecording) {
    makeThree();
    show(Setting::Panel);
    tapRow(0);
    // Another row is no longer the selection: nothing to share from it.
    list->playbackCellShareButtonTapped(*cell(1));
    advance(1);
    EXPECT_FALSE(list->presentedViewController());
    EXPECT_FALSE(cell(1)->isShowingPreparingToShareIndicator());

    // The sheet is up as soon as the call returns; the second of waiting afterwards is for the
    // row's preparing indicator to go away.
    list->playbackCellShareButtonTapped(*cell(0));
    EXPECT_TRUE(list->presentedViewController());
    advance(1);
    EXPECT_FALSE(cell(0)->isShowingPreparingToShareIndicator());

    // A recording being exported shows that it is being saved, on screen and when configured.
    auto service = MQSavedRecordingService::sharedInstance();
    service->beginExporting(b->url());
    EXPECT_TRUE(cell(1)->isShowingSaveInProgressIndicator());
    EXPECT_FALSE(cell(2)->isShowingSaveInProgressIndicator());
    // Reloading configures the cells anew, so the indicator has to come from the service's current
    // state and not from the notice that reached the old cell.
    table()->reloadData();
    EXPECT_TRUE(cell(1)->isShowingSaveInProgressIndicator());
    service->endExporting(b->url());
    EXPECT_FALSE(cell(1)->isShowingSaveInProgressIndicator());
}

TEST_F(RecordingsList, ARowFollowsItsCaptureUnlessScreenUpdatesAreOff) {
    makeThree();
    show(Setting::Split);
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForExistingSavedRecordingURI(
            c->URIRepresentation());
    std::shared_ptr<MQCaptureSession> session;
    // The session arrives through the callback, captured by reference. The assertion right after
    // the call relies on the callback having run before beginRecordingWithInputDevice returns.
    controller->beginRecordingWithInputDevice(
        MQCaptureInputDevice::sharedCaptureDevice(), {1, 1}, true, true,
        [&](const std::shared_ptr<MQCaptureSession>& prepared, const std::optional<base::Error>&) {
            session = prepared;
            return true;
        },
        nullptr);
    ASSERT_TRUE(session);
    EXPECT_TRUE(c->isContentBeingModified());
    // A recording that is being captured into cannot be swiped away.
    EXPECT_FALSE(list->canEditRowAtIndexPath(*table(), {0, 0}));
    advance(1);
    EXPECT_NEAR(cell(0)->duration(), 2.0, 0.1);
    // Only the row of the captured recording grows; its neighbour keeps the stored duration.
    EXPECT_EQ(cell(1)->duration(), b->duration());

    // The capture goes on while updates are off, so a second later the row must still show the
    // value read just after switching them off.
    mq_setScreenUpdatesDisabled(list, true);
    double frozen = cell(0)->duration();
    advance(1);
    EXPECT_DOUBLE_EQ(cell(0)->duration(), frozen);
    mq_setScreenUpdatesDisabled(list, false);
    // Ends the capture so that it does not run on past the test.
    session->inputDevice()->finishRecordingWithSession(session);
    settle();
}

// The counterpart of the held reload above: with no row holding, the saved title reaches the row
// after a settle, and the count stays at three recordings and one filler.
TEST_F(RecordingsList, ARenameElsewhereShowsInItsRowAtOnce) {
    makeThree();
    show(Setting::Split);
    b->setTitle("Beech");
    model()->saveIfNecessary();
    settle();
    EXPECT_EQ(cell(1)->labelsLayout()->titleView()->text(), "Beech");
    EXPECT_EQ(rows(), 4);
}

TEST_F(RecordingsList, BringingARowIntoViewAsksItsCellForThePosition) {
    for (int i = 0; i < 30; ++i)
        makeRecording("Take " + std::to_string(i), 820000000 + i * 60.0);
    show(Setting::Split);
    auto recordings = list->recordingsTableView();
    // Off screen there is no cell to ask: as little scrolling as shows it.
    recordings->scrollToRowAtIndexPath({0, 25}, ui::TableViewScrollPosition::Middle, false);
    window->layoutIfNeeded();
    // Although the middle was asked for, the row ends with its lower edge on the lower edge of the
    // visible area, inside the bottom inset.
    EXPECT_NEAR(table()->rectForRowAtIndexPath({0, 25}).maxY(),
                table()->bounds().maxY() - table()->adjustedContentInset().bottom, 1);

    // A row whose title is edited (in editing mode) comes to the top.
    list->setEditing(true, false);
    // Row 15 is on screen because the scroll above left row 25 at the bottom, ten rows further
    // down. The cell has to exist, since it is the one asked for the position.
    auto row = cell(15);
    ASSERT_TRUE(row);
    row->beginEditingTitleTextField();
    // While its title is edited the cell answers 1 to a request for 0, and the scroll below, made
    // with None, puts the row at the top.
    ASSERT_EQ(row->mq_tableViewScrollPositionForScrollPosition(0), 1);
    recordings->scrollToRowAtIndexPath({0, 15}, ui::TableViewScrollPosition::None, false);
    window->layoutIfNeeded();
    EXPECT_NEAR(table()->rectForRowAtIndexPath({0, 15}).minY(),
                table()->bounds().minY() + table()->adjustedContentInset().top, 1);
}
