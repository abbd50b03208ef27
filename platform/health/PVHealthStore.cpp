/*
 * Keeps health samples, sources, defaults and badges in one SQLite database and runs the work on a
 * single queue. A request is handed to that queue, where the file is opened on first need; a write
 * then goes through inTransaction, which resets the per-write state in Impl, runs a body and
 * commits it whole or not at all. Insertions and deletions draw their numbers from one journal
 * counter, so a reader can ask what came after a given anchor. After a commit that touched
 * samples, observers hear the changed type codes before the caller's completion runs.
 */
#include "health/PVHealthStore.h"

#include <map>
#include <system_error>
#include <unordered_set>

#include <sqlite3.h>

#include "base/Assert.h"
#include "base/CrossProcessNotification.h"
#include "base/FileSystem.h"
#include "base/Logger.h"
#include "base/ValueCoding/BinaryValue.h"
#include "health/HealthDatabase.h"
#include "health/HealthSampleCoding.h"
#include "health/HealthSchema.h"
#include "health/HealthStoreFailures.h"
#include "health/PVCategorySample.h"
#include "health/PVCorrelation.h"
#include "health/PVError.h"
#include "health/PVObjectValidation.h"
#include "health/PVQuantitySample.h"

namespace health {

namespace {

// The static inside the function is built at the first call, so it does not depend on the order in
// which globals are set up.
const base::Logger& logger() {
    static const base::Logger instance("health", "store");
    return instance;
}

using Statement = std::unique_ptr<HealthStatement>;

// The columns every object read selects, in this order.
constexpr const char* kObjectColumns =
    "o.data_id, o.uuid, o.data_type, o.start_date, o.end_date, o.creation_date, s.bundle_id, "
    "s.name, s.kind, o.source_version, o.product_type, o.os_version, o.device, o.metadata, "
    "o.original_value, o.original_unit, o.count, o.category_value, o.payload";

// An absent text becomes a null value, which textOf turns back into nullopt, so a device field
// that was not given stays distinct from one that holds a text.
base::Value optionalText(const std::optional<std::string>& text) {
    return text ? base::Value(*text) : base::Value();
}

// A value that is not text answers nullopt, so a wrongly typed entry in a stored device leaves
// that one field unset and the others readable.
std::optional<std::string> textOf(const base::Value& value) {
    if (const auto* text = value.getString())
        return *text;
    return std::nullopt;
}

// These keys are written into the device column, and decodeDevice looks them up by the same
// spelling. Renaming one, even in both places, leaves that field unset for devices already stored.
base::Value encodeDevice(const PVDevice& device) {
    base::Value value = base::Value::dictionary();
    value.set("name", optionalText(device.name()));
    value.set("manufacturer", optionalText(device.manufacturer()));
    value.set("model", optionalText(device.model()));
    value.set("hardware", optionalText(device.hardwareVersion()));
    value.set("firmware", optionalText(device.firmwareVersion()));
    value.set("software", optionalText(device.softwareVersion()));
    value.set("localIdentifier", optionalText(device.localIdentifier()));
    value.set("UDIDeviceIdentifier", optionalText(device.UDIDeviceIdentifier()));
    return value;
}

// The arguments are positional and all of one type, so the compiler does not notice two swapped
// fields; their order is the order of the keys in encodeDevice.
PVDevice decodeDevice(const base::Value& value) {
    return PVDevice(textOf(value["name"]), textOf(value["manufacturer"]), textOf(value["model"]),
                    textOf(value["hardware"]), textOf(value["firmware"]), textOf(value["software"]),
                    textOf(value["localIdentifier"]), textOf(value["UDIDeviceIdentifier"]));
}

// A quantity is kept as a pair of number and unit string, so 5.2 in a unit written km becomes
// [5.2, "km"]. No conversion takes place. No quantity gives null, which decodeQuantity reads as
// none.
base::Value encodeQuantity(const std::optional<PVQuantity>& quantity) {
    if (!quantity)
        return base::Value();
    return base::Value::array(
        {base::Value(quantity->_value()), base::Value(quantity->_unit().unitString())});
}

// Whatever is not a two-entry array with a text in second place, or names a unit that does not
// parse, counts as no quantity. A workout with an unreadable energy total therefore still loads,
// with that total absent.
std::optional<PVQuantity> decodeQuantity(const base::Value& value) {
    if (!value.isArray() || value.size() != 2 || !value[1].isString())
        return std::nullopt;
    auto unit = PVUnit::parse(value[1].asString());
    if (!unit)
        return std::nullopt;
    return PVQuantity(*unit, value[0].asDouble());
}

// Holds what the objects table has no column for. The workout's start, end, metadata and device
// have columns of their own and reach decodeWorkout as arguments.
base::Value encodeWorkout(const PVWorkout& workout) {
    base::Value events = base::Value::array();
    for (const auto& event : workout.workoutEvents()) {
        events.append(base::Value::dictionary({
            {"type", base::Value(static_cast<int64_t>(event.type()))},
            {"start", base::Value(event.dateInterval().start)},
            {"duration", base::Value(event.dateInterval().duration)},
            {"metadata", event.metadata()},
        }));
    }
    return base::Value::dictionary({
        {"activity", base::Value(static_cast<int64_t>(workout.workoutActivityType()))},
        {"duration", base::Value(workout.duration())},
        {"energy", encodeQuantity(workout.totalEnergyBurned())},
        {"distance", encodeQuantity(workout.totalDistance())},
        {"events", events},
    });
}

// Rebuilds what encodeWorkout wrote. The stored duration is passed on as it is and not derived
// from end minus start, so a workout whose duration is shorter than its span keeps it.
std::shared_ptr<PVWorkout> decodeWorkout(const base::Value& payload,
                                         base::Date start,
                                         base::Date end,
                                         PVMetadata metadata,
                                         std::optional<PVDevice> device) {
    std::vector<PVWorkoutEvent> events;
    // Without an events array the workout gets an empty event list, not an error.
    if (const auto* list = payload["events"].getArray()) {
        for (const auto& event : *list) {
            events.emplace_back(
                static_cast<PVWorkoutEventType>(event["type"].asInt64()),
                base::DateInterval(event["start"].asDate(), event["duration"].asDouble()),
                event["metadata"]);
        }
    }
    return std::make_shared<PVWorkout>(
        payload["activity"].asInt64(), start, end, std::move(events),
        payload["duration"].asDouble(), decodeQuantity(payload["energy"]),
        decodeQuantity(payload["distance"]), std::move(metadata), std::move(device));
}

// Answers plain bytes instead of a Result, so the blob bindings in insertObject can take it
// directly; empty bytes stand for an encoding that did not succeed.
std::vector<uint8_t> encodeOrEmpty(const base::Value& value) {
    auto encoded = encodeBinaryValue(value);
    return encoded.ok() ? *encoded : std::vector<uint8_t>{};
}

// Empty bytes and bytes that do not decode both give null, so the caller decides what null means:
// for metadata it is a normal value, while for a document or series readRow reports an error if no
// sample can be made from it.
base::Value decodeOrNull(const std::vector<uint8_t>& bytes) {
    if (bytes.empty())
        return base::Value();
    auto decoded = base::decodeBinaryValue(std::span<const uint8_t>(bytes));
    return decoded.ok() ? *decoded : base::Value();
}

// Rolls back unless committed.
class Transaction {
  public:
    explicit Transaction(HealthDatabase& db) : db_(db) {}
    // Covers the early returns of inTransaction: when the body or a step before the commit fails,
    // leaving the scope undoes the write.
    ~Transaction() {
        if (!committed_)
            db_.rollback();
    }
    [[nodiscard]] std::optional<base::Error> begin() { return db_.begin(); }
    // A commit can fail and leave SQLite's transaction open, as it does when the database is busy.
    // committed_ therefore turns true just when no error came back, and otherwise the destructor
    // still rolls back.
    [[nodiscard]] std::optional<base::Error> commit() {
        auto error = db_.commit();
        committed_ = !error;
        return error;
    }

  private:
    HealthDatabase& db_;
    bool committed_ = false;
};

}  // namespace

// The store's state behind the public class. It has no lock of its own: the store reaches it from
// its queue, and that alone keeps two threads from using the per-write fields and the cached
// statements at once.
struct PVHealthStore::Impl {
    std::filesystem::path path;
    Options options;
    std::unique_ptr<HealthDatabase> db;

