/*
 * Feeds short scripts to parseScript and key names to keyForName, and compares the events, keys
 * and errors that come back. Two table-driven tests cover good and bad lines: a row holds the
 * input and what it must give, and a trace names the row when a check fails. Another test pins how
 * skipped lines count towards line numbers. The last one builds keys from names and from plain
 * text and checks that a built key matches a KeyCommand.
 */
#include "ui/host/Script.h"

#include <gtest/gtest.h>

#include <functional>

#include "ui/host/KeyInput.h"
#include "ui/text/KeyCommand.h"

namespace {

using Kind = ui::host::ScriptEvent::Kind;
using ui::host::parseScript;
using ui::host::ScriptError;
using ui::host::ScriptEvent;

// Parses a script that should hold exactly one event. A failed parse is recorded with the parser's
// message and yields a default event, so the caller's checks still run and front() is not reached
// on a missing or empty list.
ScriptEvent parseOne(const std::string& line) {
    ScriptError error;
    auto events = parseScript(line, error);
    EXPECT_TRUE(events) << line << ": " << error.message;
    if (!events || events->size() != 1)
        return {};
    return events->front();
}

TEST(Script, ParsesEveryEvent) {
    struct Case {
        const char* line;
        Kind kind;
        std::function<void(const ScriptEvent&)> check;
    };
    // Rows with nullptr check the kind and line only. The text rows also pin whitespace and
    // spelling: type keeps its double space, screenshot keeps the inner space but drops the
    // trailing ones, and locale turns ar-EG into ar_EG.
    const std::vector<Case> cases = {
        {"tap 10 20.5", Kind::Tap,
         [](auto& e) {
             EXPECT_EQ(e.point, (gfx::Point{10, 20.5}));
         }},
        {"press 1 2 600", Kind::Press,
         [](auto& e) {
             EXPECT_EQ(e.point, (gfx::Point{1, 2}));
             EXPECT_EQ(e.milliseconds, 600);
         }},
        {"forcepress 5 6 400", Kind::ForcePress,
         [](auto& e) {
             EXPECT_EQ(e.point, (gfx::Point{5, 6}));
             EXPECT_EQ(e.milliseconds, 400);
             // With no fourth word the force is Peek; the next two rows name the other values.
             EXPECT_EQ(e.force, ScriptEvent::Force::Peek);
         }},
        {"forcepress 5 6 400 commit", Kind::ForcePress,
         [](auto& e) { EXPECT_EQ(e.force, ScriptEvent::Force::Commit); }},
        {"forcepress 5 6 400 hold", Kind::ForcePress,
         [](auto& e) { EXPECT_EQ(e.force, ScriptEvent::Force::Hold); }},
        {"drag 1 2 3 4 250", Kind::Drag,
         [](auto& e) {
             EXPECT_EQ(e.point, (gfx::Point{1, 2}));
             EXPECT_EQ(e.endPoint, (gfx::Point{3, 4}));
             EXPECT_EQ(e.milliseconds, 250);
         }},
        {"pinch 100 200 1.5 300", Kind::Pinch,
         [](auto& e) {
             EXPECT_EQ(e.point, (gfx::Point{100, 200}));
             EXPECT_EQ(e.scale, 1.5);
             EXPECT_EQ(e.milliseconds, 300);
         }},
        {"type hello  world", Kind::Type, [](auto& e) { EXPECT_EQ(e.text, "hello  world"); }},
        {"key cmd+c", Kind::Key,
         [](auto& e) {
             EXPECT_EQ(e.key.charactersIgnoringModifiers, "c");
             EXPECT_EQ(e.key.modifierFlags, ui::KeyModifierCommand);
         }},
        {"wait 1000", Kind::Wait, [](auto& e) { EXPECT_EQ(e.milliseconds, 1000); }},
        {"settle 250", Kind::Settle, [](auto& e) { EXPECT_EQ(e.milliseconds, 250); }},
        {"rotate", Kind::Rotate, nullptr},
        {"background", Kind::Background, nullptr},
        {"foreground", Kind::Foreground, nullptr},
        {"fetch", Kind::Fetch, nullptr},
        {"shake", Kind::Shake, nullptr},
        {"url app://open?item=1", Kind::URL,
         [](auto& e) { EXPECT_EQ(e.text, "app://open?item=1"); }},
        {"shortcut com.example.compose", Kind::Shortcut,
         [](auto& e) { EXPECT_EQ(e.text, "com.example.compose"); }},
        {"locale ar-EG", Kind::Locale, [](auto& e) { EXPECT_EQ(e.text, "ar_EG"); }},
        {"screenshot out dir/shot.png  ", Kind::Screenshot,
         [](auto& e) { EXPECT_EQ(e.text, "out dir/shot.png"); }},
        {"dump tree.json", Kind::Dump, [](auto& e) { EXPECT_EQ(e.text, "tree.json"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptEvent e = parseOne(c.line);
        EXPECT_EQ(e.kind, c.kind);
        // Line numbers start at 1, and a row is a single line.
        EXPECT_EQ(e.line, 1);
        // A std::function built from nullptr is empty and would throw if called.
        if (c.check)
            c.check(e);
    }
}

TEST(Script, SkipsCommentsAndBlankLinesAndCountsLines) {
    ScriptError error;
    auto events = parseScript("# a script\n\n  tap 1 1\r\n   \n# more\nwait 5\n", error);
    ASSERT_TRUE(events) << error.message;
    ASSERT_EQ(events->size(), 2u);
    EXPECT_EQ((*events)[0].line, 3);
    EXPECT_EQ((*events)[1].line, 6);
}

TEST(Script, ReportsTheFirstBadLineWithItsNumber) {
    struct Case {
        const char* script;
        int line;
        const char* messagePart;
    };
    // Rows with a valid or skipped line before the bad one show that the number reported is the
    // bad line's own. forcepress has two usage texts: too few arguments quote the short form, a
    // wrong fourth word the form with [commit|hold]. The nan row matters because strtod-style
    // parsing would accept that word as a number.
    const std::vector<Case> cases = {
        {"tap 1 1\ntapp 1 1\n", 2, "unknown event \"tapp\""},
        {"tap 1\n", 1, "expects \"tap X Y\""},
        {"wait\n", 1, "expects \"wait MS\""},
        {"wait 1\nwait -5\n", 2, "must not be negative"},
        {"# c\npress 1 x 100\n", 2, "Y is not a number"},
        {"drag 1 2 3 4\n", 1, "expects \"drag X1 Y1 X2 Y2 MS\""},
        {"pinch 1 2 0 100\n", 1, "SCALE must be above 0"},
        {"forcepress 1 2 300 firmly\n", 1, "expects \"forcepress X Y MS [commit|hold]\""},
        {"forcepress 1 2\n", 1, "expects \"forcepress X Y MS\""},
        {"type\n", 1, "expects \"type TEXT\""},
        {"key hyper+x\n", 1, "unknown modifier"},
        {"key shiftt\n", 1, "unknown key"},
        {"rotate now\n", 1, "takes no arguments"},
        {"url nowhere\n", 1, "not an absolute URL"},
        {"locale zz_ZZ\n", 1, "unknown locale"},
        {"\n\n\nscreenshot\n", 4, "expects \"screenshot PATH\""},
        {"tap 1 1 1\n", 1, "expects \"tap X Y\""},
        {"tap nan 1\n", 1, "X is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // A fresh error for each row keeps an earlier row's line or message from satisfying the
        // checks.
        ScriptError error;
        // One bad line fails the whole script: the good tap in the first row is not returned on
        // its own.
        EXPECT_FALSE(parseScript(c.script, error));
        EXPECT_EQ(error.line, c.line);
        // Only a fragment is compared, so the rest of a message can change without breaking the
        // row.
        EXPECT_NE(error.message.find(c.messagePart), std::string::npos) << error.message;
    }
}

TEST(KeyInput, NamesAndTextBecomeKeys) {
    std::string why;
    auto enter = ui::host::keyForName("enter", why);
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->keyCode, ui::KeyboardHIDUsage::ReturnOrEnter);
    auto up = ui::host::keyForName("up", why);
    EXPECT_EQ(up->keyCode, ui::KeyboardHIDUsage::UpArrow);
    auto shiftA = ui::host::keyForName("shift+a", why);
    // Shift changes characters but not charactersIgnoringModifiers, so both forms of the letter
    // are kept.
    EXPECT_EQ(shiftA->characters, "A");
    EXPECT_EQ(shiftA->charactersIgnoringModifiers, "a");
    EXPECT_EQ(shiftA->modifierFlags, ui::KeyModifierShift);
    // The first plus separates the modifier and the second is the key itself; splitting at every
    // plus would leave no key name.
    auto plus = ui::host::keyForName("cmd++", why);
    ASSERT_TRUE(plus);
    EXPECT_EQ(plus->characters, "+");
    auto backspace = ui::host::keyForName("backspace", why);
    EXPECT_EQ(backspace->keyCode, ui::KeyboardHIDUsage::DeleteOrBackspace);
    // Both names give the key that deletes backwards.
    EXPECT_EQ(ui::host::keyForName("delete", why)->keyCode, backspace->keyCode);

    // A matching key command sees a named key as it would a typed one.
    ui::KeyCommand copy{"c", ui::KeyModifierCommand, "Copy", nullptr};
    EXPECT_TRUE(copy.matches(*ui::host::keyForName("cmd+c", why)));

    auto keys = ui::host::keysForText("aB1 é");
    // The count is by character, not by byte: é takes two bytes in UTF-8 but makes one key. It is
    // asserted because the indexing below depends on it.
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].keyCode, ui::KeyboardHIDUsage::KeyA);
    EXPECT_EQ(keys[1].characters, "B");
    EXPECT_EQ(keys[1].modifierFlags, ui::KeyModifierShift);
    EXPECT_EQ(keys[2].keyCode, ui::KeyboardHIDUsage::Key1);
    EXPECT_EQ(keys[3].keyCode, ui::KeyboardHIDUsage::Spacebar);
    EXPECT_EQ(keys[4].characters, "é");
    // é has no key code of its own here, so its text is carried by characters alone.
    EXPECT_EQ(keys[4].keyCode, ui::KeyboardHIDUsage::Unknown);
}

}  // namespace
