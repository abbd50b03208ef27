// The recording screen outside the unlocked app, the service that hands it
// to a lock-screen host, and that host talking to the app over the real
// socket (in this process on a thread of its own, and as another user).
#include "ViewControllers/MQLockScreenViewController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "Controllers/MQCurrentRecordingService.h"
#include "ViewControllers/MQCurrentRecordingServiceViewController.h"
#include "ViewControllers/MQLockScreenTableViewController.h"
#include "Views/MQRecordingCell.h"
#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "recordings/MQAppSceneService.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQRemoteViewService.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "support/ChildProcess.h"
#include "support/SonadraTestSupport.h"
#include "support/TempDir.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "ui/views/TraitCollection.h"
#include "ui/views/Window.h"

namespace {

// A file that cannot be opened gives an empty string, because the stream iterator is then at its
// end from the start. openedApps relies on this: an app request that was not made reads as "" and
// not as an error.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Stands in for the host inside the process. Both callbacks append to one log, so a test can
// compare their order and number as well as their content. In these tests "state 2" is a running
// capture and "state 3" a paused one.
class FakeHost : public MQUIClientCurrentRecordingViewController {
  public:
    std::vector<std::string> log;
    void currentRecordingAVStateDidChange(const MQAVState& state) override {
        log.push_back("state " + std::to_string(state.captureState));
    }
    void currentRecordingDidEnd() override { log.push_back("end"); }
};

class LockScreen : public sonadra_testing::ShellTest {
  protected:
    LockScreen() {
        // Sockets of this test only.
        EXPECT_FALSE(base::createDirectories(dir.path() / "run"));
        // Has to be set before a test body calls launch() or connects, since the socket's place
        // depends on it. The constructor runs early enough for both.
        setenv("SUITE_RUNTIME_DIR", (dir.path() / "run").c_str(), 1);
    }
    // The environment is shared by the whole process, so the variable is taken back for the tests
    // that follow.
    ~LockScreen() override { unsetenv("SUITE_RUNTIME_DIR"); }

    // Starts the take the way a user would, through the app's shortcut, and then lets the given
    // time pass. Returns null when no capture became active, so callers assert on the result
    // before using it. Each call launches the app anew.
    std::shared_ptr<MQCaptureSession> startRecording(double seconds) {
        launch();
        app->performShortcutItem(
            ui::ShortcutItem(RecorderAppDelegate::NewRecordingShortcutType, "New"));
        settle();
        advance(seconds);
        return MQCaptureInputDevice::sharedCaptureDevice()->activeCaptureSession();
    }
    // Returns null when the screen could not be made, which callers must check. The window is laid
    // out before settle(), so frames and labels can be read as soon as this returns.
    std::shared_ptr<MQLockScreenViewController> showScreen() {
        auto screen = MQLockScreenViewController::create();
        if (!screen)
            return nullptr;
        window->setRootViewController(screen);
        window->setHidden(false);
        window->layoutIfNeeded();
        settle();
        return screen;
    }
    // The scene service's record of app requests, one line for each. Empty means that nothing has
    // asked for the app yet.
    std::string openedApps() {
        return readText(base::applicationDataDirectory() / MQAppSceneService::RecordFileName);
    }
    std::shared_ptr<ui::Window> window = base::make<ui::Window>();
};

}  // namespace

// Checks both sides of the limit of three seconds: at 2.9 the visible range begins at -0.4 and the
// time indicator is not kept centred, while at exactly 3.0 the shift is gone.
TEST_F(LockScreen, AShortTakeStartsWithTheWindowShiftedLeft) {
    struct Case {
        double seconds;
        bool shifted;
    };
    for (const auto& test : {Case{2.9, true}, Case{3.0, false}}) {
        SCOPED_TRACE(test.seconds);
        // Asks for no extra time, because starting and settling may already have recorded a
        // little. The advance below adds just the difference: with 0.1 already composed, the first
        // case would advance by 2.8.
        auto session = startRecording(0);
        ASSERT_TRUE(session);
        // Exactly that much recorded when the screen is made.
        advance(test.seconds - session->captureDestinationComposedDuration());
        auto screen = MQLockScreenViewController::create();
        ASSERT_TRUE(screen);
        auto range = screen->waveformViewController()->visibleTimeRange();
        if (test.shifted) {
            EXPECT_DOUBLE_EQ(range.begin, -0.4);
            EXPECT_FALSE(screen->waveformViewController()->autocenterCurrentTimeIndicatorAlways());
        } else {
            EXPECT_NE(range.begin, -0.4);
        }
        // The take is finished while its app still exists, and both app and delegate are dropped
        // afterwards, so that the next case launches with no capture left over from this one.
        session->inputDevice()->finishRecordingWithSession(session);
        settle();
        app.reset();
        delegate.reset();
    }
}

