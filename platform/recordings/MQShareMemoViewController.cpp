/*
 * Turns a composition into a WAV file and shows a share sheet for it, in one synchronous pass on
 * the calling thread. presentInViewController finds the title and URL through the shared model,
 * exportComposition writes the file under a name from fileNameForTitle, and the sheet is presented
 * last. Two states are switched on around the export, ignored touches and the exporting mark, and
 * each must be switched off again before any result is examined.
 */
#include "recordings/MQShareMemoViewController.h"

#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQComposition.h"
#include "recordings/MQSavedRecordingService.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "ui/app/Application.h"
#include "ui/controllers/ActivityViewController.h"
#include "ui/controllers/ViewController.h"

// Works byte by byte, replacing first, then stripping, then shortening. "../a/b" becomes "..-a-b"
// and then "-a-b", so no part of a title can climb out of the folder.
std::string MQShareMemoViewController::fileNameForTitle(const std::string& title) {
    std::string name;
    // As unsigned char, the UTF-8 bytes from 0x80 up do not fall below 0x20 and so pass through
    // unchanged.
    for (unsigned char c : title) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            name += '-';
        else
            name += static_cast<char>(c);
    }
    while (!name.empty() && (name.front() == '.' || name.front() == ' '))
        name.erase(name.begin());
    // The limit leaves out the ".wav" added later. If the cut keeps two bytes of a three-byte
    // character, the loop drops the continuation byte and the next test drops the lead byte,
    // leaving 98.
    if (name.size() > 100) {
        name.resize(100);
        // Do not cut a UTF-8 sequence in two.
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80)
            name.pop_back();
        if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0x80))
            name.pop_back();
    }
    return name.empty() ? "Recording" : name;
}

// Reads all the audio into memory before writing. The path depends only on the title, so sharing
// under the same title again goes to the same file.
base::Result<base::URL> MQShareMemoViewController::exportComposition(
    const MQComposition& composition,
    const std::string& title) {
    auto folder = base::applicationDataDirectory() / "Caches" / "Share";
    if (auto error = base::createDirectories(folder))
        return *error;
    auto samples = composition.readFrames();
    if (!samples)
        return samples.error();
    auto path = folder / (fileNameForTitle(title) + ".wav");
    if (auto error = MQWriteAudioFileAtomically(path, *samples))
        return *error;
    return base::URL::fileURLWithPath(path.string(), false);
}

// Returns the sheet, or null when nothing was presented. The prepared block gets an error on
// failure and nullopt on success, but is not called when the caller's own continue block says no.
std::shared_ptr<ui::ActivityViewController> MQShareMemoViewController::presentInViewController(
    const std::shared_ptr<ui::ViewController>& viewController,
    const std::shared_ptr<const MQComposition>& composition,
    bool ignoringInteraction,
    ShouldContinuePreparingBlock shouldContinuePreparingBlock,
    PreparedToPresentBlock preparedToPresentBlock) {
    if (!viewController || !composition) {
        if (preparedToPresentBlock)
            preparedToPresentBlock(
                base::Error::withDescription(MQAudioErrorDomain, 50, "nothing to share"));
        return nullptr;
    }
    auto application = ui::Application::shared();
    if (ignoringInteraction)
        application->beginIgnoringInteractionEvents();
    // This title stands when the composition names no recording or the recording is gone; the
    // export then runs without an exporting mark.
    std::string title = "Recording";
    std::optional<base::URL> source;
    if (composition->savedRecordingURI()) {
        auto model = MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
        if (auto recording =
                model->recordingWithURIRepresentation(*composition->savedRecordingURI())) {
            title = recording->titleDisallowingEmptyString();
            source = recording->url();
        }
    }
    // Screens show the recording as being saved while its file is written.
    auto service = MQSavedRecordingService::sharedInstance();
    if (source)
        service->beginExporting(*source);
    auto exported = exportComposition(*composition, title);
    if (source)
        service->endExporting(*source);
    if (ignoringInteraction)
        application->endIgnoringInteractionEvents();
    if (!exported) {
        if (preparedToPresentBlock)
            preparedToPresentBlock(exported.error());
        return nullptr;
    }
    // Asked only after the file is written, so a refusal skips the sheet but leaves the file in
    // the caches.
    if (shouldContinuePreparingBlock && !shouldContinuePreparingBlock())
        return nullptr;
    auto sheet = base::make<ui::ActivityViewController>(std::vector<ui::ActivityItem>{*exported});
    viewController->presentViewController(sheet, true);
    if (preparedToPresentBlock)
        preparedToPresentBlock(std::nullopt);
    return sheet;
}
