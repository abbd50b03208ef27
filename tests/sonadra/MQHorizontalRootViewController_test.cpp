// The roots: the columns on a phone and on a regular-width screen, the wide
// and tall layouts across a rotation with their metrics, a selection that is
// already shown, deletion of the selected recording, and the abstract root's
// broken-contract report.

#include <gtest/gtest.h>

#include "ViewControllers/MQDetailNavigationController.h"
#include "ViewControllers/MQEditMemoViewController.h"
#include "ViewControllers/MQHorizontalRootViewController.h"
#include "ViewControllers/MQMasterNavigationController.h"
#include "ViewControllers/MQMasterPlaceholderViewController.h"
#include "ViewControllers/MQRecordingsTableViewController.h"
#include "ViewControllers/MQVerticalRootViewController.h"
#include "base/Assert.h"
#include "base/Make.h"
#include "recordings/MQLayoutMetrics.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "support/SonadraTestSupport.h"
#include "ui/controls/NavigationBar.h"
#include "ui/views/View.h"

namespace {

using sonadra_testing::ShellTest;

// Fixture for the root controllers. The screen size given to launch decides between phone and
// regular width, and rotate switches the latter between its tall and wide layouts.
class Roots : public ShellTest {
  protected:
    std::shared_ptr<MQHorizontalRootViewController> root() {
        return delegate->rootViewController();
    }
    // Finds the controller through the recording's URI, the way a caller outside the root would,
    // so the tests can hand the root a controller it did not pick itself.
    std::shared_ptr<MQSavedRecordingCompositionController> controllerFor(
        const std::shared_ptr<MQSavedRecording>& r) {
        return MQSavedRecordingCompositionController::
            compositionControllerForExistingSavedRecordingURI(r->URIRepresentation());
    }
    // Empty in two cases: when nothing is selected, and when the selection is a new recording that
    // has no URI yet. The deletion test relies on the second.
    std::optional<std::string> selectedURI() {
        auto selection = root()->selectedRecordingCompositionController();
        if (!selection || !selection->savedRecordingURI())
            return std::nullopt;
        return selection->savedRecordingURI()->absoluteString();
    }
    void rotate(ui::InterfaceOrientation orientation) {
        ASSERT_TRUE(app->rotateToInterfaceOrientation(orientation));
        // One second lets the rotation and the layout changes it brings finish before a test looks
        // at the columns.
        advance(1);
    }
};

TEST_F(Roots, APhoneShowsTheVerticalRootAloneInPortrait) {
    launch("390x844");
    EXPECT_FALSE(root()->recordingsTableViewController());
    // A phone still has a master navigation controller, but with a placeholder on top where the
    // list would be.
    ASSERT_TRUE(root()->masterNavigationController());
    EXPECT_TRUE(std::dynamic_pointer_cast<MQMasterPlaceholderViewController>(
        root()->masterNavigationController()->topViewController()));
    EXPECT_EQ(
        root()->supportedInterfaceOrientations(),
        ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown);
    // The list belongs to the vertical root here, which is why the two visibility answers are
    // opposite.
    EXPECT_FALSE(root()->isMasterTableViewControllerVisible());
    EXPECT_TRUE(root()->verticalRootViewController()->isTableViewControllerVisible());
    EXPECT_FALSE(root()->needsInitialPrimaryLayoutAxisSetup());
    // The vertical root is on screen, filling the window.
    auto view = root()->verticalRootViewController()->view();
    // A view has a window only while it is in the window's hierarchy, so this shows that it is
    // really on screen; the width then matches the 390 given at launch.
    EXPECT_TRUE(view->window());
    EXPECT_EQ(view->bounds().width(), 390);
}

TEST_F(Roots, RotatingARegularWidthScreenSwitchesBetweenTheWideAndTallLayouts) {
    launch("1024x1366");
    // At regular width the list controller exists from the start, even in portrait, where the
    // vertical root shows the list and the master column does not.
    ASSERT_TRUE(root()->recordingsTableViewController());
    EXPECT_EQ(root()->supportedInterfaceOrientations(), ui::InterfaceOrientationMaskAll);
    EXPECT_FALSE(root()->isMasterTableViewControllerVisible());
    EXPECT_TRUE(root()->verticalRootViewController()->isTableViewControllerVisible());
    EXPECT_EQ(root()->detailNavigationController()->layoutMetrics(),
              MQLayoutMetrics::largeVerticalMetrics());

    rotate(ui::InterfaceOrientation::LandscapeRight);
    // The list moves from one column to the other: in each layout one of these two answers is true
    // and the other false, so it is never shown twice.
    EXPECT_TRUE(root()->isMasterTableViewControllerVisible());
    EXPECT_FALSE(root()->verticalRootViewController()->isTableViewControllerVisible());
    // `wide` is kept for the whole test, so the height it receives in this rotation can be read
    // again after the return to portrait.
    auto wide = MQLayoutMetrics::largeHorizontalMetrics();
    EXPECT_EQ(root()->detailNavigationController()->layoutMetrics(), wide);
    EXPECT_EQ(root()->verticalRootViewController()->layoutMetrics(), wide);
    // An unset presented height became the shorter side less the bar of the root's container, and
    // stays.
    double bar = delegate->rootNavigationController()->navigationBar()->frame().height();
    // A bar without height would let the next check pass even if nothing were subtracted.
    EXPECT_GT(bar, 0);
    // The screen is 1024 by 1366, so the shorter side is 1024 in both orientations; a bar of 44
    // would give 980.
    EXPECT_DOUBLE_EQ(wide->hPresentedRecordMemoHeight, 1024 - bar);
    // The list column is on screen beside the secondary column.
    EXPECT_TRUE(root()->recordingsTableViewController()->view()->window());

    rotate(ui::InterfaceOrientation::Portrait);
    EXPECT_FALSE(root()->isMasterTableViewControllerVisible());
    EXPECT_TRUE(root()->verticalRootViewController()->isTableViewControllerVisible());
    EXPECT_EQ(root()->detailNavigationController()->layoutMetrics(),
              MQLayoutMetrics::largeVerticalMetrics());
    // Going back to portrait must not work out the wide height afresh or clear it.
    EXPECT_DOUBLE_EQ(wide->hPresentedRecordMemoHeight, 1024 - bar);
}

TEST_F(Roots, SelectingWhatIsShownKeepsTheVerticalRoot) {
    auto memo = makeRecording("memo", 10);
    launch("1024x1366");
    rotate(ui::InterfaceOrientation::LandscapeRight);
    bool selected = false;
    root()->selectRecordingWithCompositionController(controllerFor(memo), false,
                                                     [&](bool ok) { selected = ok; });
    settle();
    EXPECT_TRUE(selected);
    EXPECT_EQ(selectedURI(), memo->uri());
    // Both objects are remembered so that the second selection can be checked by identity. An
    // equal but rebuilt root would lose the state of the screen the user is looking at.
    auto vertical = root()->verticalRootViewController();
    auto selection = root()->selectedRecordingCompositionController();
    // Another controller for the same recording: nothing is rebuilt.
    root()->selectRecordingWithCompositionController(controllerFor(memo), false,
                                                     [&](bool ok) { selected = ok; });
    settle();
    EXPECT_TRUE(selected);
    // The recordings are matched by what they are, not by controller object: the root keeps its
    // first controller and ignores the new one.
    EXPECT_EQ(root()->verticalRootViewController(), vertical);
    EXPECT_EQ(root()->selectedRecordingCompositionController(), selection);
    // The list column shows the selection.
    EXPECT_EQ(root()->recordingsTableViewController()->selectedRecording(), memo);
}

TEST_F(Roots, DeletingTheSelectedRecordingInTheWideLayoutStartsANewRecordingScreen) {
    // Two recordings are needed to tell apart deleting a recording that is merely listed and
    // deleting the one on show.
    auto keep = makeRecording("keep", 10);
    auto selected = makeRecording("selected", 20);
    launch("1024x1366");
    rotate(ui::InterfaceOrientation::LandscapeRight);
    root()->selectRecordingWithCompositionController(controllerFor(selected), false, nullptr);
    settle();
    ASSERT_EQ(selectedURI(), selected->uri());
    // Deleting another one only reloads the list.
    auto vertical = root()->verticalRootViewController();
    model()->deleteRecording(keep);
    settle();
    EXPECT_EQ(selectedURI(), selected->uri());
    // The same root object means that the open recording was not disturbed.
    EXPECT_EQ(root()->verticalRootViewController(), vertical);

    model()->deleteRecording(selected);
    settle();
    // The selection is not moved to another recording; what takes its place has no URI.
    EXPECT_FALSE(selectedURI());
    EXPECT_NE(root()->verticalRootViewController(), vertical);
    auto fresh = root()->presentedEditMemoViewController();
    ASSERT_TRUE(fresh);
    // The new screen does have a composition controller, but nothing is stored behind it until
    // something is recorded.
    EXPECT_FALSE(fresh->compositionController()->savedRecordingURI()) << "a new recording";
    EXPECT_EQ(root()->recordingsTableViewController()->selectedRecording(), nullptr);
}

TEST_F(Roots, TheAbstractRootReportsAnOperationNotOverridden) {
    // The base class is created directly, so its own versions of the operations run and no
    // subclass gets in between.
    auto base = base::make<MQRootViewController>();
    try {
        base->playSelectedRecording();
        FAIL() << "no report";
    } catch (const base::AssertionFailure& failure) {
        // rfind with position 0 can match only at the very start, so this tests a prefix: the
        // message may go on after the method's name.
        EXPECT_EQ(
            std::string(failure.what())
                .rfind("Subclass MQRootViewController must implement playSelectedRecording", 0),
            0u)
            << failure.what();
        EXPECT_EQ(failure.file(), "ViewControllers/MQRootViewController");
    }
    EXPECT_THROW(base->canDismissForIdleEvent(), base::AssertionFailure);
    bool answered = true;
    // Selecting does not raise a report like the two calls above. It answers false through the
    // handler, so a caller waiting for the answer still gets one; `answered` starts as true to
    // show that the handler ran.
    base->selectRecordingWithCompositionController(nullptr, false, [&](bool ok) { answered = ok; });
    EXPECT_FALSE(answered);
}

}  // namespace