// Hundredths are cut off, not rounded: 12.345 and 12.349 both read as 34 hundredths, so the second
// call writes nothing, and 12.35 is the next value. With rounding, 12.349 would already show 35
// and the last call would have nothing to write.
TEST_F(LockScreen, TheTimeIsWrittenOnlyWhenItsHundredthsChange) {
    ASSERT_TRUE(startRecording(1));
    auto screen = showScreen();
    ASSERT_TRUE(screen);
    screen->setTimeDisplayTextWithTimeValue(12.345);
    // Taken after the first call, so writes made while the screen was being shown do not count.
    auto writes = screen->timeDisplayWriteCount();
    auto text = screen->timeDisplayLabel()->text();
    screen->setTimeDisplayTextWithTimeValue(12.349);
    EXPECT_EQ(screen->timeDisplayWriteCount(), writes);
    screen->setTimeDisplayTextWithTimeValue(12.35);
    EXPECT_EQ(screen->timeDisplayWriteCount(), writes + 1);
    EXPECT_NE(screen->timeDisplayLabel()->text(), text);
}

TEST_F(LockScreen, TheNameAndDateGrowWithTheTextSizeAndTheRouteItemShows) {
    ASSERT_TRUE(startRecording(1));
    // The text size is changed on the main screen below, so the window has to be on that screen to
    // follow it.
    window->setScreen(ui::Screen::main());
    auto screen = showScreen();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItem());
    // The main screen outlives this test. Its traits are kept here and put back at the end, or
    // later tests would lay out with the large text size.
    const auto before = ui::Screen::main()->systemTraits();
    const gfx::Rect name = screen->recordingNameLabel()->frame();
    const gfx::Rect date = screen->recordingDateLabel()->frame();
    const double controls = screen->controlsView()->frame().minY();
    ui::Screen::main()->updateSystemTraits(ui::TraitCollection::withPreferredContentSizeCategory(
        gfx::ContentSizeCategory::AccessibilityLarge));
    // Work queued by the trait change runs first and the layout follows, so the frames compared
    // below are the new ones.
    base::RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    EXPECT_GT(screen->recordingNameLabel()->frame().height(), name.height());
    // The taller name pushes the date down, and the two together push the controls down. Checking
    // positions as well as heights shows that the larger texts do not run into what lies below
    // them.
    EXPECT_GT(screen->recordingDateLabel()->frame().minY(), date.minY());
    EXPECT_GT(screen->recordingDateLabel()->frame().height(), date.height());
    EXPECT_GT(screen->controlsView()->frame().minY(), controls);
    ui::Screen::main()->setSystemTraits(before);
}

TEST_F(LockScreen, PauseAndResumeHereEverythingElseAsksToUnlock) {
    auto session = startRecording(1);
    auto screen = showScreen();
    ASSERT_TRUE(screen);
    // The trim button follows the capture state: disabled and slightly faded while capturing,
    // enabled and opaque while paused. The test goes through capturing, paused and capturing again
    // to see it change both ways.
    auto trim = screen->selectionEditingModeButton();
    EXPECT_FALSE(trim->isEnabled());
    EXPECT_DOUBLE_EQ(trim->alpha(), 0.85);
    screen->controlsViewDidChoosePauseRecording(*screen->controlsView());
    EXPECT_EQ(session->AVState().captureState, MQAVCaptureStatePaused);
    EXPECT_TRUE(trim->isEnabled());
    EXPECT_DOUBLE_EQ(trim->alpha(), 1.0);
    screen->controlsViewDidChooseStartRecording(*screen->controlsView());
    EXPECT_EQ(session->AVState().captureState, MQAVCaptureStateCapturing);
    EXPECT_FALSE(trim->isEnabled());
    EXPECT_DOUBLE_EQ(trim->alpha(), 0.85);
    // Pausing and resuming were handled on this screen, so no request for the app has been
    // recorded up to here.
    EXPECT_EQ(openedApps(), "");

    // Ended: record shows the last state again, then asks for the app behind the prompt.
    session->inputDevice()->finishRecordingWithSession(session);
    settle();
    EXPECT_TRUE(screen->isCaptureSessionTerminated());
    // Kept from after the end of the take, to compare with what the controls show once record is
    // pressed.
    auto last = screen->AVState();
    screen->controlsViewDidChooseStartRecording(*screen->controlsView());
    EXPECT_EQ(screen->controlsView()->AVState(), last);
    // Pressing record after the end must not start a new take from outside the unlocked app. The
    // exact text below also proves that one press makes one request, with the unlock flag set.
    EXPECT_FALSE(MQCaptureInputDevice::sharedCaptureDevice()->activeCaptureSession());
    EXPECT_EQ(openedApps(), "com.quenvar.Sonadra unlock=1\n");
}

