// Opening URLs: only a URL whose own scheme is the recording scheme (in any
// case) names a recording, looked up by its URI; "test" is refused quietly,
// anything else with the "can't handle" warning; a deleted recording gives
// the "unable to find" warning with both paths; nothing opens during capture.

#include <gtest/gtest.h>

#include "ViewControllers/MQEditMemoViewController.h"
#include "ViewControllers/MQHorizontalRootViewController.h"
#include "base/UsageCounters.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "support/SonadraTestSupport.h"

namespace {

using sonadra_testing::ShellTest;

class URLs : public ShellTest {
  protected:
    // Empty both when no edit screen is up and when the screen's composition controller has no
    // saved recording URI, so a test cannot tell those two cases apart by it.
    std::optional<std::string> shownURI() {
        auto screen = delegate->rootViewController()->presentedEditMemoViewController();
        if (!screen || !screen->compositionController()->savedRecordingURI())
            return std::nullopt;
        return screen->compositionController()->savedRecordingURI()->absoluteString();
    }
};

TEST_F(URLs, OnlyTheRecordingSchemeItselfOpensARecording) {
    auto memo = makeRecording("memo", 10);
    launch();
    std::string upper = memo->uri();
    // The first nine characters are the scheme, "x-mqstore"; the rest of the URI keeps its case,
    // so only the scheme's case is under test.
    upper.replace(0, 9, "X-MQSTORE");
    struct Case {
        std::string url;
        bool opens;
        const char* warning;  // a log line it must give, or none
    };
    // The one URL that opens comes first, so every refusal after it runs with that recording on
    // screen and would show up in the last check if it replaced it.
    const Case cases[] = {
        {upper, true, nullptr},
        {"test:whatever", false, nullptr},
        {"Test:whatever", false, "WARNING: request to open a URL we can't handle: "},
        // The recording URI inside another URL is not looked for.
        {"sonadra://open/" + memo->uri().substr(std::string("x-mqstore://").size()), false,
         "can't handle"},
        {"https://example.invalid/x-mqstore://recordings/" + memo->uuid(), false, "can't handle"},
        {"x-mqstore://recordings/not-a-uuid", false, "can't handle"},
        {"x-mqstore://recordings/" + memo->uuid() + "?extra", false, "can't handle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Without this the warning from "Test:whatever" would still be there for the next case,
        // whose count would be 2 instead of 1.
        logLines.clear();
        auto url = base::URL::parse(c.url);
        ASSERT_TRUE(url);
        EXPECT_EQ(app->openIncomingURL(*url), c.opens);
        settle();
        if (c.warning) {
            EXPECT_EQ(logLinesContaining(c.warning).size(), 1u);
        } else {
            EXPECT_TRUE(logLinesContaining("WARNING").empty());
        }
    }
    // The recording was opened through the upper-case URL, yet the screen answers the recording's
    // own lower-case URI.
    EXPECT_EQ(shownURI(), memo->uri());
}

TEST_F(URLs, ADeletedRecordingIsReportedWithBothPaths) {
    auto memo = makeRecording("memo", 10);
    auto uri = memo->uri();
    launch();
    model()->deleteRecording(memo);
    EXPECT_FALSE(app->openIncomingURL(*base::URL::parse(uri)));
    auto lines = logLinesContaining("WARNING: request to open a URL failed: '/" + memo->uuid() +
                                    "', unable to find recording for '/" + memo->uuid() + "'");
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(shownURI());
}

TEST_F(URLs, NothingOpensWhileARecordingIsCaptured) {
    auto memo = makeRecording("memo", 10);
    launch();
    app->performShortcutItem(
        ui::ShortcutItem(RecorderAppDelegate::NewRecordingShortcutType, "New"));
    settle();
    // Without a running capture the refusal below would prove nothing, so the test stops here.
    ASSERT_TRUE(MQCaptureInputDevice::sharedCaptureDevice()->activeCaptureSession());
    // Compared with itself later, not with an empty value, since the capture may already have a
    // recording of its own on screen.
    auto before = shownURI();
    logLines.clear();
    EXPECT_FALSE(app->openIncomingURL(memo->URIRepresentation()));
    EXPECT_TRUE(logLinesContaining("WARNING").empty());
    EXPECT_EQ(shownURI(), before);
}

}  // namespace

namespace {

// The fixture is visible here because every unnamed namespace in one source file is the same
// namespace.
TEST_F(URLs, AnOpenedRecordingIsCountedAsReceived) {
    auto memo = makeRecording("memo", 10);
    launch();
    ASSERT_TRUE(app->openIncomingURL(memo->URIRepresentation()));
    settle();
    EXPECT_EQ(base::UsageCounters::standard().value("shareRecording-receive").value(), 1);
    EXPECT_FALSE(app->openIncomingURL(*base::URL::parse("test:whatever")));
    // Still 1: a refused URL adds nothing to the count.
    EXPECT_EQ(base::UsageCounters::standard().value("shareRecording-receive").value(), 1);
}

}  // namespace
