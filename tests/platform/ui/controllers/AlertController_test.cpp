// Alerts and action sheets: their layout, choosing an action (the handler runs
// once, after the dismissal), cancelling a sheet, text fields and the rules
// that are programming errors.

#include <gtest/gtest.h>

#include "base/Assert.h"
#include "base/UndoManager.h"
#include "controllers/ControllerTestSupport.h"
#include "support/Finger.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"
#include "ui/text/TextField.h"
#include "ui/views/View.h"

using namespace ui;
using controller_test::ControllerTest;

namespace {

// Offers taps and frame checks in window coordinates. Neither tap helper settles, so a test can
// check what holds during the dismissal and then call settle() itself.
class AlertControllerTest : public ControllerTest {
  protected:
    std::shared_ptr<ViewController> root = recorder("R");

    void SetUp() override { window->setRootViewController(root); }

    void tap(const View& view) {
        gfx::Point p = view.convertPointToView(view.bounds().center(), nullptr);
        tapAt(p);
    }
    // Constructing the finger puts it down at the point; lifting it completes the tap.
    void tapAt(gfx::Point p) {
        testing_support::Finger finger(*window, p);
        finger.lift();
    }
    gfx::Rect onScreen(const View& view) const {
        return view.convertRectToView(view.bounds(), nullptr);
    }
};

}  // namespace

TEST_F(AlertControllerTest, AnAlertRunsTheChosenHandlerOnceAfterItIsGone) {
    auto alert = AlertController::alertControllerWithTitle(
        "Delete Recording?", "It cannot be undone.", AlertControllerStyle::Alert);
    std::vector<std::string> ran;
    auto cancel = AlertAction::actionWithTitle("Cancel", AlertActionStyle::Cancel,
                                               [&](AlertAction&) { ran.push_back("cancel"); });
    auto ok = AlertAction::actionWithTitle("Delete", AlertActionStyle::Destructive,
                                           [&](AlertAction& a) { ran.push_back(*a.title()); });
    // The destructive action is added first on purpose: the checks below show that cancel still
    // goes to the left.
    alert->addAction(ok);
    alert->addAction(cancel);
    root->presentViewController(alert, true);
    settle();
    ASSERT_EQ(root->presentedViewController(), alert);
    EXPECT_EQ(alert->view()->frame(), window->bounds()) << "the alert's view covers the screen";

    // A centred card, 270 wide; two short actions side by side, cancel first.
    auto card = alert->cards().at(0);
    gfx::Rect cardFrame = onScreen(*card);
    EXPECT_EQ(cardFrame.width(), 270);
    // Half of a 390 by 844 window is 195 and 422; the tolerance leaves room for rounding the card
    // to whole pixels.
    EXPECT_NEAR(cardFrame.midX(), 195, 0.5);
    EXPECT_NEAR(cardFrame.midY(), 422, 0.5);
    auto cancelButton = alert->buttonForAction(cancel);
    auto okButton = alert->buttonForAction(ok);
    ASSERT_TRUE(cancelButton && okButton);
    EXPECT_EQ(cancelButton->dumpText(), "Cancel");
    EXPECT_EQ(okButton->dumpText(), "Delete");
    EXPECT_LT(onScreen(*cancelButton).minX(), onScreen(*okButton).minX());
    EXPECT_EQ(onScreen(*cancelButton).minY(), onScreen(*okButton).minY());
    // Semibold goes to cancel only as a fallback; a preferred action takes it away, as the next
    // test shows.
    EXPECT_EQ(cancelButton->titleLabel()->font().namedWeight(), gfx::FontWeight::Semibold)
        << "cancel is bold without a preferred action";
    EXPECT_EQ(okButton->tintColor(), gfx::Color::systemRed());

    tap(*okButton);
    // The second tap lands while the alert is already on its way out and must not run the handler
    // again.
    tap(*okButton);
    EXPECT_TRUE(ran.empty()) << "the handler waits for the dismissal";
    settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"Delete"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(alert->view()->window(), nullptr);
    // A choice made in code after the dismissal is ignored just like a late tap: the cancel
    // handler doesn't run.
    alert->chooseAction(cancel);
    settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"Delete"})) << "only the first choice counts";
}