TEST_F(LockScreen, TheRowIsTheRecordingBeingMadeNotTheNewest) {
    // Dated after the take: the model's first row.
    makeRecording("Dated later", 9.0e8);
    auto session = startRecording(1);
    ASSERT_TRUE(session);
    // Makes sure the other recording really comes first. Otherwise a screen that simply showed the
    // model's first row would pass too.
    ASSERT_EQ(model()->recordingAtIndex(0)->title(), "Dated later");
    auto screen = showScreen();
    ASSERT_TRUE(screen);
    auto table = screen->recordingsViewController()->tableView();
    // One row, although the model holds the other recording as well: the list is limited to the
    // take in progress.
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    auto row = std::dynamic_pointer_cast<MQRecordingCell>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row && row->recording());
    auto captured = session->compositionController()->savedRecording();
    // Compared by identifier, since a title could be the same for two recordings.
    EXPECT_EQ(row->recording()->uri(), captured->uri());
    EXPECT_EQ(screen->recordingNameLabel()->text(), captured->titleDisallowingEmptyString());
    // The row can be neither edited nor renamed here, which keeps changes to a recording behind
    // the unlocked app.
    EXPECT_FALSE(screen->recordingsViewController()->canEditRowAtIndexPath(*table, {0, 0}));
    EXPECT_FALSE(screen->recordingsViewController()->playbackCellShouldBeginEditingTitleField(
        *row, *row->titleView()));
    // Its length follows the capture.
    double before = row->duration();
    advance(1);
    // One second passes, but half a second of growth is enough, so the check does not depend on
    // how often the row is updated.
    EXPECT_GT(row->duration(), before + 0.5);
}

TEST_F(LockScreen, TheServicePassesEachNewStateOnceAndEndsWithoutARecording) {
    launch();
    auto host = std::make_shared<FakeHost>();
    auto service = base::make<MQCurrentRecordingServiceViewController>();
    service->willAppearInRemoteViewController(host);
    // Starts out empty, so an answer that did not arrive differs from an answer that carries the
    // inactive state.
    std::optional<MQAVState> asked;
    service->loadCaptureStateWithCompletionBlock([&](const MQAVState& state) { asked = state; });
    settle();
    EXPECT_EQ(asked, MQAVState::inactiveState());

    // With no take running, presenting ends at once: the host hears "end" and no state, and a
    // single error line is logged.
    service->presentLockscreenInterfaceWithBackgroundColor(gfx::Color::black(), gfx::Color::white(),
                                                           gfx::Color::black());
    EXPECT_EQ(host->log, (std::vector<std::string>{"end"}));
    EXPECT_EQ(logLinesContaining("ERROR: no actively recording memo").size(), 1u);

    // Uses the shortcut directly instead of startRecording, which would launch the app a second
    // time under the service already made.
    app->performShortcutItem(
        ui::ShortcutItem(RecorderAppDelegate::NewRecordingShortcutType, "New"));
    settle();
    auto session = MQCaptureInputDevice::sharedCaptureDevice()->activeCaptureSession();
    ASSERT_TRUE(session);
    host->log.clear();
    service->presentLockscreenInterfaceWithBackgroundColor(gfx::Color::black(), gfx::Color::white(),
                                                           gfx::Color::black());
    ASSERT_TRUE(service->lockscreenViewController());
    EXPECT_EQ(host->log, (std::vector<std::string>{"state 2"}));
    // The same state is set again and the take runs on for half a second. Neither is a new state,
    // so the log stays at one entry until the pause below adds the second.
    service->setAVState(session->AVState());
    advance(0.5);
    EXPECT_EQ(host->log.size(), 1u);
    session->pauseCapturing();
    settle();
    EXPECT_EQ(host->log.back(), "state 3");
    EXPECT_EQ(host->log.size(), 2u);
    // Dismissing lets go of the screen, so a service without a presented interface answers null
    // here.
    service->dismissLockscreenInterface();
    EXPECT_FALSE(service->lockscreenViewController());
}

