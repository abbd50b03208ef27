/*
 * Keeps a SQLite table of recordings, a folder for each one and a set of in-memory objects in
 * step. didCreate opens the database and loads the rows; after that db_ is either an open handle
 * or null, and the methods that touch the table give up when it is null. Each object is held
 * twice, in recordings_ for order and in byUUID_ for lookup, so whatever adds or removes one must
 * change both. Inserts, deletes and updates write the row first, then change the object, then
 * post. The mutex here guards only the map of shared models, so a model's own methods rely on
 * callers staying on its queue.
 */
#include "recordings/MQSavedRecordingsModel.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <set>

#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/UUID.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQComposition.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQLog.h"
#include "recordings/MQPendingTake.h"

namespace {

constexpr const char* kLogFile = "MQSavedRecordingsModel";

// Owns one prepared statement for the length of a scope. The finalizing destructor matters on the
// early returns, because sqlite3_close refuses to close a connection that still has statements
// open.
struct Statement {
    sqlite3_stmt* statement = nullptr;
    Statement(sqlite3* db, const char* sql) {
        // A failed prepare leaves a null statement, which callers must test for before they bind.
        // Finalizing null is a harmless no-op, so the destructor needs no check.
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            statement = nullptr;
    }
    ~Statement() { sqlite3_finalize(statement); }
    explicit operator bool() const { return statement != nullptr; }
    // Indexes count from 1, matching ?1 in the SQL. SQLITE_TRANSIENT makes SQLite copy the text,
    // so a temporary string may be passed.
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void bind(int index, double value) { sqlite3_bind_double(statement, index, value); }
    void bind(int index, int64_t value) { sqlite3_bind_int64(statement, index, value); }
    void bindNull(int index) { sqlite3_bind_null(statement, index); }
    int step() { return sqlite3_step(statement); }
};

std::string lowercase(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 0x7f.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::pair<const base::DispatchQueue*, std::string>,
         std::shared_ptr<MQSavedRecordingsModel>>&
sharedModels() {
    static std::map<std::pair<const base::DispatchQueue*, std::string>,
                    std::shared_ptr<MQSavedRecordingsModel>>
        models;
    return models;
}

}  // namespace

// Finds or builds the model under the lock, so two threads asking at once get the same object. The
// key joins the queue's address and the folder, so a changed data directory yields a different
// model even for the same queue.
std::shared_ptr<MQSavedRecordingsModel> MQSavedRecordingsModel::sharedModelForQueue(
    const std::shared_ptr<base::DispatchQueue>& queue) {
    auto folder = base::applicationDataDirectory() / "Recordings";
    std::lock_guard lock(sharedMutex());
    auto key =
        std::make_pair(static_cast<const base::DispatchQueue*>(queue.get()), folder.string());
    // operator[] adds an empty pointer for a new key, and the reference lets the new model be
    // stored without a second lookup.
    auto& slot = sharedModels()[key];
    if (!slot)
        slot = base::make<MQSavedRecordingsModel>(queue, folder);
    return slot;
}

// Drops only the map's references. A model that someone else still holds lives on with its own
// connection, while the next request builds a new one.
void MQSavedRecordingsModel::resetSharedModels() {
    std::lock_guard lock(sharedMutex());
    sharedModels().clear();
}

// Touches no disk. The model stays empty and closed until didCreate runs.
MQSavedRecordingsModel::MQSavedRecordingsModel(std::shared_ptr<base::DispatchQueue> queue,
                                               std::filesystem::path recordingsFolder)
    : queue_(std::move(queue)), folder_(std::move(recordingsFolder)) {}

MQSavedRecordingsModel::~MQSavedRecordingsModel() {
    if (db_)
        sqlite3_close(db_);
}

// Separate from the constructor because weak_from_this gives a usable pointer only once a
// shared_ptr owns the object.
void MQSavedRecordingsModel::didCreate() {
    open();
    if (db_) {
        load();
        return;
    }
    // The failure is posted later through the queue, which gives whoever asked for the model time
    // to start observing. The weak pointer keeps the pending block from prolonging the model's
    // life; if it is gone by then, nothing is posted.
    std::weak_ptr<MQSavedRecordingsModel> weak = weak_from_this();
    queue_->async([weak] {
        auto self = weak.lock();
        if (self)
            base::NotificationCenter::defaultCenter().post(DidFailToCreateDatabaseNotification,
                                                           self);
    });
}

bool MQSavedRecordingsModel::execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        MQLog(MQLogCategory::Default, MQLogLevelError, kLogFile,
              std::string("database statement failed: ") + (message ? message : "?"));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Leaves db_ open with the table in place, or null after any failure. isDatabaseOpen and the
// guards in the other methods depend on there being no state in between.
void MQSavedRecordingsModel::open() {
    if (auto error = base::createDirectories(folder_)) {
        MQLog(MQLogCategory::Default, MQLogLevelError, kLogFile,
              "cannot make the recordings folder: " + error->localizedDescription());
        return;
    }
    auto path = folder_ / "Recordings.db";
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        MQLog(MQLogCategory::Default, MQLogLevelError, kLogFile,
              std::string("cannot open the database: ") + (db_ ? sqlite3_errmsg(db_) : "?"));
        // sqlite3_open_v2 usually hands back a handle even when it fails. It carries the error
        // message and still has to be closed.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // Waits up to 2000 ms for a lock held by another connection instead of failing at once. It is
    // set before the first statement so that the setup below benefits too.
    sqlite3_busy_timeout(db_, 2000);
    bool ok = execute("PRAGMA journal_mode=WAL") && execute(
                                                        "CREATE TABLE IF NOT EXISTS recordings ("
                                                        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                                        " uuid TEXT NOT NULL UNIQUE,"
                                                        " title TEXT NOT NULL DEFAULT '',"
                                                        " date REAL,"
                                                        " duration REAL NOT NULL DEFAULT 0)");
    if (!ok) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

// Builds one object per usable row, then repairs durations, then sorts. The repairs wait until the
// select loop has ended, so the table is not updated while it is still being read.
void MQSavedRecordingsModel::load() {
    Statement select(db_, "SELECT id, uuid, title, date, duration FROM recordings");
    if (!select)
        return;
    while (select.step() == SQLITE_ROW) {
        auto* s = select.statement;
        std::string uuid = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        // A row whose uuid would not name a folder of ours is skipped, never followed.
        if (!base::UUID::fromString(uuid))
            continue;
        const unsigned char* title = sqlite3_column_text(s, 2);
        std::optional<base::Date> date;
        // The type is checked first because sqlite3_column_double turns NULL into 0, which would
        // pass for a real date.
        if (sqlite3_column_type(s, 3) != SQLITE_NULL)
            date = base::Date(sqlite3_column_double(s, 3));
        auto recording = std::make_shared<MQSavedRecording>(
            sqlite3_column_int64(s, 0), uuid, title ? reinterpret_cast<const char*>(title) : "",
            date, sqlite3_column_double(s, 4), folder_ / uuid);
        byUUID_[uuid] = recording;
        recordings_.push_back(recording);
    }
    for (const auto& recording : recordings_)
        recoverInterruptedCapture(recording);
    sort();
}

// Brings a stale duration in line with the files in the folder. If the row says 0 and the
// recovered composition lasts 12.5 s, both the row and the object become 12.5. Nothing is posted,
// since this runs while the model is still loading.
void MQSavedRecordingsModel::recoverInterruptedCapture(
    const std::shared_ptr<MQSavedRecording>& recording) {
    if (!base::fileExists(recording->folder() / MQComposition::ManifestFileName))
        return;
    auto composition = MQRecoverInterruptedCapture(recording->folder());
    if (!composition)
        return;
    // A capture cut short leaves the row's length behind its files.
    double duration = composition->composedDuration();
    // The tolerance absorbs floating-point noise, so an unchanged recording costs no write at
    // launch.
    if (std::abs(duration - recording->duration()) < 1e-9)
        return;
    Statement update(db_, "UPDATE recordings SET duration = ?1 WHERE uuid = ?2");
    if (!update)
        return;
    update.bind(1, duration);
    update.bind(2, recording->uuid());
    // The object follows only when the row was written, so the two never disagree here.
    if (update.step() == SQLITE_DONE)
        recording->duration_ = duration;
}

// Dated recordings come first, latest date leading, and ties go to the higher row ID. Dates of
// 100, none and 200 end up as 200, 100, none. AUTOINCREMENT never reuses an ID, so a higher one
// means a later insert.
void MQSavedRecordingsModel::sort() {
    std::stable_sort(recordings_.begin(), recordings_.end(), [](const auto& a, const auto& b) {
        if (a->date() && b->date()) {
            if (a->date()->timeIntervalSinceReferenceDate() !=
                b->date()->timeIntervalSinceReferenceDate())
                return a->date()->timeIntervalSinceReferenceDate() >
                       b->date()->timeIntervalSinceReferenceDate();
            return a->rowID() > b->rowID();
        }
        // Exactly one of the two has a date at this point, and that one goes first.
        if (a->date() || b->date())
            return a->date().has_value();
        return a->rowID() > b->rowID();
    });
}

std::shared_ptr<MQSavedRecording> MQSavedRecordingsModel::recordingAtIndex(size_t index) const {
    return index < recordings_.size() ? recordings_[index] : nullptr;
}

// Compares uuids rather than pointers, so a different object for the same recording is found as
// well. The index holds only until the next insert or delete.
std::optional<size_t> MQSavedRecordingsModel::indexOfRecording(
    const std::shared_ptr<MQSavedRecording>& recording) const {
    if (!recording)
        return std::nullopt;
    for (size_t i = 0; i < recordings_.size(); ++i) {
        if (recordings_[i]->uuid() == recording->uuid())
            return i;
    }
    return std::nullopt;
}

// Asks the table first and the map second, and both must know the uuid. A row that another process
// added after load is therefore not found, because no object was made for it.
std::shared_ptr<MQSavedRecording> MQSavedRecordingsModel::recordingWithURIRepresentation(
    std::string_view uri) {
    auto uuid = MQSavedRecording::uuidFromURI(uri);
    if (!uuid || !db_)
        return nullptr;
    // The row must still be there: another model or process may have deleted it.
    Statement select(db_, "SELECT id FROM recordings WHERE uuid = ?1");
    if (!select)
        return nullptr;
    select.bind(1, *uuid);
    if (select.step() != SQLITE_ROW)
        return nullptr;
    auto it = byUUID_.find(*uuid);
    return it == byUUID_.end() ? nullptr : it->second;
}

// Compares whole titles exactly, including ones changed but not yet saved. With "Memo" and "Memo
// 3" taken, the base "Memo" gives "Memo 2". The loop ends because the set of taken titles is
// finite.
std::string MQSavedRecordingsModel::nextRecordingDefaultLabelWithCustomTitleBase(
    const std::optional<std::string>& base) const {
    std::string stem =
        base && !base->empty() ? *base : MQFrameworkString("NEW_RECORDING_DEFAULT_TITLE");
    std::set<std::string> taken;
    for (const auto& recording : recordings_)
        taken.insert(recording->title());
    if (!taken.count(stem))
        return stem;
    for (int n = 2;; ++n) {
        std::string candidate = stem + " " + std::to_string(n);
        if (!taken.count(candidate))
            return candidate;
    }
}

// Makes the folder before the row, so a row is never written for a recording that has nowhere to
// put its files. The new object enters both containers and the order is settled before the post,
// so an observer can already ask for its index.
base::Result<std::shared_ptr<MQSavedRecording>> MQSavedRecordingsModel::createRecording(
    const std::string& title,
    std::optional<base::Date> date) {
    if (!db_)
        return base::Error::withDescription(MQAudioErrorDomain, 3, "no database");
    std::string uuid = lowercase(base::UUID().uuidString());
    auto folder = folder_ / uuid;
    if (auto error = base::createDirectories(folder))
        return *error;
    Statement insert(db_,
                     "INSERT INTO recordings (uuid, title, date, duration) VALUES (?1, ?2, ?3, 0)");
    if (!insert)
        return base::Error::withDescription(MQAudioErrorDomain, 3, sqlite3_errmsg(db_));
    insert.bind(1, uuid);
    insert.bind(2, title);
    if (date)
        insert.bind(3, date->timeIntervalSinceReferenceDate());
    else
        insert.bindNull(3);
    if (insert.step() != SQLITE_DONE)
        return base::Error::withDescription(MQAudioErrorDomain, 3, sqlite3_errmsg(db_));
    // sqlite3_last_insert_rowid reports the latest insert on this connection, so it must be read
    // before anything else is inserted through db_.
    auto recording = std::make_shared<MQSavedRecording>(sqlite3_last_insert_rowid(db_), uuid, title,
                                                        date, 0, folder);
    byUUID_[uuid] = recording;
    recordings_.push_back(recording);
    sort();
    post(recording, MQSavedRecordingsModelChangeType::Inserted);
    return recording;
}

// Does nothing for a recording that is already deleted or unknown to this model, so a repeated
// call is harmless. If the row cannot be removed, the object and its files stay as they were.
void MQSavedRecordingsModel::deleteRecording(const std::shared_ptr<MQSavedRecording>& recording) {
    if (!recording || !db_ || recording->isDeleted())
        return;
    auto it = byUUID_.find(recording->uuid());
    if (it == byUUID_.end())
        return;
    Statement remove(db_, "DELETE FROM recordings WHERE uuid = ?1");
    if (!remove)
        return;
    remove.bind(1, recording->uuid());
    if (remove.step() != SQLITE_DONE) {
        MQLog(MQLogCategory::Default, MQLogLevelError, kLogFile,
              std::string("cannot delete a recording: ") + sqlite3_errmsg(db_));
        return;
    }
    // This copy keeps the object alive through the erasures below. The parameter may refer to an
    // element of recordings_ itself, so it is not used after this point.
    auto object = it->second;
    object->deleted_ = true;
    byUUID_.erase(it);
    std::erase(recordings_, object);
    // The row is gone first, so a failed removal leaves files behind, never a row without files.
    if (auto error = base::removeItem(object->folder()))
        MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
              "cannot remove a recording's folder: " + error->localizedDescription());
    post(object, MQSavedRecordingsModelChangeType::Deleted);
}

// Recomputes the duration from the composition on disk, so callers must save the composition
// before calling. One that cannot be loaded counts as 0 seconds. No new sort is needed because the
// order does not depend on duration.
void MQSavedRecordingsModel::recordingCompositionDidChange(
    const std::shared_ptr<MQSavedRecording>& recording) {
    if (!recording || recording->isDeleted() || !db_)
        return;
    auto composition = MQComposition::load(recording->folder());
    double duration = composition ? composition->composedDuration() : 0;
    Statement update(db_, "UPDATE recordings SET duration = ?1 WHERE uuid = ?2");
    if (!update)
        return;
    update.bind(1, duration);
    update.bind(2, recording->uuid());
    update.step();
    recording->duration_ = duration;
    post(recording, MQSavedRecordingsModelChangeType::Updated);
}

// Writes only titles marked dirty. One whose update fails keeps its mark and is tried again on the
// next call.
void MQSavedRecordingsModel::saveIfNecessary() {
    if (!db_)
        return;
    for (const auto& recording : recordings_) {
        if (!recording->titleDirty_)
            continue;
        Statement update(db_, "UPDATE recordings SET title = ?1 WHERE uuid = ?2");
        if (!update)
            return;
        update.bind(1, recording->title());
        update.bind(2, recording->uuid());
        if (update.step() == SQLITE_DONE) {
            // The mark is cleared before the post, so an observer that calls this method again
            // does not write the same title twice.
            recording->titleDirty_ = false;
            post(recording, MQSavedRecordingsModelChangeType::Updated);
        }
    }
}

// shared_from_this requires a shared_ptr owner, so nothing may post from the constructor or
// destructor. The change type travels as a plain uint64_t, and observers must read it back as that
// type.
void MQSavedRecordingsModel::post(const std::shared_ptr<MQSavedRecording>& recording,
                                  MQSavedRecordingsModelChangeType type) {
    base::UserInfo info;
    info[ChangedRecordingUserInfoKey] = recording;
    info[ChangeTypeUserInfoKey] = static_cast<uint64_t>(type);
    base::NotificationCenter::defaultCenter().post(DidChangeNotification, shared_from_this(),
                                                   std::move(info));
}
