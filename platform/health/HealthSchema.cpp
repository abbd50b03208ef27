#include "health/HealthSchema.h"

#include <array>
#include <string>

#include "health/PVError.h"

namespace health {

namespace {

// Step i takes version i to version i + 1.
constexpr std::array<const char*, 1> kMigrations = {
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
};

}  // namespace

int HealthSchema::currentVersion() {
    return static_cast<int>(kMigrations.size());
}

std::optional<base::Error> HealthSchema::migrate(HealthDatabase& database) {
    auto statement = database.prepare("PRAGMA user_version");
    if (!statement.ok())
        return statement.error();
    auto row = (*statement)->step();
    if (!row.ok())
        return row.error();
    const int64_t version = *row ? (*statement)->int64At(0) : 0;
    statement->reset();
    if (version > currentVersion()) {
        return PVErrorWithCode(
            PVErrorDatabaseInaccessible,
            "The health database was written by a newer version (" + std::to_string(version) + ")");
    }
    for (int64_t step = version; step < currentVersion(); ++step) {
        if (auto error = database.begin())
            return error;
        std::optional<base::Error> error = database.execute(kMigrations[static_cast<size_t>(step)]);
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
    return std::nullopt;
}

}  // namespace health
