// The gallery as the README runs it (uidemo headless with a script, a
// screenshot and a dump): its text is drawn at the screen's scale, and its
// rows open a pushed screen, a table, a collection and an alert. Skipped
// when uidemo has not been built.

#include <gtest/gtest.h>

#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "support/HostRun.h"

namespace {

using testing_support::DumpNode;

class GalleryTest : public testing::Test {
  protected:
    void SetUp() override {
        program = testing_support::binaryDir() / "bin" / "uidemo" / "uidemo";
        if (!std::filesystem::exists(program))
            GTEST_SKIP() << "uidemo is not built (" << program << ")";
        host.defaults = {"--device", "390x844"};
    }

    // Runs a script; answers the dump (absent when the run failed).
    DumpNode run(const std::string& script, const std::string& name = "run") {
        auto result =
            host.runProgram(program, script, {"--screenshot", host.path(name + ".png").string()});
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        return result.exitCode == 0 ? result.dump : DumpNode();
    }

    std::filesystem::path program;
    testing_support::HostRun host;
};

TEST_F(GalleryTest, TextIsDrawnCrispAtTheScreensScaleAndEveryLabelIsDumped) {
    DumpNode dump = run("wait 100\n", "first");
    ASSERT_TRUE(dump);
    auto image = gfx::Image::readPNG(host.path("first.png").string());
    ASSERT_TRUE(image.ok());
    ASSERT_EQ((*image)->pixelWidth(), 1170);
    ASSERT_EQ((*image)->pixelHeight(), 2532);

    // Inside the headline's frame, text drawn at 3 pixels a point has stems
    // several pixels wide of full ink with one soft pixel at each edge; text
    // drawn small and scaled up is mostly soft grey.
    DumpNode headline = dump.byText("A headline in semibold", "Label");
    ASSERT_TRUE(headline);
    const auto& f = headline.json()["frame"];
    const gfx::Bitmap& bitmap = (*image)->bitmap();
    int ink = 0, solid = 0;
    for (int y = int(f[1].get<double>() * 3);
         y < int((f[1].get<double>() + f[3].get<double>()) * 3); ++y) {
        for (int x = int(f[0].get<double>() * 3);
             x < int((f[0].get<double>() + f[2].get<double>()) * 3); ++x) {
            gfx::RGBA8 p = bitmap.rgba8(x, y);
            int luminance = (p.r * 299 + p.g * 587 + p.b * 114) / 1000;
            ink += luminance < 200;
            solid += luminance < 50;
        }
    }
    ASSERT_GT(ink, 2000);
    EXPECT_GT(double(solid) / ink, 0.55) << solid << " solid of " << ink << " inked pixels";

    auto labels = dump.allOfClass("Label");
    EXPECT_GE(labels.size(), 20u);
    for (const DumpNode& label : labels) {
        EXPECT_TRUE(label.text());
        EXPECT_EQ(label.json()["frame"].size(), 4u);
    }
    for (const char* className :
         {"ScrollView", "StackView", "VisualEffectView", "DatePicker", "Switch", "SegmentedControl",
          "Slider", "ProgressView", "ActivityIndicatorView", "PageControl", "TextField"})
        EXPECT_TRUE(dump.byClass(className)) << className;
}

TEST_F(GalleryTest, RowsOpenAPushedScreenATableACollectionAndAnAlert) {
    DumpNode first = run("wait 100\n", "first");
    ASSERT_TRUE(first);
    struct Case {
        const char* button;
        const char* shows;      // a text only the opened screen has ("": any node)
        const char* className;  // and of this class ("": any)
    };
    auto shown = [](const DumpNode& dump, const Case& c) {
        return *c.shows ? dump.byText(c.shows, c.className) : dump.byClass(c.className);
    };
    const Case cases[] = {
        {"Push a screen", "A screen pushed on the navigation stack", ""},
        {"Table view", "Detail disclosure", ""},
        {"Collection view", "", "TileCell"},  // tiles have no text
        {"Show an alert", "With a message and two actions.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        DumpNode button = first.byText(c.button, "Button");
        ASSERT_TRUE(button);
        EXPECT_FALSE(shown(first, c));
        DumpNode after = run("wait 100\n" + button.tapLine() + "wait 1000\n", "after");
        ASSERT_TRUE(after);
        EXPECT_TRUE(shown(after, c));
    }

    // The table's cells carry their index paths; the alert has both actions.
    auto opened = [&](const std::string& button) {
        return run("wait 100\n" + first.byText(button, "Button").tapLine() + "wait 1000\n",
                   "opened");
    };
    auto cells = opened("Table view").allOfClass("TableViewCell");
    EXPECT_GE(opened("Collection view").allOfClass("TileCell").size(), 16u);
    EXPECT_EQ(cells.size(), 8u);
    for (const DumpNode& cell : cells)
        EXPECT_EQ(cell.json()["indexPath"].size(), 2u);
    DumpNode alert = opened("Show an alert");
    EXPECT_TRUE(alert.byText("OK"));
    EXPECT_TRUE(alert.byText("Cancel"));
}

}  // namespace
