/*
 * Runs one command line against a health store folder: importing a file, filling the store with
 * demo data, listing samples, printing daily statistics or exporting JSON. The arguments are first
 * checked against a table of the options each command takes and gathered into one options record,
 * which is then handed to the command. Import and demo open the store for writing, while the other
 * commands fall back to a read-only store where the user may not write. Bad usage is thrown as an
 * exception from any depth and becomes exit code 2 in one place; a command that fails in its work
 * reports it on the error stream and answers 1.
 */
#include "healthstore/HealthStoreTool.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include <unistd.h>

#include "base/Calendar.h"
#include "base/DateComponents.h"
#include "base/Make.h"
#include "health/PVCorrelation.h"
#include "health/PVError.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantityType.h"
#include "healthstore/DemoDataGenerator.h"
#include "healthstore/DemoSources.h"
#include "healthstore/SampleFileReader.h"
#include "healthstore/SampleJSONWriter.h"
#include "healthstore/StoreCalls.h"

namespace healthstore {

using namespace health;

// An empty optional means the option was not given, and each command picks its own default. When
// an option is repeated, the last value wins.
struct HealthStoreTool::Options {
    std::string command;
    std::optional<std::string> store, type, unit, out, end, file, apps;
    std::optional<int64_t> seed, days, limit;
};

namespace {

constexpr size_t kDemoBatchSize = 5000;
constexpr int64_t kDefaultDemoDays = 120;
constexpr int64_t kDefaultStatsDays = 7;
// Keeps the day count small enough for the casts to int in demo and stats.
constexpr int64_t kMaximumDays = 36600;

struct UsageError {
    std::string message;
};

// The options each command accepts. An option added here also needs a branch in run(), or its
// value is read and then dropped. The file that import takes is no option, so it is not listed.
const std::map<std::string, std::set<std::string>>& commandOptions() {
    static const std::map<std::string, std::set<std::string>> options = {
        {"import", {"--store"}},
        {"demo", {"--store", "--seed", "--days", "--end", "--apps"}},
        {"list", {"--store", "--type", "--limit"}},
        {"stats", {"--store", "--type", "--days", "--unit", "--end"}},
        {"export-json", {"--store", "--out"}},
    };
    return options;
}

// Fewer than ten digits means at most 999999999, so the std::stoll calls made after this check
// cannot overflow. The unsigned char parameter matters because std::isdigit is undefined for
// negative values.
bool isWholeNumberText(const std::string& text) {
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

int64_t parseCount(const std::string& option,
                   const std::string& text,
                   int64_t minimum,
                   int64_t maximum = INT32_MAX) {
    size_t used = 0;
    int64_t value = 0;
    try {
        // std::stoll stops at the first character that is no digit and tells in used how far it
        // got: for "12x" used is 2 while the text has 3 characters, so the text is refused below.
        // It throws when there is no number or it does not fit.
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The test for empty text is needed on its own: there used and the size are both 0, and the
    // value 0 would pass for an option whose minimum is 0.
    if (used != text.size() || text.empty() || value < minimum || value > maximum)
        throw UsageError{option + " takes a whole number from " + std::to_string(minimum) + " to " +
                         std::to_string(maximum) + ", not \"" + text + "\""};
    return value;
}

// "2024-03-31" is that day in the local time zone; a date and time is that instant.
struct EndOption {
    base::Date dayInside;  // an instant of the last day
    base::Date end;        // where the data stops
};

std::optional<EndOption> parseEnd(const std::string& text, const base::Calendar& calendar) {
    int year = 0, month = 0, day = 0, used = 0;
    // %n stores how many characters were read and does not add to the count of 3.
    // "2024-03-31T10:00:00Z" also matches three numbers but stops after 10 characters, so it goes
    // on to the ISO 8601 parser.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) == 3 &&
        static_cast<size_t>(used) == text.size()) {
        base::DateComponents components;
        components.setYear(year);
        components.setMonth(month);
        components.setDay(day);
        // The scan accepts any numbers, so a day such as 2024-02-30 has to be refused here.
        if (!components.isValidDateInCalendar(calendar))
            return std::nullopt;
        auto start = calendar.dateFromComponents(components);
        if (!start)
            return std::nullopt;
        // Steps by a calendar day rather than 24 hours, since a day on which the clocks change is
        // shorter or longer.
        auto next = calendar.dateByAddingUnit(base::CalendarUnit::Day, 1, *start);
        if (!next)
            return std::nullopt;
        // For "2024-03-31" dayInside is 31 March 00:00 and end is 1 April 00:00. Both are needed
        // because end itself already lies in the next day.
        return EndOption{*start, calendar.startOfDayForDate(*next)};
    }
    auto instant = base::Date::fromISO8601(text);
    if (!instant)
        return std::nullopt;
    return EndOption{*instant, *instant};
}

// Without a text both instants are now, so the last day is today and the data stops at the present
// moment. Text that cannot be read is a usage error, not a fallback to now.
EndOption endOrNow(const std::optional<std::string>& text, const base::Calendar& calendar) {
    if (!text) {
        const base::Date now = base::Date::now();
        return EndOption{now, now};
    }
    auto end = parseEnd(*text, calendar);
    if (!end)
        throw UsageError{"--end takes a date (2024-03-31) or an ISO 8601 time, not \"" + *text +
                         "\""};
    return *end;
}

// Rounds to two decimals, and %.10g then drops trailing zeros: 72.456 prints as 72.46 and 72.0 as
// 72. Ten significant digits are the limit, so 123456789.12 loses its last decimal.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", std::round(value * 100) / 100);
    return text;
}

std::shared_ptr<PVHealthStore> openStore(const std::string& folder) {
    return base::make<PVHealthStore>(std::filesystem::path(folder));
}

// For the commands that only read: a store the user may not write (its file
// or its folder) is opened read-only, so it can still be listed.
std::shared_ptr<PVHealthStore> openStoreForReading(const std::string& folder) {
    const std::filesystem::path path =
        std::filesystem::path(folder) / PVHealthStore::kDatabaseFileName;
    PVHealthStore::Options options;
    std::error_code error;
    // A database that does not exist yet is not marked read-only, whatever the folder's
    // permissions. The error_code form of exists() answers false instead of throwing when the path
    // cannot be examined. The folder counts as well as the file because SQLite creates its journal
    // files beside the database.
    options.readOnly = std::filesystem::exists(path, error) &&
                       (::access(path.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0);
    return base::make<PVHealthStore>(std::filesystem::path(folder), options);
}

// A failure of the store itself, not of the file's content.
bool isStoreFailure(const base::Error& error) {
    // Import relies on this split: the two codes named here are blamed on a line of the file, and
    // every other code on the store.
    return error.code() != PVErrorInvalidArgument && error.code() != PVErrorAuthorizationDenied;
}

// Every sample type the store keeps samples of.
std::vector<PVObjectTypePtr> sampleTypes() {
    std::vector<PVObjectTypePtr> types;
    for (const auto& type : PVObjectType::allTypes()) {
        if (type->isSampleType())
            types.push_back(type);
    }
    return types;
}

}  // namespace

// The defaults of 120 and 7 days are typed into the text, so they must be changed together with
// kDefaultDemoDays and kDefaultStatsDays.
const char* HealthStoreTool::usageText() {
    return R"(usage: healthstore COMMAND --store DIR [options]

Commands:
  import --store DIR FILE.csv|FILE.json
      Saves the samples of the file in one transaction as it is read: a
      malformed line or sample is reported with its line number and nothing
      of the file is stored.
  demo --store DIR [--seed N] [--days N] [--end DATE] [--apps REGISTRY]
      Fills the store with N days (120) of made-up data up to DATE (now), as a
      phone and a paired watch write it, and two weeks of two apps, an
      accessory and a gym bike. The same seed gives the same data. With
      --apps, one of the two apps is installed in that app registry folder.
  list --store DIR [--type IDENTIFIER] [--limit N]
      Prints samples by start date: start, end, type, value, source.
  stats --store DIR --type IDENTIFIER [--days N] [--unit U] [--end DATE]
      Prints one line a day for the N days (7) up to DATE (today): the sum of
      a cumulative type, the average, minimum and maximum of a discrete one.
  export-json --store DIR [--out FILE]
      Writes every sample in the JSON import format (to standard output
      without --out).

DIR is a store folder (its database is DIR/healthdb.sqlite; made when absent).
Types are identifiers such as PVQuantityTypeIdentifierHeartRate or data-type
codes such as 5. DATE is 2024-03-31 (that day, local time) or an ISO 8601 time.

CSV import: a header line naming the columns, then one sample a line.
  type,start,end,value,unit,source,sourceName,sourceKind,uuid
  type, start and value are required; end defaults to start, unit to the
  type's unit, source to the store's own. Quantity and category samples only;
  a category value is its number or its name. Fields with commas or quotes are
  enclosed in double quotes ("" is a quote). Blank lines and lines starting
  with # are skipped.
    type,start,end,value,unit
    PVQuantityTypeIdentifierHeartRate,2024-03-01T08:00:00Z,,72,count/min
    PVCategoryTypeIdentifierSleepAnalysis,2024-03-01T23:00:00Z,2024-03-02T07:00:00Z,1,

JSON import: {"samples": [ … ]} or a list of samples. Each sample has
  "type", "start", optional "end", "uuid", "source", "sourceName",
  "sourceKind" (application, localDevice, pairedWatch, connectedGym, system),
  "productType", "device" {"name", "manufacturer", "model", …}, "metadata" {…};
  quantities "value", optional "unit" and "count"; categories "value";
  correlations "objects" (their member samples); workouts "activityType"
  (number or name), optional "duration" (seconds), "totalEnergyBurned" and
  "totalDistance" ({"value", "unit"}); a sample recorded during a workout
  "workout" (its UUID). export-json writes this format.
)";
}

int HealthStoreTool::run(const std::vector<std::string>& arguments) {
    Options options;
    try {
        // Asking for help succeeds and prints to the normal output; giving no arguments prints the
        // same text to the error stream and answers 2.
        if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" ||
            arguments[0] == "help") {
            (arguments.empty() ? err_ : out_) << usageText();
            return arguments.empty() ? 2 : 0;
        }
        options.command = arguments[0];
        auto allowed = commandOptions().find(options.command);
        if (allowed == commandOptions().end())
            throw UsageError{"unknown command \"" + options.command + "\""};
        for (size_t i = 1; i < arguments.size(); ++i) {
            const std::string& argument = arguments[i];
            // Anything that does not begin with two dashes is taken as the file, which only import
            // accepts and only once.
            if (argument.rfind("--", 0) != 0) {
                if (options.command != "import" || options.file)
                    throw UsageError{"unexpected argument \"" + argument + "\""};
                options.file = argument;
                continue;
            }
            if (!allowed->second.count(argument))
                throw UsageError{options.command + " has no option " + argument};
            if (i + 1 >= arguments.size())
                throw UsageError{argument + " needs a value"};
            // The next argument is taken as the value whatever it looks like, even if it starts
            // with dashes.
            const std::string& value = arguments[++i];
            if (argument == "--store")
                options.store = value;
            else if (argument == "--type")
                options.type = value;
            else if (argument == "--unit")
                options.unit = value;
            else if (argument == "--out")
                options.out = value;
            else if (argument == "--end")
                options.end = value;
            else if (argument == "--apps")
                options.apps = value;
            else if (argument == "--seed")
                options.seed = parseCount(argument, value, 0, INT64_MAX);
            else if (argument == "--days")
                options.days = parseCount(argument, value, 1, kMaximumDays);
            else if (argument == "--limit")
                options.limit = parseCount(argument, value, 1);
        }
        if (!options.store)
            throw UsageError{options.command + " needs --store DIR"};
        if (options.command == "import")
            return import(options);
        if (options.command == "demo")
            return demo(options);
        if (options.command == "list")
            return list(options);
        if (options.command == "stats")
            return stats(options);
        // Only export-json is left, since unknown commands were refused above. A new command needs
        // its own branch before this line, or it would run the export.
        return exportJSON(options);
    } catch (const UsageError& error) {
        // Also catches the usage errors that the commands throw themselves, such as a missing
        // --type in stats.
        err_ << "healthstore: " << error.message << "\n"
             << "Run \"healthstore --help\" for the commands and formats.\n";
        return 2;
    }
}

