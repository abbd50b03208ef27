// The whole app, headless through the host: typed and tapped calculations end
// on the display, rotation keeps the value in the scientific layout with its
// longer digit limit, and every key sits where the grid geometry puts it.

#include <gtest/gtest.h>

#include <cmath>

#include "support/CalculatorAppRun.h"

namespace {

using calculator_testing::AppRun;
using calculator_testing::displayValueText;
using calculator_testing::keyTitled;
using calculator_testing::modeLabelText;
using calculator_testing::shownKeys;
using testing_support::DumpNode;

TEST(CalculatorApp, TypedCalculationEndsOnTheDisplay) {
    AppRun app;
    ASSERT_EQ(app.run("type 2+3*4=\ndump " + app.path("typed.json").string() + "\n"), 0);
    DumpNode dump = app.readDump("typed.json");
    EXPECT_EQ(displayValueText(dump), "14");
    // The return key is "=" too, and the delete key clears everything.
    ASSERT_EQ(app.run("type 7*6\nkey enter\ndump " + app.path("enter.json").string() +
                      "\nkey backspace\ndump " + app.path("cleared.json").string() + "\n"),
              0);
    EXPECT_EQ(displayValueText(app.readDump("enter.json")), "42");
    EXPECT_EQ(displayValueText(app.readDump("cleared.json")), "0");
}

TEST(CalculatorApp, TappedKeysFromTheirFramesCalculate) {
    AppRun app;
    ASSERT_EQ(app.run("", {"--device", "390x844", "--dump", app.path("keys.json").string()}), 0);
    DumpNode keys = app.readDump("keys.json");
    std::string script;
    for (const char* title : {"2", "+", "3", "\u00D7", "4", "="}) {
        auto key = keyTitled(keys, title);
        ASSERT_TRUE(key) << title;
        script += key.tapLine();
    }
    script += "dump " + app.path("after.json").string() + "\n";
    ASSERT_EQ(app.run(script, {"--device", "390x844"}), 0);
    EXPECT_EQ(displayValueText(app.readDump("after.json")), "14");
}

TEST(CalculatorApp, ExampleScriptRunsAndShootsTheScreen) {
    AppRun app;
    auto script = testing_support::sourceDir() / "examples" / "calc.txt";
    auto shot = app.path("calc.png");
    ASSERT_EQ(app.run("", {"--device", "390x844", "--script", script.string(), "--screenshot",
                           shot.string(), "--dump", app.path("calc.json").string()}),
              0);
    EXPECT_EQ(displayValueText(app.readDump("calc.json")), "14");
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST(CalculatorApp, RotationKeepsTheValueInTheScientificLayout) {
    AppRun app;
    ASSERT_EQ(app.run("type 12.5\nrotate\nwait 600\ndump " + app.path("landscape.json").string() +
                          "\nkey backspace\ntype 1234567890123456789\ndump " +
                          app.path("digits.json").string() + "\nrotate\nwait 600\ndump " +
                          app.path("portrait.json").string() + "\n",
                      {"--device", "390x844"}),
              0);
    DumpNode landscape = app.readDump("landscape.json");
    EXPECT_EQ(landscape.json()["screen"]["orientation"], "landscape");
    EXPECT_EQ(displayValueText(landscape), "12.5");
    // Only the scientific grid is left on screen: 49 keys, "sin" among them.
    auto keypads = landscape.allOfClass("CalculatorKeypadView");
    ASSERT_EQ(keypads.size(), 1u);
    EXPECT_EQ(shownKeys(landscape).size(), 49u);
    EXPECT_TRUE(keyTitled(landscape, "sin"));
    // The height is compact: a typed number takes 16 digits.
    EXPECT_EQ(displayValueText(app.readDump("digits.json")), "1,234,567,890,123,456");
    ASSERT_TRUE(app.delegate->controller());
    // Back in portrait the limit is 9 again and the basic grid is back.
    DumpNode portrait = app.readDump("portrait.json");
    EXPECT_EQ(shownKeys(portrait).size(), 19u);
    EXPECT_EQ(displayValueText(portrait), "1.23457e15");
    EXPECT_EQ(app.delegate->controller()->model().maximumDigitCount(), 9u);
}

TEST(CalculatorApp, RadiansLabelShowsOnlyInACompactHeight) {
    AppRun app;
    ASSERT_EQ(app.run("", {"--device", "844x390", "--dump", app.path("keys.json").string()}), 0);
    auto rad = keyTitled(app.readDump("keys.json"), "Rad");
    ASSERT_TRUE(rad);
    ASSERT_EQ(app.run(rad.tapLine() + "dump " + app.path("radians.json").string() +
                          "\nrotate\nwait 600\ndump " + app.path("portrait.json").string() + "\n",
                      {"--device", "844x390"}),
              0);
    DumpNode radians = app.readDump("radians.json");
    EXPECT_EQ(modeLabelText(radians), "Rad");
    EXPECT_TRUE(keyTitled(radians, "Deg"));
    EXPECT_EQ(modeLabelText(app.readDump("portrait.json")), std::nullopt);
}

TEST(CalculatorApp, LocaleChangeWhileRunningSwitchesTheDecimalKey) {
    AppRun app;
    ASSERT_EQ(
        app.run("type 1234.5\ndump " + app.path("english.json").string() +
                    "\nlocale de_DE\nwait 100\ndump " + app.path("german.json").string() + "\n",
                {"--device", "390x844", "--locale", "en_US"}),
        0);
    DumpNode english = app.readDump("english.json");
    EXPECT_EQ(displayValueText(english), "1,234.5");
    EXPECT_TRUE(keyTitled(english, "."));
    DumpNode german = app.readDump("german.json");
    EXPECT_TRUE(keyTitled(german, ","));
    EXPECT_FALSE(keyTitled(german, "."));
    // The value shown is formatted again at the next change.
    ASSERT_EQ(app.run("type 1234,5\ndump " + app.path("typed.json").string() + "\n",
                      {"--device", "390x844", "--locale", "de_DE"}),
              0);
    EXPECT_EQ(displayValueText(app.readDump("typed.json")), "1.234,5");
}

TEST(CalculatorApp, TheGridOnScreenIsTheFirstResponder) {
    AppRun app;
    ASSERT_EQ(app.run("", {"--device", "390x844"}), 0);
    auto controller = app.delegate->controller();
    EXPECT_EQ(app.delegate->window()->firstResponder(),
              controller->keypadController()->basicKeypad());
    ASSERT_EQ(app.run("rotate\nwait 600\n", {"--device", "390x844"}), 0);
    controller = app.delegate->controller();
    EXPECT_EQ(app.delegate->window()->firstResponder(),
              controller->keypadController()->scientificKeypad());
}

// Expected key frames in screen points, from the grid's geometry: side
// padding, spacing and bottom padding by device, key sizes floored to device
// pixels, and the scientific keys widened to 1.16 times their height.
struct KeyFrame {
    const char* title;
    gfx::Rect frame;
};
struct DeviceLayout {
    const char* device;
    size_t keyCount;
    std::vector<KeyFrame> keys;
};

TEST(CalculatorApp, KeyFramesFollowTheGridGeometry) {
    const std::vector<DeviceLayout> layouts = {
        // 375 wide, not compact: keys of 75, spacing 14, keypad 447 high from y 220.
        {"375x667",
         19,
         {{"AC", {16, 220, 75, 75}},
          {"\u00F7", {283, 220, 75, 75}},
          {"7", {16, 309, 75, 75}},
          {"1", {16, 487, 75, 75}},
          {"0", {16, 576, 164, 75}},
          {".", {194, 576, 75, 75}},
          {"=", {283, 576, 75, 75}}}},
        // 320 wide, compact: keys of 67.5, spacing and padding 10, keypad 387.5 high.
        {"320x568",
         19,
         {{"AC", {10, 180.5, 67.5, 67.5}},
          {"\u00F7", {242.5, 180.5, 67.5, 67.5}},
          {"5", {87.5, 335.5, 67.5, 67.5}},
          {"0", {10, 490.5, 145, 67.5}},
          {"=", {242.5, 490.5, 67.5, 67.5}}}},
        // 667 by 375 in landscape: the keypad is 667 by 311 below the 64-point
        // display; keys 52.5 high, widened to 60.9 with 4.667 between them.
        {"667x375",
         49,
         {{"(", {8, 64, 60.9, 52.5}},
          {")", {73.5, 64, 60.9, 52.5}},
          {"Rad", {8, 314, 60.9, 52.5}},
          {"AC", {401, 64, 60.9, 52.5}},
          {"0", {401, 314, 126.4, 52.5}},
          {"=", {598, 314, 60.9, 52.5}}}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.device);
        AppRun app;
        ASSERT_EQ(
            app.run("", {"--device", layout.device, "--dump", app.path("keys.json").string()}), 0);
        DumpNode dump = app.readDump("keys.json");
        EXPECT_EQ(shownKeys(dump).size(), layout.keyCount);
        for (const auto& expected : layout.keys) {
            SCOPED_TRACE(expected.title);
            auto key = keyTitled(dump, expected.title);
            ASSERT_TRUE(key);
            gfx::Rect frame = key.frame();
            EXPECT_NEAR(frame.x(), expected.frame.x(), 0.01);
            EXPECT_NEAR(frame.y(), expected.frame.y(), 0.01);
            EXPECT_NEAR(frame.width(), expected.frame.width(), 0.01);
            EXPECT_NEAR(frame.height(), expected.frame.height(), 0.01);
        }
    }
}

}  // namespace
