// The recordings database: rows as objects sorted newest first with the
// undated last, lookups by URI that accept only the recording URI form (and
// fail once the recording is gone), titles saved on saveIfNecessary, change
// notifications, and the failure notice when the database cannot be made.

#include <gtest/gtest.h>

#include <fstream>

#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "support/RecordingsTestSupport.h"

namespace {

using namespace recordings_testing;

// Drives the recordings database through the shared model and reads the results back, often after
// dropping the shared models so that the data has to come from disk. Recordings are shared objects
// that can outlive their rows, so the tests hold on to them while rows are deleted or renamed.
// Changes and failures are seen through notification observers, which must be added before the
// action that posts them.
class Model : public RecordingsTest {};

TEST_F(Model, RecordingsSortNewestFirstWithTheUndatedLast) {
    auto m = model();
    ASSERT_TRUE(m->isDatabaseOpen());
    // Created out of date order, with the undated one in the middle, so that insertion order
    // cannot pass for the sorted order.
    auto old = *m->createRecording("old", base::Date(100));
    auto undated = *m->createRecording("undated", std::nullopt);
    auto newest = *m->createRecording("newest", base::Date(300));
    auto middle = *m->createRecording("middle", base::Date(200));
    std::vector<std::string> titles;
    for (const auto& r : m->recordings())
        titles.push_back(r->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"newest", "middle", "old", "undated"}));
    EXPECT_EQ(m->indexOfRecording(middle), 1u);

    // Reopened from disk in the same order.
    MQSavedRecordingsModel::resetSharedModels();
    titles.clear();
    for (const auto& r : model()->recordings())
        titles.push_back(r->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"newest", "middle", "old", "undated"}));
}

TEST_F(Model, LookupTakesOnlyTheRecordingURIForm) {
    auto recording = *model()->createRecording("memo", base::Date(1));
    std::string uuid = recording->uuid();
    std::string upper = uuid;
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        std::string uri;
        bool found;
    };
    // Scheme and identifier match in either case, but the rest must fit exactly: a query, an extra
    // path part, another host or another scheme is refused even with a valid identifier. The
    // quoted entries must find nothing rather than act as part of a database query.
    const Case cases[] = {
        {recording->uri(), true},
        {"X-MQSTORE://recordings/" + uuid, true},
        {"x-mqstore://recordings/" + upper, true},
        {"x-mqstore://recordings/" + uuid + "?x=1", false},
        {"x-mqstore://recordings/" + uuid + "/more", false},
        {"x-mqstore://other/" + uuid, false},
        {"file:///recordings/" + uuid, false},
        {"x-mqstore://recordings/" + uuid + "'%20OR%20'1'='1", false},
        {"x-mqstore://recordings/'%20OR%201=1%20--", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(model()->recordingWithURIRepresentation(c.uri) != nullptr, c.found);
    }
    // The same object for every lookup while the row lives.
    EXPECT_EQ(model()->recordingWithURIRepresentation(recording->URIRepresentation()), recording);
}

TEST_F(Model, DeletingPostsTheChangeAndTheURIFindsNothingAfter) {
    auto keep = *model()->createRecording("keep", base::Date(1));
    auto gone = *model()->createRecording("gone", base::Date(2));
    // The folder path is taken while the recording still exists, so its removal can be checked
    // after the deletion.
    auto folder = gone->folder();
    ASSERT_TRUE(base::fileExists(folder));
    std::vector<std::pair<std::string, uint64_t>> changes;
    // Added after both recordings are created, so their own changes are not counted and the
    // deletion must be the single entry.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        MQSavedRecordingsModel::DidChangeNotification, nullptr, nullptr,
        [&](const base::Notification& n) {
            auto recording = n.userInfoValue<std::shared_ptr<MQSavedRecording>>(
                MQSavedRecordingsModel::ChangedRecordingUserInfoKey);
            auto type = n.userInfoValue<uint64_t>(MQSavedRecordingsModel::ChangeTypeUserInfoKey);
            // A failed ASSERT returns from this block only, not from the test; the size check
            // after the deletion then catches the missing entry.
            ASSERT_TRUE(recording && type);
            changes.emplace_back((*recording)->title(), *type);
        });
    model()->deleteRecording(gone);
    // Checked without running the main loop, so the notification has to be posted before
    // deleteRecording returns.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(std::string("gone"), uint64_t{2}));
    EXPECT_EQ(model()->recordingWithURIRepresentation(gone->uri()), nullptr);
    EXPECT_FALSE(base::fileExists(folder));
    EXPECT_EQ(model()->count(), 1u);
    EXPECT_TRUE(gone->isDeleted());
    // Deleting again does nothing.
    model()->deleteRecording(gone);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(model()->recordingWithURIRepresentation(keep->uri()), keep);
}

TEST_F(Model, TitlesAreWrittenBySaveIfNecessary) {
    auto recording = *model()->createRecording("", base::Date(1));
    // The substitute is for display only, in the accessor that refuses an empty string.
    EXPECT_EQ(recording->titleDisallowingEmptyString(), "Untitled Recording");
    // The quote and the SQL text must come back unchanged after the reload, which holds only if
    // the title is stored as data and not pasted into a statement.
    recording->setTitle("Lecture '); DROP TABLE recordings; --");
    EXPECT_TRUE(recording->hasUnsavedChanges());
    model()->saveIfNecessary();
    EXPECT_FALSE(recording->hasUnsavedChanges());
    // Without dropping the models the title could come from the object in memory, which would
    // prove nothing about the save.
    MQSavedRecordingsModel::resetSharedModels();
    ASSERT_EQ(model()->count(), 1u);
    EXPECT_EQ(model()->recordingAtIndex(0)->title(), "Lecture '); DROP TABLE recordings; --");
}

TEST_F(Model, ADatabaseThatCannotBeMadePostsTheFailure) {
    // A file where the recordings folder should be.
    std::ofstream(dir / "data" / "Recordings") << "in the way";
    int failures = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        MQSavedRecordingsModel::DidFailToCreateDatabaseNotification, nullptr, nullptr,
        [&](const base::Notification&) { ++failures; });
    auto m = model();
    EXPECT_FALSE(m->isDatabaseOpen());
    EXPECT_EQ(m->count(), 0u);
    // A model without a database still answers calls: it counts no recordings, and creating one
    // gives an empty result.
    EXPECT_FALSE(m->createRecording("x", std::nullopt));
    // Draining the loop first lets a notice that was queued arrive, and the exact count also rules
    // out a repeated one.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(failures, 1);
}

}  // namespace
