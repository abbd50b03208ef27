// tools/lockscreenhost against the headless app, two processes over the real
// socket: the host asks for the state before presenting, presents, hears the
// running capture's state once and writes the panel's PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "recordings/MQAudioFile.h"
#include "support/AppChild.h"
#include "support/DumpNode.h"
#include "support/HostRun.h"
#include "support/TempDir.h"

namespace {

// The app runs twice: once with an empty script to find where Record is, then as a child process
// that taps there and keeps recording while the tool connects.
TEST(LockScreenHost, PresentsTheRunningRecordingAndWritesItsPanel) {
    base::Bundle::setMainResourcePath(testing_support::sourceDir() / "sonadra" / "Resources");
    testing_support::HostRun host;
    host.defaults = {"--device", "390x844", "--locale", "en_US"};
    host.now = "2026-05-04T10:00:00Z";
    std::vector<float> input(MQSampleRate * 10);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5f * static_cast<float>(std::sin(static_cast<double>(i) * 0.02));
    // The writer returns an error that is empty on success, so ASSERT_FALSE here means the file
    // was written.
    ASSERT_FALSE(MQWriteAudioFileAtomically(host.path("input.wav"), input));
    auto runtime = host.path("run");
    ASSERT_FALSE(base::createDirectories(runtime));
    // The app and the tool are both started with this list. They need the same runtime directory,
    // since that is all they have in common.
    std::vector<std::string> environment = {
        "SUITE_RUNTIME_DIR=" + runtime.string(),
        "MQTestCaptureInputFile=" + host.path("input.wav").string()};

    auto first = host.runProgram(sonadra_testing::sonadraProgram(), "");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    auto record = first.dump.byAccessibilityLabel("Record");
    ASSERT_TRUE(record);

    sonadra_testing::AppChild app(
        host, record.tapLine() + "wait 3000\n", {},
        {.environment = environment, .output = testing_support::ChildOutput::Discard}, 60);
    // The tool starts only once the app reports ready, because its first command asks the app for
    // its state.
    ASSERT_TRUE(app.waitUntilReady());

    auto png = host.path("panel.png");
    testing_support::ChildProcess tool(
        testing_support::binaryDir() / "bin" / "lockscreenhost" / "lockscreenhost",
        {"state", "present", "listen", "0.5", "snapshot", png.string(), "3"},
        {.environment = environment, .output = testing_support::ChildOutput::Capture});
    EXPECT_EQ(tool.wait(60), 0) << tool.errors();
    // The whole output is compared, so a second state line during the 0.5 listen would fail the
    // test as surely as a missing one.
    EXPECT_EQ(tool.output(),
              "captureState capture=0 preview=0\n"
              "currentRecordingAVStateDidChange capture=2 preview=0\n"
              "snapshot " +
                  png.string() + "\n");
    // Binary mode keeps the bytes unaltered. A PNG file starts with one non-ASCII byte followed by
    // the letters PNG, hence the offset of 1; the size check above it keeps substr in range.
    std::ifstream in(png, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    app.process().kill();
    // The resource path is global to the process, so it is put back to empty for the tests that
    // run after this one.
    base::Bundle::setMainResourcePath({});
}

}  // namespace
