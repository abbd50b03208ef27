/*
 * Decides whether an object may be saved, returning nullopt to accept it or an error for the first
 * rule it breaks. The public functions pass each object to validateSample, which checks the type,
 * dates and metadata common to samples and then hands over to a check for the concrete class.
 * Correlations call back into validateSample for each member, with a depth that stops them from
 * nesting. The common checks come first because the later ones rely on a known type and finite,
 * ordered dates. The code only reads the objects and keeps no state between calls.
 */
#include "health/PVObjectValidation.h"

#include <cmath>

#include "health/PVCDADocumentSample.h"
#include "health/PVCategorySample.h"
#include "health/PVCorrelation.h"
#include "health/PVError.h"
#include "health/PVHeartbeatSeriesSample.h"
#include "health/PVQuantitySample.h"
#include "health/PVWorkout.h"
#include "health/PVWorkoutRoute.h"

namespace health {

namespace {

// Gives every refusal made here the same error code; only the text tells one from another.
base::Error refused(const std::string& why) {
    return PVErrorWithCode(PVErrorInvalidArgument, why);
}

// NaN and infinite dates have to be caught before dates are compared, because every ordered
// comparison with NaN is false and a range test written as "refuse if less" would let it through.
bool finite(base::Date date) {
    return std::isfinite(date.timeIntervalSinceReferenceDate());
}

// Dates compare with a little slack: a series' last reading may be computed
// from offsets and land a rounding step past the end.
constexpr double kSlack = 1e-6;

// Declared early because validateCorrelation and validateSample call each other.
[[nodiscard]] std::optional<base::Error> validateSample(const PVSample& sample, int depth);

[[nodiscard]] std::optional<base::Error> validateQuantity(const PVQuantitySample& sample) {
    const PVQuantityType& type = *sample.quantityType();
    const PVQuantity& quantity = sample.quantity();
    // Compatible means convertible to the type's unit, not identical to it, so a length in another
    // unit of length fits a type kept in metres.
    if (!type.isCompatibleWithUnit(quantity._unit()))
        return refused("the unit " + quantity._unit().unitString() + " does not fit " +
                       type.identifier() + " (its unit is " + type.canonicalUnit().unitString() +
                       ")");
    if (!std::isfinite(quantity._value()))
        return refused("the quantity of a " + type.identifier() + " sample must be finite");
    if (sample.count() < 1)
        return refused("a quantity sample stands for at least one reading");
    return std::nullopt;
}

// The depth is 0 for an object being saved and 1 for a member of a correlation, so a correlation
// found at depth 1 is refused and the recursion goes no further.
[[nodiscard]] std::optional<base::Error> validateCorrelation(const PVCorrelation& correlation,
                                                             int depth) {
    const PVCorrelationType& type = *correlation.correlationType();
    if (correlation.objects().empty())
        return refused("a " + type.identifier() + " correlation needs objects");
    if (depth > 0)
        return refused("a correlation cannot hold a correlation");
    for (const PVSamplePtr& member : correlation.objects()) {
        // Has to come before the type is dereferenced on the next line, as validateSample makes
        // its own test for a missing type only later.
        if (!member->sampleType())
            return refused("a correlation member has no type");
        if (!type.allowsMemberType(*member->sampleType()))
            return refused(member->sampleType()->identifier() + " samples cannot be members of " +
                           type.identifier());
        // The member passes the full sample check first, so its dates are known to be finite and
        // in order when they are compared with the correlation's below.
        if (auto error = validateSample(*member, depth + 1))
            return error;
        // The bounds are inclusive and have no slack: a member may start or end exactly with the
        // correlation, but not outside it.
        if (member->startDate() < correlation.startDate() ||
            member->endDate() > correlation.endDate())
            return refused("a correlation member must lie within the correlation's dates");
    }
    return std::nullopt;
}

[[nodiscard]] std::optional<base::Error> validateWorkout(const PVWorkout& workout) {
    if (!PVWorkoutActivityTypeIsValid(workout.workoutActivityType()))
        return refused("unknown workout activity type " +
                       std::to_string(workout.workoutActivityType()));
    // The span in seconds. The duration may be shorter than it, and longer only by the slack: for
    // a span of 1800, a duration of 1500 or 1800.0000005 passes and 1801 is refused.
    double span = workout.endDate().timeIntervalSince(workout.startDate());
    if (!std::isfinite(workout.duration()) || workout.duration() < 0 ||
        workout.duration() > span + kSlack)
        return refused("a workout's duration must lie between 0 and its span");
    // The totals are optional and an absent one passes. Kilocalories, and metres below, only stand
    // for the kind of unit expected.
    if (const auto& energy = workout.totalEnergyBurned()) {
        if (!energy->isCompatibleWithUnit(PVUnit::kilocalorieUnit()) ||
            !std::isfinite(energy->_value()))
            return refused("a workout's total energy must be an energy, not " +
                           energy->_unit().unitString());
    }
    if (const auto& distance = workout.totalDistance()) {
        if (!distance->isCompatibleWithUnit(PVUnit::meterUnit()) ||
            !std::isfinite(distance->_value()))
            return refused("a workout's total distance must be a length, not " +
                           distance->_unit().unitString());
    }
    for (const PVWorkoutEvent& event : workout.workoutEvents()) {
        // The name lookup doubles as the test for a known event type, since it gives null for one
        // it doesn't know.
        if (!PVWorkoutEventTypeName(event.type()))
            return refused("unknown workout event type " +
                           std::to_string(static_cast<int64_t>(event.type())));
        // The start and length are tested for finiteness before the end is compared. An event may
        // touch either end of the workout.
        if (!finite(event.dateInterval().start) || !std::isfinite(event.dateInterval().duration) ||
            event.dateInterval().start < workout.startDate() ||
            event.dateInterval().end() > workout.endDate())
            return refused("a workout event must lie within the workout's dates");
        if (auto problem = PVMetadataProblem(event.metadata()))
            return refused(*problem);
    }
    return std::nullopt;
}

[[nodiscard]] std::optional<base::Error> validateRoute(const PVWorkoutRoute& route) {
    const auto& locations = route.locations();
    // The count may exceed the locations the object holds, but may not be smaller.
    if (route.count() < static_cast<int64_t>(locations.size()))
        return refused("a route's count cannot be less than its locations");
    for (size_t i = 0; i < locations.size(); ++i) {
        const PVLocation& location = locations[i];
        if (!finite(location.timestamp) || !std::isfinite(location.latitude) ||
            !std::isfinite(location.longitude) || std::fabs(location.latitude) > 90 ||
            std::fabs(location.longitude) > 180)
            return refused("a route location must have a finite time and valid coordinates");
        // Equal timestamps are allowed; only a step back in time is refused. The first location
        // has no predecessor to compare with.
        if (i > 0 && location.timestamp < locations[i - 1].timestamp)
            return refused("a route's locations must be in time order");
        if (location.timestamp < route.startDate() || location.timestamp > route.endDate())
            return refused("a route's locations must lie within the route's dates");
    }
    return std::nullopt;
}

[[nodiscard]] std::optional<base::Error> validateHeartbeats(const PVHeartbeatSeriesSample& series) {
    double span = series.endDate().timeIntervalSince(series.startDate());
    // Starting at 0 lets the order test refuse a negative first offset as well. With a span of 60,
    // the offsets 0, 0.8, 0.8 and 60.0000005 pass, while 0.8 followed by 0.7 does not.
    double previous = 0;
    for (const PVHeartbeat& beat : series.beats()) {
        if (!std::isfinite(beat.timeSinceSeriesStart) || beat.timeSinceSeriesStart < previous ||
            beat.timeSinceSeriesStart > span + kSlack)
            return refused("heartbeats must be in time order within the series' dates");
        previous = beat.timeSinceSeriesStart;
    }
    return std::nullopt;
}

[[nodiscard]] std::optional<base::Error> validateSample(const PVSample& sample, int depth) {
    const PVSampleTypePtr& type = sample.sampleType();
    // Compares pointers, not codes: the sample must carry the catalogue's own instance, so a type
    // object made elsewhere with a known code is refused too.
    if (!type || PVObjectType::dataTypeWithCode(type->code()) != type)
        return refused("unknown sample type " + (type ? type->identifier() : std::string()));
    if (!finite(sample.startDate()) || !finite(sample.endDate()))
        return refused("a sample's dates must be finite");
    // Equal dates pass, so a sample may describe a single instant.
    if (sample.endDate() < sample.startDate())
        return refused("a " + type->identifier() + " sample ends (" + sample.endDate().iso8601() +
                       ") before it starts (" + sample.startDate().iso8601() + ")");
    if (auto problem = PVMetadataProblem(sample.metadata()))
        return refused(*problem);

    auto kindIs = [&](PVObjectTypeKind kind) { return type->kind() == kind; };
    // The concrete class picks the check, and the type's kind must then agree with it. Otherwise a
    // quantity sample could be stored under, say, a category type.
    if (auto quantity = dynamic_cast<const PVQuantitySample*>(&sample)) {
        if (!kindIs(PVObjectTypeKind::Quantity))
            return refused("a quantity sample of " + type->identifier());
        return validateQuantity(*quantity);
    }
    if (auto category = dynamic_cast<const PVCategorySample*>(&sample)) {
        if (!kindIs(PVObjectTypeKind::Category))
            return refused("a category sample of " + type->identifier());
        if (!category->categoryType()->isAllowedValue(category->value()))
            return refused(std::to_string(category->value()) + " is not a value of " +
                           type->identifier());
        return std::nullopt;
    }
    if (auto correlation = dynamic_cast<const PVCorrelation*>(&sample)) {
        if (!kindIs(PVObjectTypeKind::Correlation))
            return refused("a correlation of " + type->identifier());
        return validateCorrelation(*correlation, depth);
    }
    if (auto workout = dynamic_cast<const PVWorkout*>(&sample)) {
        if (!kindIs(PVObjectTypeKind::Workout))
            return refused("a workout of " + type->identifier());
        return validateWorkout(*workout);
    }
    if (auto route = dynamic_cast<const PVWorkoutRoute*>(&sample))
        return validateRoute(*route);
    if (auto series = dynamic_cast<const PVHeartbeatSeriesSample*>(&sample))
        return validateHeartbeats(*series);
    // A document has no rules beyond the common ones above.
    if (dynamic_cast<const PVCDADocumentSample*>(&sample))
        return std::nullopt;
    // A sample class added later is refused until it gets a branch here.
    return refused("objects of this class cannot be saved");
}

}  // namespace

// Depth 0 marks the object as top level, where a correlation is allowed.
std::optional<base::Error> PVValidateObjectForSave(const PVObject& object) {
    if (auto sample = dynamic_cast<const PVSample*>(&object))
        return validateSample(*sample, 0);
    return refused("only samples can be saved");
}

// Stops at the first missing or refused object and doesn't say which position it had. An empty
// batch passes.
std::optional<base::Error> PVValidateObjectsForSave(const std::vector<PVObjectPtr>& objects) {
    for (const PVObjectPtr& object : objects) {
        if (!object)
            return refused("a saved object is missing");
        if (auto error = PVValidateObjectForSave(*object))
            return error;
    }
    return std::nullopt;
}

}  // namespace health
