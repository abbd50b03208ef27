#pragma once
// One saved recording as the database row knows it: identity (its URI),
// title, date and duration, and the folder that holds its composition and
// audio. Objects are made and kept by MQSavedRecordingsModel, one per row, so
// a URI always gives the same object while the row lives. Main queue only.
// Not the audio (MQComposition) and not an editor (the composition controller).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Date.h"
#include "base/URL.h"

class MQSavedRecordingsModel;

// The scheme of recording URIs: "x-mqstore://recordings/<uuid>".
inline constexpr const char* MQRecordingURIScheme = "x-mqstore";

class MQSavedRecording : public std::enable_shared_from_this<MQSavedRecording> {
  public:
    MQSavedRecording(int64_t rowID,
                     std::string uuid,
                     std::string title,
                     std::optional<base::Date> date,
                     double duration,
                     std::filesystem::path folder);

    int64_t rowID() const { return rowID_; }
    const std::string& uuid() const { return uuid_; }
    // "x-mqstore://recordings/<uuid>".
    std::string uri() const;
    base::URL URIRepresentation() const;

    const std::string& title() const { return title_; }
    // Marks the title for the model's next saveIfNecessary.
    void setTitle(std::string title);
    // The title, or the library's untitled text when it is empty.
    std::string titleDisallowingEmptyString() const;
    const std::optional<base::Date>& date() const { return date_; }
    double duration() const { return duration_; }
    const std::filesystem::path& folder() const { return folder_; }
    // The folder that holds its audio, as a path and as a file URL.
    const std::filesystem::path& path() const { return folder_; }
    base::URL url() const { return base::URL::fileURLWithPath(folder_.string(), true); }

    bool isDeleted() const { return deleted_; }
    // Nothing restores recordings here, so none waits for it.
    bool isPendingRestore() const { return false; }
    // A capture session is recording into this recording now.
    bool isContentBeingModified() const;
    bool hasUnsavedChanges() const { return titleDirty_; }

    std::string description() const { return "<MQSavedRecording " + uri() + ">"; }

    static std::string uriForUUID(const std::string& uuid);
    // The uuid of a recording URI: the scheme in any case, the host
    // "recordings", one path component that is a UUID; nothing else.
    static std::optional<std::string> uuidFromURI(std::string_view uri);

  private:
    friend class MQSavedRecordingsModel;
    int64_t rowID_;
    std::string uuid_;
    std::string title_;
    std::optional<base::Date> date_;
    double duration_;
    std::filesystem::path folder_;
    bool titleDirty_ = false;
    bool deleted_ = false;
};
