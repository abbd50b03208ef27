#pragma once
// A take being captured into a recording that already has audio (an overdub
// or an append): where it goes and which file it is written to, kept beside
// the manifest while the capture runs, so a take cut short by a crash can
// still be put in place at the next launch. A new recording needs none: its
// manifest already points at the growing file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/Error.h"
#include "recordings/MQComposition.h"

struct MQPendingTake {
    static constexpr const char* FileName = "pending-take.json";

    std::string fileName;  // a plain name inside the recording's folder
    int64_t beginFrame = 0;
    int64_t endFrame = 0;  // the range the take replaces; empty: inserted

    // Written atomically beside the manifest.
    [[nodiscard]] std::optional<base::Error> save(const std::filesystem::path& folder) const;
    // None when there is no record, or one that cannot be trusted.
    static std::optional<MQPendingTake> load(const std::filesystem::path& folder);
    static void remove(const std::filesystem::path& folder);
};

// Brings the composition of a recording whose capture was cut short up to
// date: a pending take with audio goes in at its file's length (the record is
// then removed) and every fragment still open is closed at its file's length,
// each written atomically. Reads only the manifest, the record and the audio
// files' headers. The composition as it stands afterwards; an error when its
// manifest cannot be read.
base::Result<MQComposition> MQRecoverInterruptedCapture(const std::filesystem::path& folder);
