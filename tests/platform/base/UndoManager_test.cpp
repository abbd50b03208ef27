/*
 * Drives an undo manager through a small document and through plain callbacks that record the
 * order in which they ran. An edit registers a callback that restores the old value; running it
 * during an undo registers the opposite edit, which becomes the redo. Actions gather in groups,
 * opened explicitly or once per run loop event, and a group is undone and redone as one step. The
 * event tests run the main loop by hand, because that is what closes an event's group.
 */
#include "base/UndoManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Assert.h"
#include "base/RunLoop.h"

namespace {

// A tiny document whose edits register their own inverse, as real models do.
struct Document {
    base::UndoManager& undo;
    std::string text;

    void set(const std::string& newText, const std::string& name = "Typing") {
        // The old text is copied before it is overwritten and captured by value, since the
        // callback runs later. The callback also holds this, so the document must not move or die
        // while its actions can still run.
        std::string old = text;
        text = newText;
        undo.registerUndo([this, old, name] { set(old, name); }, name);
    }
};

class UndoManagerTest : public ::testing::Test {
  protected:
    base::UndoManager undo;
    // Declared after the manager because it keeps a reference to it.
    Document doc{undo, ""};
};

TEST_F(UndoManagerTest, UndoAndRedoWalkTheHistory) {
    EXPECT_FALSE(undo.canUndo());
    doc.set("a");
    doc.set("ab", "Append");
    EXPECT_EQ(undo.undoActionName(), "Append");
    undo.undo();
    EXPECT_EQ(doc.text, "a");
    EXPECT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoActionName(), "Append");
    undo.undo();
    EXPECT_EQ(doc.text, "");
    EXPECT_FALSE(undo.canUndo());
    undo.undo();  // nothing left: no effect
    undo.redo();
    undo.redo();
    EXPECT_EQ(doc.text, "ab");
    EXPECT_FALSE(undo.canRedo());
    EXPECT_TRUE(undo.canUndo());

    undo.undo();
    // The history is at "a" again here, so undoing "ax" returns to "a" and not to the undone "ab".
    doc.set("ax");  // a new edit forgets what could be redone
    EXPECT_FALSE(undo.canRedo());
    undo.undo();
    EXPECT_EQ(doc.text, "a");
}

