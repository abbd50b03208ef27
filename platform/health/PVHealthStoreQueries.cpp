// The store's reads for the queries, on a connection of their own: SQLite in
// WAL mode lets it read the last commit while the store's queue writes.

#include <map>
#include <utility>

#include "health/HealthDatabase.h"
#include "health/HealthStoreFailures.h"
#include "health/PVActivitySummaryType.h"
#include "health/PVError.h"
#include "health/PVHealthStore.h"
#include "health/PVObjectType.h"
#include "health/PVPredicate.h"

namespace health {

namespace {

// Turns a sort key into a column name that goes straight into the SQL text. A key that is neither
// start nor end date falls back to o.data_id, so an unknown key still gives a valid ORDER BY and
// no caller text reaches the statement.
const char* sortColumn(const std::string& key) {
    if (key == PVSampleSortIdentifierStartDate)
        return "o.start_date";
    if (key == PVSampleSortIdentifierEndDate)
        return "o.end_date";
    return "o.data_id";
}

// Steps through every row, calling row(statement) for each.
template <class F>
[[nodiscard]] std::optional<base::Error> eachRow(HealthStatement& statement, F&& row) {
    // Ends in one of two ways: a step that fails returns its error, and a step that finds no
    // further row returns nullopt. The callback returns nothing that is looked at, so it cannot
    // stop the loop early; a caller that meets a problem inside it has to record it outside.
    while (true) {
        auto stepped = statement.step();
        if (!stepped.ok())
            return stepped.error();
        if (!*stepped)
            return std::nullopt;
        row(statement);
    }
}

// A NULL column becomes nullopt rather than a quantity of zero, so "not recorded" and "0 kcal"
// stay apart. The unit must be the one bindQuantity wrote the column with, since the table holds a
// bare number.
std::optional<PVQuantity> quantityAt(HealthStatement& statement, int column, const char* unit) {
    if (statement.isNull(column))
        return std::nullopt;
    return PVQuantity(PVUnit::unitFromString(unit), statement.doubleAt(column));
}

// The inverse of quantityAt: converts to the column's unit before storing, whatever unit the
// caller's quantity is in, and writes NULL for an absent one.
void bindQuantity(HealthStatement& statement,
                  int index,
                  const std::optional<PVQuantity>& quantity,
                  const char* unit) {
    if (quantity)
        statement.bind(index, quantity->doubleValueForUnit(PVUnit::unitFromString(unit)));
    else
        statement.bindNull(index);
}

}  // namespace

// Runs body on the shared query connection, opening it on first use, and hands back body's error.
// The mutex is held while body runs, so bodies take turns on the connection, and a body must not
// call this method again. When body fails, the error goes to the caller without a retry.
std::optional<base::Error> PVHealthStore::_withQueryDatabase(
    const std::function<std::optional<base::Error>(HealthDatabase&)>& body) {
    std::shared_ptr<HealthDatabase> database;
    {
        // Held just long enough to copy the pointer, so that the opening below can run without the
        // lock.
        std::lock_guard lock(queryDatabaseMutex_);
        database = queryDatabase_;
    }
    if (!database) {
        // The store's own connection creates and migrates the file first.
        // Not under the lock: this waits for the store's queue.
        if (auto anchor = currentAnchor(); !anchor.ok())
            return anchor.error();
        auto opened = HealthDatabase::open(databasePath_,
                                           {options_.busyTimeoutMilliseconds, options_.readOnly});
        if (!opened.ok())
            return opened.error();
        // SQLite keeps custom functions per connection, so each newly opened one needs them before
        // it is shared; a compiled predicate that calls one would otherwise fail to prepare.
        PVRegisterPredicateFunctions((*opened)->handle());
        // Two threads can both find no connection and both open one. The first to get here stores
        // its own; the other finds queryDatabase_ set, uses that and lets its own go at the end of
        // the block.
        std::lock_guard lock(queryDatabaseMutex_);
        if (!queryDatabase_)
            queryDatabase_ = std::shared_ptr<HealthDatabase>(std::move(*opened));
        database = queryDatabase_;
    }
    // The lock taken inside the block above has been released by its scope, so taking the mutex
    // again here does not block on itself.
    std::lock_guard lock(queryDatabaseMutex_);
    // The local pointer keeps the connection alive through the call and the reset below. Comparing
    // it with queryDatabase_ means that a connection another thread has opened in the meantime is
    // not thrown away for an error of the old one.
    auto error = body(*database);
    // A file that became unreadable is opened afresh next time.
    if (error && pv_isDatabaseAccessibilityError(*error) && queryDatabase_ == database)
        queryDatabase_.reset();
    return error;
}

// Rows come back by start date, with data_id settling ties so that the order is repeatable. On an
// error the rows gathered so far are dropped and the error alone is returned.
base::Result<std::vector<PVHealthStore::_QuantityRow>> PVHealthStore::_quantityRowsOfType(
    const PVObjectType& type,
    const std::optional<StorePredicate>& predicate) {
    std::vector<_QuantityRow> rows;
    const CompiledStorePredicate compiled = compileStorePredicate(predicate);
    auto error = _withQueryDatabase([&](HealthDatabase& db) -> std::optional<base::Error> {
        // Sources are read once each, not per row.
        std::map<int64_t, std::shared_ptr<const PVSource>> sources;
        TRY_ASSIGN(source, db.prepare("SELECT name, bundle_id, kind FROM sources WHERE id = ?"));
        // Looks a source up in the map first and queries on a miss, so rows with the same
        // source_id share one PVSource object. An id without a row in sources gives an empty name
        // and bundle id and the Application kind.
        auto sourceOf = [&](int64_t id) -> base::Result<std::shared_ptr<const PVSource>> {
            if (auto it = sources.find(id); it != sources.end())
                return it->second;
            // The statement is reused for each new id, and SQLite refuses to bind to one that has
            // been stepped and not reset.
            source->reset();
            source->bind(1, id);
            TRY_ASSIGN(found, source->step());
            auto made = std::make_shared<const PVSource>(
                found ? source->textAt(0) : std::string(),
                found ? source->textAt(1) : std::string(),
                found ? static_cast<PVSource::Kind>(source->int64At(2))
                      : PVSource::Kind::Application);
            sources[id] = made;
            return made;
        };
        // The predicate's SQL stands in parentheses because AND binds tighter than OR: without
        // them, "type AND x OR y" would let rows of other types through wherever y holds.
        TRY_ASSIGN(
            statement,
            db.prepare("SELECT o.start_date, o.end_date, o.quantity, o.source_id FROM objects "
                       "o JOIN sources s ON s.id = o.source_id WHERE o.data_type = ? AND (" +
                       compiled.sql + ") ORDER BY o.start_date, o.data_id"));
        statement->bind(1, type.code());
        // Parameter 1 is the data type, so the predicate's own values start at 2, in the order
        // their placeholders appear in the text.
        compiled.bindTo(*statement, 2);
        std::optional<base::Error> failed;
        TRY(eachRow(*statement, [&](HealthStatement& row) {
            auto owner = sourceOf(row.int64At(3));
            if (!owner.ok()) {
                // The return leaves this row only, and the stepping goes on. The recorded error is
                // returned once the loop is done, which discards the rows.
                failed = owner.error();
                return;
            }
            rows.push_back({base::Date(row.doubleAt(0)), base::Date(row.doubleAt(1)),
                            row.doubleAt(2), std::move(*owner)});
        }));
        return failed;
    });
    if (error)
        return *error;
    return rows;
}

// Returns the uuids in the caller's sort order, cut off at limit. Without a limit every match is
// returned; a limit of 0 gives an empty list.
base::Result<std::vector<base::UUID>> PVHealthStore::_sampleUUIDs(
    const PVObjectType& type,
    const std::optional<StorePredicate>& predicate,
    const std::vector<PVSortDescriptor>& sortDescriptors,
    std::optional<int64_t> limit) {
    std::vector<base::UUID> uuids;
    const CompiledStorePredicate compiled = compileStorePredicate(predicate);
    // The columns are ours, picked by key; nothing of the caller's goes into the text.
    std::string order;
    for (const auto& descriptor : sortDescriptors)
        order +=
            std::string(sortColumn(descriptor.key)) + (descriptor.ascending ? " ASC, " : " DESC, ");
    // The last key makes the order total, so samples with equal dates come out the same way each
    // time and a limit cuts at a stable place. Sorting by end date, descending, gives "o.end_date
    // DESC, o.data_id"; no descriptors give just "o.data_id".
    order += "o.data_id";
    auto error = _withQueryDatabase([&](HealthDatabase& db) -> std::optional<base::Error> {
        TRY_ASSIGN(statement,
                   db.prepare("SELECT o.uuid FROM objects o JOIN sources s ON s.id = o.source_id "
                              "WHERE o.data_type = ? AND (" +
                              compiled.sql + ") ORDER BY " + order + " LIMIT ?"));
        statement->bind(1, type.code());
        // bindTo returns the first index it left free, which is where LIMIT's placeholder falls.
        // With two predicate values, the type is 1, the values are 2 and 3, and the limit is 4.
        const int next = compiled.bindTo(*statement, 2);
        // SQLite reads a negative LIMIT as no limit, so one statement text serves both cases.
        statement->bind(next, limit.value_or(-1));
        // A row whose uuid cannot be read is skipped after LIMIT has counted it, so the result may
        // hold fewer than limit entries.
        return eachRow(*statement, [&](HealthStatement& row) {
            if (auto uuid = row.uuidAt(0))
                uuids.push_back(*uuid);
        });
    });
    if (error)
        return *error;
    return uuids;
}

base::Result<std::vector<int64_t>> PVHealthStore::_dataTypesOfSamples(
    const std::optional<StorePredicate>& predicate) {
    std::vector<int64_t> codes;
    const CompiledStorePredicate compiled = compileStorePredicate(predicate);
    auto error = _withQueryDatabase([&](HealthDatabase& db) -> std::optional<base::Error> {
        TRY_ASSIGN(statement, db.prepare("SELECT DISTINCT o.data_type FROM objects o JOIN sources "
                                         "s ON s.id = o.source_id WHERE (" +
                                         compiled.sql + ") ORDER BY o.data_type"));
        // No type is bound in this statement, so the predicate's values begin at 1.
        compiled.bindTo(*statement, 1);
        TRY(eachRow(*statement, [&](HealthStatement& row) { codes.push_back(row.int64At(0)); }));
        return std::nullopt;
    });
    if (error)
        return *error;
    return codes;
}

// Maps each data type that has matching samples to the span from its earliest start to its latest
// end. A type without a match has no entry, rather than an empty interval.
base::Result<std::map<int64_t, base::DateInterval>> PVHealthStore::_dateRangesByDataType(
    const std::optional<StorePredicate>& predicate) {
    std::map<int64_t, base::DateInterval> ranges;
    const CompiledStorePredicate compiled = compileStorePredicate(predicate);
    auto error = _withQueryDatabase([&](HealthDatabase& db) -> std::optional<base::Error> {
        TRY_ASSIGN(statement,
                   db.prepare("SELECT o.data_type, MIN(o.start_date), MAX(o.end_date) FROM "
                              "objects o JOIN sources s ON s.id = o.source_id WHERE (" +
                              compiled.sql + ") GROUP BY o.data_type"));
        compiled.bindTo(*statement, 1);
        TRY(eachRow(*statement, [&](HealthStatement& row) {
            const base::Date first(row.doubleAt(1));
            const base::Date last(row.doubleAt(2));
            // Keeps the end from falling before the start: a start of 100 with a latest end of 90
            // gives the interval 100 to 100.
            ranges[row.int64At(0)] = base::DateInterval(first, last < first ? first : last);
        }));
        // Activity summaries count from the start of their first day to the end
        // of the last; a predicate on samples leaves them out.
        if (predicate)
            return std::nullopt;
        TRY_ASSIGN(summaries,
                   db.prepare("SELECT MIN(day_index), MAX(day_index) FROM activity_summaries"));
        TRY_ASSIGN(row, summaries->step());
        // MIN and MAX without GROUP BY return one row even for an empty table, with NULL in both
        // columns. The NULL test is therefore what keeps an empty table from being reported as day
        // 0.
        if (row && !summaries->isNull(0)) {
            const base::Date first(static_cast<double>(summaries->int64At(0)) * 86400.0);
            // The last day counts in full, hence the + 1. Days 10 to 12 run from 10 * 86400 =
            // 864000 to 13 * 86400 = 1123200 seconds. Each day is a flat 86400 seconds, with no
            // time zone or daylight saving applied.
            const base::Date last(static_cast<double>(summaries->int64At(1) + 1) * 86400.0);
            ranges[PVObjectType::activitySummaryType()->code()] = base::DateInterval(first, last);
        }
        return std::nullopt;
    });
    if (error)
        return *error;
    return ranges;
}

// A null type asks for the sources of samples of any type. DISTINCT works on name, bundle id and
// kind together, so two source rows that agree in all three come back as one.
base::Result<std::vector<PVSource>> PVHealthStore::_sourcesOfSamples(
    const PVObjectType* type,
    const std::optional<StorePredicate>& predicate) {
    std::vector<PVSource> sources;
    const CompiledStorePredicate compiled = compileStorePredicate(predicate);
    auto error = _withQueryDatabase([&](HealthDatabase& db) -> std::optional<base::Error> {
        TRY_ASSIGN(statement,
                   db.prepare(std::string("SELECT DISTINCT s.name, s.bundle_id, s.kind FROM "
                                          "objects o JOIN sources s ON s.id = o.source_id WHERE ") +
                              (type ? "o.data_type = ? AND " : "") + "(" + compiled.sql +
                              ") ORDER BY s.name, s.bundle_id"));
        // The type's placeholder is in the text only when a type was given, so the predicate's
        // first index moves with it: 2 with a type, 1 without.
        int index = 1;
        if (type)
            statement->bind(index++, type->code());
        compiled.bindTo(*statement, index);
        return eachRow(*statement, [&](HealthStatement& row) {
            sources.emplace_back(row.textAt(0), row.textAt(1),
                                 static_cast<PVSource::Kind>(row.int64At(2)));
        });
    });
    if (error)
        return *error;
    return sources;
}

base::Result<std::vector<PVActivitySummaryPtr>> PVHealthStore::_activitySummaries(
    const std::optional<PVPredicate>& predicate) {
    std::vector<PVActivitySummaryPtr> summaries;
    CompiledStorePredicate compiled;
    // Without a predicate the clause reads WHERE (1), which is true for every row and has nothing
    // to bind.
    compiled.sql = "1";
    if (predicate)
        compiled = predicate->compile(PVPredicate::Table::ActivitySummaries);
    auto error = _withQueryDatabase([&](HealthDatabase& db) -> std::optional<base::Error> {
        TRY_ASSIGN(
            statement,
            db.prepare("SELECT a.day_index, a.active_energy, a.active_energy_goal, "
                       "a.exercise_time, a.exercise_time_goal, a.stand_hours, "
                       "a.stand_hours_goal, a.modification_date FROM activity_summaries a WHERE (" +
                       compiled.sql + ") ORDER BY a.day_index"));
        compiled.bindTo(*statement, 1);
        return eachRow(*statement, [&](HealthStatement& row) {
            auto summary = std::make_shared<PVActivitySummary>();
            summary->_setGregorianDateComponents(
                PVActivitySummaryDateComponentsForDayIndex(row.int64At(0)));
            // These columns follow the SELECT's order, and their units must match those in
            // saveActivitySummaries. Changing one side alone would misread the numbers already
            // stored.
            summary->setActiveEnergyBurned(quantityAt(row, 1, "kcal"));
            summary->setActiveEnergyBurnedGoal(quantityAt(row, 2, "kcal"));
            summary->setQuenvarExerciseTime(quantityAt(row, 3, "min"));
            summary->setQuenvarExerciseTimeGoal(quantityAt(row, 4, "min"));
            summary->setQuenvarStandHours(quantityAt(row, 5, "count"));
            summary->setQuenvarStandHoursGoal(quantityAt(row, 6, "count"));
            // The table keeps only the time of the last save, so a summary that was saved again
            // carries the later time as its creation date.
            summary->_setCreationDate(base::Date(row.doubleAt(7)));
            summaries.push_back(std::move(summary));
        });
    });
    if (error)
        return *error;
    return summaries;
}

// Pairs are sample first, workout second. The objects table is joined twice, once for each end of
// the link, so a link whose sample or workout has no row there is left out. A sample linked to two
// workouts appears in two pairs.
base::Result<std::vector<std::pair<base::UUID, base::UUID>>>
PVHealthStore::_workoutSampleAssociations() {
    std::vector<std::pair<base::UUID, base::UUID>> associations;
    auto error = _withQueryDatabase([&](HealthDatabase& db) -> std::optional<base::Error> {
        TRY_ASSIGN(statement, db.prepare("SELECT s.uuid, w.uuid FROM workout_samples ws JOIN "
                                         "objects s ON s.data_id = ws.sample_id JOIN objects w ON "
                                         "w.data_id = ws.workout_id ORDER BY ws.sample_id"));
        return eachRow(*statement, [&](HealthStatement& row) {
            auto sample = row.uuidAt(0);
            auto workout = row.uuidAt(1);
            if (sample && workout)
                associations.emplace_back(*sample, *workout);
        });
    });
    if (error)
        return *error;
    return associations;
}

// Bundle ids in the order of the stored positions for this type; the list is empty when
// source_order has no rows for it.
base::Result<std::vector<std::string>> PVHealthStore::_orderedSourceBundleIdentifiers(
    const PVObjectType& type) {
    std::vector<std::string> order;
    auto error = _withQueryDatabase([&](HealthDatabase& db) -> std::optional<base::Error> {
        TRY_ASSIGN(statement, db.prepare("SELECT s.bundle_id FROM source_order o JOIN sources s ON "
                                         "s.id = o.source_id WHERE o.data_type = ? ORDER BY "
                                         "o.position"));
        statement->bind(1, type.code());
        return eachRow(*statement, [&](HealthStatement& row) { order.push_back(row.textAt(0)); });
    });
    if (error)
        return *error;
    return order;
}

// Saves the whole batch or nothing, on the store's queue, and reports through completion, which
// may be empty. A summary replaces the stored row of its day entirely: an absent quantity writes
// NULL over an earlier value. If two summaries in the batch share a day, the later one wins.
void PVHealthStore::saveActivitySummaries(std::vector<PVActivitySummaryPtr> summaries,
                                          Completion completion) {
    // The queued block holds this reference, so the store outlives the work even if the caller
    // lets go of it.
    auto self = shared_from_this();
    queue_->async([self, summaries = std::move(summaries), completion = std::move(completion)] {
        // Filled for the entire batch before the database is touched, so one null or undated
        // summary rejects the batch without a transaction. days[i] belongs to summaries[i], which
        // the insert loop relies on.
        std::vector<int64_t> days;
        std::optional<base::Error> error;
        for (const auto& summary : summaries) {
            std::optional<int64_t> day;
            if (summary && summary->_gregorianDateComponents())
                day = PVActivitySummaryDayIndex(*summary->_gregorianDateComponents());
            if (!day) {
                error = PVErrorWithCode(PVErrorInvalidArgument,
                                        "An activity summary without a day cannot be saved");
                break;
            }
            days.push_back(*day);
        }
        if (!error) {
            error = self->_withQueryDatabase([&](HealthDatabase& db) -> std::optional<base::Error> {
                TRY(db.begin());
                // The inner lambda gives TRY a place to return to: any failure after begin,
                // commit's included, lands in failed and reaches the rollback. The insert
                // statement is local to it and is gone before the rollback runs.
                auto failed = [&]() -> std::optional<base::Error> {
                    TRY_ASSIGN(insert,
                               db.prepare("INSERT INTO activity_summaries (day_index, "
                                          "active_energy, active_energy_goal, exercise_time, "
                                          "exercise_time_goal, stand_hours, stand_hours_goal, "
                                          "modification_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON "
                                          "CONFLICT (day_index) DO UPDATE SET active_energy = "
                                          "excluded.active_energy, active_energy_goal = "
                                          "excluded.active_energy_goal, exercise_time = "
                                          "excluded.exercise_time, exercise_time_goal = "
                                          "excluded.exercise_time_goal, stand_hours = "
                                          "excluded.stand_hours, stand_hours_goal = "
                                          "excluded.stand_hours_goal, modification_date = "
                                          "excluded.modification_date"));
                    for (size_t i = 0; i < summaries.size(); ++i) {
                        const auto& summary = *summaries[i];
                        // One prepared statement serves the whole batch, and it has to be reset
                        // after each run before new values can be bound.
                        insert->reset();
                        insert->bind(1, days[i]);
                        bindQuantity(*insert, 2, summary.activeEnergyBurned(), "kcal");
                        bindQuantity(*insert, 3, summary.activeEnergyBurnedGoal(), "kcal");
                        bindQuantity(*insert, 4, summary.quenvarExerciseTime(), "min");
                        bindQuantity(*insert, 5, summary.quenvarExerciseTimeGoal(), "min");
                        bindQuantity(*insert, 6, summary.quenvarStandHours(), "count");
                        bindQuantity(*insert, 7, summary.quenvarStandHoursGoal(), "count");
                        insert->bind(8, base::Date::now().timeIntervalSinceReferenceDate());
                        TRY(insert->run());
                    }
                    return db.commit();
                }();
                if (failed)
                    db.rollback();
                return failed;
            });
        }
        // Runs after the commit, with the query connection's mutex released, and before
        // completion. An empty batch succeeds but changes nothing, so it is not reported as a
        // write.
        if (!error && !summaries.empty())
            self->finishWrite({PVObjectType::activitySummaryType()->code()});
        // A moved-from optional still counts as holding a value, so !error gives the same answer
        // whichever argument is evaluated first.
        if (completion)
            completion(!error, std::move(error));
    });
}

#undef TRY
#undef TRY_ASSIGN

}  // namespace health