int HealthStoreTool::import(const Options& options) {
    if (!options.file)
        throw UsageError{"import needs a file"};
    const std::string& file = *options.file;
    auto refuse = [&](int line, const std::string& message) {
        err_ << file;
        if (line > 0)
            err_ << ":" << line;
        err_ << ": " << message << "\nNothing was imported.\n";
        return 1;
    };
    // A file that cannot be read is refused before the store is touched.
    if (auto problem = SampleFileReader::unreadable(file))
        return refuse(0, problem->message);

    // Each sample is saved as soon as it is read, all in one transaction; the
    // first refusal rolls the whole file back.
    struct PendingLink {
        base::UUID sample, workout;
        int line;
    };
    // These outlive the producer below because the report is chosen after the transaction has
    // ended: problem is the fault of the file, storeFailure that of the store.
    std::optional<SampleFileReader::Problem> problem;
    std::optional<base::Error> storeFailure;
    size_t count = 0;
    auto store = openStore(*options.store);
    auto error = saveObjectsFromProducerAndWait(
        store, [&](PVHealthStore::ObjectWriter& writer) -> std::optional<base::Error> {
            std::set<base::UUID> workouts;
            std::vector<PendingLink> later;  // samples read before their workout
            // Gives the reader a message to stop with. For a store failure the text "stopped" is
            // only a signal; the real error is kept in storeFailure, which is reported first.
            auto refused = [&](base::Error error) -> std::optional<std::string> {
                if (isStoreFailure(error)) {
                    storeFailure = error;
                    return std::string("stopped");
                }
                return error.localizedDescription();
            };
            problem = SampleFileReader::readFile(
                file, [&](const SampleFileReader::Record& record) -> std::optional<std::string> {
                    if (auto error = writer.save(record.sample))
                        return refused(*error);
                    ++count;
                    // A workout counts as known only once it has been saved, so the samples that
                    // follow can be linked to it at once.
                    if (record.sample->sampleType()->kind() == PVObjectTypeKind::Workout)
                        workouts.insert(record.sample->UUID());
                    if (!record.workout)
                        return std::nullopt;
                    if (!workouts.count(*record.workout)) {
                        later.push_back({record.sample->UUID(), *record.workout, record.line});
                        return std::nullopt;
                    }
                    if (auto error = writer.associate(record.sample->UUID(), *record.workout))
                        return refused(*error);
                    return std::nullopt;
                });
            // Skipped when reading already failed, and ended by the first link that is refused.
            for (size_t i = 0; !problem && i < later.size(); ++i) {
                if (auto error = writer.associate(later[i].sample, later[i].workout)) {
                    if (auto message = refused(*error))
                        problem = SampleFileReader::Problem{later[i].line, *message};
                }
            }
            // Comes before the test of problem, because a store failure while linking sets both
            // and would otherwise be returned as an invalid argument.
            if (storeFailure)
                return storeFailure;
            if (problem)
                return PVErrorWithCode(PVErrorInvalidArgument, problem->message);
            return std::nullopt;
        });
    // An error without a problem came from outside the file's records, so it is blamed on the
    // store too and no line is named.
    if (storeFailure || (error && !problem)) {
        err_ << "healthstore: the store " << *options.store
             << " failed: " << (storeFailure ? *storeFailure : *error).localizedDescription()
             << "\nNothing was imported.\n";
        return 1;
    }
    if (problem)
        return refuse(problem->line, problem->message);
    out_ << "Imported " << count << " samples from " << file << "\n";
    return 0;
}

