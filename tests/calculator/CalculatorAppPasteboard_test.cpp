// Copy and paste through the display's edit menu, headless through the host:
// the copied text is the display's within 16 digits and another process reads
// it; a pasted text is read as a number in the region's own separators; a
// text that is not a number offers no Paste.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "FormattedPasteboardValue.h"
#include "base/FileSystem.h"
#include "support/CalculatorAppRun.h"
#include "support/ChildProcess.h"
#include "ui/app/Pasteboard.h"

namespace {

using calculator_testing::AppRun;
using calculator_testing::displayValueText;
using testing_support::DumpNode;

// Drives the app through scripted runs and judges it by the view dumps each script writes and by
// the general pasteboard. Tests that pick a menu item go through chooseFromMenu, which runs the
// app twice, because an item's place is known only once the open menu has been dumped. The copy
// test starts this test program again as a child and hands it an output path in this environment
// variable, so the child can report what it read. The FormattedPasteboardValue tests call the
// parser and the formatter directly, without an app run.
constexpr const char* kChildOutput = "CALC_CHILD_OUTPUT";

// A long press on the display of a 390x844 phone.
constexpr const char* kLongPress = "press 300 250 400\n";

// The titles of the edit menu's items on screen.
std::vector<std::string> menuTitles(const DumpNode& dump) {
    std::vector<std::string> titles;
    for (const auto& menu : dump.allOfClass("MenuView")) {
        // A label without text still adds an empty title, so the result has one entry per label; a
        // dump with no menu gives an empty list, which the tests read as "menu closed".
        for (const auto& label : menu.allOfClass("Label"))
            titles.push_back(label.text().value_or(""));
    }
    return titles;
}

DumpNode menuItem(const DumpNode& dump, const std::string& title) {
    for (const auto& menu : dump.allOfClass("MenuView")) {
        for (const auto& label : menu.allOfClass("Label")) {
            if (label.text().value_or("") == title)
                return label;
        }
    }
    // An empty node tests false, which is how chooseFromMenu notices that the title was not in the
    // menu.
    return {};
}

// Runs `before`, a long press and a tap on the menu item: the item's place
// comes from a first run that stops with the menu open.
void chooseFromMenu(AppRun& app,
                    const std::string& before,
                    const std::string& title,
                    const std::vector<std::string>& arguments) {
    ASSERT_EQ(
        app.run(before + kLongPress + "dump " + app.path("menu.json").string() + "\n", arguments),
        0);
    auto item = menuItem(app.readDump("menu.json"), title);
    ASSERT_TRUE(item) << title;
    // The second run has to open the same menu in the same place, so what the first run left in
    // the data directory goes before the same input is played again.
    std::filesystem::remove_all(app.data());
    ASSERT_EQ(app.run(before + kLongPress + item.tapLine() + "wait 300\ndump " +
                          app.path("after.json").string() + "\n",
                      arguments),
              0);
}

TEST(CalculatorAppPasteboard, CopyWritesTheValueWithin16DigitsForAnotherProcess) {
    AppRun app;
    chooseFromMenu(app, "type 2/3=\n", "Copy", {"--device", "390x844"});
    DumpNode after = app.readDump("after.json");
    // The display shows 9 digits; the copy has 16.
    EXPECT_EQ(displayValueText(after), "0.66666667");
    // The leading zero counts as a digit: 2/3 is copied as 0 and 15 decimals, 16 digits in all,
    // while the display's 9 are 0 and 8 decimals.
    EXPECT_EQ(ui::Pasteboard::general().string(), "0.666666666666667");
    // The menu and the plate behind the digits are gone.
    EXPECT_TRUE(menuTitles(after).empty());

    auto out = app.path("child.txt");
    // A read in this process would not prove that the text left it. The DISABLED_ prefix keeps the
    // child test out of normal runs, and waiting for exit code 0 ensures the file is complete
    // before it is read.
    ASSERT_EQ(testing_support::ChildProcess::thisTest(
                  "CalculatorPasteboardChild.DISABLED_WritesTheGeneralPasteboardText",
                  {.environment = {std::string(kChildOutput) + "=" + out.string()}})
                  .wait(),
              0);
    auto text = base::readFile(out);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, "0.666666666666667");
}

TEST(CalculatorAppPasteboard, PasteReadsTheRegionsSeparators) {
    struct Case {
        const char* locale;
        const char* pasted;
        const char* shown;
    };
    for (const Case& c : {Case{"en_US", "1,234.5", "1,234.5"}, Case{"de_DE", "1.234,5", "1.234,5"},
                          Case{"en_US", "  12abc", "12"}, Case{"en_US", "1e5", "100,000"}}) {
        SCOPED_TRACE(c.pasted);
        AppRun app;
        // The text must be there before the long press, since the menu offers Paste only when the
        // pasteboard's text reads as a number.
        ui::Pasteboard::general().setString(c.pasted);
        chooseFromMenu(app, "", "Paste", {"--device", "390x844", "--locale", c.locale});
        EXPECT_EQ(displayValueText(app.readDump("after.json")), c.shown);
        ASSERT_TRUE(app.delegate->controller());
        const auto& value = app.delegate->controller()->model().displayValue();
        EXPECT_TRUE(value.userEntered());
        // Picks the two 1234.5 cases: the display text differs by region, but the model keeps the
        // same text with a point and no grouping.
        if (std::string(c.shown).find("234") != std::string::npos) {
            EXPECT_EQ(value.value(), "1234.5");
        }
    }
}

