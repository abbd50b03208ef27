// What the app keeps and publishes, headless through the host: entering the
// background saves the model and publishes the copy quick action with the
// value shown; a relaunch restores display, memory and angle mode; the quick
// action and launch URLs enter and copy values.

#include <gtest/gtest.h>

#include "CalculatorConstants.h"
#include "base/FileSystem.h"
#include "base/URL.h"
#include "support/CalculatorAppRun.h"
#include "ui/app/Application.h"
#include "ui/app/Pasteboard.h"
#include "ui/app/ShortcutItem.h"
#include "ui/views/WindowSecurity.h"

namespace {

using calculator_testing::AppRun;
using calculator_testing::displayValueText;
using calculator_testing::keyTitled;
using calculator_testing::modeLabelText;
using testing_support::DumpNode;

// Follows state from one run to the next: the runs of one AppRun share a data directory, so a run
// that enters the background leaves the saved model and the published quick action for later runs.
// Dumps show the display, the latest run's delegate gives access to the model, and the published
// items are read back from their JSON file, where a missing or unreadable file counts as no items.
// Some tests also call delegate methods directly, to see their results, including on a delegate
// that was never launched.
std::vector<ui::ShortcutItem> publishedItems(const AppRun& app) {
    auto text = base::readFile(app.data() / "shortcut-items.json");
    if (!text.ok())
        return {};
    auto items = ui::ShortcutItem::itemsFromJSON(*text);
    return items.ok() ? *items : std::vector<ui::ShortcutItem>{};
}

TEST(CalculatorAppState, BackgroundPublishesTheCopyQuickActionWithTheValueShown) {
    AppRun app;
    ASSERT_EQ(app.run("type 3.14159\n"), 0);
    EXPECT_TRUE(publishedItems(app).empty()) << "nothing is published before the background";

    ASSERT_EQ(app.run("type 3.14159\nbackground\n"), 0);
    auto items = publishedItems(app);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].type(), "com.quenvar.calculator.copy-result");
    EXPECT_EQ(items[0].localizedTitle(), "Copy Last Result");
    EXPECT_EQ(items[0].localizedSubtitle(), "3.14159");
    ASSERT_TRUE(items[0].icon());
    EXPECT_EQ(items[0].icon()->templateImageName(), "CopyQuickActionIcon");
    // The item carries no value of its own. The subtitle is only for show; the text to copy is
    // taken from the app when the action is performed.
    EXPECT_TRUE(items[0].userInfo().isNull());

    // A long result goes into the subtitle within 16 digits; the display keeps 9.
    ASSERT_EQ(app.run("type 2/3=\nbackground\n"), 0);
    items = publishedItems(app);
    // Still one item: entering the background again replaces the earlier one instead of adding to
    // it.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].localizedSubtitle(), "0.666666666666667");
}

TEST(CalculatorAppState, RelaunchRestoresDisplayMemoryAndRadians) {
    AppRun app;
    const std::vector<std::string> landscape = {"--device", "844x390"};
    // This run only finds out where the keys are, so that the next script can tap them by their
    // frames.
    ASSERT_EQ(app.run("", {"--device", "844x390", "--dump", app.path("keys.json").string()}), 0);
    DumpNode keys = app.readDump("keys.json");
    auto memoryAdd = keyTitled(keys, "m+");
    auto rad = keyTitled(keys, "Rad");
    ASSERT_TRUE(memoryAdd && rad);
    // Memory takes 5 before the multiplication, so the display ends on 15 and the two values
    // differ; a restore that mixed them up would show.
    ASSERT_EQ(app.run("type 5\n" + memoryAdd.tapLine() + rad.tapLine() + "type *3=\nbackground\n",
                      landscape),
              0);

    // Nothing is typed before the dump, so the value and the mode in it can only come from the
    // saved state.
    ASSERT_EQ(app.run("dump " + app.path("relaunched.json").string() + "\n", landscape), 0);
    DumpNode relaunched = app.readDump("relaunched.json");
    EXPECT_EQ(displayValueText(relaunched), "15");
    EXPECT_EQ(modeLabelText(relaunched), "Rad");
    // The key is titled with the mode it would switch to, so in radians it reads Deg while the
    // label reads Rad.
    EXPECT_TRUE(keyTitled(relaunched, "Deg"));
    auto& model = app.delegate->controller()->model();
    EXPECT_EQ(model.memoryValue(), "5");
    EXPECT_TRUE(model.isUsingRadians());
    // Memory recall brings the saved memory back.
    auto recall = keyTitled(relaunched, "mr");
    ASSERT_TRUE(recall);
    ASSERT_EQ(
        app.run(recall.tapLine() + "dump " + app.path("recalled.json").string() + "\n", landscape),
        0);
    EXPECT_EQ(displayValueText(app.readDump("recalled.json")), "5");
}