int HealthStoreTool::demo(const Options& options) {
    const base::Calendar calendar = base::Calendar::current();
    const EndOption end = endOrNow(options.end, calendar);
    const int days = static_cast<int>(options.days.value_or(kDefaultDemoDays));
    // The seed defaults to 1, so runs without --seed repeat the same data as long as the days, the
    // end and the time zone are the same.
    DemoDataGenerator generator(static_cast<uint64_t>(options.seed.value_or(1)), days, end.end,
                                calendar);
    auto store = openStore(*options.store);
    size_t saved = 0;
    std::optional<base::Error> failure;
    const auto started = std::chrono::steady_clock::now();
    size_t summaries = 0;
    // The answer of generate() is not needed: the callback returns false only after setting
    // failure, which the later steps test.
    generator.generate(kDemoBatchSize, [&](DemoDataGenerator::Batch batch) {
        // The size is taken before the move, which gives the objects away.
        const size_t count = batch.objects.size();
        failure = saveObjectsAndWait(store, std::move(batch.objects));
        if (failure)
            return false;
        saved += count;
        // Must follow the saving of the objects, since samples can be associated only with a
        // workout that is already saved.
        for (auto& [workout, samples] : batch.workoutSamples) {
            const size_t recorded = samples.size();
            if ((failure = addSamplesAndWait(store, std::move(samples), workout)))
                return false;
            saved += recorded;
        }
        // This is the number of summaries in the batch and hides the outer days within the
        // callback.
        const size_t days = batch.summaries.size();
        failure = saveActivitySummariesAndWait(store, std::move(batch.summaries));
        if (!failure)
            summaries += days;
        return !failure;
    });
    if (!failure) {
        auto extra = DemoSources::objects(days, end.end, calendar);
        const size_t count = extra.size();
        if (!(failure = saveObjectsAndWait(store, std::move(extra))))
            saved += count;
    }
    // Each step runs only if those before it succeeded. Nothing here undoes earlier saves, which
    // is why the failure message tells how many objects had been saved.
    if (!failure)
        failure = DemoSources::requestAuthorization(store);
    if (!failure && options.apps)
        failure = DemoSources::registerApps(*options.apps);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (failure) {
        err_ << "healthstore: " << failure->localizedDescription() << " (after " << saved
             << " objects)\n";
        return 1;
    }
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.1f", seconds);
    out_ << "Saved " << saved << " objects and " << summaries << " activity summaries in "
         << elapsed << " s to " << store->databasePath().string() << "\n";
    return 0;
}

