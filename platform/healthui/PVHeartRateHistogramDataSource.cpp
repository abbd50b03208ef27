/*
 * Reduces heart rate readings to a lowest and highest value per time bucket, optionally counting
 * just those taken during certain sessions. The context style chooses the sample types to read,
 * and their order fixes the layout of a block: readings at index 0, sessions at index 1.
 * pointsForBlock picks the sessions, filters the readings by date and session, and makes a point
 * for a bucket with a reading left.
 */
#include "healthui/PVHeartRateHistogramDataSource.h"

#include <algorithm>

#include "health/PVCategoryType.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkoutType.h"
#include "health/StorePredicate.h"
#include "healthui/PVBasicChartPoint.h"

namespace healthui {

namespace {

// What is read: the readings, then the sessions they must fall in (if any).
std::vector<health::PVObjectTypePtr> typesOfContext(std::optional<int64_t> context) {
    // Must stay first in each returned list, since pointsForBlock takes its readings from index 0.
    health::PVObjectTypePtr heartRate =
        health::PVObjectType::quantityTypeForIdentifier(health::PVQuantityTypeIdentifierHeartRate);
    // No context becomes -1, which matches no case, so it is treated like an unknown style:
    // readings alone, with no session filter.
    switch (context.value_or(-1)) {
        case PVHeartRateHistogramContextStyleBreathing:
            return {heartRate, health::PVObjectType::categoryTypeForIdentifier(
                                   health::PVCategoryTypeIdentifierMindfulSession)};
        case PVHeartRateHistogramContextStyleWorkouts:
            return {heartRate, health::PVObjectType::workoutType()};
        case PVHeartRateHistogramContextStyleStationaryDiscordance:
            return {heartRate, health::PVObjectType::categoryTypeForIdentifier(
                                   health::PVCategoryTypeIdentifierStationaryDiscordanceEvent)};
        default:
            return {heartRate};
    }
}

}  // namespace

PVHeartRateHistogramDataSource::PVHeartRateHistogramDataSource(
    std::shared_ptr<health::PVHealthStore> healthStore,
    std::optional<int64_t> heartRateContextStyle,
    PVDisplayTypePtr baseDisplayType,
    std::optional<base::Date> specificStartDate,
    std::optional<base::Date> specificEndDate,
    UserInfoCreationBlock userInfoCreationBlock)
    : PVSampleBucketDataSourceWithUserInfo(std::move(baseDisplayType),
                                           std::move(healthStore),
                                           typesOfContext(heartRateContextStyle)),
      context_(heartRateContextStyle),
      start_(specificStartDate),
      end_(specificEndDate) {
    // Set in the body because the setter belongs to the base class; pointsForBlock later calls
    // userInfo() for each point.
    setUserInfoCreationBlock(std::move(userInfoCreationBlock));
}

std::vector<PVChartPointPtr> PVHeartRateHistogramDataSource::pointsForBlock(
    const Block& block) const {
    const health::PVUnit bpm = health::PVUnit::unitFromString("count/min");
    std::vector<health::PVSamplePtr> sessions;
    // A second list exists only for a context with sessions. The list may still be empty, which is
    // not the same as having no context.
    if (block.samples.size() > 1) {
        std::optional<health::StorePredicate> watches;
        // Mindful sessions can come from other sources, so this context alone keeps those that
        // match the watch predicate. The other contexts leave it unset and take every session.
        if (context_ == PVHeartRateHistogramContextStyleBreathing)
            watches =
                health::StorePredicate(health::PVQuery::_predicateForObjectsFromQuenvarWatches());
        for (const auto& session : block.samples[1])
            if (!watches || watches->evaluateWithObject(*session))
                sessions.push_back(session);
    }
    auto counts = [&](const health::PVSamplePtr& reading) {
        // Both limits are inclusive and look at the reading's start; an unset limit leaves that
        // side open.
        if (start_ && reading->startDate() < *start_)
            return false;
        if (end_ && reading->startDate() > *end_)
            return false;
        if (block.samples.size() < 2)
            return true;
        // With a context but no sessions this is false, so no reading counts. Both ends are
        // inclusive: for a session from 10:00 to 10:05, a reading starting at 10:05 counts and one
        // at 10:06 does not.
        return std::any_of(sessions.begin(), sessions.end(), [&](const auto& session) {
            return reading->startDate() >= session->startDate() &&
                   reading->startDate() <= session->endDate();
        });
    };
    std::vector<PVChartPointPtr> points;
    for (const auto& bucket : block.buckets) {
        std::optional<double> lowest, highest;
        for (const auto& reading :
             samplesStartingIn(block.samples[0], bucket.start, bucket.end())) {
            // Samples arrive as the general type; one that holds no quantity is passed over.
            auto quantity = std::dynamic_pointer_cast<const health::PVQuantitySample>(reading);
            if (!quantity || !counts(reading))
                continue;
            double value = quantity->quantity().doubleValueForUnit(bpm);
            // The first counted reading sets both ends. Readings of 62, 88 and 71 end as 62 and
            // 88.
            lowest = lowest ? std::min(*lowest, value) : value;
            highest = highest ? std::max(*highest, value) : value;
        }
        // lowest and highest are set together, so testing one covers both. An empty bucket gives
        // no point, not a zero.
        if (!lowest)
            continue;
        auto point = std::make_shared<PVBasicChartPoint>(
            bucket.start.timeIntervalSinceReferenceDate(),
            bucket.end().timeIntervalSinceReferenceDate(),
            std::map<std::string, double>{{"min", *lowest}, {"max", *highest}});
        // The user info is made from the finished point, so this has to follow its construction
        // with "min" and "max".
        point->setUserInfo(userInfo(*point));
        points.push_back(std::move(point));
    }
    return points;
}

}  // namespace healthui