TEST_F(UndoManagerTest, GroupsUndoTogetherInReverseOrder) {
    std::vector<std::string> order;
    undo.beginUndoGrouping();
    undo.registerUndo([&] { order.push_back("first"); });
    undo.beginUndoGrouping();  // nested groups join the outer one
    undo.registerUndo([&] { order.push_back("second"); });
    undo.endUndoGrouping();
    undo.registerUndo([&] { order.push_back("third"); });
    undo.setActionName("Paste");
    EXPECT_EQ(undo.groupingLevel(), 1);
    undo.endUndoGrouping();

    EXPECT_EQ(undo.undoActionName(), "Paste");
    undo.undo();
    // Reverse order matters because each action assumes the state left by those registered before
    // it.
    EXPECT_EQ(order, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_FALSE(undo.canUndo());

    // An empty group leaves no trace.
    undo.beginUndoGrouping();
    undo.endUndoGrouping();
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, GroupedEditsRedoAsOneGroup) {
    undo.beginUndoGrouping();
    doc.set("a");
    doc.set("ab");
    doc.set("abc");
    undo.endUndoGrouping();
    // The undo steps back through "ab" and "a" to "", registering three opposite edits in one redo
    // group. Those run in reverse too, so the redo passes "a" and "ab" and ends at "abc".
    undo.undo();
    EXPECT_EQ(doc.text, "");
    undo.redo();
    EXPECT_EQ(doc.text, "abc");
    undo.undo();
    EXPECT_EQ(doc.text, "");
}

TEST_F(UndoManagerTest, LevelsOfUndoDropTheOldest) {
    undo.setLevelsOfUndo(2);
    doc.set("1");
    doc.set("2");
    doc.set("3");
    undo.undo();
    undo.undo();
    // Only two steps are kept, so the action that would restore the empty text was dropped when
    // "3" was set.
    EXPECT_EQ(doc.text, "1");
    EXPECT_FALSE(undo.canUndo());
    undo.setLevelsOfUndo(1);  // lowering trims the redo stack too
    // Two redo steps were waiting, to "2" and then to "3". The trim keeps the nearer one, so the
    // redo still follows on from the current text.
    undo.redo();
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(doc.text, "2");
}

TEST_F(UndoManagerTest, DisabledRegistrationIsCountedAndRemoveAllReenables) {
    undo.disableUndoRegistration();
    undo.disableUndoRegistration();
    doc.set("a");
    undo.enableUndoRegistration();
    // Two disables need two enables, so this edit changes the text but is still not registered.
    doc.set("b");
    EXPECT_FALSE(undo.canUndo());
    undo.enableUndoRegistration();
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    doc.set("c");
    EXPECT_TRUE(undo.canUndo());
    EXPECT_THROW(undo.enableUndoRegistration(), base::AssertionFailure);

    undo.disableUndoRegistration();
    // Clears the disable count along with the actions, so no matching enable call is needed.
    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
}

TEST_F(UndoManagerTest, MisuseIsAProgrammingError) {
    EXPECT_THROW(undo.endUndoGrouping(), base::AssertionFailure);
    undo.beginUndoGrouping();
    doc.set("a");
    // Undoing is refused while an explicitly opened group is unfinished. The refusal leaves the
    // group intact, so it can be closed and undone afterwards.
    EXPECT_THROW(undo.undo(), base::AssertionFailure);
    undo.endUndoGrouping();
    undo.undo();
    EXPECT_EQ(doc.text, "");
}

TEST_F(UndoManagerTest, GroupsByEventCloseWhenTheLoopFinishesTheEvent) {
    undo.setGroupsByEvent(true);
    // The first registration opens the event's group by itself, and the second edit joins it.
    doc.set("a");
    doc.set("ab");
    EXPECT_EQ(undo.groupingLevel(), 1);
    EXPECT_TRUE(undo.canUndo());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(undo.groupingLevel(), 0);

    doc.set("abc");  // a later event: its own group
    base::RunLoop::main().runUntilIdle();
    undo.undo();
    EXPECT_EQ(doc.text, "ab");
    undo.undo();
    EXPECT_EQ(doc.text, "");

    // Undo within the event closes the open event group first.
    doc.set("x");
    undo.undo();
    EXPECT_EQ(doc.text, "");
    // The close posted for this event finds its group already closed by the undo, and must leave
    // the level at 0.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(undo.groupingLevel(), 0);
}

TEST(UndoManager, PostedEventCloseIgnoresAManagerThatIsGone) {
    {
        base::UndoManager undo;
        undo.setGroupsByEvent(true);
        undo.registerUndo([] {});
    }
    // The posted close is still queued when the manager is destroyed. There is nothing to compare:
    // the test passes if running it does no harm.
    base::RunLoop::main().runUntilIdle();
}

}  // namespace

namespace {

TEST(UndoManagerTargetsTest, RemovingATargetsActionsLeavesTheOthers) {
    base::UndoManager undo;
    std::vector<std::string> ran;
    // Only the addresses of these variables matter, as identities for the targets.
    int screen = 0, other = 0;
    undo.registerUndoWithTarget(
        &other, [&] { ran.push_back("other-1"); }, "Other");
    undo.beginUndoGrouping();
    undo.registerUndoWithTarget(&screen, [&] { ran.push_back("screen-2"); });
    undo.registerUndoWithTarget(&other, [&] { ran.push_back("other-2"); });
    undo.endUndoGrouping();
    undo.registerUndoWithTarget(
        &screen, [&] { ran.push_back("screen-3"); }, "Trim");

    undo.removeAllActionsWithTarget(&screen);
    // The group of screen-3 alone is gone; the mixed group keeps other-2.
    EXPECT_EQ(undo.undoActionName(), "");
    // The mixed group was never named, hence the empty action name above. It still counts as one
    // step, so a second undo is needed to reach other-1.
    undo.undo();
    undo.undo();
    EXPECT_EQ(ran, (std::vector<std::string>{"other-2", "other-1"}));
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManagerTargetsTest, RedoActionsOfTheTargetGoToo) {
    base::UndoManager undo;
    int screen = 0;
    int value = 0;
    // The callback calls set again through a reference, so the function object must outlive the
    // actions. This makes the undo below register a redo action for the same target.
    std::function<void(int)> set = [&](int v) {
        int old = value;
        value = v;
        undo.registerUndoWithTarget(&screen, [&set, old] { set(old); });
    };
    set(1);
    undo.undo();
    ASSERT_TRUE(undo.canRedo());
    undo.removeAllActionsWithTarget(&screen);
    EXPECT_FALSE(undo.canRedo());
    EXPECT_FALSE(undo.canUndo());
}

}  // namespace