TEST_F(AlertControllerTest, ManyActionsStackAndThePreferredOneIsBold) {
    auto alert = AlertController::alertControllerWithTitle("Units", std::nullopt,
                                                           AlertControllerStyle::Alert);
    auto cancel = AlertAction::actionWithTitle("Cancel", AlertActionStyle::Cancel);
    auto first = AlertAction::actionWithTitle("Kilograms", AlertActionStyle::Default);
    auto second = AlertAction::actionWithTitle("Pounds", AlertActionStyle::Default);
    // Cancel is added first but must end up last, below the two default actions.
    alert->addAction(cancel);
    alert->addAction(first);
    alert->addAction(second);
    alert->setPreferredAction(second);
    root->presentViewController(alert, false);
    window->layoutIfNeeded();
    double y1 = onScreen(*alert->buttonForAction(first)).minY();
    double y2 = onScreen(*alert->buttonForAction(second)).minY();
    double y3 = onScreen(*alert->buttonForAction(cancel)).minY();
    // Three actions are stacked in rows 44 high: Kilograms, Pounds, then Cancel. Measuring
    // differences keeps the check independent of the card's position.
    EXPECT_EQ(y2 - y1, 44);
    EXPECT_EQ(y3 - y2, 44) << "the cancel action goes last";
    EXPECT_EQ(alert->buttonForAction(second)->titleLabel()->font().namedWeight(),
              gfx::FontWeight::Semibold);
    EXPECT_EQ(alert->buttonForAction(cancel)->titleLabel()->font().namedWeight(),
              gfx::FontWeight::Regular);
    // The preferred action must already belong to the alert; one that was never added is an
    // assertion failure.
    EXPECT_THROW(
        alert->setPreferredAction(AlertAction::actionWithTitle("x", AlertActionStyle::Default)),
        base::AssertionFailure);
}

TEST_F(AlertControllerTest, AnActionSheetSitsAtTheBottomAndATapBesideItCancels) {
    auto sheet = AlertController::alertControllerWithTitle(std::nullopt, std::nullopt,
                                                           AlertControllerStyle::ActionSheet);
    int cancelled = 0;
    int deleted = 0;
    sheet->addAction(AlertAction::actionWithTitle("Delete All Data", AlertActionStyle::Destructive,
                                                  [&](AlertAction&) { ++deleted; }));
    auto cancel = AlertAction::actionWithTitle("Cancel", AlertActionStyle::Cancel,
                                               [&](AlertAction&) { ++cancelled; });
    sheet->addAction(cancel);
    root->presentViewController(sheet, true);
    // Stops during the slide, when the card on screen is still lower than its final frame.
    advance(0.2);
    auto cards = sheet->cards();
    // The first card holds the ordinary actions, the second the cancel action alone.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_GT(cards[1]->presentationFrame().minY(), cards[1]->frame().minY()) << "sliding up";
    settle();
    gfx::Rect cancelCard = onScreen(*cards[1]);
    gfx::Rect mainCard = onScreen(*cards[0]);
    // Top at 844 - 34 - 57 = 753, and 8 free on either side: 390 - 16 = 374. The main card ends 8
    // above it, at 745, and is one row of 57 high because it has no title and a single action.
    EXPECT_EQ(cancelCard, gfx::Rect(8, 844 - 34 - 57, 374, 57));
    EXPECT_EQ(mainCard.maxY(), cancelCard.minY() - 8);
    EXPECT_EQ(mainCard.height(), 57);
    EXPECT_EQ(sheet->buttonForAction(cancel)->dumpText(), "Cancel");

    // The main card starts at 745 - 57 = 688, so y = 200 is well above it. The tap counts as
    // choosing cancel and runs that handler.
    tapAt({195, 200});
    settle();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(AlertControllerTest, TextFieldsAreConfiguredShownAndFocused) {
    auto alert = AlertController::alertControllerWithTitle("Rename", "Enter a new name.",
                                                           AlertControllerStyle::Alert);
    // The handler runs right here and not at presentation: the placeholder is already readable
    // below, before the alert is shown.
    alert->addTextFieldWithConfigurationHandler([](TextField& field) {
        field.setPlaceholder("Name");
        field.setText("Memo 1");
    });
    std::string saved;
    auto save = AlertAction::actionWithTitle("Save", AlertActionStyle::Default, [&](AlertAction&) {
        // Reads the field when the action runs, after the dismissal, so the text must outlive the
        // alert's time on screen.
        saved = alert->textFields().at(0)->text();
    });
    // Disabled before it is added, so the button starts out disabled; enabling it later has to
    // reach the button already on screen.
    save->setEnabled(false);
    alert->addAction(AlertAction::actionWithTitle("Cancel", AlertActionStyle::Cancel));
    alert->addAction(save);
    ASSERT_EQ(alert->textFields().size(), 1u);
    EXPECT_EQ(alert->textFields()[0]->placeholder(), "Name");
    root->presentViewController(alert, true);
    settle();
    auto field = alert->textFields()[0];
    EXPECT_EQ(field->window(), window);
    // Presenting the alert gives its text field the focus without a tap.
    EXPECT_TRUE(field->isFirstResponder());
    gfx::Rect fieldFrame = onScreen(*field);
    gfx::Rect cardFrame = onScreen(*alert->cards().at(0));
    EXPECT_TRUE(cardFrame.contains(fieldFrame));
    EXPECT_LT(fieldFrame.maxY(), onScreen(*alert->buttonForAction(save)).minY());

    // Tapping a disabled action must not dismiss the alert either, or the user would lose the text
    // being edited.
    tap(*alert->buttonForAction(save));
    settle();
    EXPECT_EQ(root->presentedViewController(), alert) << "a disabled action does nothing";
    field->setText("Walk in the park");
    save->setEnabled(true);
    EXPECT_TRUE(alert->buttonForAction(save)->isEnabled());
    tap(*alert->buttonForAction(save));
    settle();
    EXPECT_EQ(saved, "Walk in the park");
}

TEST_F(AlertControllerTest, RulesThatAreProgrammingErrors) {
    auto alert = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::Alert);
    alert->addAction(AlertAction::actionWithTitle("Cancel", AlertActionStyle::Cancel));
    // An alert takes one cancel action at most. The first is accepted and the second is an
    // assertion failure.
    EXPECT_THROW(alert->addAction(AlertAction::actionWithTitle("No", AlertActionStyle::Cancel)),
                 base::AssertionFailure);
    auto sheet =
        AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::ActionSheet);
    // Text fields belong to alerts; an action sheet refuses them.
    EXPECT_THROW(sheet->addTextFieldWithConfigurationHandler(), base::AssertionFailure);
}

