/*
 * Turns the JSON catalogue into one object per type and answers lookups by code and by identifier
 * from the resulting maps. The first call to shared() parses the built-in text through fromJSON,
 * and later calls return that same catalogue. fromJSON works in three passes whose order matters:
 * it builds the types, then checks correlation members against them, then reads the workout
 * activities, whose distance types must name a quantity type already built. The first problem
 * found ends the load with an error, so a caller receives a complete catalogue or none.
 */
#include "health/PVObjectTypeCatalogue.h"

#include <set>

#include <nlohmann/json.hpp>

#include "base/Assert.h"
#include "health/PVActivitySummaryType.h"
#include "health/PVCategoryType.h"
#include "health/PVCharacteristicType.h"
#include "health/PVCorrelationType.h"
#include "health/PVDocumentType.h"
#include "health/PVError.h"
#include "health/PVHeartbeatSequenceSampleType.h"
#include "health/PVQuantityType.h"
#include "health/PVSeriesType.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkoutType.h"

namespace health {

namespace {

// The data file is JSON wrapped in a raw string literal.
constexpr char kBuiltInCatalogue[] =
#include "health/Resources/object-types.json.inc"
    ;

// Gives each load failure the same code and prefix, so the message says that the catalogue was at
// fault and then what was wrong with it.
base::Error catalogueError(const std::string& what) {
    return PVErrorWithCode(PVErrorInternal, "object type catalogue: " + what);
}

// Reads the optional "values" object into a map from number to name. A missing object gives an
// empty map, which the caller accepts for a characteristic but refuses for a category. A malformed
// one gives nullopt and describes the fault in problem, to which the caller adds the type's name.
std::optional<PVEnumerationNames> readValues(const nlohmann::json& entry, std::string& problem) {
    PVEnumerationNames names;
    auto values = entry.find("values");
    if (values == entry.end())
        return names;
    if (!values->is_object()) {
        problem = "values must be an object";
        return std::nullopt;
    }
    for (auto it = values->begin(); it != values->end(); ++it) {
        size_t used = 0;
        int64_t value = 0;
        try {
            // JSON keys are strings, so the number has to be parsed. stoll stops at the first
            // character that doesn't fit and reports how many it used: "12" uses 2 of 2 and
            // passes, while "12a" uses 2 of 3 and is refused below. It throws when there are no
            // digits or the number is out of range, and the handler turns both into used = 0.
            value = std::stoll(it.key(), &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != it.key().size() || !it.value().is_string()) {
            problem = "value \"" + it.key() + "\" must be an integer key with a name";
            return std::nullopt;
        }
        names[value] = it.value().get<std::string>();
    }
    return names;
}

}  // namespace

std::string_view PVObjectTypeCatalogue::builtInJSON() {
    // sizeof counts the terminating NUL of the literal, which must not reach the JSON parser as
    // text.
    return std::string_view(kBuiltInCatalogue, sizeof kBuiltInCatalogue - 1);
}

// The first caller builds the catalogue. Initialisation of a function-local static runs once even
// when threads race, so the others wait for it and then read a const object without locking.
const PVObjectTypeCatalogue& PVObjectTypeCatalogue::shared() {
    // Never destroyed: query workers may still ask for types while the
    // process exits.
    static const auto* catalogue = [] {
        auto result = fromJSON(builtInJSON());
        BASE_ASSERT(result.ok(), "the built-in type catalogue does not load: {}",
                    result.error().localizedDescription());
        // The shared_ptr itself lives on the heap and is never deleted, so its reference keeps the
        // catalogue alive through static destruction.
        return new std::shared_ptr<PVObjectTypeCatalogue>(*result);
    }();
    return **catalogue;
}

base::Result<std::shared_ptr<PVObjectTypeCatalogue>> PVObjectTypeCatalogue::fromJSON(
    std::string_view text) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test turns into an ordinary error.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return catalogueError("not a JSON object");
    auto types = json.find("types");
    if (types == json.end() || !types->is_array())
        return catalogueError("\"types\" must be an array");

