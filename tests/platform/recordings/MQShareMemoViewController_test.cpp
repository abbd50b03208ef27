// Sharing a memo: the composition is written out whole as one WAV file named
// after the recording (a title never becomes a path), and the share sheet is
// presented with that file.

#include <gtest/gtest.h>

#include "base/FileSystem.h"
#include "base/Make.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQShareMemoViewController.h"
#include "support/RecordingsTestSupport.h"
#include "ui/controllers/ActivityViewController.h"
#include "ui/controllers/ViewController.h"
#include "ui/views/Window.h"

namespace {

using namespace recordings_testing;

// Records a short tone, then shares it in two ways: by exporting the composition directly to a
// file, and by presenting the share sheet and looking at the item it carries. Both need a finished
// take, since the composition comes from the controller that recorded it. The checks cover the
// file's place, name and samples, and the refusal when there is no composition.
class Share : public RecordingsTest {};

TEST_F(Share, TheMemoIsWrittenWholeUnderASafeName) {
    auto samples = tone(2, 440, 0.5);
    setCaptureInput(samples, "input.wav");
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    ASSERT_TRUE(recordTake(controller, {0, 0}, 2.0));
    // In the resulting name each slash has become a dash and the two leading dots are gone:
    // "../../Lecture/3" ends up as "-..-Lecture-3". The dots left in the middle are harmless to
    // the path because no separator remains.
    controller->savedRecording()->setTitle("../../Lecture/3");
    auto url = MQShareMemoViewController::exportComposition(*controller->composition(),
                                                            controller->savedRecording()->title());
    ASSERT_TRUE(url);
    std::filesystem::path path = url->path();
    // Comparing the direct parent shows that the title added no folder levels and did not climb
    // out of the share folder.
    EXPECT_EQ(path.parent_path(), dir / "data" / "Caches" / "Share");
    EXPECT_EQ(path.filename(), "-..-Lecture-3.wav");
    auto written = MQReadAudioFrames(path);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), samples.size());
    EXPECT_LT(maxDifference(*written, samples), 1e-3f);
}

TEST_F(Share, TheSheetIsPresentedWithTheFile) {
    setCaptureInput(tone(1, 440, 0.5), "input.wav");
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    ASSERT_TRUE(recordTake(controller, {0, 0}, 1.0));
    auto presenter = base::make<ui::ViewController>();
    auto window = base::make<ui::Window>();
    // The sheet is presented from this controller, so it is first put into a visible window.
    window->setRootViewController(presenter);
    window->makeKeyAndVisible();
    bool prepared = false;
    auto sheet = MQShareMemoViewController::presentInViewController(
        presenter, controller->composition(), true, [] { return true; },
        [&](std::optional<base::Error> error) { prepared = !error; });
    ASSERT_TRUE(sheet);
    // The flag is read right after the call, so the prepared block must have run, without an
    // error, before the call returned.
    EXPECT_TRUE(prepared);
    ASSERT_EQ(sheet->activityItems().size(), 1u);
    // An activity item can hold several types; get_if gives null when it is not a URL, which the
    // next line turns into a failure.
    auto* url = std::get_if<base::URL>(&sheet->activityItems()[0]);
    ASSERT_TRUE(url);
    EXPECT_TRUE(base::fileExists(url->path()));
    // No title is passed to this call, and the recording was never renamed, so the file carries
    // the name a new recording starts with.
    EXPECT_EQ(std::filesystem::path(url->path()).filename(), "New Recording.wav");
    // Nothing to share: the prepared block hears why and nothing is presented.
    std::optional<base::Error> refusal;
    EXPECT_FALSE(MQShareMemoViewController::presentInViewController(
        presenter, nullptr, false, nullptr,
        [&](std::optional<base::Error> error) { refusal = error; }));
    EXPECT_TRUE(refusal);
}

}  // namespace
