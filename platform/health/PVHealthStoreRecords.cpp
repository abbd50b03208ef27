// The store's records beside the samples: sources and devices, authorization
// records, characteristics, the medical ID and the cloud-restore wait.

#include <algorithm>
#include <condition_variable>

#include "base/Calendar.h"
#include "base/CrossProcessNotification.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/ValueCoding/BinaryValue.h"
#include "health/HealthDatabase.h"
#include "health/HealthStoreFailures.h"
#include "health/PVBehavior.h"
#include "health/PVCharacteristicType.h"
#include "health/PVError.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleQuery.h"
#include "health/PVTypeIdentifiers.h"

namespace health {

namespace {

// Hands a read's answer to a (value, error) handler: the value, or an empty
// value with the error. No handler, no call.
template <class Handler, class T>
void deliver(const Handler& handler, base::Result<T> answer) {
    if (!handler)
        return;
    if (answer.ok())
        handler(std::move(*answer), std::nullopt);
    else
        handler({}, answer.error());
}

// Runs work on the store's queue and waits for it (directly when already there).
template <class R, class F>
base::Result<R> runSync(base::DispatchQueue& queue, F&& work) {
    // A blocking hop from a serial queue onto itself would wait for work that cannot start until
    // the waiter returns. A caller that is already on the queue therefore runs the work in place.
    if (queue.isCurrent())
        return work();
    // Capturing by reference is enough here, because the caller stays blocked in this frame until
    // the work has run.
    return queue.sync([&]() -> base::Result<R> { return work(); });
}

// A value that is not text gives the same empty answer as an absent one, so decodeDevice does not
// tell the two apart.
std::optional<std::string> textOf(const base::Value& value) {
    if (const auto* text = value.getString())
        return *text;
    return std::nullopt;
}

// Devices are kept as the sample writer encodes them (a dictionary of texts).
std::optional<PVDevice> decodeDevice(const std::vector<uint8_t>& bytes) {
    auto value = base::decodeBinaryValue(std::span<const uint8_t>(bytes));
    // Bytes that do not decode, or that decode to something other than a dictionary, give no
    // device. The device search skips such a row instead of failing as a whole.
    if (!value.ok() || !value->isDictionary())
        return std::nullopt;
    const auto& v = *value;
    // The arguments go by position and all have the same type, so two swapped lines would still
    // compile and mix up the properties. Keep them in the order of the PVDevice constructor.
    return PVDevice(textOf(v["name"]), textOf(v["manufacturer"]), textOf(v["model"]),
                    textOf(v["hardware"]), textOf(v["firmware"]), textOf(v["software"]),
                    textOf(v["localIdentifier"]), textOf(v["UDIDeviceIdentifier"]));
}

// Reads three neighbouring columns that start at `column`: name, bundle identifier, kind. Every
// select that feeds this must list them in that order. The stored kind is cast without a range
// check, so it has to be a number that came from a PVSource::Kind.
PVSource sourceAt(const HealthStatement& row, int column) {
    return PVSource(row.textAt(column), row.textAt(column + 1),
                    static_cast<PVSource::Kind>(row.int64At(column + 2)));
}

// The columns every authorization-record read selects, and the record of one row.
constexpr const char* kAuthorizationRecordColumns =
    "SELECT s.name, s.bundle_id, s.kind, a.data_type, a.status, a.requested_reading, "
    "a.requested_sharing, a.modification_date FROM authorization_records a JOIN sources s ON "
    "s.id = a.source_id ";

// The column numbers follow kAuthorizationRecordColumns: 0 to 2 are the source, 3 to 7 the record
// itself. Adding or moving a column there means renumbering here. Columns count from 0, while
// bound parameters count from 1.
PVAuthorizationRecord authorizationRecordAt(const HealthStatement& row) {
    PVAuthorizationRecord record;
    record.source = sourceAt(row, 0);
    record.dataTypeCode = row.int64At(3);
    record.status = row.int64At(4);
    record.requestedReading = row.int64At(5) != 0;
    record.requestedSharing = row.int64At(6) != 0;
    // The column holds seconds since the reference date, as nowSeconds() supplies them to the
    // writers below.
    record.modificationDate = base::Date(row.doubleAt(7));
    return record;
}

// The records of one filter (`where` binds its one value), keyed by `keyOf`.
template <typename Key, typename Value, typename KeyOf>
base::Result<std::map<Key, PVAuthorizationRecord>> authorizationRecordsWhere(HealthDatabase& db,
                                                                             const char* where,
                                                                             const Value& value,
                                                                             KeyOf keyOf) {
    // The statement text is put together from `where`, so that must be a fixed clause with one
    // placeholder. The value itself is bound and does not become part of the SQL.
    TRY_ASSIGN(select, db.prepare(std::string(kAuthorizationRecordColumns) + where));
    select->bind(1, value);
    std::map<Key, PVAuthorizationRecord> records;
    while (true) {
        // A false row marks the end. A failing step leaves the function with its error, and the
        // records gathered so far are dropped, so a caller does not get a partial map.
        TRY_ASSIGN(row, select->step());
        if (!row)
            break;
        PVAuthorizationRecord record = authorizationRecordAt(*select);
        // A later row with the same key would replace an earlier one. The upsert in
        // requestAuthorization relies on one row per source and data type. With one of the two
        // fixed by the filter, the other tells the rows apart.
        records[keyOf(record)] = record;
    }
    return records;
}

// An unknown bundle identifier is an empty answer here, not an error; an error means that the
// database read failed. requireSourceID is the variant for callers that cannot go on without a
// source.
base::Result<std::optional<int64_t>> sourceIDOf(HealthDatabase& db, const std::string& bundle) {
    TRY_ASSIGN(select, db.cached("SELECT id FROM sources WHERE bundle_id = ?"));
    select->bind(1, std::string_view(bundle));
    TRY_ASSIGN(row, select->step());
    if (!row)
        return std::optional<int64_t>();
    return std::optional<int64_t>(select->int64At(0));
}

// Turns the empty answer of sourceIDOf into an invalid-argument error, so that the writers below
// have a real row id to put in their source_id columns.
base::Result<int64_t> requireSourceID(HealthDatabase& db, const std::string& bundle) {
    TRY_ASSIGN(id, sourceIDOf(db, bundle));
    if (!id)
        return PVErrorWithCode(PVErrorInvalidArgument, "The store knows no source " + bundle);
    return *id;
}

// The one clock for the modification_date columns written here. Records read back turn the number
// into a base::Date again, so both sides must keep counting from the reference date.
double nowSeconds() {
    return base::Date::now().timeIntervalSinceReferenceDate();
}

// The characteristics, by data-type code, with the highest code each takes.
struct CharacteristicKind {
    const char* identifier;
    // The highest code the setter accepts, itself included. The lower bound is 0, which the setter
    // treats as "not set" and stores as no row at all.
    int64_t maximum;
};
// The limits in this table name the last enumerator of each enum. An enumerator added with a
// higher value would be refused by its setter until the limit here is raised too.
constexpr CharacteristicKind kBiologicalSex{PVCharacteristicTypeIdentifierBiologicalSex,
                                            PVBiologicalSexOther};
constexpr CharacteristicKind kBloodType{PVCharacteristicTypeIdentifierBloodType,
                                        PVBloodTypeONegative};
constexpr CharacteristicKind kSkinType{PVCharacteristicTypeIdentifierFitzpatrickSkinType,
                                       PVFitzpatrickSkinTypeVI};
constexpr CharacteristicKind kWheelchairUse{PVCharacteristicTypeIdentifierWheelchairUse,
                                            PVWheelchairUseYes};

// The assertion expects the identifier to be a known characteristic type. Pass the built-in
// constants, as the callers here do, and not text that comes from outside.
int64_t codeOf(const char* identifier) {
    auto type = PVObjectType::characteristicTypeForIdentifier(identifier);
    BASE_ASSERT(type != nullptr);
    return type->code();
}

// There are three outcomes: an empty value when no row exists, the decoded value, or an error.
// Damaged bytes become an error so that they are not mistaken for a characteristic that was never
// set.
base::Result<std::optional<base::Value>> readCharacteristic(HealthDatabase& db, int64_t code) {
    TRY_ASSIGN(select, db.cached("SELECT value FROM characteristics WHERE data_type = ?"));
    select->bind(1, code);
    TRY_ASSIGN(row, select->step());
    if (!row)
        return std::optional<base::Value>();
    auto bytes = select->blobAt(0);
    auto decoded = base::decodeBinaryValue(std::span<const uint8_t>(bytes));
    if (!decoded.ok())
        return PVErrorWithCode(PVErrorInternal, "A stored characteristic cannot be read");
    return std::optional<base::Value>(std::move(*decoded));
}

// No value removes the row, so "not set" is kept as an absent row, which is what
// readCharacteristic reports as empty. Removing a row that does not exist also succeeds. This
// writes through the given database and leaves the transaction to its caller.
[[nodiscard]] std::optional<base::Error>
writeCharacteristic(HealthDatabase& db, int64_t code, const std::optional<base::Value>& value) {
    if (!value) {
        TRY_ASSIGN(remove, db.cached("DELETE FROM characteristics WHERE data_type = ?"));
        remove->bind(1, code);
        return remove->run();
    }
    auto encoded = base::encodeBinaryValue(*value);
    if (!encoded.ok())
        return encoded.error();
    // data_type is the conflict target, so a characteristic has at most one row. A second write
    // replaces the value and the date instead of adding a row; `excluded` stands for the row that
    // was about to be inserted.
    TRY_ASSIGN(upsert, db.cached("INSERT INTO characteristics (data_type, value, "
                                 "modification_date) VALUES (?, ?, ?) ON CONFLICT (data_type) "
                                 "DO UPDATE SET value = excluded.value, modification_date = "
                                 "excluded.modification_date"));
    upsert->bind(1, code).bindBlob(2, *encoded).bind(3, nowSeconds());
    return upsert->run();
}

// A stored value that is not a dictionary reads as no birth date, not as an error. The keys must
// match those that _setDateOfBirthComponents writes.
std::optional<base::DateComponents> birthDateFromValue(const base::Value& value) {
    if (!value.isDictionary())
        return std::nullopt;
    base::DateComponents components;
    components.setYear(value["year"].getInt64());
    components.setMonth(value["month"].getInt64());
    components.setDay(value["day"].getInt64());
    return components;
}

bool isBirthDay(const base::DateComponents& components) {
    // The presence tests come first because the year is dereferenced after them. The calendar test
    // then refuses days that do not exist: 29 February 2024 passes, 29 February 2023 does not. A
    // year of 0 or below is refused as well.
    return components.year() && components.month() && components.day() && *components.year() > 0 &&
           components.isValidDateInCalendar(base::Calendar(base::Calendar::kGregorian));
}

}  // namespace

// --- Sources and devices ---

void PVHealthStore::allSourcesWithCompletion(SourcesHandler handler) {
    // Holding a shared pointer keeps the store alive until the block has run, even if the caller
    // lets go of it meanwhile. It requires the store to be owned by a shared_ptr; the other queued
    // methods that capture `self` depend on the same.
    queue_->async([self = shared_from_this(), handler = std::move(handler)] {
        // The inner lambda gives the TRY macros something to return from. A failure becomes the
        // answer and is passed to the handler, instead of leaving the queued block before the
        // handler is called. The other reads follow the same pattern.
        auto answer = [&]() -> base::Result<std::vector<PVSource>> {
            TRY_ASSIGN(db, self->openDatabase());
            // NOCASE sorts "alpha" next to "Alpha" instead of after every capital letter, and
            // folds ASCII letters only. The bundle identifier settles ties, so that sources of the
            // same name keep a stable order.
            TRY_ASSIGN(select, db->prepare("SELECT name, bundle_id, kind FROM sources ORDER BY "
                                           "name COLLATE NOCASE, bundle_id"));
            std::vector<PVSource> sources;
            while (true) {
                TRY_ASSIGN(row, select->step());
                if (!row)
                    break;
                sources.push_back(sourceAt(*select, 0));
            }
            return sources;
        }();
        // g++ 12 takes the moved-from vector inside the result for uninitialised
        // when it inlines the move; it is not.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
        deliver(handler, std::move(answer));
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    });
}

std::vector<PVSource> PVHealthStore::pv_sourcesForAuthorizationWithSources(
    const std::vector<PVSource>& sources) {
    std::vector<PVSource> result;
    // This filters only the list it is given, without reading the database, and keeps the order of
    // that list.
    std::copy_if(sources.begin(), sources.end(), std::back_inserter(result),
                 [](const PVSource& source) { return source._requiresAuthorization(); });
    return result;
}

std::vector<PVSource> PVHealthStore::pv_sourcesForDevicesWithSources(
    const std::vector<PVSource>& sources) {
    std::vector<PVSource> result;
    std::copy_if(
        sources.begin(), sources.end(), std::back_inserter(result), [](const PVSource& source) {
            // One of the three properties is enough for a source to count as a device: the local
            // device, a paired watch or connected gym equipment. An app source that has none of
            // them is left out.
            return source._isLocalDevice() || source._kind() == PVSource::Kind::PairedWatch ||
                   source._isConnectedGymSource();
        });
    return result;
}

void PVHealthStore::_fetchDevicesMatchingProperty(std::string propertyKey,
                                                  std::set<std::string> values,
                                                  DevicesHandler handler) {
    queue_->async([self = shared_from_this(), key = std::move(propertyKey),
                   values = std::move(values), handler = std::move(handler)] {
        auto answer = [&]() -> base::Result<std::vector<PVDevice>> {
            // The key is checked before the database is opened. An unknown key is reported as an
            // error, where it would otherwise look like a search that found nothing.
            static const std::set<std::string> kKeys = {PVDevicePropertyKeyName,
                                                        PVDevicePropertyKeyManufacturer,
                                                        PVDevicePropertyKeyModel,
                                                        PVDevicePropertyKeyHardwareVersion,
                                                        PVDevicePropertyKeyFirmwareVersion,
                                                        PVDevicePropertyKeySoftwareVersion,
                                                        PVDevicePropertyKeyLocalIdentifier,
                                                        PVDevicePropertyKeyUDIDeviceIdentifier};
            if (!kKeys.count(key))
                return PVErrorWithCode(PVErrorInvalidArgument, "No device property " + key);
            TRY_ASSIGN(db, self->openDatabase());
            // The device is stored as one encoded blob, so SQL cannot filter on a single property;
            // the matching happens below, on the decoded devices. DISTINCT spares decoding the
            // same bytes once for every object that carries them.
            TRY_ASSIGN(select, db->prepare("SELECT DISTINCT device FROM objects WHERE device IS "
                                           "NOT NULL"));
            std::vector<PVDevice> devices;
            while (true) {
                TRY_ASSIGN(row, select->step());
                if (!row)
                    break;
                auto device = decodeDevice(select->blobAt(0));
                if (!device)
                    continue;
                auto value = device->valueForProperty(key);
                // A device without the property does not match, and an empty set of values matches
                // nothing. DISTINCT compares bytes, while this compares decoded devices, so two
                // different encodings of an equal device still give one entry. The comparison
                // walks the devices found so far.
                if (value && values.count(*value) &&
                    std::find(devices.begin(), devices.end(), *device) == devices.end())
                    devices.push_back(std::move(*device));
            }
            return devices;
        }();
        // The same false positive of g++ 12 as for the sources above.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
        deliver(handler, std::move(answer));
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    });
}

void PVHealthStore::healthPeripheralsWithFilter(
    int64_t filter,
    std::function<void(std::vector<PVHealthPeripheral>, std::optional<base::Error>)> handler) {
    // The list comes from PVBehavior and not from the database, so the block needs no reference to
    // the store. It still goes through the queue, which means the handler runs there and not
    // inside this call.
    queue_->async([filter, handler = std::move(handler)] {
        auto peripherals = PVBehavior::healthPeripherals();
        // The filter is a bit mask. With the paired bit set, unpaired peripherals are dropped;
        // without it the full list is returned. No other bit has an effect here.
        if (filter & PVHealthPeripheralFilterPaired) {
            std::erase_if(peripherals, [](const PVHealthPeripheral& p) { return !p.paired; });
        }
        if (handler)
            handler(std::move(peripherals), std::nullopt);
    });
}

void PVHealthStore::fetchZeppraSyncPairedDevicesWithCompletion(
    std::function<void(std::optional<PVPairedDevicesSnapshot>, std::optional<base::Error>)>
        handler) {
    queue_->async([handler = std::move(handler)] {
        if (handler)
            handler(PVBehavior::pairedDevices(), std::nullopt);
    });
}

// --- Authorization ---

void PVHealthStore::requestAuthorization(PVSource source,
                                         std::vector<PVObjectTypePtr> typesToShare,
                                         std::vector<PVObjectTypePtr> typesToRead,
                                         Completion completion) {
    queue_->async([self = shared_from_this(), source = std::move(source),
                   share = std::move(typesToShare), read = std::move(typesToRead),
                   completion = std::move(completion)] {
        // The whole request is checked before the transaction starts, so one bad type refuses all
        // of it and nothing is written. With ten valid types and one null, no record is made for
        // the ten.
        auto check = [&]() -> std::optional<base::Error> {
            // The bundle identifier is the key by which a source is found again, so an empty one
            // cannot identify the asking app.
            if (!source._requiresAuthorization() || source.bundleIdentifier().empty())
                return PVErrorWithCode(PVErrorInvalidArgument,
                                       "Only apps ask for authorization: " + source.description());
            for (const auto& type : share) {
                if (!type)
                    return PVErrorWithCode(PVErrorInvalidArgument, "No type to share");
                // Only sharing is refused for characteristics. The loop over the types to read has
                // no such test, so an app may ask to read them.
                if (type->kind() == PVObjectTypeKind::Characteristic)
                    return PVErrorWithCode(
                        PVErrorInvalidArgument,
                        "Characteristics cannot be shared: " + type->identifier());
            }
            for (const auto& type : read) {
                if (!type)
                    return PVErrorWithCode(PVErrorInvalidArgument, "No type to read");
            }
            return std::nullopt;
        };
        if (auto error = check())
            return reportStoreOutcome(completion, error);
        auto error = self->writeInTransaction(
            [&](HealthDatabase& db, bool& sourcesChanged) -> std::optional<base::Error> {
                // A source that is already known keeps its stored name and kind: DO NOTHING leaves
                // the row as it is, even when the request carries a different name.
                TRY_ASSIGN(insert,
                           db.cached("INSERT INTO sources (bundle_id, name, kind) VALUES (?, "
                                     "?, ?) ON CONFLICT (bundle_id) DO NOTHING"));
                insert->bind(1, std::string_view(source.bundleIdentifier()))
                    .bind(2, std::string_view(source.name()))
                    .bind(3, static_cast<int64_t>(source._kind()));
                TRY(insert->run());
                // The count is 0 when the conflict clause skipped the insert, so the flag is
                // raised only for a source that is really new. It must be read before another
                // statement changes the count.
                if (db.changes() > 0)
                    sourcesChanged = true;
                // The id is looked up instead of taken from the insert, because a request from a
                // known source inserts no row and so yields no new id.
                TRY_ASSIGN(sourceID, requireSourceID(db, source.bundleIdentifier()));
                // Merges both lists into one entry per type. A code in both lists ends as (true,
                // true), and one that is only read as (true, false), since a new map entry starts
                // with both flags false. Duplicates in a list collapse, so each type is written
                // once.
                std::map<int64_t, std::pair<bool, bool>> asked;  // code -> (reading, sharing)
                for (const auto& type : read)
                    asked[type->code()].first = true;
                for (const auto& type : share)
                    asked[type->code()].second = true;
                for (const auto& [code, wants] : asked) {
                    // A new record starts with status 0. On a repeated request the status is left
                    // alone, so asking again does not undo a decision. The max() keeps flags once
                    // raised: a stored 1 and a new 0 give 1. Reading asked for first and sharing
                    // later thus end up both set.
                    TRY_ASSIGN(upsert,
                               db.cached("INSERT INTO authorization_records (source_id, data_type, "
                                         "status, requested_reading, requested_sharing, "
                                         "modification_date) VALUES (?, ?, 0, ?, ?, ?) ON CONFLICT "
                                         "(source_id, data_type) DO UPDATE SET requested_reading = "
                                         "max(requested_reading, excluded.requested_reading), "
                                         "requested_sharing = max(requested_sharing, "
                                         "excluded.requested_sharing), modification_date = "
                                         "excluded.modification_date"));
                    upsert->bind(1, sourceID)
                        .bind(2, code)
                        .bind(3, int64_t(wants.first))
                        .bind(4, int64_t(wants.second))
                        .bind(5, nowSeconds());
                    TRY(upsert->run());
                }
                return std::nullopt;
            });
        reportStoreOutcome(completion, error);
    });
}

void PVHealthStore::allAuthorizationRecordsForType(PVObjectTypePtr type,
                                                   AuthorizationRecordsHandler handler) {
    queue_->async(
        [self = shared_from_this(), type = std::move(type), handler = std::move(handler)] {
            using Records = std::map<PVSource, PVAuthorizationRecord>;
            auto answer = [&]() -> base::Result<Records> {
                if (!type)
                    return PVErrorWithCode(PVErrorInvalidArgument, "No type");
                TRY_ASSIGN(db, self->openDatabase());
                // A source that did not ask for this type has no record, so it is missing from the
                // map instead of appearing with status 0.
                return authorizationRecordsWhere<PVSource>(
                    *db, "WHERE a.data_type = ?", type->code(),
                    [](const PVAuthorizationRecord& record) { return record.source; });
            }();
            deliver(handler, std::move(answer));
        });
}

void PVHealthStore::authorizationRecordsForBundleIdentifier(
    std::string bundleIdentifier,
    SourceAuthorizationRecordsHandler handler) {
    queue_->async([self = shared_from_this(), bundle = std::move(bundleIdentifier),
                   handler = std::move(handler)] {
        using Records = std::map<int64_t, PVAuthorizationRecord>;
        auto answer = [&]() -> base::Result<Records> {
            TRY_ASSIGN(db, self->openDatabase());
            // A bundle identifier the store does not know gives an empty map and no error, because
            // the join simply finds no rows. setAuthorizationStatuses treats the same case as an
            // error.
            return authorizationRecordsWhere<int64_t>(
                *db, "WHERE s.bundle_id = ?", std::string_view(bundle),
                [](const PVAuthorizationRecord& record) { return record.dataTypeCode; });
        }();
        deliver(handler, std::move(answer));
    });
}

void PVHealthStore::setAuthorizationStatuses(
    std::vector<std::pair<PVObjectTypePtr, int64_t>> statuses,
    std::string bundleIdentifier,
    Completion completion) {
    queue_->async([self = shared_from_this(), statuses = std::move(statuses),
                   bundle = std::move(bundleIdentifier), completion = std::move(completion)] {
        // All entries are checked before the transaction opens, so an invalid status late in the
        // list does not follow updates for the earlier ones.
        for (const auto& [type, status] : statuses) {
            if (!type)
                return reportStoreOutcome(completion,
                                          PVErrorWithCode(PVErrorInvalidArgument, "No type"));
            if (!PVInternalAuthorizationStatusIsValid(status))
                return reportStoreOutcome(completion, PVErrorWithCode(PVErrorInvalidArgument,
                                                                      "No authorization status " +
                                                                          std::to_string(status)));
        }
        auto error =
            self->writeInTransaction([&](HealthDatabase& db, bool&) -> std::optional<base::Error> {
                TRY_ASSIGN(sourceID, requireSourceID(db, bundle));
                for (const auto& [type, status] : statuses) {
                    // This is a plain update and not an upsert: a status can be set only where
                    // requestAuthorization has already made a record for this source and type.
                    TRY_ASSIGN(update, db.cached("UPDATE authorization_records SET status = ?, "
                                                 "modification_date = ? WHERE source_id = ? AND "
                                                 "data_type = ?"));
                    update->bind(1, status)
                        .bind(2, nowSeconds())
                        .bind(3, sourceID)
                        .bind(4, type->code());
                    TRY(update->run());
                    // A count of 0 means that no record matched. SQLite counts matched rows even
                    // when the new values equal the old ones, so setting the same status twice is
                    // not taken for a missing request.
                    if (db.changes() == 0)
                        return PVErrorWithCode(PVErrorInvalidArgument,
                                               bundle + " never asked for " + type->identifier());
                }
                return std::nullopt;
            });
        reportStoreOutcome(completion, error);
    });
}

void PVHealthStore::retrieveAllAuthorizationRecordsForSample(PVSamplePtr sample,
                                                             ObjectAuthorizationHandler handler) {
    queue_->async([self = shared_from_this(), sample = std::move(sample),
                   handler = std::move(handler)] {
        using Statuses = std::map<PVSource, int64_t>;
        auto answer = [&]() -> base::Result<Statuses> {
            if (!sample)
                return PVErrorWithCode(PVErrorInvalidArgument, "No sample");
            TRY_ASSIGN(db, self->openDatabase());
            // The sample's UUID belongs in the ON clause: moved to WHERE, it would drop the
            // sources without a decision. Take source A with a stored decision, B with only a
            // request to read this type, and C with neither. A is listed with its status, B with 0
            // through COALESCE, and C is left out.
            TRY_ASSIGN(select,
                       db->prepare("SELECT s.name, s.bundle_id, s.kind, COALESCE(oa.status, 0) "
                                   "FROM sources s LEFT JOIN object_authorizations oa ON "
                                   "oa.source_id = s.id AND oa.object_uuid = ? WHERE oa.status "
                                   "IS NOT NULL OR EXISTS (SELECT 1 FROM authorization_records a "
                                   "WHERE a.source_id = s.id AND a.data_type = ? AND "
                                   "a.requested_reading = 1)"));
            // The first placeholder is the sample's UUID in the join, the second the type code in
            // the subquery. They are numbered by their place in the text, so rearranging the
            // statement changes these bindings.
            select->bind(1, sample->UUID()).bind(2, sample->sampleType()->code());
            Statuses statuses;
            while (true) {
                TRY_ASSIGN(row, select->step());
                if (!row)
                    break;
                statuses[sourceAt(*select, 0)] = select->int64At(3);
            }
            return statuses;
        }();
        deliver(handler, std::move(answer));
    });
}

void PVHealthStore::_setObjectAuthorizationStatus(int64_t status,
                                                  std::vector<PVSamplePtr> samples,
                                                  std::string bundleIdentifier,
                                                  Completion completion) {
    queue_->async([self = shared_from_this(), status, samples = std::move(samples),
                   bundle = std::move(bundleIdentifier), completion = std::move(completion)] {
        // The status must lie between the two named constants, both included. The check comes
        // before the transaction, as does the one for null samples, so a refused call writes
        // nothing.
        if (status < PVObjectAuthorizationStatusNotDetermined ||
            status > PVObjectAuthorizationStatusAllowed)
            return reportStoreOutcome(
                completion,
                PVErrorWithCode(PVErrorInvalidArgument,
                                "No object authorization status " + std::to_string(status)));
        for (const auto& sample : samples) {
            if (!sample)
                return reportStoreOutcome(completion,
                                          PVErrorWithCode(PVErrorInvalidArgument, "No sample"));
        }
        auto error =
            self->writeInTransaction([&](HealthDatabase& db, bool&) -> std::optional<base::Error> {
                // The source must be known even when the list of samples is empty or the decisions
                // are being withdrawn; otherwise the call ends with an error.
                TRY_ASSIGN(sourceID, requireSourceID(db, bundle));
                for (const auto& sample : samples) {
                    // "Not determined" is kept as the absence of a row, so setting it deletes the
                    // decision. retrieveAllAuthorizationRecordsForSample then reports 0 for a
                    // source that has asked to read the type and no longer lists one that has not.
                    TRY_ASSIGN(statement,
                               db.cached(status == PVObjectAuthorizationStatusNotDetermined
                                             ? "DELETE FROM object_authorizations WHERE "
                                               "object_uuid = ? AND source_id = ?"
                                             : "INSERT INTO object_authorizations (object_uuid, "
                                               "source_id, status) VALUES (?, ?, ?) ON CONFLICT "
                                               "(object_uuid, source_id) DO UPDATE SET status = "
                                               "excluded.status"));
                    // Both statements take the UUID first and the source second, so these two
                    // bindings serve either one. The status is a third placeholder that only the
                    // insert has, hence the separate test below.
                    statement->bind(1, sample->UUID()).bind(2, sourceID);
                    if (status != PVObjectAuthorizationStatusNotDetermined)
                        statement->bind(3, status);
                    TRY(statement->run());
                }
                return std::nullopt;
            });
        reportStoreOutcome(completion, error);
    });
}

void PVHealthStore::resetSelectedObjectAuthorizationStatuses(std::vector<PVSamplePtr> samples,
                                                             Completion completion) {
    queue_->async([self = shared_from_this(), samples = std::move(samples),
                   completion = std::move(completion)] {
        for (const auto& sample : samples) {
            if (!sample)
                return reportStoreOutcome(completion,
                                          PVErrorWithCode(PVErrorInvalidArgument, "No sample"));
        }
        auto error = self->writeInTransaction([&](HealthDatabase& db,
                                                  bool&) -> std::optional<base::Error> {
            for (const auto& sample : samples) {
                // This removes the decisions of every source for the sample, while
                // _setObjectAuthorizationStatus touches one source. The count is not checked, so a
                // sample without any decision is no error. The requests in authorization_records
                // stay.
                TRY_ASSIGN(remove,
                           db.cached("DELETE FROM object_authorizations WHERE object_uuid = ?"));
                remove->bind(1, sample->UUID());
                TRY(remove->run());
            }
            return std::nullopt;
        });
        reportStoreOutcome(completion, error);
    });
}

// --- Characteristics ---

namespace {

// Shared by the four coded characteristics; each passes its own object type, enum and table entry.
// The database is opened through `open` inside the queued work, so opening and reading both happen
// on the store's queue.
template <class Object, class Enum>
base::Result<Object> readCoded(base::DispatchQueue& queue,
                               const CharacteristicKind& kind,
                               const std::function<base::Result<HealthDatabase*>()>& open) {
    return runSync<Object>(queue, [&]() -> base::Result<Object> {
        TRY_ASSIGN(db, open());
        TRY_ASSIGN(value, readCharacteristic(*db, codeOf(kind.identifier)));
        // An absent row reads as code 0, the counterpart of the setters, which store 0 by deleting
        // the row. Writing 0 and reading it back therefore gives 0, though nothing is stored.
        const int64_t code = value ? value->asInt64() : 0;
        return Object{static_cast<Enum>(code)};
    });
}

}  // namespace

base::Result<PVBiologicalSexObject> PVHealthStore::biologicalSexWithError() {
    // The call blocks until the read is done, so the lambda can hold a plain `this`, unlike the
    // queued methods, which must keep the store alive.
    return readCoded<PVBiologicalSexObject, PVBiologicalSex>(*queue_, kBiologicalSex,
                                                             [this] { return openDatabase(); });
}

base::Result<PVBloodTypeObject> PVHealthStore::bloodTypeWithError() {
    return readCoded<PVBloodTypeObject, PVBloodType>(*queue_, kBloodType,
                                                     [this] { return openDatabase(); });
}

base::Result<PVFitzpatrickSkinTypeObject> PVHealthStore::fitzpatrickSkinTypeWithError() {
    return readCoded<PVFitzpatrickSkinTypeObject, PVFitzpatrickSkinType>(
        *queue_, kSkinType, [this] { return openDatabase(); });
}

base::Result<PVWheelchairUseObject> PVHealthStore::wheelchairUseWithError() {
    return readCoded<PVWheelchairUseObject, PVWheelchairUse>(*queue_, kWheelchairUse,
                                                             [this] { return openDatabase(); });
}

base::Result<std::optional<base::DateComponents>> PVHealthStore::dateOfBirthComponentsWithError() {
    using Answer = std::optional<base::DateComponents>;
    // Unlike the coded characteristics, a missing birth date has no code to stand for it and is
    // returned as an empty value without an error. An error means that the database or the stored
    // bytes could not be read.
    return runSync<Answer>(*queue_, [&]() -> base::Result<Answer> {
        TRY_ASSIGN(db, openDatabase());
        TRY_ASSIGN(value,
                   readCharacteristic(*db, codeOf(PVCharacteristicTypeIdentifierDateOfBirth)));
        if (!value)
            return Answer();
        return birthDateFromValue(*value);
    });
}

namespace {

// Writes one characteristic (none clears it) and tells the observers after the commit.
[[nodiscard]] std::optional<base::Error> setCharacteristic(
    base::DispatchQueue& queue,
    int64_t code,
    std::optional<base::Value> value,
    const std::function<std::optional<base::Error>(
        const std::function<std::optional<base::Error>(HealthDatabase&, bool&)>&)>& write,
    const std::function<void()>& notify) {
    // The bool only fills the result type; what counts is whether the result holds an error.
    auto result = runSync<bool>(queue, [&]() -> base::Result<bool> {
        // A failed write returns here, before notify(), so observers do not hear of a change that
        // was not stored. Any successful write does notify, including one that stores the same
        // value again or clears a characteristic that was not set.
        TRY(write([&](HealthDatabase& db, bool&) { return writeCharacteristic(db, code, value); }));
        notify();
        return true;
    });
    if (!result.ok())
        return result.error();
    return std::nullopt;
}

}  // namespace

// Makes one setter per coded characteristic. The range is checked before any work is queued: 0
// clears the row, `maximum` is still accepted, and `maximum` + 1 or -1 is refused. `Name` must be
// a string literal, because it is joined to its neighbouring literals when compiled.
#define PV_SET_CODED(Function, kind, Name)                                                \
    std::optional<base::Error> PVHealthStore::Function(int64_t value) {                   \
        if (value < 0 || value > kind.maximum)                                            \
            return PVErrorWithCode(PVErrorInvalidArgument,                                \
                                   "No " Name " " + std::to_string(value));               \
        const int64_t code = codeOf(kind.identifier);                                     \
        return setCharacteristic(                                                         \
            *queue_, code, value == 0 ? std::nullopt : std::optional<base::Value>(value), \
            [this](const auto& body) { return writeInTransaction(body); },                \
            [this, code] { notifyCharacteristicChanged(code); });                         \
    }

PV_SET_CODED(_setBiologicalSex, kBiologicalSex, "biological sex")
PV_SET_CODED(_setBloodType, kBloodType, "blood type")
PV_SET_CODED(_setFitzpatrickSkinType, kSkinType, "skin type")
PV_SET_CODED(_setWheelchairUse, kWheelchairUse, "wheelchair use")

#undef PV_SET_CODED

std::optional<base::Error> PVHealthStore::_setDateOfBirthComponents(
    std::optional<base::DateComponents> components) {
    // Stays empty when no components are given, and setCharacteristic then deletes the stored
    // birth date.
    std::optional<base::Value> value;
    if (components) {
        // This test must come before the dictionary is built, since the year, month and day are
        // dereferenced there without another look.
        if (!isBirthDay(*components))
            return PVErrorWithCode(PVErrorInvalidArgument,
                                   "A birth date needs a year, month and day of the calendar");
        value = base::Value::dictionary({{"year", base::Value(*components->year())},
                                         {"month", base::Value(*components->month())},
                                         {"day", base::Value(*components->day())}});
    }
    // The code is worked out once and copied into the notification, so that the write and the
    // notice name the same characteristic.
    const int64_t code = codeOf(PVCharacteristicTypeIdentifierDateOfBirth);
    return setCharacteristic(
        *queue_, code, std::move(value),
        [this](const auto& body) { return writeInTransaction(body); },
        [this, code] { notifyCharacteristicChanged(code); });
}

void PVHealthStore::pv_fetchExistingDemographicInformationWithCompletion(
    DemographicsHandler handler) {
    queue_->async([self = shared_from_this(), handler = std::move(handler)] {
        auto answer = [&]() -> base::Result<PVDemographicsInformationWrapper> {
            TRY_ASSIGN(db, self->openDatabase());
            PVDemographicsInformationWrapper information;
            // Keeps "not set" apart from a code: an absent row gives an empty value, and the
            // matching field of the wrapper is left untouched. readCoded, by contrast, turns an
            // absent row into 0.
            auto coded =
                [&](const CharacteristicKind& kind) -> base::Result<std::optional<int64_t>> {
                TRY_ASSIGN(value, readCharacteristic(*db, codeOf(kind.identifier)));
                if (!value)
                    return std::optional<int64_t>();
                return std::optional<int64_t>(value->asInt64());
            };
            TRY_ASSIGN(birth,
                       readCharacteristic(*db, codeOf(PVCharacteristicTypeIdentifierDateOfBirth)));
            if (birth)
                information.dateOfBirthComponents = birthDateFromValue(*birth);
            TRY_ASSIGN(sex, coded(kBiologicalSex));
            if (sex)
                information.biologicalSexObject = {static_cast<PVBiologicalSex>(*sex)};
            TRY_ASSIGN(blood, coded(kBloodType));
            if (blood)
                information.bloodTypeObject = {static_cast<PVBloodType>(*blood)};
            TRY_ASSIGN(skin, coded(kSkinType));
            if (skin)
                information.fitzpatrickSkinTypeObject = {static_cast<PVFitzpatrickSkinType>(*skin)};
            TRY_ASSIGN(wheelchair, coded(kWheelchairUse));
            if (wheelchair)
                information.wheelchairUseObject = {static_cast<PVWheelchairUse>(*wheelchair)};
            return information;
        }();
        // The handler is tested here because addNamesAndBodyMeasurements calls it without a test
        // of its own. Without a handler the remaining lookups are skipped as well.
        if (!handler)
            return;
        // A characteristic that cannot be read ends the whole fetch with its error. This is
        // stricter than the later steps, where a missing name or measurement just leaves its field
        // empty.
        if (!answer.ok())
            return handler(std::nullopt, answer.error());
        // The handler is not called yet: it moves along with the information and is called at the
        // end of the chain of lookups.
        self->addNamesAndBodyMeasurements(std::move(*answer), std::move(handler));
    });
}

// The names and the latest height and weight come from the key-value domain
// and the samples; a part that cannot be read stays absent.
void PVHealthStore::addNamesAndBodyMeasurements(PVDemographicsInformationWrapper information,
                                                DemographicsHandler handler) {
    auto self = shared_from_this();
    // The lookups run one after another, each started from the callback of the one before: names,
    // then height, then weight. The handler therefore runs once, when the last has answered. Each
    // callback works on its own copy of the information, which is why it is mutable.
    getDefaultValueForKey(kPVTivoranNameUserDefaultKey, [self, information, handler](
                                                            std::optional<base::Value> names,
                                                            std::optional<base::Error>) mutable {
        if (names && names->isDictionary()) {
            // Copies a name only if the key exists and holds text. Anything else leaves the field
            // absent, so one bad entry does not cost the other name.
            auto take = [&](const char* key, std::optional<std::string>& into) {
                if (const auto* value = names->find(key); value && value->isString())
                    into = value->asString();
            };
            take(kPVTivoranFirstNameUserDefaultKey, information.firstName);
            take(kPVTivoranLastNameUserDefaultKey, information.lastName);
        }
        // The names must be filled in before this point, because the next callback copies the
        // information at the moment it is created. A change made afterwards would not reach the
        // handler.
        self->latestQuantity(
            PVQuantityTypeIdentifierHeight,
            [self, information, handler](std::optional<PVQuantity> height) mutable {
                // Set before the weight lookup is created, for the same reason: its callback takes
                // a copy that must already contain the height.
                information.heightQuantity = height;
                self->latestQuantity(
                    PVQuantityTypeIdentifierBodyMass,
                    [information, handler](std::optional<PVQuantity> weight) mutable {
                        information.weightQuantity = weight;
                        handler(std::move(information), std::nullopt);
                    });
            });
    });
}

void PVHealthStore::latestQuantity(const char* identifier,
                                   std::function<void(std::optional<PVQuantity>)> handler) {
    auto type = PVObjectType::quantityTypeForIdentifier(identifier);
    // A limit of 1 with the start date sorted in descending order yields the sample that began
    // last. "Latest" thus means the start of the sample, not the time it was saved.
    auto query = base::make<PVSampleQuery>(
        type, std::nullopt, 1,
        std::vector<PVSortDescriptor>{
            PVSortDescriptor::sortDescriptorWithKey(PVSampleSortIdentifierStartDate, false)},
        [handler](const auto&, PVSampleArray results, std::optional<base::Error>) {
            std::optional<PVQuantity> quantity;
            // An empty result and a sample that is not a quantity sample both give no quantity.
            // The error is not passed on, yet the handler is called in each of these cases, which
            // keeps the chain in addNamesAndBodyMeasurements going.
            if (!results.empty())
                if (auto sample = std::dynamic_pointer_cast<PVQuantitySample>(results.front()))
                    quantity = sample->quantity();
            handler(quantity);
        });
    executeQuery(shared_from_this(), query);
}

std::string PVHealthStore::localizationStringSuffixForWheelchairUser(bool isWheelchairUser) {
    return isWheelchairUser ? "_WHEELCHAIR" : "";
}

// --- The medical ID ---

void PVHealthStore::fetchMedicalIDDataWithCompletion(MedicalIDHandler handler) {
    queue_->async([self = shared_from_this(), handler = std::move(handler)] {
        auto answer = [&]() -> base::Result<std::optional<PVMedicalIDData>> {
            TRY_ASSIGN(db, self->openDatabase());
            // The table is used for a single record: the writer stores it under id 1 as well, so
            // the two must stay in step.
            TRY_ASSIGN(select, db->cached("SELECT value FROM medical_id WHERE id = 1"));
            TRY_ASSIGN(row, select->step());
            // Having no medical ID is a valid answer: the handler gets an empty record and no
            // error. An empty record together with an error means that the read failed.
            if (!row)
                return std::optional<PVMedicalIDData>();
            auto bytes = select->blobAt(0);
            auto decoded = base::decodeBinaryValue(std::span<const uint8_t>(bytes));
            // Bytes that do not decode and a value that is not a medical ID both leave this empty,
            // so they end in the same error below.
            std::optional<PVMedicalIDData> record;
            if (decoded.ok())
                record = PVMedicalIDData::fromValue(*decoded);
            if (!record)
                return PVErrorWithCode(PVErrorInternal, "The stored medical ID cannot be read");
            return record;
        }();
        if (!handler)
            return;
        if (answer.ok())
            handler(std::move(*answer), std::nullopt);
        else
            handler(std::nullopt, answer.error());
    });
}

PVMedicalIDData PVHealthStore::createMedicalIDData() const {
    // Returns a blank record and stores nothing; it reaches the database once it is passed to
    // updateMedicalIDData.
    return PVMedicalIDData();
}

void PVHealthStore::updateMedicalIDData(PVMedicalIDData medicalID, Completion completion) {
    queue_->async([self = shared_from_this(), record = std::move(medicalID),
                   completion = std::move(completion)]() mutable {
        // An invalid record is turned away before it is stamped or encoded, and the record already
        // stored stays as it was.
        if (auto failure = record.validationFailure())
            return reportStoreOutcome(completion,
                                      PVErrorWithCode(PVErrorInvalidArgument, *failure));
        // The date must be set before encoding to be part of the stored value. It replaces
        // whatever date the caller's record carried, and the block is mutable because of this
        // assignment.
        record.dateSaved = base::Date::now();
        // Encoding happens before the transaction, so a record that cannot be encoded is reported
        // without starting a write.
        auto encoded = base::encodeBinaryValue(record.toValue());
        if (!encoded.ok())
            return reportStoreOutcome(completion,
                                      PVErrorWithCode(PVErrorInvalidArgument,
                                                      "The medical ID cannot be stored: " +
                                                          encoded.error().localizedDescription()));
        auto error =
            self->writeInTransaction([&](HealthDatabase& db, bool&) -> std::optional<base::Error> {
                // The fixed id 1 makes every save replace the previous record, so there is at most
                // one row from this writer.
                TRY_ASSIGN(upsert, db.cached("INSERT INTO medical_id (id, value, "
                                             "modification_date) VALUES (1, ?, ?) ON CONFLICT "
                                             "(id) DO UPDATE SET value = excluded.value, "
                                             "modification_date = excluded.modification_date"));
                upsert->bindBlob(1, *encoded).bind(2, nowSeconds());
                return upsert->run();
            });
        // Posted only after a successful write, so that a process which reads the medical ID on
        // hearing this finds the new record. The caller's completion follows.
        if (!error)
            base::CrossProcessNotification::post(kPVMedicalIDDidChangeNotification);
        reportStoreOutcome(completion, error);
    });
}

void PVHealthStore::deleteMedicalIDData(Completion completion) {
    queue_->async([self = shared_from_this(), completion = std::move(completion)] {
        // Set inside the transaction body and read after it, which works because
        // writeInTransaction has returned its outcome by then.
        bool removed = false;
        auto error =
            self->writeInTransaction([&](HealthDatabase& db, bool&) -> std::optional<base::Error> {
                TRY_ASSIGN(remove, db.cached("DELETE FROM medical_id"));
                TRY(remove->run());
                // The count belongs to the last statement, so it is read right after the delete.
                removed = db.changes() > 0;
                return std::nullopt;
            });
        // Deleting when nothing was stored still reports success, but other processes are not
        // told, since nothing changed for them.
        if (!error && removed)
            base::CrossProcessNotification::post(kPVMedicalIDDidChangeNotification);
        reportStoreOutcome(completion, error);
    });
}

// --- The cloud-restore wait ---

struct PVHealthStore::CloudSync {
    // One pending waitForCloudSync call. The id lets the timeout find its own entry again, because
    // positions in the list shift as other waiters leave.
    struct Waiter {
        uint64_t id;
        std::function<void(PVCloudSyncProgress)> progress;
        std::function<void(int64_t, std::optional<base::Error>)> completion;
    };

