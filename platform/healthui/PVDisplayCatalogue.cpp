/*
 * Builds the display catalogue from JSON text, checking it on the way, and keeps one catalogue of
 * the built-in text for the process. shared() goes through fromJSON(), which calls parse(). That
 * reads the categories first, because the tile list and the display types are checked against
 * their numbers. Small readers such as member(), integer() and text() check one value and call
 * fail(), which throws a Failure naming the place. fromJSON() turns that, or an exception of the
 * JSON library, into an error result, so a caller gets a whole catalogue or none.
 */
#include "healthui/PVDisplayCatalogue.h"

#include <set>

#include <nlohmann/json.hpp>

#include "base/Assert.h"
#include "base/StringFormat.h"

namespace healthui {

namespace {

constexpr std::string_view kBuiltInJSON =
#include "healthui/Resources/display-catalogue.json.inc"
    ;

using nlohmann::json;

constexpr const char* kDomain = "PVDisplayCatalogue";

// Synthetic display types of the app are numbered from 102.
constexpr int64_t kLargestCatalogueIdentifier = 101;

// Not derived from std::exception, so the std::logic_error handlers below, which are there for
// number conversion, let it pass with its own message.
struct Failure {
    std::string message;
};

// Being noreturn, it can end a function that returns a value, as in intervalUnit() and
// mergeStrategy().
[[noreturn]] void fail(const std::string& message) {
    throw Failure{message};
}

// Returns a reference into object, so the parsed tree must outlive it. On a value that is not an
// object, find() gives end(), so a value of the wrong kind is reported as a missing key too.
const json& member(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end())
        fail(where + ": no \"" + key + "\"");
    return *it;
}

// The check is on how the number is written, not on its value: 3 passes and 3.0 is refused.
int64_t integer(const json& value, const std::string& where) {
    if (!value.is_number_integer())
        fail(where + ": not an integer");
    return value.get<int64_t>();
}

std::string text(const json& value, const std::string& where) {
    if (!value.is_string())
        fail(where + ": not a text");
    return value.get<std::string>();
}

// Takes the bits as a JSON number or as text, since JSON itself has no hexadecimal numbers.
uint64_t optionBits(const json& value, const std::string& where) {
    if (value.is_number_unsigned() || value.is_number_integer())
        return value.get<uint64_t>();
    const std::string t = text(value, where);
    try {
        size_t used = 0;
        // Base 0 lets the prefix choose the base: "0x10" is 16, "010" is 8 and "10" is 10. The
        // conversion stops quietly at the first foreign character, so used is compared with the
        // length and "0x10z" is refused instead of passing as 16.
        const uint64_t bits = std::stoull(t, &used, 0);
        if (used != t.size())
            fail(where + ": bad option bits \"" + t + "\"");
        return bits;
    } catch (const std::logic_error&) {
        // Reached when stoull finds no digits (invalid_argument) or a value beyond 64 bits
        // (out_of_range); both derive from logic_error.
        fail(where + ": bad option bits \"" + t + "\"");
    }
}

// Reads an array whose index is the time scope, passing each element through read. The length must
// match exactly, so a short list is an error and does not leave later scopes at zero.
template <class T, class F>
std::array<T, PVTimeScopeCount> perScope(const json& value, const std::string& where, F read) {
    if (!value.is_array() || value.size() != PVTimeScopeCount)
        fail(where + ": needs one value for each of the 5 time scopes");
    std::array<T, PVTimeScopeCount> result{};
    for (size_t i = 0; i < PVTimeScopeCount; ++i)
        result[i] = read(value[i], where);
    return result;
}

base::CalendarUnit intervalUnit(const json& value, const std::string& where) {
    const std::string name = text(value, where);
    if (name == "year")
        return base::CalendarUnit::Year;
    if (name == "month")
        return base::CalendarUnit::Month;
    if (name == "week")
        return base::CalendarUnit::WeekOfYear;
    if (name == "day")
        return base::CalendarUnit::Day;
    if (name == "hour")
        return base::CalendarUnit::Hour;
    if (name == "minute")
        return base::CalendarUnit::Minute;
    fail(where + ": unknown interval \"" + name + "\"");
}

PVDisplayTypeMergeStrategy mergeStrategy(const std::string& name, const std::string& where) {
    if (name == "none")
        return PVDisplayTypeMergeStrategy::None;
    if (name == "sum")
        return PVDisplayTypeMergeStrategy::Sum;
    if (name == "average")
        return PVDisplayTypeMergeStrategy::Average;
    if (name == "count")
        return PVDisplayTypeMergeStrategy::Count;
    if (name == "timePeriodUnion")
        return PVDisplayTypeMergeStrategy::TimePeriodUnion;
    fail(where + ": unknown merge strategy \"" + name + "\"");
}

// Merges a type's own rules with the catalogue's defaults. The result copies what it needs and
// keeps no reference to the JSON.
std::shared_ptr<const PVDisplayTypeChartingRules> chartingRules(const json& rules,
                                                                const json& defaults,
                                                                bool lowerBoundAtZero,
                                                                const std::string& where) {
    // A key in the type's rules replaces the default as a whole: an "interval" given there must
    // supply all five scopes and is not mixed with the default's. A key found in neither place
    // fails.
    auto field = [&](const char* key) -> const json& {
        auto it = rules.find(key);
        if (it != rules.end())
            return *it;
        return member(defaults, key, where + " rules");
    };
    // Read with member() rather than field(), so each type must state its chart styles and a style
    // among the defaults has no effect.
    const auto styles = perScope<int64_t>(member(rules, "chartStyle", where), where + " chartStyle",
                                          [](const json& v, const std::string& w) {
                                              const int64_t s = integer(v, w);
                                              if (s < 0 || s > 8)
                                                  fail(w + ": chart style outside 0 to 8");
                                              return s;
                                          });
    const auto units =
        perScope<base::CalendarUnit>(field("interval"), where + " interval", intervalUnit);
    const auto values =
        perScope<int64_t>(field("intervalValue"), where + " intervalValue", integer);
    auto number = [](const json& v, const std::string& w) {
        if (!v.is_number())
            fail(w + ": not a number");
        return v.get<double>();
    };
    const auto radii = perScope<double>(field("pointRadius"), where + " pointRadius", number);
    const auto widths = perScope<double>(field("lineWidth"), where + " lineWidth", number);
    // Optional line-chart flags per scope, false unless given.
    auto flags = [&](const char* key) {
        std::array<bool, PVTimeScopeCount> out{};
        auto it = rules.find(key);
        if (it == rules.end())
            return out;
        return perScope<bool>(*it, where + " " + key, [](const json& v, const std::string& w) {
            if (!v.is_boolean())
                fail(w + ": not true or false");
            return v.get<bool>();
        });
    };
    const auto flat = flags("flatLastValue");
    const auto extend = flags("extendLastValue");
    const auto annotate = flags("valueAxisAnnotation");
    // Turns the eight parallel arrays into one record per scope. The braces fill Scope by
    // position, so a change to its field order must be repeated here.
    std::array<PVDisplayTypeChartingRules::Scope, PVTimeScopeCount> scopes{};
    for (size_t i = 0; i < PVTimeScopeCount; ++i)
        scopes[i] = {styles[i], units[i], values[i], radii[i],
                     widths[i], flat[i],  extend[i], annotate[i]};

    // Also without a fallback to the defaults: each type needs this object, with a "default" entry
    // for units it does not list. For example, {"default": 0, "kg": 1} gives a default of 0 and
    // one entry of 1 for "kg".
    const json& precision = member(rules, "decimalPrecision", where + " rules");
    int defaultPrecision = static_cast<int>(integer(member(precision, "default", where), where));
    std::map<std::string, int> byUnit;
    for (const auto& [unitText, digits] : precision.items()) {
        // "default" is a reserved key here and must be skipped before the unit check, which is
        // meant for unit texts.
        if (unitText == "default")
            continue;
        if (!health::PVUnit::parse(unitText))
            fail(where + ": decimal precision of an unknown unit \"" + unitText + "\"");
        byUnit[unitText] = static_cast<int>(integer(digits, where));
    }
    const int64_t preferred = integer(field("preferredTimeScope"), where);
    // value() uses the fallback for an absent key; a present key of another type throws a JSON
    // exception, which fromJSON() reports.
    const bool hidesAverage = rules.value("hideAverageLine", false);
    const bool connects = rules.value("connectSamples", true);
    return std::make_shared<const PVDisplayTypeChartingRules>(
        scopes, defaultPrecision, std::move(byUnit), preferred, lowerBoundAtZero, hidesAverage,
        connects);
}

std::string lowercase(std::string s) {
    // tolower() is undefined for negative values other than EOF, and char may be signed, hence the
    // cast to unsigned char first.
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Builds one type from its entry, filling a Record field by field and handing it over at the end.
// A bad field throws before any PVDisplayType exists. Duplicate identifiers are not seen here;
// parse() checks those.
PVDisplayTypePtr displayType(const json& entry,
                             const json& ruleDefaults,
                             const std::set<int64_t>& categoryIDs) {
    if (!entry.is_object())
        fail("display type: not an object");
    PVDisplayType::Record r;
    r.identifier = integer(member(entry, "id", "display type"), "display type id");
    // Made as soon as the identifier is known, so that later messages say which type is at fault;
    // the two readings above can only say "display type".
    const std::string where =
        base::format("display type %lld", static_cast<long long>(r.identifier));
    // The upper limit keeps catalogue numbers clear of those the app gives its synthetic types.
    if (r.identifier < 1 || r.identifier > kLargestCatalogueIdentifier)
        fail(where + ": identifiers run from 1 to 101");
    r.categoryIdentifier = integer(member(entry, "category", where), where);
    if (!categoryIDs.count(r.categoryIdentifier))
        fail(where + ": unknown category");
    const std::string objectType = text(member(entry, "objectType", where), where);
    r.objectType = health::PVObjectType::typeForIdentifier(objectType);
    if (!r.objectType)
        fail(where + ": the store has no type \"" + objectType + "\"");
    r.nameKey = text(member(entry, "nameKey", where), where);
    // Derived names save entries in the file: a nameKey of "STEPS" gives the keywords key
    // "STEPS_KEYWORDS" and, just below, the icon "steps".
    r.keywordsKey =
        entry.contains("keywordsKey") ? text(entry["keywordsKey"], where) : r.nameKey + "_KEYWORDS";
    r.iconName = entry.contains("icon") ? text(entry["icon"], where) : lowercase(r.nameKey);
    if (entry.contains("units")) {
        // Maps a region to a unit text. Once "units" is present it must hold a "default", even if
        // it lists several regions; without "units" the map stays empty.
        for (const auto& [region, unitText] : entry["units"].items()) {
            const std::string u = text(unitText, where);
            if (!health::PVUnit::parse(u))
                fail(where + ": unknown unit \"" + u + "\"");
            r.preferredUnitByRegion[region] = u;
        }
        if (!r.preferredUnitByRegion.count("default"))
            fail(where + ": units without a default");
    }
    if (entry.contains("availableUnits")) {
        for (const auto& u : entry["availableUnits"]) {
            const std::string t = text(u, where);
            if (!health::PVUnit::parse(t))
                fail(where + ": unknown unit \"" + t + "\"");
            r.availableUnits.push_back(t);
        }
    }
    if (entry.contains("unitNameOverrides")) {
        // The key is the unit's own text after parsing, not the spelling in the file, so a lookup
        // has to use unitString() as well.
        for (const auto& [unitText, key] : entry["unitNameOverrides"].items())
            r.unitNameKeyOverrides[health::PVUnit::unitFromString(unitText).unitString()] =
                text(key, where);
    }
    r.presentationOptions =
        perScope<uint64_t>(member(entry, "options", where), where + " options", optionBits);
    r.mergeStrategy = mergeStrategy(text(member(entry, "merge", where), where), where);
    // Needed before the charting rules are built: for sums and counts it is passed on as
    // lowerBoundAtZero, while averages, period unions and unmerged types pass false.
    const bool sumsOrCounts = r.mergeStrategy == PVDisplayTypeMergeStrategy::Sum ||
                              r.mergeStrategy == PVDisplayTypeMergeStrategy::Count;
    r.chartingRules =
        chartingRules(member(entry, "rules", where), ruleDefaults, sumsOrCounts, where);
    if (entry.contains("chartingPredicate")) {
        // An empty "chartingPredicate" object still sets a predicate, with categoryValue left as
        // the struct's default; leaving the key out sets none.
        PVDisplayTypeChartingPredicate predicate;
        const json& p = entry["chartingPredicate"];
        if (p.contains("categoryValue"))
            predicate.categoryValue = integer(p["categoryValue"], where);
        r.chartingPredicate = predicate;
    }
    if (entry.contains("enumeratedValueLabels")) {
        for (const auto& [value, key] : entry["enumeratedValueLabels"].items()) {
            try {
                // JSON object keys are texts, so the enumerated value has to be converted back to
                // a number: "2" becomes the key 2.
                r.enumeratedValueLabelKeys[std::stoll(value)] = text(key, where);
            } catch (const std::logic_error&) {
                fail(where + ": value label of a non-number \"" + value + "\"");
            }
        }
    }
    // The optional flags default to false except "favorite": a type can be a favourite unless its
    // entry says otherwise.
    r.allowsManualEntry = entry.value("manualEntry", false);
    r.allowsFavorites = entry.value("favorite", true);
    if (entry.contains("detailImage"))
        r.detailImageName = text(entry["detailImage"], where);
    r.requiresUnitChangeConfirmation = entry.value("unitChangeConfirmation", false);
    if (entry.contains("unitChangeCaution"))
        r.unitChangeCautionKey = text(entry["unitChangeCaution"], where);
    r.listsHierarchically = entry.value("hierarchical", false);
    r.isDocument = entry.value("isDocument", false);
    if (entry.contains("embeddedNameKey"))
        r.embeddedNameKey = text(entry["embeddedNameKey"], where);
    if (entry.contains("recordType")) {
        const std::string recordType = text(entry["recordType"], where);
        r.recordType = health::PVObjectType::typeForIdentifier(recordType);
        // Stricter than the check of objectType above: the type must exist and also be a sample
        // type.
        if (!r.recordType || !r.recordType->isSampleType())
            fail(where + ": the store has no sample type \"" + recordType + "\"");
    }
    r.disallowsSourceReordering = entry.value("disallowsSourceReordering", false);
    return std::make_shared<PVDisplayType>(std::move(r));
}

// Reads the whole text or throws; the half-filled catalogue is dropped with its shared pointer on
// the way out.
std::shared_ptr<PVDisplayCatalogue> parse(std::string_view textJSON) {
    // The false turns off parse exceptions: a syntax error gives a discarded value, tested on the
    // next line, so it gets the same message as a root that is not an object.
    const json root = json::parse(textJSON, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        fail("the catalogue is not a JSON object");
    auto catalogue = std::make_shared<PVDisplayCatalogue>();
    std::set<int64_t> categoryIDs;
    for (const auto& c : member(root, "categories", "catalogue")) {
        const int64_t id = integer(member(c, "id", "category"), "category id");
        const std::string where = base::format("category %lld", static_cast<long long>(id));
        // insert() reports false for a number already present, so one step both records the
        // category for later checks and finds duplicates.
        if (!categoryIDs.insert(id).second)
            fail(where + ": listed twice");
        auto color = gfx::Color::fromHexString(text(member(c, "color", where), where));
        if (!color)
            fail(where + ": bad colour");
        catalogue->categories.push_back(std::make_shared<PVDisplayCategory>(
            id, text(member(c, "name", where), where),
            text(member(c, "displayNameKey", where), where), *color,
            c.contains("icon") ? text(c["icon"], where) : std::string()));
    }
    // The header promises ascending identifiers, so the order in the file does not matter for
    // categories; the same holds for the display types below.
    std::sort(catalogue->categories.begin(), catalogue->categories.end(),
              [](const auto& a, const auto& b) { return a->categoryID() < b->categoryID(); });
    // Left in file order, unlike the other two lists, because this is the order in which the tiles
    // are shown.
    for (const auto& id : member(root, "topLevelCategories", "catalogue")) {
        const int64_t value = integer(id, "topLevelCategories");
        if (!categoryIDs.count(value))
            fail("topLevelCategories: unknown category");
        catalogue->topLevelCategoryIdentifiers.push_back(value);
    }
    const json& ruleDefaults = member(root, "ruleDefaults", "catalogue");
    std::set<int64_t> typeIDs;
    for (const auto& entry : member(root, "displayTypes", "catalogue")) {
        auto type = displayType(entry, ruleDefaults, categoryIDs);
        // The entry is fully built and range-checked before this test, so a faulty duplicate is
        // reported for its fault first.
        if (!typeIDs.insert(type->displayTypeIdentifier()).second)
            fail(base::format("display type %lld: listed twice",
                              static_cast<long long>(type->displayTypeIdentifier())));
        catalogue->displayTypes.push_back(std::move(type));
    }
    std::sort(catalogue->displayTypes.begin(), catalogue->displayTypes.end(),
              [](const auto& a, const auto& b) {
                  return a->displayTypeIdentifier() < b->displayTypeIdentifier();
              });
    return catalogue;
}

}  // namespace

std::string_view PVDisplayCatalogue::builtInJSON() {
    return kBuiltInJSON;
}

// Both kinds of failure come back with the same domain and code 1, so just the description tells
// them apart. Exceptions of other kinds, such as a failed allocation, pass through.
base::Result<std::shared_ptr<PVDisplayCatalogue>> PVDisplayCatalogue::fromJSON(
    std::string_view textJSON) {
    try {
        return parse(textJSON);
    } catch (const Failure& failure) {
        return base::Error::withDescription(kDomain, 1, failure.message);
    } catch (const nlohmann::json::exception& e) {
        return base::Error::withDescription(kDomain, 1, e.what());
    }
}

// The first call parses the built-in text and later calls return the same object. C++ makes
// threads that arrive meanwhile wait for the static to be ready. Code run while parsing must not
// call shared(), as that would enter the unfinished initialisation again.
const PVDisplayCatalogue& PVDisplayCatalogue::shared() {
    static const std::shared_ptr<PVDisplayCatalogue> catalogue = [] {
        auto result = fromJSON(kBuiltInJSON);
        // The file is built in: a fault in it is a fault of the build.
        BASE_ASSERT(result.ok());
        return *result;
    }();
    return *catalogue;
}

}  // namespace healthui