int HealthStoreTool::list(const Options& options) {
    std::vector<PVObjectTypePtr> types;
    if (options.type) {
        auto type = PVObjectType::typeForIdentifier(*options.type);
        // The identifier is tried first, and the text is read as a data-type code only if that
        // finds nothing.
        if (!type && isWholeNumberText(*options.type))
            type = PVObjectType::dataTypeWithCode(std::stoll(*options.type));
        if (!type || !type->isSampleType())
            throw UsageError{"unknown sample type \"" + *options.type + "\""};
        types.push_back(type);
    } else {
        types = sampleTypes();
    }
    const int64_t limit = options.limit.value_or(0);
    auto store = openStoreForReading(*options.store);
    PVSampleArray samples;
    for (const auto& type : types) {
        // The limit applies to each type here, so with a limit of 10 and three types up to 30
        // samples come together before the cut below. The final list is right only if each fetch
        // returns the earliest samples of its type.
        auto fetched = samplesAndWait(store, type, std::nullopt, limit);
        if (!fetched) {
            err_ << "healthstore: " << fetched.error().localizedDescription() << "\n";
            return 1;
        }
        samples.insert(samples.end(), fetched->begin(), fetched->end());
    }
    // Samples with the same start keep the order in which their types were fetched.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const auto& a, const auto& b) { return a->startDate() < b->startDate(); });
    // A limit of 0 means none was given, as --limit itself starts at 1.
    if (limit > 0 && static_cast<int64_t>(samples.size()) > limit)
        samples.resize(static_cast<size_t>(limit));
    for (const auto& sample : samples) {
        out_ << sample->startDate().iso8601() << "  " << sample->endDate().iso8601() << "  "
             << sample->sampleType()->identifier() << "  " << SampleJSONWriter::valueText(*sample)
             << "  " << sample->source().bundleIdentifier() << "\n";
    }
    return 0;
}