    // Opens on first use and again after a failure, so a file that was locked
    // is tried anew; a damaged file is reported each time and never replaced.
    [[nodiscard]] std::optional<base::Error> ensureOpen() {
        // A set db means that both opening and migration went through, since it is assigned last.
        // An attempt that failed half-way leaves it null, and the next one starts from the
        // beginning.
        if (db)
            return std::nullopt;
        // A read-only store makes no folder. The overload with an error code keeps a failure here
        // from throwing; the opening that follows is left to report the trouble.
        if (!options.readOnly) {
            std::error_code ec;
            std::filesystem::create_directories(path.parent_path(), ec);
        }
        auto opened =
            HealthDatabase::open(path, {options.busyTimeoutMilliseconds, options.readOnly});
        if (!opened.ok()) {
            logger().error("cannot open " + path.string() + ": " +
                           opened.error().localizedDescription());
            return opened.error();
        }
        // Migration works on the local handle before it is moved into db. If it fails, the handle
        // goes with this scope, so later requests cannot run on a file whose schema was not
        // brought up to date.
        if (auto error = HealthSchema::migrate(**opened)) {
            logger().error("cannot migrate " + path.string() + ": " +
                           error->localizedDescription());
            return error;
        }
        db = std::move(*opened);
        return std::nullopt;
    }

    // The journal's counter during a write: read at its first use, counted
    // up in memory and written back before the commit (the write lock is ours
    // from BEGIN IMMEDIATE on, so nobody else moves it meanwhile).
    std::optional<int64_t> anchor;
    // Stays false in writes that take no number, such as defaults, badges and source order; the
    // journal row is then left alone.
    bool anchorMoved = false;

    // Hands out the next number of the journal's counter. With 41 stored, the first call reads 41
    // and answers 42, the second answers 43 without a query, and finishWriteBeforeCommit stores
    // 43. Saved rows and deletions both take their numbers here, so a higher number means a later
    // change.
    base::Result<int64_t> nextAnchor() {
        if (!anchor) {
            TRY_ASSIGN(statement, db->cached("SELECT value FROM journal WHERE name = 'anchor'"));
            TRY_ASSIGN(row, statement->step());
            // A missing journal row is an error, because counting from zero again would hand out
            // numbers that rows already carry.
            if (!row)
                return PVErrorWithCode(PVErrorInternal, "The store's journal is missing");
            anchor = statement->int64At(0);
        }
        anchorMoved = true;
        return ++*anchor;
    }

    // Whether the store holds no deletion the user made, asked once a write
    // (most stores hold none, and then no object needs the look-up).
    std::optional<bool> noUserDeletions;

    // Drops what an earlier write left in memory. After a rollback the file holds the old counter
    // and may lack the sources just added, and another connection may have moved the counter
    // since, so remembered values could disagree with the file.
    void beginWrite() {
        noUserDeletions.reset();
        sourceIDs.clear();
        anchor.reset();
        anchorMoved = false;
        sourcesChanged = false;
    }

    // A source was added or removed by the current write; the store posts
    // kPVSourceListDidChangeNotification once it is committed.
    bool sourcesChanged = false;

    // Has to run inside the transaction, so that the counter and the rows numbered from it are
    // kept or undone together. Were the counter stored separately, a failure in between could let
    // a later write give out the same numbers again.
    [[nodiscard]] std::optional<base::Error> finishWriteBeforeCommit() {
        if (!anchorMoved)
            return std::nullopt;
        TRY_ASSIGN(statement, db->cached("UPDATE journal SET value = ? WHERE name = 'anchor'"));
        statement->bind(1, *anchor);
        TRY(statement->run());
        return std::nullopt;
    }

    // Sources met during the current write (cleared when it begins, so a
    // rolled-back insert never leaks into the next one).
    std::map<std::string, int64_t> sourceIDs;

    // Answers a source's row id, adding the source on first sight. The insert does nothing for a
    // known bundle identifier, so the stored name and kind stay as they are. The id is then read
    // with a select, as an insert that did nothing has no new row id to offer.
    base::Result<int64_t> sourceID(const PVSource& source) {
        if (auto it = sourceIDs.find(source.bundleIdentifier()); it != sourceIDs.end())
            return it->second;
        TRY_ASSIGN(insert, db->cached("INSERT INTO sources (bundle_id, name, kind) VALUES (?, ?, "
                                      "?) ON CONFLICT (bundle_id) DO NOTHING"));
        insert->bind(1, std::string_view(source.bundleIdentifier()))
            .bind(2, std::string_view(source.name()))
            .bind(3, static_cast<int64_t>(source._kind()));
        TRY(insert->run());
        // An insert that met the conflict changes no row, so a count above zero means the source
        // is really new.
        if (db->changes() > 0)
            sourcesChanged = true;
        TRY_ASSIGN(select, db->cached("SELECT id FROM sources WHERE bundle_id = ?"));
        select->bind(1, std::string_view(source.bundleIdentifier()));
        TRY_ASSIGN(row, select->step());
        if (!row)
            return PVErrorWithCode(PVErrorInternal, "A source went missing");
        // Remembered for the rest of this write: a thousand samples of one source cost one insert
        // and one select here.
        sourceIDs[source.bundleIdentifier()] = select->int64At(0);
        return select->int64At(0);
    }

    // Has three outcomes: an error if the query fails, an empty optional if no row has the UUID,
    // and otherwise the row's data_id. Callers check both layers, as a Result without error does
    // not yet mean that the object exists.
    base::Result<std::optional<int64_t>> dataIDOf(const base::UUID& uuid) {
        TRY_ASSIGN(select, db->cached("SELECT data_id FROM objects WHERE uuid = ?"));
        select->bind(1, uuid);
        TRY_ASSIGN(row, select->step());
        if (!row)
            return std::optional<int64_t>();
        return std::optional<int64_t>(select->int64At(0));
    }

