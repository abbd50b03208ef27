/*
 * Stores where an unfinished take belongs as a small JSON record, and after an interrupted capture
 * uses it to repair the composition. Recovery loads the manifest, puts the take in, closes open
 * fragments, saves, and only then removes the record.
 */
#include "recordings/MQPendingTake.h"

#include <nlohmann/json.hpp>

#include "base/FileSystem.h"
#include "recordings/MQAudioFile.h"

std::optional<base::Error> MQPendingTake::save(const std::filesystem::path& folder) const {
    nlohmann::json record = {{"file", fileName}, {"begin", beginFrame}, {"end", endFrame}};
    return base::writeFileAtomically(folder / FileName, record.dump(), 0600);
}

std::optional<MQPendingTake> MQPendingTake::load(const std::filesystem::path& folder) {
    // The read is limited to 64 << 10, that is 65536 bytes.
    auto text = base::readFile(folder / FileName, 64 << 10);
    if (!text)
        return std::nullopt;
    // With exceptions turned off, broken text gives a discarded value, which fails the is_object()
    // test below.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || !json.contains("file") || !json["file"].is_string() ||
        !json.contains("begin") || !json["begin"].is_number_integer() || !json.contains("end") ||
        !json["end"].is_number_integer())
        return std::nullopt;
    MQPendingTake take;
    take.fileName = json["file"].get<std::string>();
    take.beginFrame = json["begin"].get<int64_t>();
    take.endFrame = json["end"].get<int64_t>();
    // A record naming a file outside the folder is never followed.
    if (!MQIsPlainFileName(take.fileName) || take.beginFrame < 0 || take.endFrame < take.beginFrame)
        return std::nullopt;
    return take;
}

void MQPendingTake::remove(const std::filesystem::path& folder) {
    (void)base::removeItem(folder / FileName);
}

base::Result<MQComposition> MQRecoverInterruptedCapture(const std::filesystem::path& folder) {
    auto loaded = MQComposition::load(folder);
    if (!loaded)
        return loaded.error();
    MQComposition composition = std::move(*loaded);
    bool changed = false;

    // Asked apart from load(), so a record that exists but is refused is also removed at the end.
    bool hasRecord = base::fileExists(folder / MQPendingTake::FileName);
    if (auto take = MQPendingTake::load(folder)) {
        auto frames = MQAudioFileFrameCount(folder / take->fileName);
        // If an earlier run saved the manifest but stopped before removing the record, the file is
        // already referenced; this keeps the take from going in twice.
        bool alreadyIn = composition.referencedFiles().count(take->fileName) > 0;
        if (frames && *frames > 0 && !alreadyIn) {
            composition = composition.replacingRange(take->beginFrame, take->endFrame,
                                                     {take->fileName, 0, *frames});
            changed = true;
        }
    }

    std::vector<MQCompositionFragment> closed;
    for (auto fragment : composition.fragments()) {
        if (!fragment.frameCount) {
            auto frames = MQAudioFileFrameCount(folder / fragment.fileName);
            // The count runs from the fragment's own start: a file of 48000 frames with beginFrame
            // 1000 gives 47000. An unreadable file, or one shorter than the start, gives 0.
            fragment.frameCount = frames ? std::max<int64_t>(0, *frames - fragment.beginFrame) : 0;
            changed = true;
        }
        closed.push_back(std::move(fragment));
    }
    if (changed) {
        MQComposition recovered(folder, std::move(closed), composition.savedRecordingURI());
        // When saving fails the record stays in place, so the next recovery can try again.
        if (auto error = recovered.save())
            return *error;
        composition = std::move(recovered);
    }
    // Only once the take is in the manifest is its record dropped.
    if (hasRecord)
        MQPendingTake::remove(folder);
    return composition;
}