    auto catalogue = std::make_shared<PVObjectTypeCatalogue>();
    // Member codes by correlation code, held back until every type is read because a correlation
    // may be listed before its members.
    std::map<int64_t, std::set<int64_t>> pendingMembers;
    for (const nlohmann::json& entry : *types) {
        // Each contains() must come before the operator[] on the same key, since entry is const
        // and indexing a const JSON object with an absent key is undefined. A code written as 5.0
        // is a float to the parser and is refused.
        if (!entry.is_object() || !entry.contains("code") || !entry["code"].is_number_integer() ||
            !entry.contains("identifier") || !entry["identifier"].is_string() ||
            !entry.contains("kind") || !entry["kind"].is_string())
            return catalogueError("every type needs an integer code, an identifier and a kind: " +
                                  entry.dump());
        int64_t code = entry["code"].get<int64_t>();
        std::string identifier = entry["identifier"].get<std::string>();
        std::string kind = entry["kind"].get<std::string>();
        std::string where = identifier + " (" + std::to_string(code) + ")";
        if (identifier.empty())
            return catalogueError("empty identifier for code " + std::to_string(code));
        // Both duplicate checks run before anything is inserted. Without them a repeated code
        // would replace the entry in byCode_ while byIdentifier_ still led to the earlier type,
        // and the two lookups would disagree.
        if (catalogue->byCode_.count(code))
            return catalogueError("code " + std::to_string(code) + " appears twice");
        if (catalogue->byIdentifier_.count(identifier))
            return catalogueError("identifier " + identifier + " appears twice");

        std::string problem;
        PVObjectTypePtr type;
        if (kind == "quantity") {
            // A missing aggregation reads as an empty string and so fails the same test as a
            // misspelt one.
            std::string aggregation = entry.value("aggregation", "");
            if (aggregation != "cumulative" && aggregation != "discrete")
                return catalogueError(where + ": aggregation must be cumulative or discrete");
            // Stays empty when the unit is absent, isn't a string or doesn't parse, so one check
            // covers all three.
            std::optional<PVUnit> unit;
            if (entry.contains("unit") && entry["unit"].is_string())
                unit = PVUnit::parse(entry["unit"].get<std::string>());
            if (!unit)
                return catalogueError(where + ": unit missing or not a unit");
            type = std::make_shared<PVQuantityType>(code, identifier,
                                                    aggregation == "cumulative"
                                                        ? PVQuantityAggregationStyle::Cumulative
                                                        : PVQuantityAggregationStyle::Discrete,
                                                    *unit);
        } else if (kind == "category" || kind == "characteristic") {
            auto values = readValues(entry, problem);
            if (!values)
                return catalogueError(where + ": " + problem);
            if (kind == "category") {
                if (values->empty())
                    return catalogueError(where + ": a category needs values");
                type = std::make_shared<PVCategoryType>(code, identifier, std::move(*values));
            } else {
                type = std::make_shared<PVCharacteristicType>(code, identifier, std::move(*values));
            }
        } else if (kind == "correlation") {
            auto members = entry.find("members");
            if (members == entry.end() || !members->is_array() || members->empty())
                return catalogueError(where + ": a correlation needs member codes");
            // A set, so a member code listed twice counts once.
            std::set<int64_t> codes;
            for (const nlohmann::json& member : *members) {
                if (!member.is_number_integer())
                    return catalogueError(where + ": member codes must be integers");
                codes.insert(member.get<int64_t>());
            }
            // Must copy the codes before the next line moves them into the type.
            pendingMembers[code] = codes;
            type = std::make_shared<PVCorrelationType>(code, identifier, std::move(codes));
        } else if (kind == "workout") {
            type = std::make_shared<PVWorkoutType>(code, identifier);
        } else if (kind == "activitySummary") {
            type = std::make_shared<PVActivitySummaryType>(code, identifier);
        } else if (kind == "document") {
            type = std::make_shared<PVDocumentType>(code, identifier);
        } else if (kind == "series") {
            // The heartbeat series is the one identifier with a class of its own; other series
            // types share PVSeriesType.
            if (identifier == PVDataTypeIdentifierHeartbeatSeries)
                type = std::make_shared<PVHeartbeatSequenceSampleType>(code, identifier);
            else
                type = std::make_shared<PVSeriesType>(code, identifier);
        } else {
            return catalogueError(where + ": unknown kind " + kind);
        }
        // Both maps hold the same instance, so a type found by code and by identifier compares
        // equal as a pointer.
        catalogue->byCode_[code] = type;
        catalogue->byIdentifier_[identifier] = type;
    }
    // Runs once all the types are known. Each member must exist and be a sample type, and it can't
    // be a correlation, which rules out nesting in the catalogue itself.
    for (const auto& [code, members] : pendingMembers) {
        for (int64_t member : members) {
            auto found = catalogue->byCode_.find(member);
            if (found == catalogue->byCode_.end() || !found->second->isSampleType() ||
                found->second->kind() == PVObjectTypeKind::Correlation)
                return catalogueError("correlation " + std::to_string(code) + ": member " +
                                      std::to_string(member) + " is not a sample type");
        }
    }
    // byCode_ is an ordered map, so all_ comes out in ascending code whatever the file's order:
    // codes 5, 1, 3 are listed as 1, 3, 5.
    for (const auto& [code, type] : catalogue->byCode_)
        catalogue->all_.push_back(type);

    // The section is optional; without it the catalogue has types but no workout activities.
    if (auto activities = json.find("workoutActivityTypes"); activities != json.end()) {
        if (!activities->is_array())
            return catalogueError("\"workoutActivityTypes\" must be an array");
        for (const nlohmann::json& entry : *activities) {
            if (!entry.is_object() || !entry.contains("value") ||
                !entry["value"].is_number_integer() || !entry.contains("name") ||
                !entry["name"].is_string())
                return catalogueError("every workout activity needs a value and a name: " +
                                      entry.dump());
            WorkoutActivity activity;
            activity.value = entry["value"].get<int64_t>();
            activity.name = entry["name"].get<std::string>();
            activity.deprecated = entry.value("deprecated", false);
            if (entry.contains("distanceType")) {
                std::string distance = entry["distanceType"].get<std::string>();
                // Needs byIdentifier_ to be complete. An identifier that exists but belongs to
                // another kind is refused like an unknown one.
                auto found = catalogue->byIdentifier_.find(distance);
                if (found == catalogue->byIdentifier_.end() ||
                    found->second->kind() != PVObjectTypeKind::Quantity)
                    return catalogueError(activity.name + ": distance type " + distance +
                                          " is not a quantity type");
                activity.distanceTypeIdentifier = distance;
            }
            if (catalogue->activities_.count(activity.value))
                return catalogueError("workout activity " + std::to_string(activity.value) +
                                      " appears twice");
            catalogue->activities_[activity.value] = std::move(activity);
        }
    }
    return catalogue;
}

// Uses find because an unknown code is an ordinary answer here, given as nullptr, and the lookup
// must leave the map as it is.
PVObjectTypePtr PVObjectTypeCatalogue::typeWithCode(int64_t code) const {
    auto found = byCode_.find(code);
    return found == byCode_.end() ? nullptr : found->second;
}

PVObjectTypePtr PVObjectTypeCatalogue::typeWithIdentifier(const std::string& identifier) const {
    auto found = byIdentifier_.find(identifier);
    return found == byIdentifier_.end() ? nullptr : found->second;
}

}  // namespace health