    // Inserts one object (a correlation with its members); answers its row.
    // A member given twice in one call (on its own and in its correlation) is
    // stored once: inserted holds the call's objects so far.
    base::Result<int64_t> insertObject(const PVObjectPtr& object,
                                       base::Date now,
                                       std::set<int64_t>& types,
                                       std::map<base::UUID, int64_t>& inserted) {
        // Objects that are no samples are refused, because the row below is filled from a sample's
        // type and dates.
        auto sample = std::dynamic_pointer_cast<PVSample>(object);
        if (!sample)
            return PVErrorWithCode(PVErrorInvalidArgument,
                                   "The store keeps samples only: " + object->description());
        // Comes before the already-saved checks, so a repeat within one call is no error. If
        // member M is saved and then a correlation holding M, M gets, say, row 42 and the
        // correlation links to 42. In the opposite order, M's own entry finds the row its
        // correlation made.
        if (auto it = inserted.find(object->UUID()); it != inserted.end())
            return it->second;
        auto alreadySaved = [&] {
            return PVErrorWithCode(PVErrorInvalidArgument,
                                   "The object is already saved: " + object->UUID().uuidString());
        };
        auto correlation = std::dynamic_pointer_cast<PVCorrelation>(object);
        // A correlation is looked up before its members go in; any other
        // object learns it from the UUID's unique index as it is inserted,
        // which spares a second search of that index for every object.
        if (correlation) {
            // With this check first, the error names the correlation. Otherwise a stored member
            // would fail before it, under the member's UUID.
            TRY_ASSIGN(existing, dataIDOf(object->UUID()));
            if (existing)
                return alreadySaved();
        }
        // An empty optional means not yet asked in this write. Once it holds true, the objects
        // that follow skip the search by UUID below.
        if (!noUserDeletions) {
            TRY_ASSIGN(any, db->cached("SELECT 1 FROM deleted_objects WHERE user_deleted = 1 "
                                       "LIMIT 1"));
            TRY_ASSIGN(found, any->step());
            noUserDeletions = !found;
        }
        // A UUID the user deleted cannot come back by being saved again, for instance by an app
        // that still holds the object. Deletions not marked as the user's do not stand in the way.
        if (!*noUserDeletions) {
            TRY_ASSIGN(deleted, db->cached("SELECT 1 FROM deleted_objects WHERE uuid = ? AND "
                                           "user_deleted = 1 LIMIT 1"));
            deleted->bind(1, object->UUID());
            TRY_ASSIGN(wasDeleted, deleted->step());
            if (wasDeleted)
                return PVErrorWithCode(PVErrorInvalidArgument, "The user deleted this object: " +
                                                                   object->UUID().uuidString());
        }

        std::vector<int64_t> memberIDs;
        if (correlation) {
            // Members go in first, and each takes a number of its own. With the counter at 41, a
            // correlation with two new members gives them 42 and 43 and gets 44 itself. The first
            // member that fails ends the insertion, and its error is passed up.
            for (const auto& member : correlation->objects()) {
                TRY_ASSIGN(memberID, insertObject(member, now, types, inserted));
                memberIDs.push_back(memberID);
            }
        }

        // An object that names no source is stored under the store's default revision. The object
        // itself is not changed here, since the write may still be rolled back; saveObjects does
        // that after the commit.
        PVSourceRevision revision = object->sourceRevision();
        if (revision.source().bundleIdentifier().empty())
            revision = options.defaultSourceRevision;
        TRY_ASSIGN(source, sourceID(revision.source()));
        if (revision.source()._requiresAuthorization()) {
            // An app the user stopped from writing this type may not save it;
            // an app without a decision yet is not held back.
            TRY_ASSIGN(record, db->cached("SELECT status FROM authorization_records WHERE "
                                          "source_id = ? AND data_type = ?"));
            // The decision is kept per source and type, so an app refused for one type may still
            // write another. Members of a correlation went through this check for their own types
            // in the recursive call.
            record->bind(1, source).bind(2, sample->sampleType()->code());
            TRY_ASSIGN(hasRecord, record->step());
            // Three things must hold for a refusal: there is a record, it holds a decision, and
            // that decision does not allow sharing. Without a record, or with one that is not
            // determined, the object goes through.
            if (hasRecord && record->int64At(0) != PVInternalAuthorizationStatusNotDetermined &&
                !PVAuthorizationStatusAllowsSharing(record->int64At(0)))
                return PVErrorWithCode(PVErrorAuthorizationDenied,
                                       revision.source().bundleIdentifier() + " may not write " +
                                           sample->sampleType()->identifier());
        }
        // The number becomes the row's data_id, which is why samplesAfterAnchor can compare row
        // ids with an anchor. Ids from any other origin would break that reading of changes.
        TRY_ASSIGN(dataID, nextAnchor());

        TRY_ASSIGN(insert,
                   db->cached("INSERT INTO objects (data_id, uuid, data_type, start_date, "
                              "end_date, creation_date, source_id, source_version, product_type, "
                              "os_version, device, metadata, quantity, original_value, "
                              "original_unit, count, category_value, payload) VALUES (?, ?, ?, ?, "
                              "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const auto& type = *sample->sampleType();
        // Positions follow the column list above and count from 1. The creation date is the call's
        // now, whatever date the object carried, so objects saved together share it.
        insert->bind(1, dataID)
            .bind(2, object->UUID())
            .bind(3, type.code())
            .bind(4, sample->startDate().timeIntervalSinceReferenceDate())
            .bind(5, sample->endDate().timeIntervalSinceReferenceDate())
            .bind(6, now.timeIntervalSinceReferenceDate())
            .bind(7, source)
            .bind(8, revision.version())
            .bind(9, revision.productType())
            .bind(10, revision.operatingSystemVersion());
        // A null column, not an empty blob, marks a sample without a device: readRow tests for
        // null before it decodes one.
        if (object->device())
            insert->bindBlob(11, encodeOrEmpty(encodeDevice(*object->device())));
        else
            insert->bindNull(11);
        if (object->metadata().isNull())
            insert->bindNull(12);
        else
            insert->bindBlob(12, encodeOrEmpty(object->metadata()));
        // Sets the columns that depend on the kind of sample to null, and the branches below fill
        // those of the kind at hand. A category sample leaves the quantity columns null. A
        // correlation fills none of the six, as its content is its links.
        for (int column = 13; column <= 18; ++column)
            insert->bindNull(column);
        // The amount is stored twice: in column 13 in the type's canonical unit, so that amounts
        // of one type can be compared, and in 14 and 15 as the caller gave it. For a type whose
        // canonical unit is kg, 500 g gives 0.5 in column 13 and 500 with its unit g beside it.
        if (auto quantitySample = std::dynamic_pointer_cast<PVQuantitySample>(object)) {
            const auto& quantity = quantitySample->quantity();
            insert
                ->bind(13,
                       quantity.doubleValueForUnit(quantitySample->quantityType()->canonicalUnit()))
                .bind(14, quantity._value())
                .bind(15, std::string_view(quantity._unit().unitString()))
                .bind(16, quantitySample->count());
        } else if (auto category = std::dynamic_pointer_cast<PVCategorySample>(object)) {
            insert->bind(17, category->value());
        } else if (auto workout = std::dynamic_pointer_cast<PVWorkout>(object)) {
            insert->bindBlob(18, encodeOrEmpty(encodeWorkout(*workout)));
        } else if (auto payload = HealthSampleCoding::encodePayload(*sample)) {
            insert->bindBlob(18, encodeOrEmpty(*payload));
        } else if (!std::dynamic_pointer_cast<PVCorrelation>(object)) {
            // Reached when no branch above could take the sample; a correlation is exempt because
            // it has no payload. Refusing the rest keeps out rows without the content readRow
            // needs to rebuild them.
            return PVErrorWithCode(PVErrorInvalidArgument, "This store cannot keep samples of " +
                                                               type.identifier() + " yet");
        }
        // The extended code is read right after the failed insert, before another statement on the
        // connection replaces it. A unique violation is taken to be the UUID's and becomes the
        // already-saved error; other failures are passed on as they are.
        if (auto error = insert->run()) {
            if (sqlite3_extended_errcode(db->handle()) == SQLITE_CONSTRAINT_UNIQUE)
                return alreadySaved();
            return *error;
        }

        // The links need the correlation's own number, so they follow its row. For any other
        // object the list is empty.
        for (int64_t memberID : memberIDs) {
            TRY_ASSIGN(link, db->cached("INSERT INTO correlation_members (correlation_id, "
                                        "member_id) VALUES (?, ?)"));
            link->bind(1, dataID).bind(2, memberID);
            TRY(link->run());
        }
        // Both collections serve the whole call: types also gathers the members' codes for the
        // observers, and inserted lets later entries find this row.
        types.insert(type.code());
        inserted[object->UUID()] = dataID;
        return dataID;
    }

    // Turns the current row into an object. Indexes count from 0 in the order of kObjectColumns,
    // while the insert's positions count from 1 over a different list: the device is 12 here and
    // 11 there. A column put anywhere but at the end of that constant shifts the indexes after it.
    base::Result<PVSamplePtr> readRow(HealthStatement& row) {
        const int64_t dataID = row.int64At(0);
        auto uuid = row.uuidAt(1);
        auto type = PVSampleType::dataTypeWithCode(row.int64At(2));
        // A UUID that does not parse or an unknown type code is an error, and fetch then gives up
        // its whole answer rather than leave the row out unnoticed.
        if (!uuid || !type)
            return PVErrorWithCode(PVErrorInternal, "A stored object cannot be read (row " +
                                                        std::to_string(dataID) + ")");
        const base::Date start(row.doubleAt(3));
        const base::Date end(row.doubleAt(4));
        PVMetadata metadata = decodeOrNull(row.blobAt(13));
        std::optional<PVDevice> device;
        if (!row.isNull(12))
            device = decodeDevice(decodeOrNull(row.blobAt(12)));

        // Members of a correlation are read inside this scope; each restores its own.
        const PVObject::RestoringUUID restoring(*uuid);
        PVSamplePtr sample;
        switch (type->kind()) {
            case PVObjectTypeKind::Quantity: {
                auto quantityType = std::dynamic_pointer_cast<const PVQuantityType>(type);
                // The sample is rebuilt from the original value and unit, so the caller gets back
                // the figures that were saved. The canonical amount is not even among the selected
                // columns.
                auto unit = PVUnit::parse(row.textAt(15));
                if (!quantityType || !unit)
                    return PVErrorWithCode(PVErrorInternal, "A stored quantity cannot be read");
                sample = std::make_shared<PVQuantitySample>(
                    quantityType, PVQuantity(*unit, row.doubleAt(14)), start, end, metadata, device,
                    row.int64At(16));
                break;
            }
            case PVObjectTypeKind::Category: {
                auto categoryType = std::dynamic_pointer_cast<const PVCategoryType>(type);
                if (!categoryType)
                    return PVErrorWithCode(PVErrorInternal, "A stored category cannot be read");
                sample = std::make_shared<PVCategorySample>(categoryType, row.int64At(17), start,
                                                            end, metadata, device);
                break;
            }
            case PVObjectTypeKind::Workout:
                sample = decodeWorkout(decodeOrNull(row.blobAt(18)), start, end, metadata, device);
                break;
            case PVObjectTypeKind::Correlation: {
                auto correlationType = std::dynamic_pointer_cast<const PVCorrelationType>(type);
                if (!correlationType)
                    return PVErrorWithCode(PVErrorInternal, "A stored correlation cannot be read");
                // fetch calls readRow again for each member. Ordering by data_id gives the members
                // in the order in which they were inserted.
                TRY_ASSIGN(members, fetch("o.data_id IN (SELECT member_id FROM correlation_members "
                                          "WHERE correlation_id = ?)",
                                          {dataID}, {}, "o.data_id"));
                sample = std::make_shared<PVCorrelation>(correlationType, start, end, members,
                                                         metadata, device);
                break;
            }
            case PVObjectTypeKind::Document:
            case PVObjectTypeKind::Series:
                // Both kinds have a payload written by HealthSampleCoding in insertObject, and the
                // type passed along tells it what to build.
                sample = HealthSampleCoding::decodePayload(*type, decodeOrNull(row.blobAt(18)),
                                                           start, end, metadata, device);
                if (!sample)
                    return PVErrorWithCode(
                        PVErrorInternal,
                        "A stored object of " + type->identifier() + " cannot be read");
                break;
            default:
                return PVErrorWithCode(PVErrorInternal, "A stored object of " + type->identifier() +
                                                            " cannot be read");
        }
        sample->_setUUID(*uuid);
        sample->_setPersistentID(dataID);
        sample->_setCreationDate(base::Date(row.doubleAt(5)));
        // PVSource takes the name before the bundle identifier, while the columns come the other
        // way round, hence 7 before 6.
        sample->_setSourceRevision(PVSourceRevision(
            PVSource(row.textAt(7), row.textAt(6), static_cast<PVSource::Kind>(row.int64At(8))),
            row.optionalTextAt(9), row.optionalTextAt(10), row.optionalTextAt(11)));
        return sample;
    }

    // Objects matching a condition of constant text with bound values.
    base::Result<PVSampleArray> fetch(const std::string& condition,
                                      const std::vector<int64_t>& leadingValues,
                                      const CompiledStorePredicate& predicate,
                                      const std::string& order,
                                      std::optional<int64_t> limit = {}) {
        // Condition and predicate each stand in their own parentheses, so an OR inside one cannot
        // swallow the other. A predicate without text becomes 1, true for each row, as SQL allows
        // no empty parentheses there. The order is joined in unbound too, so it has to be constant
        // text like the condition.
        std::string sql = std::string("SELECT ") + kObjectColumns +
                          " FROM objects o JOIN sources s ON s.id = o.source_id WHERE (" +
                          condition + ") AND (" + (predicate.sql.empty() ? "1" : predicate.sql) +
                          ") ORDER BY " + order;
        if (limit)
            sql += " LIMIT ?";
        // Prepared afresh and not taken from the cache: reading a correlation runs fetch again
        // while this statement is still being stepped, and each level needs a statement of its
        // own.
        TRY_ASSIGN(statement, db->prepare(sql));
        int index = 1;
        // Values are bound in the order of their question marks. For samplesAfterAnchor the type
        // code is 1 and the anchor 2, the predicate starts at 3, and the limit takes the index
        // that bindTo answers.
        for (int64_t value : leadingValues)
            statement->bind(index++, value);
        index = predicate.bindTo(*statement, index);
        if (limit)
            statement->bind(index, *limit);
        PVSampleArray samples;
        while (true) {
            TRY_ASSIGN(row, statement->step());
            if (!row)
                break;
            TRY_ASSIGN(sample, readRow(*statement));
            samples.push_back(std::move(sample));
        }
        return samples;
    }

    // Journals and deletes the rows (and a correlation's members; with
    // PVDeleteObjectsOptionIncludeAssociatedObjects a workout's samples too).
    [[nodiscard]] std::optional<base::Error> deleteRows(
        std::vector<int64_t> dataIDs,
        base::Date now,
        std::set<int64_t>& types,
        int64_t options = PVDeleteObjectsOptionNone) {
        // Holds the rows to delete, each once however often it was named. It also ends the walk
        // below should links ever lead back to a row already visited.
        std::unordered_set<int64_t> seen;
        // Appends to dataIDs, the very list the loop below walks, so rows found through a link are
        // searched for links in their turn.
        auto addLinked = [&](const char* sql, int64_t id) -> std::optional<base::Error> {
            auto linked = db->cached(sql);
            if (!linked.ok())
                return linked.error();
            (*linked)->bind(1, id);
            while (true) {
                auto row = (*linked)->step();
                if (!row.ok())
                    return row.error();
                if (!*row)
                    break;
                dataIDs.push_back((*linked)->int64At(0));
            }
            return std::nullopt;
        };
        // Walks by index and reads the size anew each time, as addLinked may grow the vector and
        // move its storage; id is a copy for the same reason. Deleting correlation 44 with members
        // 42 and 43 turns the list 44 into 44, 42, 43, and all three end up in seen.
        for (size_t i = 0; i < dataIDs.size(); ++i) {
            const int64_t id = dataIDs[i];
            if (!seen.insert(id).second)
                continue;
            if (auto error = addLinked(
                    "SELECT member_id FROM correlation_members WHERE correlation_id = ?", id))
                return error;
            // A correlation's members go with it whatever the options say, while a workout's
            // samples stay unless this option asks for them.
            if (options & PVDeleteObjectsOptionIncludeAssociatedObjects) {
                if (auto error =
                        addLinked("SELECT sample_id FROM workout_samples WHERE workout_id = ?", id))
                    return error;
            }
        }
        const int64_t userDeleted = (options & PVDeleteObjectsOptionUserInitiated) ? 1 : 0;
        // Corrects the answer insertObject may have remembered, so a save later in the same write
        // would look for the deletion made here.
        if (userDeleted)
            noUserDeletions = false;
        for (int64_t dataID : seen) {
            // UUID and type are read before the row goes, because the journal entry is made from
            // them.
            auto select = db->cached("SELECT uuid, data_type FROM objects WHERE data_id = ?");
            if (!select.ok())
                return select.error();
            (*select)->bind(1, dataID);
            auto row = (*select)->step();
            if (!row.ok())
                return row.error();
            // An id without a row is passed over; it uses up no anchor and leaves no journal
            // entry.
            if (!*row)
                continue;
            auto uuid = (*select)->uuidAt(0);
            const int64_t type = (*select)->int64At(1);
            // Each deletion takes a number from the counter that also numbers the rows. With the
            // counter at 44, deleting three rows journals them as 45, 46 and 47, so a reader that
            // stopped at 44 finds all three.
            auto anchor = nextAnchor();
            if (!anchor.ok())
                return anchor.error();
            auto journal = db->cached(
                "INSERT INTO deleted_objects (anchor, uuid, data_type, "
                "deletion_date, user_deleted) VALUES (?, ?, ?, ?, ?)");
            if (!journal.ok())
                return journal.error();
            (*journal)
                ->bind(1, *anchor)
                .bind(2, *uuid)
                .bind(3, type)
                .bind(4, now.timeIntervalSinceReferenceDate())
                .bind(5, userDeleted);
            if (auto error = (*journal)->run())
                return error;
            auto remove = db->cached("DELETE FROM objects WHERE data_id = ?");
            if (!remove.ok())
                return remove.error();
            (*remove)->bind(1, dataID);
            if (auto error = (*remove)->run())
                return error;
            types.insert(type);
        }
        return std::nullopt;
    }

    // Collects the matching ids to the end before the caller deletes anything, so deleteRows does
    // not change the table under a running query.
    base::Result<std::vector<int64_t>> dataIDsWhere(const std::string& condition,
                                                    const std::vector<int64_t>& leadingValues,
                                                    const CompiledStorePredicate& predicate) {
        TRY_ASSIGN(statement,
                   db->prepare("SELECT o.data_id FROM objects o JOIN sources s ON s.id = "
                               "o.source_id WHERE (" +
                               condition + ") AND (" + predicate.sql + ")"));
        int index = 1;
        for (int64_t value : leadingValues)
            statement->bind(index++, value);
        predicate.bindTo(*statement, index);
        std::vector<int64_t> ids;
        while (true) {
            TRY_ASSIGN(row, statement->step());
            if (!row)
                break;
            ids.push_back(statement->int64At(0));
        }
        return ids;
    }
};

#undef TRY
#undef TRY_ASSIGN

namespace {

std::filesystem::path defaultFolder() {
    return base::applicationDataDirectory() / PVHealthStore::kDatabaseFolderName;
}

}  // namespace

PVHealthStore::PVHealthStore() : PVHealthStore(defaultFolder(), Options()) {}

PVHealthStore::PVHealthStore(std::filesystem::path folder)
    : PVHealthStore(std::move(folder), Options()) {}

// Opens nothing: the file is first touched by a request that calls ensureOpen, so trouble with it
// shows up in that request's answer and not here.
PVHealthStore::PVHealthStore(std::filesystem::path folder, Options options)
    : databasePath_(folder / kDatabaseFileName),
      options_(std::move(options)),
      queue_(std::make_shared<base::DispatchQueue>("health.store")),
      impl_(std::make_unique<Impl>()) {
    impl_->path = databasePath_;
    impl_->options = options_;
}

// Defined here because destroying the pointer to Impl needs the full type, which is known in this
// file.
PVHealthStore::~PVHealthStore() = default;

// Runs work(impl) on the queue, the store kept alive until it ran. work
// answers std::optional<base::Error> (or a Result) after ensureOpen succeeded.
template <class F>
auto PVHealthStore::onQueue(F&& work) {
    // The store has to be owned by a shared_ptr, or this throws. Because the queued work holds
    // self, the bare this captured by the methods' lambdas stays valid until they have run.
    auto self = shared_from_this();
    queue_->async([self, work = std::forward<F>(work)]() mutable { work(*self->impl_); });
}

// Calls the observers directly on the queue, once the commit is through, so they can read the new
// state. An empty set means that no sample changed, and nobody is called.
void PVHealthStore::finishWrite(const std::set<int64_t>& types) {
    if (types.empty())
        return;
    std::vector<std::shared_ptr<PVHealthStoreObserver>> observers;
    {
        // The list is copied under the lock and used without it, so an observer may add or remove
        // observers from its callback, and a slow one keeps nobody waiting at the mutex.
        std::lock_guard lock(observersMutex_);
        observers = observers_.allObjects();
    }
    for (auto& observer : observers)
        observer->healthStoreDidCommitChanges(*this, types);
}

void PVHealthStore::addObserver(const std::shared_ptr<PVHealthStoreObserver>& observer) {
    // Callers may be on other threads while the queue copies the list in finishWrite, hence the
    // lock.
    std::lock_guard lock(observersMutex_);
    observers_.add(observer);
}

void PVHealthStore::removeObserver(const std::shared_ptr<PVHealthStoreObserver>& observer) {
    std::lock_guard lock(observersMutex_);
    observers_.remove(observer);
}

namespace {

// Runs body in one write transaction of the store's database.
template <class Store, class Body>
[[nodiscard]] std::optional<base::Error> inTransaction(Store& impl, Body&& body) {
    // Comes before the transaction begins, so the body starts with fresh state even after a write
    // that failed.
    impl.beginWrite();
    Transaction transaction(*impl.db);
    if (auto error = transaction.begin())
        return error;
    // An error from the body skips the commit, and the transaction's destructor rolls back as this
    // function returns.
    if (auto error = body())
        return error;
    if (auto error = impl.finishWriteBeforeCommit())
        return error;
    if (auto error = transaction.commit())
        return error;
    // Posted after the commit, so a process that reads the sources again on hearing it finds the
    // change. A write that was rolled back posts nothing.
    if (impl.sourcesChanged)
        base::CrossProcessNotification::post(kPVSourceListDidChangeNotification);
    return std::nullopt;
}

// A caller's mistake is the caller's to report; the store notes it quietly.
}  // namespace

// Saves all the objects or none. Null entries and objects that fail validation are refused before
// the file is opened, so they cost no transaction.
void PVHealthStore::saveObjects(std::vector<PVObjectPtr> objects, Completion completion) {
    onQueue([this, objects = std::move(objects), completion = std::move(completion)](Impl& impl) {
        for (const auto& object : objects) {
            if (!object)
                return reportStoreOutcome(
                    completion,
                    PVErrorWithCode(PVErrorInvalidArgument, "A null object cannot be saved"));
        }
        if (auto error = PVValidateObjectsForSave(objects))
            return reportStoreOutcome(completion, error);
        if (auto error = impl.ensureOpen())
            return reportStoreOutcome(completion, error);
        // One date for the whole call, written to the rows and later set on the objects, so that
        // both agree.
        const base::Date now = base::Date::now();
        std::set<int64_t> types;
        std::map<base::UUID, int64_t> inserted;
        auto error = inTransaction(impl, [&]() -> std::optional<base::Error> {
            for (const auto& object : objects) {
                // The first object that fails ends the body, and the rows inserted before it are
                // rolled back.
                auto id = impl.insertObject(object, now, types, inserted);
                if (!id.ok())
                    return id.error();
            }
            return std::nullopt;
        });
        // On failure the caller's objects stay as they came, without a row number or a new
        // creation date.
        if (error)
            return reportStoreOutcome(completion, error);
        // Now that the rows are committed, the objects show what the store holds.
        std::vector<PVObjectPtr> stack(objects.begin(), objects.end());
        // Visits the objects and, through correlations, their members, which have rows of their
        // own. A member that was also listed by itself is visited twice, which sets the same
        // values again.
        while (!stack.empty()) {
            auto current = stack.back();
            stack.pop_back();
            if (auto it = inserted.find(current->UUID()); it != inserted.end())
                current->_setPersistentID(it->second);
            current->_setCreationDate(now);
            // Follows the rule of insertObject, so the object names the source its row was stored
            // under.
            if (current->sourceRevision().source().bundleIdentifier().empty())
                current->_setSourceRevision(options_.defaultSourceRevision);
            if (auto correlation = std::dynamic_pointer_cast<PVCorrelation>(current)) {
                for (const auto& member : correlation->objects())
                    stack.push_back(member);
            }
        }
        finishWrite(types);
        reportStoreOutcome(completion, std::nullopt);
    });
}

void PVHealthStore::saveObject(PVObjectPtr object, Completion completion) {
    saveObjects({std::move(object)}, std::move(completion));
}

// Links samples to a workout that is already stored and saves those that are not stored yet. The
// workout itself is not saved here: if its UUID is unknown, the call fails and the store stays as
// it was.
void PVHealthStore::addSamples(std::vector<PVSamplePtr> samples,
                               PVWorkoutPtr workout,
                               Completion completion) {
    onQueue([this, samples = std::move(samples), workout = std::move(workout),
             completion = std::move(completion)](Impl& impl) {
        if (!workout)
            return reportStoreOutcome(completion, PVErrorWithCode(PVErrorInvalidArgument,
                                                                  "No workout to add samples to"));
        std::vector<PVObjectPtr> objects(samples.begin(), samples.end());
        for (const auto& object : objects) {
            if (!object)
                return reportStoreOutcome(
                    completion,
                    PVErrorWithCode(PVErrorInvalidArgument, "A null sample cannot be added"));
        }
        if (auto error = impl.ensureOpen())
            return reportStoreOutcome(completion, error);
        const base::Date now = base::Date::now();
        std::set<int64_t> types;
        std::map<base::UUID, int64_t> inserted;
        auto error = inTransaction(impl, [&]() -> std::optional<base::Error> {
            // Looked up inside the transaction, which holds the write lock, so no other connection
            // can delete the workout between this check and the links.
            auto workoutID = impl.dataIDOf(workout->UUID());
            if (!workoutID.ok())
                return workoutID.error();
            if (!*workoutID)
                return PVErrorWithCode(PVErrorInvalidArgument,
                                       "The workout is not saved: " + workout->UUID().uuidString());
            for (const auto& sample : samples) {
                // A sample already stored is linked under its existing row, without being
                // validated or written again. A new sample listed twice takes this way the second
                // time, as its fresh row can be seen inside the transaction.
                auto id = impl.dataIDOf(sample->UUID());
                if (!id.ok())
                    return id.error();
                int64_t sampleID = 0;
                if (*id) {
                    sampleID = **id;
                } else {
                    if (auto invalid = PVValidateObjectForSave(*sample))
                        return invalid;
                    auto insertedID = impl.insertObject(sample, now, types, inserted);
                    if (!insertedID.ok())
                        return insertedID.error();
                    sampleID = *insertedID;
                    sample->_setPersistentID(sampleID);
                    sample->_setCreationDate(now);
                }
                // OR IGNORE passes over a link that would break a constraint of the table, where a
                // plain insert would make the whole call fail.
                auto link = impl.db->prepare(
                    "INSERT OR IGNORE INTO workout_samples (workout_id, "
                    "sample_id) VALUES (?, ?)");
                if (!link.ok())
                    return link.error();
                (*link)->bind(1, **workoutID).bind(2, sampleID);
                if (auto failed = (*link)->run())
                    return failed;
            }
            return std::nullopt;
        });
        if (!error) {
            for (const auto& sample : samples) {
                if (sample->sourceRevision().source().bundleIdentifier().empty())
                    sample->_setSourceRevision(options_.defaultSourceRevision);
            }
            // The workout's type counts as changed although its own row was not touched, so its
            // observers learn of the new links. It is reported even for an empty list of samples.
            types.insert(workout->sampleType()->code());
            finishWrite(types);
        }
        reportStoreOutcome(completion, error);
    });
}

// Lets the producer hand over objects one by one while a single transaction stays open. What the
// producer returns decides: no error commits, an error undoes everything it wrote. It runs on the
// store's queue and occupies it until it returns.
void PVHealthStore::saveObjectsFromProducer(ObjectProducer producer, Completion completion) {
    onQueue([this, producer = std::move(producer), completion = std::move(completion)](Impl& impl) {
        if (!producer)
            return reportStoreOutcome(
                completion, PVErrorWithCode(PVErrorInvalidArgument, "Nothing to save from"));
        if (auto error = impl.ensureOpen())
            return reportStoreOutcome(completion, error);

        // Holds nothing per object once it is inserted, so memory stays flat
        // however many objects come.
        class Writer final : public ObjectWriter {
          public:
            Writer(Impl& impl, base::Date now, std::set<int64_t>& types)
                : impl_(impl), now_(now), types_(types) {}

            // Errors are answered to the producer, which has to return them if the write is to be
            // undone. Unlike in saveObjects, the object is not given its row number or creation
            // date.
            std::optional<base::Error> save(const PVObjectPtr& object) override {
                if (!object)
                    return PVErrorWithCode(PVErrorInvalidArgument, "A null object cannot be saved");
                if (auto error = PVValidateObjectForSave(*object))
                    return error;
                // A member given twice inside one correlation is stored once;
                // the same object in two calls is refused as already saved.
                inserted_.clear();
                auto id = impl_.insertObject(object, now_, types_, inserted_);
                if (!id.ok())
                    return id.error();
                return std::nullopt;
            }

            // The look-ups see the open transaction, so this works for rows saved earlier in the
            // same run as well as for older ones. Both rows must exist by now: a producer saves
            // the workout and the sample before it links them.
            std::optional<base::Error> associate(const base::UUID& sample,
                                                 const base::UUID& workout) override {
                auto sampleID = impl_.dataIDOf(sample);
                if (!sampleID.ok())
                    return sampleID.error();
                auto workoutID = impl_.dataIDOf(workout);
                if (!workoutID.ok())
                    return workoutID.error();
                if (!*workoutID)
                    return PVErrorWithCode(PVErrorInvalidArgument,
                                           "The workout is not saved: " + workout.uuidString());
                if (!*sampleID)
                    return PVErrorWithCode(PVErrorInvalidArgument,
                                           "The sample is not saved: " + sample.uuidString());
                // A UUID says nothing about the kind of object, so the stored type is read to make
                // sure that the link hangs on a workout and not on some other sample.
                auto kind = impl_.db->cached("SELECT data_type FROM objects WHERE data_id = ?");
                if (!kind.ok())
                    return kind.error();
                (*kind)->bind(1, **workoutID);
                auto row = (*kind)->step();
                if (!row.ok())
                    return row.error();
                // A missing row and an unknown type code both end in a null type, so the next test
                // covers them along with the wrong kind.
                auto type = *row ? PVObjectType::dataTypeWithCode((*kind)->int64At(0)) : nullptr;
                if (!type || type->kind() != PVObjectTypeKind::Workout)
                    return PVErrorWithCode(PVErrorInvalidArgument,
                                           "Not a workout: " + workout.uuidString());
                auto link = impl_.db->cached(
                    "INSERT OR IGNORE INTO workout_samples (workout_id, sample_id) VALUES (?, ?)");
                if (!link.ok())
                    return link.error();
                (*link)->bind(1, **workoutID).bind(2, **sampleID);
                if (auto error = (*link)->run())
                    return error;
                // Reports the workout's type, as addSamples does, although a link changes no row
                // of objects.
                types_.insert(type->code());
                return std::nullopt;
            }

          private:
            Impl& impl_;
            // One creation date for all objects of the run, taken before the transaction begins.
            base::Date now_;
            std::set<int64_t>& types_;
            std::map<base::UUID, int64_t> inserted_;
        };

        std::set<int64_t> types;
        // The writer refers to variables of this scope and lives on the stack, so a producer may
        // use it during its call but not keep it.
        Writer writer(impl, base::Date::now(), types);
        auto error = inTransaction(impl, [&] { return producer(writer); });
        if (!error)
            finishWrite(types);
        reportStoreOutcome(completion, error);
    });
}

void PVHealthStore::deleteObject(PVObjectPtr object, int64_t options, Completion completion) {
    _deleteObjects({std::move(object)}, options, std::move(completion));
}

// An object the store does not hold makes the whole call fail, with none of the others deleted.
// The same object given twice does no harm, since deleteRows takes each row once.
void PVHealthStore::_deleteObjects(std::vector<PVObjectPtr> objects,
                                   int64_t options,
                                   Completion completion) {
    onQueue([this, objects = std::move(objects), options,
             completion = std::move(completion)](Impl& impl) {
        for (const auto& object : objects) {
            if (!object)
                return reportStoreOutcome(
                    completion,
                    PVErrorWithCode(PVErrorInvalidArgument, "A null object cannot be deleted"));
        }
        if (auto error = impl.ensureOpen())
            return reportStoreOutcome(completion, error);
        std::set<int64_t> types;
        auto error = inTransaction(impl, [&]() -> std::optional<base::Error> {
            std::vector<int64_t> ids;
            // All ids are looked up before the first row goes. A member listed after its
            // correlation is therefore still found, instead of being reported as unknown because
            // the correlation took it along.
            for (const auto& object : objects) {
                auto id = impl.dataIDOf(object->UUID());
                if (!id.ok())
                    return id.error();
                if (!*id)
                    return PVErrorWithCode(PVErrorInvalidArgument, "The store holds no object " +
                                                                       object->UUID().uuidString());
                ids.push_back(**id);
            }
            return impl.deleteRows(std::move(ids), base::Date::now(), types, options);
        });
        if (!error)
            finishWrite(types);
        reportStoreOutcome(completion, error);
    });
}

// Runs the counting variant and drops the count. The wrapper tests the completion, as calling an
// empty std::function would throw.
void PVHealthStore::deleteObjectsOfType(PVObjectTypePtr type,
                                        std::optional<StorePredicate> predicate,
                                        int64_t options,
                                        Completion completion) {
    deleteObjectsOfTypeWithOptions(std::move(type), std::move(predicate), options,
                                   [completion = std::move(completion)](
                                       bool success, int64_t, std::optional<base::Error> error) {
                                       if (completion)
                                           completion(success, std::move(error));
                                   });
}

void PVHealthStore::deleteObjectsOfType(PVObjectTypePtr type,
                                        std::optional<StorePredicate> predicate,
                                        CountCompletion completion) {
    deleteObjectsOfTypeWithOptions(std::move(type), std::move(predicate), PVDeleteObjectsOptionNone,
                                   std::move(completion));
}

void PVHealthStore::deleteObjectsOfTypeWithOptions(PVObjectTypePtr type,
                                                   std::optional<StorePredicate> predicate,
                                                   int64_t options,
                                                   CountCompletion completion) {
    onQueue([this, type = std::move(type), predicate = std::move(predicate), options,
             completion = std::move(completion)](Impl& impl) {
        // The ways out share this, so a failure is logged and a missing completion tolerated in
        // one place. An error sets the count to 0. Moving error in the last argument does not
        // disturb the other two, since a moved-from optional still holds a value.
        auto finish = [&](std::optional<base::Error> error, int64_t count) {
            if (error)
                logStoreFailure(*error);
            if (completion)
                completion(!error, error ? 0 : count, std::move(error));
        };
        if (!type)
            return finish(PVErrorWithCode(PVErrorInvalidArgument, "No type to delete"), 0);
        if (auto error = impl.ensureOpen())
            return finish(error, 0);
        std::set<int64_t> types;
        int64_t count = 0;
        auto error = inTransaction(impl, [&]() -> std::optional<base::Error> {
            auto ids = impl.dataIDsWhere("o.data_type = ?", {type->code()},
                                         compileStorePredicate(predicate));
            if (!ids.ok())
                return ids.error();
            // Counts the objects the predicate matched, before the vector is moved away. Linked
            // rows are not included: three correlations with two members each are reported as 3
            // although nine rows go.
            count = static_cast<int64_t>(ids->size());
            return impl.deleteRows(std::move(*ids), base::Date::now(), types, options);
        });
        if (!error)
            finishWrite(types);
        finish(error, count);
    });
}

// Deletes all the types in one transaction, so a failure at the last type brings back the rows of
// the first.
void PVHealthStore::deleteAllSamplesWithTypes(std::vector<PVObjectTypePtr> types,
                                              std::string sourceBundleIdentifier,
                                              int64_t options,
                                              Completion completion) {
    onQueue([this, types = std::move(types), bundle = std::move(sourceBundleIdentifier), options,
             completion = std::move(completion)](Impl& impl) {
        if (auto error = impl.ensureOpen())
            return reportStoreOutcome(completion, error);
        StorePredicate predicate;
        // Without a bundle identifier no source condition is set, and the given types are deleted
        // whatever source their samples have.
        if (!bundle.empty())
            predicate.sourceBundleIdentifiers.push_back(bundle);
        const auto compiled = compileStorePredicate(predicate);
        std::set<int64_t> changed;
        auto error = inTransaction(impl, [&]() -> std::optional<base::Error> {
            for (const auto& type : types) {
                if (!type)
                    continue;
                // Asked anew for each type, so rows that went along with an earlier one, such as
                // the members of a deleted correlation, do not turn up again.
                auto ids = impl.dataIDsWhere("o.data_type = ?", {type->code()}, compiled);
                if (!ids.ok())
                    return ids.error();
                if (auto failed =
                        impl.deleteRows(std::move(*ids), base::Date::now(), changed, options))
                    return failed;
            }
            return std::nullopt;
        });
        if (!error)
            finishWrite(changed);
        reportStoreOutcome(completion, error);
    });
}

// Removes a source and the objects it saved. The objects have to go first: dataIDsWhere finds them
// by joining the source's row, so with that row gone they would no longer match.
void PVHealthStore::deleteSourceWithBundleIdentifier(std::string bundleIdentifier,
                                                     Completion completion) {
    onQueue([this, bundle = std::move(bundleIdentifier),
             completion = std::move(completion)](Impl& impl) {
        if (auto error = impl.ensureOpen())
            return reportStoreOutcome(completion, error);
        StorePredicate predicate;
        predicate.sourceBundleIdentifiers.push_back(bundle);
        std::set<int64_t> changed;
        auto error = inTransaction(impl, [&]() -> std::optional<base::Error> {
            // The condition 1 lets each type through, so the source alone selects the rows.
            auto ids = impl.dataIDsWhere("1", {}, compileStorePredicate(predicate));
            if (!ids.ok())
                return ids.error();
            // No options are passed, so these do not count as deletions by the user, and the same
            // objects may be saved again later.
            if (auto failed = impl.deleteRows(std::move(*ids), base::Date::now(), changed))
                return failed;
            auto remove = impl.db->prepare("DELETE FROM sources WHERE bundle_id = ?");
            if (!remove.ok())
                return remove.error();
            (*remove)->bind(1, std::string_view(bundle));
            if (auto failed = (*remove)->run())
                return failed;
            // An unknown bundle identifier removes nothing and causes no source notice, but the
            // call still succeeds.
            if (impl.db->changes() > 0)
                impl.sourcesChanged = true;
            return std::nullopt;
        });
        if (!error)
            finishWrite(changed);
        reportStoreOutcome(completion, error);
    });
}

// A null value removes the key, so null cannot be told from a default that was not set: a later
// read finds nothing. The health store's observers are not told of defaults.
void PVHealthStore::setDefaultValue(base::Value value, std::string key, Completion completion) {
    onQueue([value = std::move(value), key = std::move(key),
             completion = std::move(completion)](Impl& impl) {
        std::vector<uint8_t> bytes;
        // Encoded before the file is opened, so a value that cannot be stored fails without
        // starting a write.
        if (!value.isNull()) {
            auto encoded = base::encodeBinaryValue(value);
            if (!encoded.ok())
                return reportStoreOutcome(
                    completion, PVErrorWithCode(PVErrorInvalidArgument,
                                                "The value cannot be stored: " +
                                                    encoded.error().localizedDescription()));
            bytes = std::move(*encoded);
        }
        if (auto error = impl.ensureOpen())
            return reportStoreOutcome(completion, error);
        auto error = inTransaction(impl, [&]() -> std::optional<base::Error> {
            // The key is parameter 1 in both statements. The value and its date are 2 and 3 of the
            // insert alone, which is why they are bound just when there is a value.
            auto statement = impl.db->prepare(
                value.isNull() ? "DELETE FROM key_value WHERE key = ?"
                               : "INSERT INTO key_value (key, value, modification_date) VALUES (?, "
                                 "?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value, "
                                 "modification_date = excluded.modification_date");
            if (!statement.ok())
                return statement.error();
            (*statement)->bind(1, std::string_view(key));
            if (!value.isNull())
                (*statement)
                    ->bindBlob(2, bytes)
                    .bind(3, base::Date::now().timeIntervalSinceReferenceDate());
            return (*statement)->run();
        });
        reportStoreOutcome(completion, error);
    });
}

// The handler can tell three cases apart: a value, neither value nor error for an unknown key, and
// an error without a value.
void PVHealthStore::getDefaultValueForKey(std::string key, ValueHandler handler) {
    onQueue([key = std::move(key), handler = std::move(handler)](Impl& impl) {
        // This lambda runs at once. It lets each failure return early, while the handler is called
        // from one place below.
        auto answer = [&]() -> base::Result<std::optional<base::Value>> {
            if (auto error = impl.ensureOpen())
                return *error;
            auto statement = impl.db->prepare("SELECT value FROM key_value WHERE key = ?");
            if (!statement.ok())
                return statement.error();
            (*statement)->bind(1, std::string_view(key));
            auto row = (*statement)->step();
            if (!row.ok())
                return row.error();
            if (!*row)
                return std::optional<base::Value>();
            auto bytes = (*statement)->blobAt(0);
            auto decoded = base::decodeBinaryValue(std::span<const uint8_t>(bytes));
            if (!decoded.ok())
                return PVErrorWithCode(PVErrorInternal, "A stored default cannot be read");
            return std::optional<base::Value>(std::move(*decoded));
        }();
        if (!handler)
            return;
        if (answer.ok())
            handler(std::move(*answer), std::nullopt);
        else
            handler(std::nullopt, answer.error());
    });
}

// Answers the sources that updateOrderedSources placed for this type, by position. A type without
// a stored order gives an empty list, even if sources have saved samples of it.
void PVHealthStore::orderedSourcesForObjectType(PVObjectTypePtr type, SourcesHandler handler) {
    onQueue([type = std::move(type), handler = std::move(handler)](Impl& impl) {
        auto answer = [&]() -> base::Result<std::vector<PVSource>> {
            if (!type)
                return PVErrorWithCode(PVErrorInvalidArgument, "No type");
            if (auto error = impl.ensureOpen())
                return *error;
            auto statement = impl.db->prepare(
                "SELECT s.name, s.bundle_id, s.kind FROM source_order o JOIN sources s ON s.id = "
                "o.source_id WHERE o.data_type = ? ORDER BY o.position");
            if (!statement.ok())
                return statement.error();
            (*statement)->bind(1, type->code());
            std::vector<PVSource> sources;
            while (true) {
                auto row = (*statement)->step();
                if (!row.ok())
                    return row.error();
                if (!*row)
                    break;
                sources.emplace_back((*statement)->textAt(0), (*statement)->textAt(1),
                                     static_cast<PVSource::Kind>((*statement)->int64At(2)));
            }
            return sources;
        }();
        if (!handler)
            return;
        if (answer.ok())
            handler(std::move(*answer), std::nullopt);
        else
            handler({}, answer.error());
    });
}

// Replaces the type's whole order: a source missing from the list loses its place, and an empty
// list leaves the type without an order.
void PVHealthStore::updateOrderedSources(std::vector<PVSource> sources,
                                         PVObjectTypePtr type,
                                         Completion completion) {
    onQueue([sources = std::move(sources), type = std::move(type),
             completion = std::move(completion)](Impl& impl) {
        if (!type)
            return reportStoreOutcome(completion,
                                      PVErrorWithCode(PVErrorInvalidArgument, "No type"));
        if (auto error = impl.ensureOpen())
            return reportStoreOutcome(completion, error);
        auto error = inTransaction(impl, [&]() -> std::optional<base::Error> {
            auto clear = impl.db->prepare("DELETE FROM source_order WHERE data_type = ?");
            if (!clear.ok())
                return clear.error();
            (*clear)->bind(1, type->code());
            if (auto failed = (*clear)->run())
                return failed;
            std::set<std::string> placed;
            int64_t position = 0;
            for (const auto& source : sources) {
                // A source named twice keeps its first place, and position moves on just when a
                // row is written: A, B, A, C gives A 0, B 1 and C 2.
                if (!placed.insert(source.bundleIdentifier()).second)
                    continue;
                // A source the store has not met yet is added, so an order may name one that has
                // saved nothing; the source notice then follows the commit.
                auto id = impl.sourceID(source);
                if (!id.ok())
                    return id.error();
                auto insert = impl.db->prepare(
                    "INSERT INTO source_order (data_type, position, source_id) VALUES (?, ?, ?)");
                if (!insert.ok())
                    return insert.error();
                (*insert)->bind(1, type->code()).bind(2, position++).bind(3, *id);
                if (auto failed = (*insert)->run())
                    return failed;
            }
            return std::nullopt;
        });
        reportStoreOutcome(completion, error);
    });
}

// Replaces the domain's count and does not add to it.
void PVHealthStore::setBadgeCount(int64_t count, int64_t domainNumber, Completion completion) {
    onQueue([count, domain = std::to_string(domainNumber),
             completion = std::move(completion)](Impl& impl) {
        if (auto error = impl.ensureOpen())
            return reportStoreOutcome(completion, error);
        auto error = inTransaction(impl, [&]() -> std::optional<base::Error> {
            auto statement = impl.db->prepare(
                "INSERT INTO badges (domain, count) VALUES (?, ?) ON CONFLICT (domain) DO UPDATE "
                "SET count = excluded.count");
            if (!statement.ok())
                return statement.error();
            (*statement)->bind(1, std::string_view(domain)).bind(2, count);
            return (*statement)->run();
        });
        reportStoreOutcome(completion, error);
    });
}

// A domain without a row answers an empty optional and no error, so a caller can tell a badge that
// was not set from one set to 0.
void PVHealthStore::badgeCountForDomain(
    int64_t domainNumber,
    std::function<void(std::optional<int64_t>, std::optional<base::Error>)> handler) {
    // Kept as the number's decimal text.
    onQueue([domain = std::to_string(domainNumber), handler = std::move(handler)](Impl& impl) {
        auto answer = [&]() -> base::Result<std::optional<int64_t>> {
            if (auto error = impl.ensureOpen())
                return *error;
            auto statement = impl.db->prepare("SELECT count FROM badges WHERE domain = ?");
            if (!statement.ok())
                return statement.error();
            (*statement)->bind(1, std::string_view(domain));
            auto row = (*statement)->step();
            if (!row.ok())
                return row.error();
            return *row ? std::optional<int64_t>((*statement)->int64At(0)) : std::nullopt;
        }();
        if (!handler)
            return;
        if (answer.ok())
            handler(*answer, std::nullopt);
        else
            handler(std::nullopt, answer.error());
    });
}

namespace {

// Runs work on the store's queue and waits for it (directly when already there).
template <class R, class F>
base::Result<R> runSync(base::DispatchQueue& queue, F&& work) {
    // Waiting on the queue for work queued behind the current one would not end, so a call made
    // from the queue, such as an observer's, runs the work in place.
    if (queue.isCurrent())
        return work();
    return queue.sync([&]() -> base::Result<R> { return work(); });
}

}  // namespace

// Gives a caller that is already on the queue the same frame as the writes above. The body gets
// Impl's flag by reference, already cleared by beginWrite, and sets it to have the source notice
// posted after the commit. Observers are not called; that is left to the caller.
std::optional<base::Error> PVHealthStore::writeInTransaction(
    const std::function<std::optional<base::Error>(HealthDatabase&, bool& sourcesChanged)>& body) {
    BASE_ASSERT(queue_->isCurrent());
    if (auto error = impl_->ensureOpen())
        return error;
    return inTransaction(*impl_, [&] { return body(*impl_->db, impl_->sourcesChanged); });
}

// The pointer stays owned by the store, so it is for use on the queue while the store lives. Used
// from another thread, it would meet the statements of a running write.
base::Result<HealthDatabase*> PVHealthStore::openDatabase() {
    BASE_ASSERT(queue_->isCurrent());
    if (auto error = impl_->ensureOpen())
        return *error;
    return impl_->db.get();
}

// Calls the observers on the caller's thread and writes nothing itself, so the change should be
// stored before this is called.
void PVHealthStore::notifyCharacteristicChanged(int64_t dataTypeCode) {
    std::vector<std::shared_ptr<PVHealthStoreObserver>> observers;
    {
        std::lock_guard lock(observersMutex_);
        observers = observers_.allObjects();
    }
    for (auto& observer : observers)
        observer->healthStoreDidChangeCharacteristic(*this, dataTypeCode);
}

// The counter's present value, a starting point for the two reads that follow. If it answers 47,
// samplesAfterAnchor from 47 gives nothing until another row is saved. A missing journal row
// counts as 0 here, while nextAnchor makes a write fail.
base::Result<int64_t> PVHealthStore::currentAnchor() {
    return runSync<int64_t>(*queue_, [&]() -> base::Result<int64_t> {
        if (auto error = impl_->ensureOpen())
            return *error;
        auto statement = impl_->db->prepare("SELECT value FROM journal WHERE name = 'anchor'");
        if (!statement.ok())
            return statement.error();
        auto row = (*statement)->step();
        if (!row.ok())
            return row.error();
        return *row ? (*statement)->int64At(0) : int64_t(0);
    });
}

// Rows with a data_id above the anchor were saved after it was handed out. As they are sorted by
// that number, a page cut short by limit can be continued from the persistent ID of its last
// object. Rows deleted since are absent here and show up in deletedObjectsAfterAnchor.
base::Result<PVSampleArray> PVHealthStore::samplesAfterAnchor(
    const PVObjectType& type,
    int64_t anchor,
    std::optional<int64_t> limit,
    const std::optional<StorePredicate>& predicate) {
    return runSync<PVSampleArray>(*queue_, [&]() -> base::Result<PVSampleArray> {
        if (auto error = impl_->ensureOpen())
            return *error;
        return impl_->fetch("o.data_type = ? AND o.data_id > ?", {type.code(), anchor},
                            compileStorePredicate(predicate), "o.data_id", limit);
    });
}

// The other half of the changes, read from the entries deleteRows made. They come in anchor order,
// so a limited page can be continued from the anchor of its last record.
base::Result<std::vector<PVDeletedObjectRecord>> PVHealthStore::deletedObjectsAfterAnchor(
    const PVObjectType& type,
    int64_t anchor,
    std::optional<int64_t> limit) {
    using Records = std::vector<PVDeletedObjectRecord>;
    return runSync<Records>(*queue_, [&]() -> base::Result<Records> {
        if (auto error = impl_->ensureOpen())
            return *error;
        // A missing limit is bound as -1, which SQLite takes as no limit, so one statement text
        // serves both cases.
        auto statement = impl_->db->prepare(
            "SELECT anchor, uuid, data_type, deletion_date FROM deleted_objects WHERE data_type = "
            "? AND anchor > ? ORDER BY anchor LIMIT ?");
        if (!statement.ok())
            return statement.error();
        (*statement)->bind(1, type.code()).bind(2, anchor).bind(3, limit.value_or(-1));
        Records records;
        while (true) {
            auto row = (*statement)->step();
            if (!row.ok())
                return row.error();
            if (!*row)
                break;
            auto uuid = (*statement)->uuidAt(1);
            // An entry whose UUID cannot be read is left out and the others are still answered,
            // whereas readRow turns the same condition into an error.
            if (!uuid)
                continue;
            records.push_back({*uuid, (*statement)->int64At(2), (*statement)->int64At(0),
                               base::Date((*statement)->doubleAt(3))});
        }
        return records;
    });
}

base::Result<PVSampleArray> PVHealthStore::_samplesOfType(
    const PVObjectType& type,
    const std::optional<StorePredicate>& predicate,
    std::optional<int64_t> limit) {
    return runSync<PVSampleArray>(*queue_, [&]() -> base::Result<PVSampleArray> {
        if (auto error = impl_->ensureOpen())
            return *error;
        // data_id decides between samples with the same start, so equal starts come in a fixed
        // order. With a limit, the samples that start earliest are the ones returned.
        return impl_->fetch("o.data_type = ?", {type.code()}, compileStorePredicate(predicate),
                            "o.start_date, o.data_id", limit);
    });
}

}  // namespace health