TEST_F(LockScreen, AHostOverTheSocketPresentsListensAndGetsThePanel) {
    auto session = startRecording(1);
    ASSERT_TRUE(session);
    // Written by the host's thread and polled by the main one, hence atomic. The events and the
    // picture are plain values because the main thread reads them after the join.
    std::atomic<bool> done = false;
    std::vector<std::string> events;
    std::string png;
    // The host blocks while it waits for replies, and the app needs the main run loop to go on
    // turning to answer them. On one thread the two would wait for each other.
    std::thread hostThread([&] {
        auto client = MQRemoteViewClient::connect(MQCurrentRecordingService::ServiceName);
        if (client) {
            auto& host = **client;
            // Asked before presenting: the inactive state.
            host.send({{"op", "loadCaptureState"}});
            // A message without a capture state is noted as -1, which is why the picture's entry
            // reads "snapshot -1" in the expected list.
            if (auto reply = host.receive(10))
                events.push_back(reply->value("event", std::string()) + " " +
                                 std::to_string(reply->value("captureState", -1)));
            host.send({{"op", "present"},
                       {"backgroundColor", "#000000"},
                       {"waveformForegroundColor", "#8C8C8C"},
                       {"waveformBackgroundColor", "#000000"}});
            // Sent without waiting for the answer to presenting. The loop below collects what
            // arrives in order and stops at the picture, or when a receive gets nothing within its
            // limit.
            host.send({{"op", "snapshot"}, {"scale", 3}});
            while (auto message = host.receive(10)) {
                events.push_back(message->value("event", std::string()) + " " +
                                 std::to_string(message->value("captureState", -1)));
                if (message->value("event", std::string()) == "snapshot") {
                    png = message->value("png", std::string());
                    break;
                }
            }
        }
        // Set even when connecting failed, so the main loop stops early and the empty event list
        // fails the test instead of the time limit.
        done = true;
    });
    base::RunLoop::main().runUntil([&] { return done.load(); }, 30);
    hostThread.join();
    EXPECT_EQ(events, (std::vector<std::string>{
                          "captureState 0", "currentRecordingAVStateDidChange 2", "snapshot -1"}));
    auto bytes = base::base64Decode(png);
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes->size(), 8u);
    // A PNG begins with a signature of eight bytes whose second byte is the letter P, so this
    // tells a picture from other data without decoding it.
    EXPECT_EQ((*bytes)[1], 'P');
    // Only its owner may enter the folder or use the socket.
    auto path = MQRemoteViewService::socketPath(MQCurrentRecordingService::ServiceName);
    ASSERT_TRUE(path);
    // The mask leaves out the special mode bits, so just the read, write and enter rights are
    // compared: 0700 for the folder and 0600 for the socket.
    EXPECT_EQ(
        std::filesystem::status(path->parent_path()).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
    EXPECT_EQ(std::filesystem::status(*path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(LockScreen, AHostOfAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "switching users needs root";
    ASSERT_TRUE(startRecording(1));
    // The exit code tells the outcomes apart: 2 when the user could not be switched, 1 when the
    // service answered, 0 when connecting failed or no reply came. Both ways of refusing count as
    // a pass.
    auto child = testing_support::ChildProcess::fork([] {
        // The group goes first, because a process that has given up root may no longer change its
        // group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 2;
        auto client = MQRemoteViewClient::connect(MQCurrentRecordingService::ServiceName);
        if (!client)
            return 0;
        (*client)->send({{"op", "loadCaptureState"}});
        return (*client)->receive(5) ? 1 : 0;
    });
    EXPECT_EQ(child.wait(30), 0);
}

// Written to test-output/sonadra/ in the build tree, for looking at.
TEST_F(LockScreen, TheSecureWindowShowsTheRecordingScreenInBothAppearances) {
    auto session = startRecording(2);
    ASSERT_TRUE(session);
    auto folder = testing_support::binaryDir() / "test-output" / "sonadra";
    std::filesystem::create_directories(folder);
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // A fresh copy of the device's screen for each appearance, so the traits set in one pass
        // do not reach the next.
        auto secure = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        // Set before the screen is connected, so that the window made for it starts out in the
        // right appearance.
        secure->updateSystemTraits(ui::TraitCollection::withUserInterfaceStyle(
            dark ? ui::UserInterfaceStyle::Dark : ui::UserInterfaceStyle::Light));
        delegate->screenDidConnect(secure, true);
        ASSERT_TRUE(delegate->virtualWindow());
        // Lets the take and the screen run on for a moment, so the picture shows a screen in use
        // and not just its first layout.
        advance(0.6);
        auto screen = delegate->virtualViewController();
        ASSERT_TRUE(screen);
        EXPECT_EQ(
            screen->recordingNameLabel()->text(),
            session->compositionController()->savedRecording()->titleDisallowingEmptyString());
        EXPECT_FALSE(screen->timeDisplayLabel()->text().empty());
        auto image = ui::Window::snapshotScreen(secure);
        ASSERT_TRUE(image);
        EXPECT_FALSE(
            image->writePNG((folder / (dark ? "secure-dark.png" : "secure-light.png")).string()));
        // Takes the secure window down again before the next pass connects its own screen.
        delegate->screenDidDisconnect(secure, true);
    }
}
