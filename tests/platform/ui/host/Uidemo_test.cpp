// The gallery as a user runs it: the built uidemo, headless, with a script,
// a screenshot and a dump. Skipped when uidemo has not been built.

#include <gtest/gtest.h>

#include "gfx/Image.h"
#include "support/HostRun.h"

namespace {

using testing_support::DumpNode;

class UidemoTest : public testing::Test {
  protected:
    // GTEST_SKIP returns from SetUp, and gtest then leaves out the test body, so run() is not
    // called with a missing program.
    void SetUp() override {
        program = testing_support::binaryDir() / "bin" / "uidemo" / "uidemo";
        if (!std::filesystem::exists(program))
            GTEST_SKIP() << "uidemo is not built (" << program << ")";
        host.defaults = {"--device", "390x844"};
    }

    // The screenshot goes to host.path(shot), so a test reads it back through host.path with the
    // same name.
    testing_support::HostRun::Result run(const std::string& script, const std::string& shot) {
        return host.runProgram(program, script, {"--screenshot", host.path(shot).string()});
    }

    std::filesystem::path program;
    testing_support::HostRun host;
};

// Uses two separate runs: the first taps nothing and only gives the button's position, so the
// second can expect a count of exactly one.
TEST_F(UidemoTest, ShowsEveryControlAndTakesATap) {
    // Find the button first, then tap its centre.
    auto first = run("wait 100\n", "first.png");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    DumpNode tap = first.dump.byText("Tap me", "Button");
    ASSERT_TRUE(tap);

    // The wait is appended directly, which relies on tapLine() ending its own line.
    auto second = run(tap.tapLine() + "wait 100\n", "out.png");
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    auto image = gfx::Image::readPNG(host.path("out.png").string());
    ASSERT_TRUE(image.ok());
    // The 390x844 device is drawn at 3 pixels a point: 390 * 3 = 1170 and 844 * 3 = 2532.
    EXPECT_EQ((*image)->pixelWidth(), 1170);
    EXPECT_EQ((*image)->pixelHeight(), 2532);

    const DumpNode& tree = second.dump;
    EXPECT_TRUE(tree.byText("Tapped 1 time", "Label"));
    auto labels = tree.allOfClass("Label");
    EXPECT_GE(labels.size(), 8u);
    for (const DumpNode& label : labels) {
        EXPECT_TRUE(label.text());
        // A frame is dumped as four numbers.
        EXPECT_EQ(label.json()["frame"].size(), 4u);
    }
    for (const char* control :
         {"Switch", "SegmentedControl", "Slider", "ProgressView", "PageControl",
          "ActivityIndicatorView", "TextField", "ImageView", "NavigationBar"})
        EXPECT_TRUE(tree.byClass(control)) << control;
}

}  // namespace