int HealthStoreTool::stats(const Options& options) {
    if (!options.type)
        throw UsageError{"stats needs --type IDENTIFIER"};
    auto type = PVObjectType::quantityTypeForIdentifier(*options.type);
    if (!type && isWholeNumberText(*options.type))
        type = PVQuantityType::dataTypeWithCode(std::stoll(*options.type));
    if (!type)
        throw UsageError{"\"" + *options.type + "\" is not a quantity type"};
    PVUnit unit = type->canonicalUnit();
    if (options.unit) {
        auto parsed = PVUnit::parse(*options.unit);
        // Checked before the store is opened, so that the conversions below only meet a unit that
        // fits the type.
        if (!parsed || !type->isCompatibleWithUnit(*parsed))
            throw UsageError{"\"" + *options.unit + "\" is not a unit of " + type->identifier()};
        unit = *parsed;
    }
    const base::Calendar calendar = base::Calendar::current();
    const EndOption end = endOrNow(options.end, calendar);
    const int days = static_cast<int>(options.days.value_or(kDefaultStatsDays));
    // Uses dayInside and not end: for --end 2024-03-31, end is 1 April 00:00 and would move the
    // whole range a day late.
    const base::Date lastDay = calendar.startOfDayForDate(end.dayInside);
    // The last day is one of the days counted: 7 days up to 31 March start on 25 March, 6 days
    // back.
    const base::Date firstDay =
        calendar.dateByAddingUnit(base::CalendarUnit::Day, -(days - 1), lastDay).value_or(lastDay);

    auto store = openStoreForReading(*options.store);
    auto statistics = dailyStatisticsAndWait(store, type, firstDay, days, calendar);
    if (!statistics) {
        err_ << "healthstore: " << statistics.error().localizedDescription() << "\n";
        return 1;
    }
    const std::string unitText = unit.unitString();
    for (const auto& day : *statistics) {
        auto components = calendar.components(
            base::CalendarUnit::Year | base::CalendarUnit::Month | base::CalendarUnit::Day,
            day.startDate());
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d",
                      static_cast<int>(components.year().value_or(0)),
                      static_cast<int>(components.month().value_or(0)),
                      static_cast<int>(components.day().value_or(0)));
        out_ << date;
        // Reads the quantity without testing it, so call it only after the branch has found one.
        // The minimum and maximum rely on being present whenever the average is.
        auto in = [&](const std::optional<PVQuantity>& quantity) {
            return number(quantity->doubleValueForUnit(unit));
        };
        // A sum is printed only for a cumulative type and an average only for a discrete one; a
        // day without the value its type calls for still gets a line, so the number of days stays
        // visible.
        if (type->isCumulative() && day.sumQuantity()) {
            out_ << "  sum " << in(day.sumQuantity()) << " " << unitText;
        } else if (!type->isCumulative() && day.averageQuantity()) {
            out_ << "  average " << in(day.averageQuantity()) << "  minimum "
                 << in(day.minimumQuantity()) << "  maximum " << in(day.maximumQuantity()) << " "
                 << unitText;
        } else {
            out_ << "  no data";
        }
        out_ << "  (" << day.dataCount() << " samples)\n";
    }
    return 0;
}

