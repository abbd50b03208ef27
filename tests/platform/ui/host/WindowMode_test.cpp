// --window under a virtual X server: the test runs itself again under
// `xvfb-run -a`, where WindowModeChild (disabled otherwise) opens the
// window, takes a scripted tap and writes a screenshot. Skipped where
// xvfb-run is not installed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "gfx/Image.h"
#include "host/HostTestApp.h"
#include "support/ChildProcess.h"

namespace {

constexpr const char* kChildDirectory = "HOST_WINDOW_TEST_DIR";

// The half that runs inside the virtual display; disabled so that only the
// parent below runs it (with --gtest_also_run_disabled_tests).
TEST(WindowModeChild, DISABLED_OpensTapsAndShoots) {
    const char* dir = std::getenv(kChildDirectory);
    ASSERT_TRUE(dir) << "runs only under WindowMode.OpensRendersAndTakesATap";
    std::filesystem::path folder(dir);
    host_test::TestDelegate* delegate = nullptr;
    auto owned = std::make_shared<host_test::TestDelegate>();
    delegate = owned.get();
    host_test::writeText(folder / "script.txt", "wait 100\ntap 70 122\nwait 100\n");
    ui::host::HostOptionsError error;
    auto options = ui::host::parseHostOptions(
        {"--window", "--device", "390x844", "--data-dir", (folder / "data").string(), "--script",
         (folder / "script.txt").string(), "--screenshot", (folder / "shot.png").string()},
        error);
    ASSERT_TRUE(options) << error.message;
    int code = ui::host::run(*options, [owned] { return owned; });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(delegate->tapView->taps, 1);
    EXPECT_FALSE(ui::Screen::main()->isLandscape());
}

TEST(WindowMode, OpensRendersAndTakesATap) {
    auto xvfb = testing_support::findProgram("xvfb-run");
    if (!xvfb)
        GTEST_SKIP() << "xvfb-run is not installed";

    testing_support::TempDir dir;
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // No leak check in the windowed child: the window system's libraries keep
    // their D-Bus connection and caches to the end on purpose, and some are
    // unloaded before the check, so no suppression can name them. The same
    // host code is leak-checked headless everywhere else.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    std::string childSanitizer = std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") +
                                 (sanitizer && *sanitizer ? ":" : "") + "detect_leaks=0";
    testing_support::ChildProcess child(
        *xvfb,
        {"-a", "-s", "-screen 0 1280x1024x24", self, "--gtest_filter=WindowModeChild.*",
         "--gtest_also_run_disabled_tests"},
        {.environment = {std::string(kChildDirectory) + "=" + dir.str(), "SDL_AUDIODRIVER=dummy",
                         childSanitizer},
         .without = {"DISPLAY"}});
    ASSERT_TRUE(child.started()) << child.errors();
    EXPECT_EQ(child.wait(), 0) << "the child under xvfb-run failed";

    auto image = gfx::Image::readPNG((dir / "shot.png").string());
    ASSERT_TRUE(image.ok());
    EXPECT_EQ((*image)->pixelWidth(), 1170);
    EXPECT_EQ((*image)->pixelHeight(), 2532);
    EXPECT_EQ((*image)->bitmap().rgba8(70 * 3, 122 * 3), (gfx::RGBA8{255, 0, 0, 255}));
}

}  // namespace
