// The whole app headless through the host: it launches into the recordings
// list on a phone, records from an input file when Record is tapped, and
// draws its screen; and the application object's answers (suspension while
// capturing, the shake-to-undo pause).

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "Controllers/RecorderApp.h"
#include "Controllers/RecorderAppDelegate.h"
#include "base/Bundle.h"
#include "base/Make.h"
#include "base/UserDefaults.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "support/SonadraTestSupport.h"
#include "support/TempDir.h"
#include "ui/host/Host.h"
#include "ui/host/HostOptions.h"

namespace {

using nlohmann::json;

void collectTexts(const json& node, std::vector<std::string>& texts) {
    if (node.contains("text") && node["text"].is_string())
        texts.push_back(node["text"].get<std::string>());
    if (node.contains("children"))
        for (const auto& child : node["children"])
            collectTexts(child, texts);
}

std::vector<std::string> textsOf(const std::filesystem::path& dump) {
    std::ifstream in(dump);
    json root = json::parse(in);
    std::vector<std::string> texts;
    for (const auto& window : root["windows"])
        collectTexts(window, texts);
    return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The centre of the first node whose text is `text`, as a "tap X Y" line.
std::optional<std::string> tapOn(const json& node, const std::string& text) {
    if (node.contains("text") && node["text"] == text && node["class"] == "Button") {
        const auto& f = node["frame"];
        return "tap " + std::to_string(f[0].get<double>() + f[2].get<double>() / 2) + " " +
               std::to_string(f[1].get<double>() + f[3].get<double>() / 2) + "\n";
    }
    if (node.contains("children"))
        for (const auto& child : node["children"])
            if (auto tap = tapOn(child, text))
                return tap;
    return std::nullopt;
}

std::optional<std::string> tapOnButton(const std::filesystem::path& dump, const std::string& text) {
    std::ifstream in(dump);
    json root = json::parse(in);
    for (const auto& window : root["windows"])
        if (auto tap = tapOn(window, text))
            return tap;
    return std::nullopt;
}

class SonadraApp : public ::testing::Test {
  protected:
    SonadraApp() {
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "sonadra" / "Resources");
    }
    ~SonadraApp() override {
        unsetenv("MQTestCaptureInputFile");
        MQSavedRecordingsModel::resetSharedModels();
        base::UserDefaults::resetStandardUserDefaults();
        base::Bundle::setMainResourcePath({});
    }
    int run(const std::string& script, const std::string& dumpName) {
        std::ofstream(dir / "script.txt") << script;
        ui::host::HostOptionsError error;
        auto options = ui::host::parseHostOptions(
            {"--headless", "--device", "390x844", "--data-dir", (dir / "data").string(), "--locale",
             "en_US", "--script", (dir / "script.txt").string(), "--screenshot",
             (dir / "shot.png").string(), "--dump", (dir / dumpName).string()},
            error);
        EXPECT_TRUE(options) << error.message;
        if (!options)
            return -1;
        base::UserDefaults::resetStandardUserDefaults();
        MQSavedRecordingsModel::resetSharedModels();
        return ui::host::run(
            *options, [] { return base::make<RecorderAppDelegate>(); },
            [] { return std::make_shared<RecorderApp>(); });
    }
    testing_support::TempDir dir;
};

TEST_F(SonadraApp, LaunchesIntoTheListAndRecordsFromTheInputFile) {
    std::vector<float> input(MQSampleRate * 10, 0.2f);
    ASSERT_FALSE(MQWriteAudioFileAtomically(dir / "input.wav", input));
    setenv("MQTestCaptureInputFile", (dir / "input.wav").c_str(), 1);
    ASSERT_EQ(run("", "before.json"), 0);
    EXPECT_TRUE(contains(textsOf(dir / "before.json"), "Voice Memos"));
    auto record = tapOnButton(dir / "before.json", "Record");
    ASSERT_TRUE(record);

    ASSERT_EQ(
        run(*record + "wait 3000\ndump " + (dir / "during.json").string() + "\n", "stopped.json"),
        0);
    auto during = textsOf(dir / "during.json");
    EXPECT_TRUE(contains(during, "0:03")) << ::testing::PrintToString(during);
    EXPECT_TRUE(contains(during, "Pause"));
    // The take was finished when the run ended, and the memo is in the list on the next launch.
    ASSERT_EQ(run("", "after.json"), 0);
    auto after = textsOf(dir / "after.json");
    EXPECT_TRUE(contains(after, "New Recording")) << ::testing::PrintToString(after);
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
}

class RecorderAppTest : public sonadra_testing::ShellTest {};

TEST_F(RecorderAppTest, ShakeToUndoPausesAndCancelResumes) {
    launch();
    EXPECT_TRUE(app->applicationSuspendWithSettings());
    app->performShortcutItem(
        ui::ShortcutItem(RecorderAppDelegate::NewRecordingShortcutType, "New"));
    settle();
    auto session = MQCaptureInputDevice::sharedCaptureDevice()->activeCaptureSession();
    ASSERT_TRUE(session);
    EXPECT_FALSE(app->applicationSuspendWithSettings());

    int alert = 0, other = 0;
    app->showEditAlertViewWithUndoManager(&alert);
    EXPECT_EQ(session->AVState().AVCaptureState(), MQAVCaptureStatePaused);
    app->editAlertViewDidDismiss(&other, true);  // another alert: nothing
    EXPECT_EQ(session->AVState().AVCaptureState(), MQAVCaptureStatePaused);
    app->editAlertViewDidDismiss(&alert, true);  // Cancel
    EXPECT_EQ(session->AVState().AVCaptureState(), MQAVCaptureStateCapturing);

    app->showEditAlertViewWithUndoManager(&alert);
    app->editAlertViewDidDismiss(&alert, false);  // Undo
    EXPECT_EQ(session->AVState().AVCaptureState(), MQAVCaptureStatePaused);

    // Cancel after the recording ended resumes nothing.
    session->resumeCapturing();
    app->showEditAlertViewWithUndoManager(&alert);
    session->inputDevice()->finishRecordingWithSession(session);
    app->editAlertViewDidDismiss(&alert, true);
    EXPECT_EQ(session->AVState().AVCaptureState(), MQAVCaptureStateFinished);
}

}  // namespace