    // Guards all the fields below. Waiting calls and status changes take it on whatever thread
    // they are called from, while the timeouts take it on the store's queue.
    std::mutex mutex;
    // -1 means that the restore is still under way and callers have to wait. Any other number is
    // final for the waiters and is handed to them as it is.
    int64_t status = 0;
    PVCloudSyncProgress progress;
    // Grows by one for each waiter and is not reset, so a late timeout cannot hit a newer waiter
    // that took over an old number.
    uint64_t nextID = 1;
    // An entry leaves the list either through its timeout or through a final status, whichever
    // takes the mutex first. That is what keeps a completion from being called twice.
    std::vector<Waiter> waiters;
};

PVHealthStore::CloudSync& PVHealthStore::cloudSync() const {
    // The state is made on first use, with the starting status taken from PVBehavior. call_once
    // lets several threads arrive together: one creates it and the others wait until it is
    // complete.
    std::call_once(cloudSyncOnce_, [this] {
        cloudSync_ = std::make_shared<CloudSync>();
        cloudSync_->status = PVBehavior::cloudSyncStatus();
    });
    return *cloudSync_;
}

void PVHealthStore::waitForCloudSync(
    std::function<void(PVCloudSyncProgress)> progressHandler,
    std::function<void(int64_t status, std::optional<base::Error>)> completion) {
    auto& sync = cloudSync();
    std::lock_guard lock(sync.mutex);
    // With a status other than -1 there is nothing to wait for. The completion gets that status
    // through the queue, no waiter is recorded, and the progress handler is not called.
    if (sync.status != -1) {
        queue_->async([status = sync.status, completion = std::move(completion)] {
            if (completion)
                completion(status, std::nullopt);
        });
        return;
    }
    const uint64_t id = sync.nextID++;
    if (progressHandler) {
        // The waiter learns the current progress at once instead of at the next change. The
        // handler is copied here because it is moved into the waiter just below. Queuing under the
        // lock puts this report ahead of any from a later _setCloudSyncStatus.
        queue_->async([progress = sync.progress, progressHandler] { progressHandler(progress); });
    }
    sync.waiters.push_back({id, std::move(progressHandler), std::move(completion)});
    // Answer "keep waiting" after a while so that the caller may ask again.
    std::weak_ptr<PVHealthStore> weakSelf = shared_from_this();
    // The weak reference keeps a pending timeout from holding the store alive. Only the id is
    // captured, so the waiter stays in the shared list, where a status change can answer it before
    // the time is up.
    queue_->asyncAfter(cloudSyncWaitSeconds, base::weakBlock(weakSelf, [id](const auto& self) {
                           std::function<void(int64_t, std::optional<base::Error>)> completion;
                           {
                               auto& sync = self->cloudSync();
                               std::lock_guard lock(sync.mutex);
                               auto it = std::find_if(
                                   sync.waiters.begin(), sync.waiters.end(),
                                   [id](const CloudSync::Waiter& w) { return w.id == id; });
                               // The entry is gone when _setCloudSyncStatus has already answered
                               // this waiter, so the timeout has nothing left to do.
                               if (it == sync.waiters.end())
                                   return;
                               // The completion is taken out before the entry is erased and called
                               // after the inner block has released the mutex. A completion that
                               // calls waitForCloudSync again, as the -1 invites, would otherwise
                               // block on a mutex its own thread holds.
                               completion = std::move(it->completion);
                               sync.waiters.erase(it);
                           }
                           if (completion)
                               completion(-1, std::nullopt);
                       }));
}

void PVHealthStore::_setCloudSyncStatus(int64_t status, PVCloudSyncProgress progress) {
    auto& sync = cloudSync();
    // Handlers are gathered under the lock and queued after it is released, so the lock covers
    // only the change of state.
    std::vector<CloudSync::Waiter> answered;
    std::vector<std::function<void(PVCloudSyncProgress)>> progressed;
    {
        std::lock_guard lock(sync.mutex);
        sync.status = status;
        sync.progress = progress;
        if (status != -1) {
            // Takes all waiters and empties the list in one step. With waiters 1 and 2 pending and
            // a new status of 1, both completions get 1, and their timeouts later find no entry.
            answered.swap(sync.waiters);
        } else {
            // While the status is -1 the waiters stay in the list with their timeouts running, and
            // only their progress is reported. The handlers are copied, not moved, because the
            // next change needs them again.
            for (const auto& waiter : sync.waiters) {
                if (waiter.progress)
                    progressed.push_back(waiter.progress);
            }
        }
    }
    // At most one of these two loops has work: a final status fills `answered`, and -1 can only
    // fill `progressed`. A final status therefore calls the completions without a last progress
    // report.
    for (auto& waiter : answered) {
        queue_->async([status, completion = std::move(waiter.completion)] {
            if (completion)
                completion(status, std::nullopt);
        });
    }
    for (auto& handler : progressed)
        queue_->async([progress, handler = std::move(handler)] { handler(progress); });
}

int64_t PVHealthStore::_cloudSyncStatus() const {
    auto& sync = cloudSync();
    // Even this single read takes the mutex, because _setCloudSyncStatus may be writing the status
    // from another thread at the same moment.
    std::lock_guard lock(sync.mutex);
    return sync.status;
}

}  // namespace health