TEST(CalculatorAppPasteboard, TextThatIsNotANumberOffersNoPaste) {
    for (const char* text : {"abc", "", "-", "e5"}) {
        SCOPED_TRACE(text);
        AppRun app;
        ui::Pasteboard::general().setString(text);
        ASSERT_EQ(app.run(std::string("type 7\n") + kLongPress + "dump " +
                              app.path("menu.json").string() + "\n",
                          {"--device", "390x844"}),
                  0);
        EXPECT_EQ(menuTitles(app.readDump("menu.json")), std::vector<std::string>{"Copy"});
    }
    // The counterpart with a real number: Paste does appear for "42", so its absence above comes
    // from the text and not from the setup.
    AppRun app;
    ui::Pasteboard::general().setString("42");
    ASSERT_EQ(app.run(std::string(kLongPress) + "dump " + app.path("menu.json").string() + "\n",
                      {"--device", "390x844"}),
              0);
    EXPECT_EQ(menuTitles(app.readDump("menu.json")), (std::vector<std::string>{"Copy", "Paste"}));
}

TEST(CalculatorAppPasteboard, DoubleTapOpensTheMenuAndATapElsewhereClosesIt) {
    AppRun app;
    ASSERT_EQ(app.run("tap 300 250\nwait 100\ntap 300 250\ndump " + app.path("open.json").string() +
                          "\ntap 20 100\nwait 300\ndump " + app.path("closed.json").string() + "\n",
                      {"--device", "390x844"}),
              0);
    EXPECT_EQ(menuTitles(app.readDump("open.json")), std::vector<std::string>{"Copy"});
    EXPECT_TRUE(menuTitles(app.readDump("closed.json")).empty());
    EXPECT_FALSE(app.delegate->controller()->displayController()->isHighlighted());
}

TEST(CalculatorAppPasteboard, SwipeDeletesTheLastTypedDigit) {
    AppRun app;
    // One run, so each dump builds on the last: 123 becomes 12 after the left swipe and 1 after
    // the right one, and the vertical drag deletes nothing.
    ASSERT_EQ(
        app.run("type 123\ndrag 300 250 200 250 150\ndump " + app.path("left.json").string() +
                    "\ndrag 200 250 300 250 150\ndump " + app.path("right.json").string() +
                    "\ndrag 300 150 300 250 150\ndump " + app.path("down.json").string() + "\n",
                {"--device", "390x844"}),
        0);
    EXPECT_EQ(displayValueText(app.readDump("left.json")), "12");
    EXPECT_EQ(displayValueText(app.readDump("right.json")), "1");
    EXPECT_EQ(displayValueText(app.readDump("down.json")), "1");
}

// The number rule itself, by region.
TEST(FormattedPasteboardValue, ReadsANumberFromTheStart) {
    struct Case {
        const char* locale;
        std::optional<std::string> text;
        std::optional<std::string> expected;
    };
    // Results drop the grouping and use a point in every region. Reading stops at the first
    // character that cannot continue the number; no digits, no text or a value beyond a double's
    // range, such as 1e999, gives no result.
    const std::vector<Case> cases = {
        {"en_US", "1,234.5", "1234.5"},
        {"de_DE", "1.234,5", "1234.5"},
        {"de_DE", "1,5", "1.5"},
        {"en_US", "12abc", "12"},
        {"en_US", " 7", "7"},
        {"en_US", "1e5", "100000"},
        {"en_US", "-0.001", "-0.001"},
        {"en_US", "1e20", "1e+20"},
        {"en_US", "abc", std::nullopt},
        {"en_US", "", std::nullopt},
        {"en_US", ",", std::nullopt},
        {"en_US", "1e999", std::nullopt},
        {"en_US", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text.value_or("(none)"));
        EXPECT_EQ(formattedPasteboardValue(c.text, base::Locale(c.locale)), c.expected);
    }
}

TEST(FormattedPasteboardValue, PlainTextOfDoubles) {
    EXPECT_EQ(plainNumberText(1234.5), "1234.5");
    EXPECT_EQ(plainNumberText(0.1), "0.1");
    // The switch to an exponent lies between these two: 1e16 is still written out with its 17
    // digits, 1e17 is not.
    EXPECT_EQ(plainNumberText(1e16), "10000000000000000");
    EXPECT_EQ(plainNumberText(1e17), "1e+17");
    EXPECT_EQ(plainNumberText(1.5e-7), "1.5e-07");
    EXPECT_EQ(plainNumberText(-0.0), "-0");
    EXPECT_EQ(plainNumberText(1.0 / 0.0), "inf");
}

// The other process of the copy test: prints what it finds on the pasteboard.
TEST(CalculatorPasteboardChild, DISABLED_WritesTheGeneralPasteboardText) {
    const char* out = std::getenv(kChildOutput);
    ASSERT_NE(out, nullptr);
    // The placeholder tells a missing string from an empty one. The temporary stream closes at the
    // end of the statement, so the text is on disk before the child exits.
    std::ofstream(out) << ui::Pasteboard::general().string().value_or("(none)");
}

}  // namespace
