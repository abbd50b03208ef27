/*
 * Builds and takes down the process-wide state the recorder's shell depends on: data directory,
 * defaults, resources, shared models, main screen and log sink. The constructor sets these before
 * any app exists, and launch adds the app and its delegate. Recordings can be made before or after
 * launch, as they go through the shared model. The destructor ends capture and playback first,
 * then the app, and only then resets what they used.
 */
#include "support/SonadraTestSupport.h"

#include "base/Bundle.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQComposition.h"
#include "recordings/MQLayoutMetrics.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingPreviewController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "ui/app/UserActivity.h"
#include "ui/views/Screen.h"

namespace sonadra_testing {

namespace {
// The context is the fixture's logLines, handed over with the sink.
void collect(void* context, const std::string& line) {
    static_cast<std::vector<std::string>*>(context)->push_back(line);
}
}  // namespace

ShellTest::ShellTest() {
    base::setApplicationDataDirectory(dir / "data");
    // Answers an error, so false means success.
    EXPECT_FALSE(base::createDirectories(dir / "data"));
    base::UserDefaults::resetStandardUserDefaults();
    base::Bundle::setMainResourcePath(testing_support::sourceDir() / "sonadra" / "Resources");
    MQSavedRecordingsModel::resetSharedModels();
    MQLayoutMetrics::resetSharedMetrics();
    previousScreen_ = ui::Screen::main();
    // Lets warnings through to logLines; the destructor goes back to Error.
    base::Logger::setThreshold(base::LogLevel::Info);
    base::Logger::setSink(&collect, &logLines);
}

ShellTest::~ShellTest() {
    auto device = MQCaptureInputDevice::sharedCaptureDevice();
    // A test may end in mid-capture, so the session is finished while the app and its directory
    // still exist.
    if (auto session = device->activeCaptureSession())
        device->finishRecordingWithSession(session);
    MQSavedRecordingPreviewController::sharedRecordingPreviewController()->setCompositionController(
        nullptr);
    // There is no app when a test never called launch.
    if (app && app->hasLaunched())
        app->terminate();
    // Runs work that is already queued while the delegate is still alive; the second drain below
    // takes what the teardown itself queued.
    base::RunLoop::main().runUntilIdle();
    delegate.reset();
    ui::Application::setShared(nullptr);
    app.reset();
    base::RunLoop::main().runUntilIdle();
    // The sink points into this object, so it must be gone before logLines is destroyed.
    base::Logger::setSink(nullptr, nullptr);
    base::Logger::setThreshold(base::LogLevel::Error);
    ui::UserActivity::resetCurrent();
    ui::Screen::setMain(previousScreen_);
    MQSavedRecordingsModel::resetSharedModels();
    base::UserDefaults::resetStandardUserDefaults();
    base::Bundle::setMainResourcePath({});
    base::setApplicationDataDirectory({});
}

void ShellTest::launch(const std::string& device) {
    // The device name must be a known one, as the result is dereferenced unchecked.
    ui::Screen::setMain(std::make_shared<ui::Screen>(*ui::Screen::deviceNamed(device)));
    app = std::make_shared<RecorderApp>();
    ui::Application::setShared(app);
    delegate = base::make<RecorderAppDelegate>();
    app->setDelegate(delegate);
    app->launch({});
    settle();
}

std::shared_ptr<MQSavedRecordingsModel> ShellTest::model() {
    return MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
}

// Writes one second of samples at a constant 0.25, then a composition of one piece covering frames
// 0 to MQSampleRate. The model is told last, when both files are in place for it to read.
std::shared_ptr<MQSavedRecording> ShellTest::makeRecording(const std::string& title,
                                                           std::optional<double> date) {
    std::optional<base::Date> when;
    if (date)
        when = base::Date(*date);
    auto created = model()->createRecording(title, when);
    EXPECT_TRUE(created);
    auto recording = *created;
    std::vector<float> samples(MQSampleRate, 0.25f);
    EXPECT_FALSE(MQWriteAudioFileAtomically(recording->folder() / "take.wav", samples));
    EXPECT_FALSE(MQComposition(recording->folder(), {{"take.wav", 0, MQSampleRate}}).save());
    model()->recordingCompositionDidChange(recording);
    return recording;
}

// Moves time in steps of at most a quarter second, so that work falling due midway runs near its
// time: 0.6 s becomes 0.25, 0.25 and 0.1. The tiny bound stops on rounding residue, and zero or
// less does nothing.
void ShellTest::advance(double seconds) {
    while (seconds > 1e-9) {
        double step = std::min(0.25, seconds);
        clock->advance(step);
        base::RunLoop::main().runUntilIdle();
        seconds -= step;
    }
}

// Runs what is ready without moving the clock, so timers set for later stay pending.
void ShellTest::settle() {
    base::RunLoop::main().runUntilIdle();
}

std::vector<std::string> ShellTest::logLinesContaining(const std::string& text) const {
    std::vector<std::string> found;
    for (const auto& line : logLines)
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    return found;
}

}  // namespace sonadra_testing
