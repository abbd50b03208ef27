#include "health/HealthSchema.h"

#include <array>
#include <string>

#include "health/PVError.h"

namespace health {

namespace {

// Step i takes version i to version i + 1.
constexpr std::array<const char*, 4> kMigrations = {
    // 0 -> 1: the first schema.
    R"sql(
CREATE TABLE journal (
    name TEXT PRIMARY KEY,
    value INTEGER NOT NULL
);
INSERT INTO journal (name, value) VALUES ('anchor', 0);

CREATE TABLE sources (
    id INTEGER PRIMARY KEY,
    bundle_id TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    kind INTEGER NOT NULL
);

-- data_id is the journal's anchor of the insert, so it only ever grows.
CREATE TABLE objects (
    data_id INTEGER PRIMARY KEY,
    uuid BLOB NOT NULL UNIQUE,
    data_type INTEGER NOT NULL,
    start_date REAL NOT NULL,
    end_date REAL NOT NULL,
    creation_date REAL NOT NULL,
    source_id INTEGER NOT NULL REFERENCES sources(id),
    source_version TEXT,
    product_type TEXT,
    os_version TEXT,
    device BLOB,
    metadata BLOB,
    quantity REAL,
    original_value REAL,
    original_unit TEXT,
    count INTEGER,
    category_value INTEGER,
    payload BLOB
);
CREATE INDEX objects_type_start ON objects (data_type, start_date);
CREATE INDEX objects_type_end ON objects (data_type, end_date);
CREATE INDEX objects_source ON objects (source_id);

CREATE TABLE correlation_members (
    correlation_id INTEGER NOT NULL REFERENCES objects(data_id) ON DELETE CASCADE,
    member_id INTEGER NOT NULL REFERENCES objects(data_id) ON DELETE CASCADE,
    PRIMARY KEY (correlation_id, member_id)
);
CREATE INDEX correlation_members_member ON correlation_members (member_id);

CREATE TABLE workout_samples (
    workout_id INTEGER NOT NULL REFERENCES objects(data_id) ON DELETE CASCADE,
    sample_id INTEGER NOT NULL REFERENCES objects(data_id) ON DELETE CASCADE,
    PRIMARY KEY (workout_id, sample_id)
);
CREATE INDEX workout_samples_sample ON workout_samples (sample_id);

CREATE TABLE deleted_objects (
    anchor INTEGER PRIMARY KEY,
    uuid BLOB NOT NULL,
    data_type INTEGER NOT NULL,
    deletion_date REAL NOT NULL
);
CREATE INDEX deleted_objects_type ON deleted_objects (data_type, anchor);

CREATE TABLE key_value (
    key TEXT PRIMARY KEY,
    value BLOB NOT NULL,
    modification_date REAL NOT NULL
);

CREATE TABLE source_order (
    data_type INTEGER NOT NULL,
    position INTEGER NOT NULL,
    source_id INTEGER NOT NULL REFERENCES sources(id) ON DELETE CASCADE,
    PRIMARY KEY (data_type, position)
);

CREATE TABLE badges (
    domain TEXT PRIMARY KEY,
    count INTEGER NOT NULL
);
)sql",
    // 1 -> 2: deletions the user made, authorization records, characteristics
    // and the medical ID.
    R"sql(
-- A user's deletion (delete option 2) keeps the object from being saved again.
ALTER TABLE deleted_objects ADD COLUMN user_deleted INTEGER NOT NULL DEFAULT 0;
CREATE INDEX deleted_objects_uuid ON deleted_objects (uuid) WHERE user_deleted = 1;

-- What an app asked for per type, and what the user allowed (101-104, 0 undecided).
CREATE TABLE authorization_records (
    source_id INTEGER NOT NULL REFERENCES sources(id) ON DELETE CASCADE,
    data_type INTEGER NOT NULL,
    status INTEGER NOT NULL,
    requested_reading INTEGER NOT NULL,
    requested_sharing INTEGER NOT NULL,
    modification_date REAL NOT NULL,
    PRIMARY KEY (source_id, data_type)
);
CREATE INDEX authorization_records_type ON authorization_records (data_type);

-- Per-object reading permissions (documents): 1 not allowed, 2 allowed.
CREATE TABLE object_authorizations (
    object_uuid BLOB NOT NULL,
    source_id INTEGER NOT NULL REFERENCES sources(id) ON DELETE CASCADE,
    status INTEGER NOT NULL,
    PRIMARY KEY (object_uuid, source_id)
);

CREATE TABLE characteristics (
    data_type INTEGER PRIMARY KEY,
    value BLOB NOT NULL,
    modification_date REAL NOT NULL
);

CREATE TABLE medical_id (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    value BLOB NOT NULL,
    modification_date REAL NOT NULL
);
)sql",
    // 2 -> 3: activity summaries, one a day.
    R"sql(
-- day_index counts days from 2001-01-01 in the Gregorian calendar; energy in
-- kcal, exercise in minutes, stand in hours.
CREATE TABLE activity_summaries (
    day_index INTEGER PRIMARY KEY,
    active_energy REAL,
    active_energy_goal REAL,
    exercise_time REAL,
    exercise_time_goal REAL,
    stand_hours REAL,
    stand_hours_goal REAL,
    modification_date REAL NOT NULL
);
)sql",
    // 3 -> 4: a type's objects in row order, which anchored reads walk in
    // batches; without it each batch sorted every object of the type.
    R"sql(
CREATE INDEX objects_type ON objects (data_type);
)sql",
};

}  // namespace

int HealthSchema::currentVersion() {
    return static_cast<int>(kMigrations.size());
}

namespace {

base::Result<int64_t> userVersion(HealthDatabase& database) {
    auto statement = database.prepare("PRAGMA user_version");
    if (!statement.ok())
        return statement.error();
    auto row = (*statement)->step();
    if (!row.ok())
        return row.error();
    return *row ? (*statement)->int64At(0) : 0;
}

std::optional<base::Error> newerVersionError(int64_t version) {
    return PVErrorWithCode(
        PVErrorDatabaseInaccessible,
        "The health database was written by a newer version (" + std::to_string(version) + ")");
}

}  // namespace

std::optional<base::Error> HealthSchema::migrate(HealthDatabase& database) {
    // A first look without the write lock, so a file that is up to date
    // (the usual case, and the only one a read-only connection can take)
    // needs no write.
    auto version = userVersion(database);
    if (!version.ok())
        return version.error();
    if (*version > currentVersion())
        return newerVersionError(*version);
    if (*version == currentVersion())
        return std::nullopt;
    if (database.isReadOnly())
        return PVErrorWithCode(PVErrorDatabaseInaccessible,
                               "The health database needs an upgrade, and it cannot be written");
    // Another process may be upgrading the same file: each step reads the
    // version again under the write lock (BEGIN IMMEDIATE waits on the busy
    // timeout), so a step the other one took is never run twice.
    while (true) {
        if (auto error = database.begin())
            return error;
        version = userVersion(database);
        std::optional<base::Error> error;
        if (!version.ok())
            error = version.error();
        else if (*version > currentVersion())
            error = newerVersionError(*version);
        if (error || *version == currentVersion()) {
            database.rollback();
            return error;
        }
        const int64_t step = *version;
        error = database.execute(kMigrations[static_cast<size_t>(step)]);
        // user_version takes no parameter; the number is ours, never a value from outside.
        if (!error)
            error = database.execute("PRAGMA user_version = " + std::to_string(step + 1));
        if (!error)
            error = database.commit();
        if (error) {
            database.rollback();
            return error;
        }
    }
}

}  // namespace health