int HealthStoreTool::exportJSON(const Options& options) {
    auto store = openStoreForReading(*options.store);
    PVSampleArray samples;
    // Filled while all types are fetched and applied only afterwards, because a member's type may
    // come before or after that of its correlation.
    std::set<base::UUID> members;
    for (const auto& type : sampleTypes()) {
        auto fetched = samplesAndWait(store, type, std::nullopt, 0);
        if (!fetched) {
            err_ << "healthstore: " << fetched.error().localizedDescription() << "\n";
            return 1;
        }
        for (const auto& sample : *fetched) {
            if (auto correlation = std::dynamic_pointer_cast<PVCorrelation>(sample)) {
                for (const auto& member : correlation->objects())
                    members.insert(member->UUID());
            }
        }
        samples.insert(samples.end(), fetched->begin(), fetched->end());
    }
    // A correlation's members are written inside it, not again on their own.
    std::erase_if(samples, [&](const auto& sample) { return members.count(sample->UUID()) != 0; });
    // The format holds quantities, categories, correlations and workouts; not
    // documents, heartbeat series or routes.
    const size_t before = samples.size();
    // The size before this step was taken after the members were removed, so the message below
    // counts only samples of kinds the format cannot hold.
    std::erase_if(samples, [](const auto& sample) {
        const auto kind = sample->sampleType()->kind();
        return kind != PVObjectTypeKind::Quantity && kind != PVObjectTypeKind::Category &&
               kind != PVObjectTypeKind::Correlation && kind != PVObjectTypeKind::Workout;
    });
    // Goes to the error stream because the JSON itself may be going to standard output.
    if (samples.size() != before)
        err_ << "healthstore: left out " << before - samples.size()
             << " documents, heartbeat series and workout routes (the format does not hold them)\n";
    std::stable_sort(samples.begin(), samples.end(),
                     [](const auto& a, const auto& b) { return a->startDate() < b->startDate(); });

    auto associations = store->_workoutSampleAssociations();
    if (!associations) {
        err_ << "healthstore: " << associations.error().localizedDescription() << "\n";
        return 1;
    }
    const std::map<base::UUID, base::UUID> workoutOfSample(associations->begin(),
                                                           associations->end());
    if (!options.out) {
        SampleJSONWriter::write(samples, workoutOfSample, out_);
        return 0;
    }
    // Opening empties an existing file, so it waits until every read from the store has succeeded;
    // a failed read leaves the old export as it was.
    std::ofstream file(*options.out, std::ios::binary | std::ios::trunc);
    SampleJSONWriter::write(samples, workoutOfSample, file);
    // Closed before the test because buffered data may only be written now. A failed open or an
    // earlier failed write also shows in this one test, since the stream keeps its error state.
    file.close();
    if (!file) {
        err_ << "healthstore: cannot write " << *options.out << "\n";
        return 1;
    }
    out_ << "Exported " << samples.size() << " samples to " << *options.out << "\n";
    return 0;
}

}  // namespace healthstore
