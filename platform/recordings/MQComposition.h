#pragma once
// What a recording is made of: fragments of audio files in the recording's
// folder, played one after the other. A value; edits make a new composition
// (a take replaces a range, an empty range inserts) and never touch the
// files, so an older composition stays playable for undo. Stored as
// "composition.json" in the folder, replaced atomically. Not the database row
// (MQSavedRecording) and not a player.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Error.h"
#include "recordings/MQTimeRange.h"

struct MQCompositionFragment {
    std::string fileName;  // a plain name inside the recording's folder
    int64_t beginFrame = 0;
    // Absent while the file is being captured: the fragment runs to the end of the file.
    std::optional<int64_t> frameCount;

    bool operator==(const MQCompositionFragment&) const = default;
};

// A fragment with the span of the recording it fills.
struct MQDecomposedFragment {
    MQCompositionFragment fragment;  // its frame count resolved
    MQTimeRange timeRangeInComposition;
};

class MQComposition {
  public:
    virtual ~MQComposition() = default;
    MQComposition(const MQComposition&) = default;
    MQComposition& operator=(const MQComposition&) = default;
    MQComposition(MQComposition&&) = default;
    MQComposition& operator=(MQComposition&&) = default;

    static constexpr const char* ManifestFileName = "composition.json";

    MQComposition() = default;
    MQComposition(std::filesystem::path folder,
                  std::vector<MQCompositionFragment> fragments,
                  std::optional<std::string> savedRecordingURI = std::nullopt);

    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<MQCompositionFragment>& fragments() const { return fragments_; }
    const std::optional<std::string>& savedRecordingURI() const { return savedRecordingURI_; }
    void setSavedRecordingURI(std::optional<std::string> uri) {
        savedRecordingURI_ = std::move(uri);
    }

    int64_t composedFrameCount() const;
    // A placeholder's is the length of what it stands for.
    double composedDuration() const;
    // Stands in for a composition not loaded yet: its length, no audio.
    bool isPlaceholder() const { return placeholderDuration_.has_value(); }

    // The fragments in the order they play, each with its span.
    std::vector<MQDecomposedFragment> decomposedFragments() const;

    // The range [beginFrame, endFrame) replaced by the fragment (inserted when empty);
    // positions past the end are clamped to it.
    MQComposition replacingRange(int64_t beginFrame,
                                 int64_t endFrame,
                                 const MQCompositionFragment& fragment) const;
    // Only the range kept, or the range taken out.
    MQComposition keepingRange(int64_t beginFrame, int64_t endFrame) const;
    MQComposition deletingRange(int64_t beginFrame, int64_t endFrame) const;

    // The composed samples of a range (to the end without a count).
    base::Result<std::vector<float>> readFrames(int64_t beginFrame = 0,
                                                std::optional<int64_t> frameCount = {}) const;

    std::set<std::string> referencedFiles() const;

    // The manifest in folder; an unreadable one, or one that names files
    // outside the folder, is an error.
    static base::Result<MQComposition> load(const std::filesystem::path& folder);
    // The composition of a saved recording, by its URI; with createIfNeeded an
    // empty one when its folder has none yet. None for an unknown recording.
    // Main queue (it asks the shared model).
    static std::shared_ptr<const MQComposition> compositionLoadedForSavedRecordingURI(
        const std::string& uri,
        bool createIfNeeded);
    // Writes the manifest beside itself and renames it into place.
    [[nodiscard]] std::optional<base::Error> save() const;

    bool operator==(const MQComposition&) const = default;

  protected:
    std::optional<double> placeholderDuration_;

  private:
    int64_t fragmentFrames(const MQCompositionFragment& fragment) const;
    // Fragments cut so that frame lies between two of them; the index of the first after it.
    std::vector<MQCompositionFragment> resolvedFragments() const;

    std::filesystem::path folder_;
    std::vector<MQCompositionFragment> fragments_;
    std::optional<std::string> savedRecordingURI_;
};

// What the screen shows while the real composition loads: the underlying
// composition's folder, recording and length, but no fragments, so it plays
// and draws nothing.
class MQPlaceholderComposition : public MQComposition {
  public:
    explicit MQPlaceholderComposition(const MQComposition& underlyingComposition);
};

// A name that stays inside a folder: no separators, not "." or "..", not hidden.
bool MQIsPlainFileName(const std::string& name);
