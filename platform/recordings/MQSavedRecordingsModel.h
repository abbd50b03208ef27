#pragma once
// The recordings database: one SQLite file, Recordings/Recordings.db in the
// app's data directory, one row a recording, with a folder per recording
// beside it. One model per queue (the app uses the main queue's); it keeps one
// MQSavedRecording object per row, sorted newest first, and posts
// DidChangeNotification (with the recording and the change type) on every
// insert, change and delete. Statements take their values only as bound
// parameters. When the database cannot be opened the model is empty and
// DidFailToCreateDatabaseNotification is posted once on its queue.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Date.h"
#include "base/DispatchQueue.h"
#include "base/Error.h"
#include "base/URL.h"
#include "recordings/MQSavedRecording.h"

struct sqlite3;

enum class MQSavedRecordingsModelChangeType : uint64_t { Inserted = 1, Deleted = 2, Updated = 3 };

class MQSavedRecordingsModel : public std::enable_shared_from_this<MQSavedRecordingsModel> {
  public:
    static constexpr const char* DidChangeNotification =
        "MQSavedRecordingsModelDidChangeNotification";
    static constexpr const char* DidFailToCreateDatabaseNotification =
        "MQSavedRecordingsModelDidFailToCreateDatabaseNotification";
    // std::shared_ptr<MQSavedRecording>
    static constexpr const char* ChangedRecordingUserInfoKey =
        "MQSavedRecordingsModelChangedRecordingUserInfoKey";
    // uint64_t (MQSavedRecordingsModelChangeType)
    static constexpr const char* ChangeTypeUserInfoKey =
        "MQSavedRecordingsModelChangeTypeUserInfoKey";

    // The model for the queue and the current data directory.
    static std::shared_ptr<MQSavedRecordingsModel> sharedModelForQueue(
        const std::shared_ptr<base::DispatchQueue>& queue);
    // Forgets every shared model (tests, and a new data directory).
    static void resetSharedModels();

    MQSavedRecordingsModel(std::shared_ptr<base::DispatchQueue> queue,
                           std::filesystem::path recordingsFolder);
    ~MQSavedRecordingsModel();
    MQSavedRecordingsModel(const MQSavedRecordingsModel&) = delete;
    MQSavedRecordingsModel& operator=(const MQSavedRecordingsModel&) = delete;
    void didCreate();

    bool isDatabaseOpen() const { return db_ != nullptr; }
    const std::filesystem::path& recordingsFolder() const { return folder_; }

    size_t count() const { return recordings_.size(); }
    // Newest first; recordings without a date after every dated one.
    const std::vector<std::shared_ptr<MQSavedRecording>>& recordings() const { return recordings_; }
    std::shared_ptr<MQSavedRecording> recordingAtIndex(size_t index) const;
    std::optional<size_t> indexOfRecording(
        const std::shared_ptr<MQSavedRecording>& recording) const;
    // None for a URI of another form and once the recording is gone.
    std::shared_ptr<MQSavedRecording> recordingWithURIRepresentation(std::string_view uri);
    std::shared_ptr<MQSavedRecording> recordingWithURIRepresentation(const base::URL& uri) {
        return recordingWithURIRepresentation(uri.absoluteString());
    }

    // A title no recording has yet: the base ("New Recording" when none), else
    // the base with the first free number from 2 ("New Recording 2").
    std::string nextRecordingDefaultLabelWithCustomTitleBase(
        const std::optional<std::string>& base = std::nullopt) const;

    // A new row and its empty folder.
    base::Result<std::shared_ptr<MQSavedRecording>> createRecording(const std::string& title,
                                                                    std::optional<base::Date> date);
    // Removes the row, then the folder.
    void deleteRecording(const std::shared_ptr<MQSavedRecording>& recording);
    // Reads the recording's composition again for its duration and saves it.
    void recordingCompositionDidChange(const std::shared_ptr<MQSavedRecording>& recording);
    // Writes changed titles.
    void saveIfNecessary();

  private:
    void open();
    void load();
    void sort();
    // The length of a recording whose capture a crash cut short, from its files.
    void recoverInterruptedCapture(const std::shared_ptr<MQSavedRecording>& recording);
    void post(const std::shared_ptr<MQSavedRecording>& recording,
              MQSavedRecordingsModelChangeType type);
    bool execute(const char* sql);

    std::shared_ptr<base::DispatchQueue> queue_;
    std::filesystem::path folder_;
    sqlite3* db_ = nullptr;
    std::vector<std::shared_ptr<MQSavedRecording>> recordings_;
    std::map<std::string, std::shared_ptr<MQSavedRecording>> byUUID_;
};
