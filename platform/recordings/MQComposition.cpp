/*
 * Computes edits, lengths and sample reads over a list of file fragments, and stores that list as
 * JSON. Positions are frames counted from the start of the recording; each method walks the
 * fragments with a running position to turn them into offsets inside files. resolvedFragments
 * comes first in most of these walks, since it fills in open-ended counts and drops empty pieces.
 * replacingRange and keepingRange are built on deletingRange, and each edit returns a new value
 * with the same folder and URI.
 */
#include "recordings/MQComposition.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingsModel.h"

namespace {

base::Error manifestError(const std::filesystem::path& folder, const std::string& why) {
    return base::Error(
        MQAudioErrorDomain, 2,
        {{base::Error::kDescriptionKey, "bad composition in " + folder.string() + ": " + why}});
}

}  // namespace

bool MQIsPlainFileName(const std::string& name) {
    // A leading dot covers ".", ".." and hidden names. A slash could lead out of the folder, and
    // an absolute name would replace the folder altogether when joined to it. A null character
    // would cut the name short in C file calls.
    return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

MQComposition::MQComposition(std::filesystem::path folder,
                             std::vector<MQCompositionFragment> fragments,
                             std::optional<std::string> savedRecordingURI)
    : folder_(std::move(folder)),
      fragments_(std::move(fragments)),
      savedRecordingURI_(std::move(savedRecordingURI)) {}

int64_t MQComposition::fragmentFrames(const MQCompositionFragment& fragment) const {
    if (fragment.frameCount)
        return *fragment.frameCount;
    // An open-ended fragment is measured from its file on each call, so its length follows a file
    // that grows. A begin past the end of the file, or a file whose length cannot be had, counts
    // as 0 frames.
    auto total = MQAudioFileFrameCount(folder_ / fragment.fileName);
    return total ? std::max<int64_t>(0, *total - fragment.beginFrame) : 0;
}

std::vector<MQCompositionFragment> MQComposition::resolvedFragments() const {
    std::vector<MQCompositionFragment> resolved;
    for (const auto& fragment : fragments_) {
        auto copy = fragment;
        copy.frameCount = fragmentFrames(fragment);
        // Empty pieces are dropped here, so callers can rely on a count that is present and above
        // zero.
        if (*copy.frameCount > 0)
            resolved.push_back(copy);
    }
    return resolved;
}

int64_t MQComposition::composedFrameCount() const {
    int64_t total = 0;
    for (const auto& fragment : fragments_)
        total += fragmentFrames(fragment);
    return total;
}

double MQComposition::composedDuration() const {
    // A placeholder has no fragments, so counting frames would give 0 instead of the length it
    // stands for.
    if (placeholderDuration_)
        return *placeholderDuration_;
    return MQSecondsForFrames(composedFrameCount());
}

std::vector<MQDecomposedFragment> MQComposition::decomposedFragments() const {
    std::vector<MQDecomposedFragment> result;
    int64_t position = 0;
    for (const auto& fragment : resolvedFragments()) {
        // Spans are added up in frames and converted afterwards, so rounding does not build up and
        // each span ends exactly where the next begins.
        int64_t end = position + *fragment.frameCount;
        result.push_back(
            {fragment, MQTimeRangeMake(MQSecondsForFrames(position), MQSecondsForFrames(end))});
        position = end;
    }
    return result;
}

std::shared_ptr<const MQComposition> MQComposition::compositionLoadedForSavedRecordingURI(
    const std::string& uri,
    bool createIfNeeded) {
    auto model = MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
    auto recording = model->recordingWithURIRepresentation(uri);
    if (!recording || recording->isDeleted())
        return nullptr;
    auto loaded = load(recording->folder());
    // An error from load means null, or with createIfNeeded a composition without fragments;
    // nothing is written to disk here.
    if (!loaded && !createIfNeeded)
        return nullptr;
    MQComposition composition = loaded ? *loaded : MQComposition(recording->folder(), {});
    // The manifest holds no URI, so a loaded composition has to be given its own.
    composition.setSavedRecordingURI(recording->uri());
    return std::make_shared<MQComposition>(std::move(composition));
}

MQPlaceholderComposition::MQPlaceholderComposition(const MQComposition& underlyingComposition)
    : MQComposition(underlyingComposition.folder(), {}, underlyingComposition.savedRecordingURI()) {
    // Taken through composedDuration, so a placeholder made from another placeholder keeps the
    // same length.
    placeholderDuration_ = underlyingComposition.composedDuration();
}

MQComposition MQComposition::replacingRange(int64_t beginFrame,
                                            int64_t endFrame,
                                            const MQCompositionFragment& fragment) const {
    int64_t total = composedFrameCount();
    // The begin is clamped first because it is the lower bound for the end: a range given
    // backwards becomes an empty one at its begin, which makes the edit an insertion.
    beginFrame = std::clamp<int64_t>(beginFrame, 0, total);
    endFrame = std::clamp<int64_t>(endFrame, beginFrame, total);
    // Deleting cuts the fragments at beginFrame, even for an empty range. Replacing 30 to 50 of a
    // 100-frame fragment leaves pieces of 30 and 50 frames, and the new fragment goes between
    // them.
    auto remaining = deletingRange(beginFrame, endFrame).fragments();

    std::vector<MQCompositionFragment> result;
    bool inserted = false;
    int64_t position = 0;
    for (const auto& f : remaining) {
        int64_t fStart = position, fEnd = position + *f.frameCount;
        position = fEnd;
        // The first piece starting at or after beginFrame marks the place; the flag keeps the
        // fragment from going in again before later pieces.
        if (!inserted && fStart >= beginFrame) {
            result.push_back(fragment);
            inserted = true;
        }
        if (!inserted && fStart < beginFrame && fEnd > beginFrame) {
            auto head = f;
            head.frameCount = beginFrame - fStart;
            auto tail = f;
            tail.beginFrame = f.beginFrame + (beginFrame - fStart);
            tail.frameCount = fEnd - beginFrame;
            result.push_back(head);
            result.push_back(fragment);
            result.push_back(tail);
            inserted = true;
            continue;
        }
        result.push_back(f);
    }
    // Reached when nothing starts at or after beginFrame, as when appending a take or recording
    // into an empty composition.
    if (!inserted)
        result.push_back(fragment);
    return MQComposition(folder_, std::move(result), savedRecordingURI_);
}

MQComposition MQComposition::keepingRange(int64_t beginFrame, int64_t endFrame) const {
    // The tail goes first, because removing the head would shift endFrame. Keeping 20 to 60 of 100
    // frames cuts to 60, then takes 20 off the front, leaving 40.
    auto withoutTail = deletingRange(endFrame, composedFrameCount());
    return withoutTail.deletingRange(0, beginFrame);
}

MQComposition MQComposition::deletingRange(int64_t beginFrame, int64_t endFrame) const {
    std::vector<MQCompositionFragment> result;
    int64_t position = 0;
    for (const auto& f : resolvedFragments()) {
        int64_t fStart = position, fEnd = position + *f.frameCount;
        // A fragment spanning the whole range passes both tests and becomes two pieces of the same
        // file. With 100 frames starting at file frame 10, deleting 30 to 50 leaves 30 frames from
        // 10 and 50 frames from 60.
        if (fStart < beginFrame) {
            auto head = f;
            head.frameCount = std::min(fEnd, beginFrame) - fStart;
            result.push_back(head);
        }
        if (fEnd > endFrame) {
            int64_t from = std::max(fStart, endFrame);
            auto tail = f;
            // The distance into the recording is added to the fragment's own begin, since the
            // piece may not start at the beginning of its file.
            tail.beginFrame = f.beginFrame + (from - fStart);
            tail.frameCount = fEnd - from;
            result.push_back(tail);
        }
        position = fEnd;
    }
    return MQComposition(folder_, std::move(result), savedRecordingURI_);
}

base::Result<std::vector<float>> MQComposition::readFrames(
    int64_t beginFrame,
    std::optional<int64_t> frameCount) const {
    std::vector<float> samples;
    int64_t want = frameCount ? *frameCount : std::numeric_limits<int64_t>::max();
    int64_t position = 0;
    for (const auto& f : resolvedFragments()) {
        if (want <= 0)
            break;
        int64_t fStart = position, fEnd = position + *f.frameCount;
        position = fEnd;
        if (fEnd <= beginFrame)
            continue;
        int64_t from = std::max(fStart, beginFrame);
        // For fragments of 100 and 50 frames, reading 40 from position 80 takes 20 frames from the
        // end of the first and 20 from the start of the second.
        int64_t count = std::min(fEnd - from, want);
        auto part = MQReadAudioFrames(folder_ / f.fileName, f.beginFrame + (from - fStart), count);
        if (!part)
            return part.error();
        samples.insert(samples.end(), part->begin(), part->end());
        // A file shorter than its fragment says reads as silence, so later fragments keep their
        // place.
        samples.resize(
            samples.size() + static_cast<size_t>(count - static_cast<int64_t>(part->size())), 0.0f);
        want -= count;
        beginFrame = fEnd;
    }
    return samples;
}

std::set<std::string> MQComposition::referencedFiles() const {
    std::set<std::string> files;
    // Goes over the stored fragments, not the resolved ones, so a file is listed even when its
    // fragment has no frames; one shared by several pieces appears once.
    for (const auto& f : fragments_)
        files.insert(f.fileName);
    return files;
}

base::Result<MQComposition> MQComposition::load(const std::filesystem::path& folder) {
    auto text = base::readFile(folder / ManifestFileName, 16 << 20);
    if (!text)
        return text.error();
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check turns into an error.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("fragments") ||
        !json["fragments"].is_array())
        return manifestError(folder, "not a composition");
    std::vector<MQCompositionFragment> fragments;
    for (const auto& item : json["fragments"]) {
        if (!item.is_object() || !item.contains("file") || !item["file"].is_string())
            return manifestError(folder, "fragment without a file");
        MQCompositionFragment fragment;
        fragment.fileName = item["file"].get<std::string>();
        // The name is later joined to the folder and opened, so one bad name rejects the whole
        // manifest.
        if (!MQIsPlainFileName(fragment.fileName))
            return manifestError(folder, "fragment outside the folder");
        // A missing or non-integer begin stays 0 and a negative one is raised to 0. The frame
        // count is treated alike, except that without one the fragment runs to the end of its
        // file.
        if (item.contains("begin") && item["begin"].is_number_integer())
            fragment.beginFrame = std::max<int64_t>(0, item["begin"].get<int64_t>());
        if (item.contains("frames") && item["frames"].is_number_integer())
            fragment.frameCount = std::max<int64_t>(0, item["frames"].get<int64_t>());
        fragments.push_back(std::move(fragment));
    }
    return MQComposition(folder, std::move(fragments));
}

std::optional<base::Error> MQComposition::save() const {
    nlohmann::json fragments = nlohmann::json::array();
    for (const auto& f : fragments_) {
        nlohmann::json item = {{"file", f.fileName}, {"begin", f.beginFrame}};
        // Left out when unknown, so that load brings the fragment back as open-ended instead of
        // fixing a length.
        if (f.frameCount)
            item["frames"] = *f.frameCount;
        fragments.push_back(item);
    }
    nlohmann::json manifest = {
        {"version", 1}, {"sampleRate", MQSampleRate}, {"fragments", fragments}};
    return base::writeFileAtomically(folder_ / ManifestFileName, manifest.dump(1), 0600);
}