namespace {

// Hears the shake alert come and go, as an app that pauses work under it does.
class ShakeApplication : public Application {
  public:
    // The alert arrives as a bare pointer and is kept for comparing identity only. It isn't owned,
    // so it must not be used after the alert is gone.
    void showEditAlertViewWithUndoManager(const void* alert) override { shown = alert; }
    void editAlertViewDidDismiss(const void* alert, bool cancelled) override {
        dismissed = alert;
        wasCancelled = cancelled;
    }
    const void* shown = nullptr;
    const void* dismissed = nullptr;
    bool wasCancelled = false;
};

}  // namespace

TEST_F(AlertControllerTest, AShakeOffersToUndoTheNewestActionThenToRedoIt) {
    auto app = std::make_shared<ShakeApplication>();
    // The shared application is global; the end of the test clears it again.
    Application::setShared(app);
    app->motionShake();
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr) << "nothing to undo: no alert";

    auto undo = window->undoManager();
    int value = 2;
    // A named std::function, because the function registers a call to itself. It is captured by
    // reference and so must live as long as the undo manager may call it. set(3) stores 2 as the
    // old value and registers set(2); undoing runs that, which in turn registers set(3) as the
    // redo.
    std::function<void(int)> set = [&](int v) {
        int old = value;
        value = v;
        undo->registerUndo([&set, old] { set(old); }, "Trim");
    };
    set(3);
    app->motionShake();
    settle();
    auto alert = std::dynamic_pointer_cast<AlertController>(root->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Undo Trim");
    EXPECT_EQ(app->shown, alert.get());
    ASSERT_EQ(alert->actions().size(), 2u);
    // The actions are cancel at 0 and undo at 1. Undoing brings the value from 3 back to 2.
    alert->chooseAction(alert->actions()[1]);
    settle();
    EXPECT_EQ(value, 2);
    EXPECT_EQ(app->dismissed, alert.get());
    EXPECT_FALSE(app->wasCancelled);

    // The undo stack is now empty, so the shake offers the redo instead.
    app->motionShake();
    settle();
    alert = std::dynamic_pointer_cast<AlertController>(root->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Redo Trim");
    alert->chooseAction(alert->actions()[0]);  // Cancel
    settle();
    EXPECT_TRUE(app->wasCancelled);
    // Cancelling leaves the value at 2; had the redo run, it would be 3.
    EXPECT_EQ(value, 2);
    Application::setShared(nullptr);
}