TEST(CalculatorAppState, QuickActionCopiesTheValueAndReportsWhetherItWasHandled) {
    AppRun app;
    ASSERT_EQ(app.run("type 3.14159\nbackground\n"), 0);
    // Launched for the quick action: the restored value is copied.
    ui::Pasteboard::general().setString("before");
    // The marker text set just before makes a copy that never happened visible, and the empty
    // script leaves the restored value as the only source.
    ASSERT_EQ(app.run("", {"--shortcut", kCopyResultShortcutItemType}), 0);
    EXPECT_EQ(ui::Pasteboard::general().string(), "3.14159");

    // Chosen while running: the value on the display at that moment.
    ASSERT_EQ(app.run("type 8\nshortcut com.quenvar.calculator.copy-result\n"), 0);
    // The typed 8 starts a new number; it is not appended to the restored 3.14159.
    EXPECT_EQ(ui::Pasteboard::general().string(), "8");

    // The completion hears whether the action was the app's.
    auto& delegate = *app.delegate;
    auto application = std::make_shared<ui::Application>();
    // An optional, reset before each later call, tells a completion that was never called from one
    // called with false.
    std::optional<bool> handled;
    delegate.performActionForShortcutItem(
        *application, ui::ShortcutItem(kCopyResultShortcutItemType, "Copy Last Result"),
        [&](bool h) { handled = h; });
    EXPECT_EQ(handled, true);
    ui::Pasteboard::general().setString("untouched");
    handled.reset();
    delegate.performActionForShortcutItem(
        *application, ui::ShortcutItem("com.example.other", "Other"), [&](bool h) { handled = h; });
    EXPECT_EQ(handled, false);
    EXPECT_EQ(ui::Pasteboard::general().string(), "untouched");
    // Without a root controller there is nothing to copy.
    AppDelegate fresh;
    handled.reset();
    fresh.performActionForShortcutItem(
        *application, ui::ShortcutItem(kCopyResultShortcutItemType, "Copy Last Result"),
        [&](bool h) { handled = h; });
    EXPECT_EQ(handled, false);
}

TEST(CalculatorAppState, LaunchURLHostEntersANumberOnly) {
    AppRun app;
    // The number is read from the URL's host as far as it goes: 12abc enters 12, and abc, having
    // no number, leaves that 12 on the display.
    ASSERT_EQ(app.run("dump " + app.path("launched.json").string() + "\nurl calc://12abc\ndump " +
                          app.path("partial.json").string() + "\nurl calc://abc\ndump " +
                          app.path("ignored.json").string() + "\n",
                      {"--open-url", "calc://12.5"}),
              0);
    EXPECT_EQ(displayValueText(app.readDump("launched.json")), "12.5");
    EXPECT_EQ(displayValueText(app.readDump("partial.json")), "12");
    EXPECT_EQ(displayValueText(app.readDump("ignored.json")), "12");

    auto application = std::make_shared<ui::Application>();
    auto& delegate = *app.delegate;
    // Without the slashes the URL has no host, so the delegate refuses it.
    EXPECT_FALSE(delegate.openURL(*application, *base::URL::parse("calc:12"), {}));
    EXPECT_TRUE(delegate.openURL(*application, *base::URL::parse("calc://1e3"), {}));
    EXPECT_EQ(delegate.controller()->model().displayValue().value(), "1000");
    AppDelegate fresh;
    // Unlike the quick action, a URL with a host is reported as handled even when there is no
    // controller to enter the number into.
    EXPECT_TRUE(fresh.openURL(*application, *base::URL::parse("calc://5"), {}));
}

TEST(CalculatorAppState, WindowIsSecureAndBlack) {
    AppRun app;
    ASSERT_EQ(app.run(""), 0);
    ASSERT_TRUE(app.delegate->window());
    EXPECT_TRUE(ui::isSecureWindow(*app.delegate->window()));
    EXPECT_EQ(app.delegate->window()->backgroundColor(), gfx::Color::black());
    // A plain window is not secure, so the result above comes from the app's own setup and not
    // from a default.
    EXPECT_FALSE(ui::isSecureWindow(ui::Window()));
}

}  // namespace
