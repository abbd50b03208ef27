/*
 * Logs store failures at a level chosen by their error code and passes outcomes on to completions,
 * logging first so that a failure is recorded even without a completion.
 */
#include "health/HealthStoreFailures.h"

#include "base/Logger.h"
#include "health/PVError.h"

namespace health {

namespace {

const base::Logger& logger() {
    static const base::Logger instance("health", "store");
    return instance;
}

}  // namespace

void logStoreFailure(const base::Error& error) {
    if (error.code() == PVErrorInvalidArgument || error.code() == PVErrorAuthorizationDenied ||
        pv_isDatabaseAccessibilityError(error))
        logger().info(error.localizedDescription());
    else
        logger().error(error.localizedDescription());
}

void reportStoreOutcome(const PVHealthStore::Completion& completion,
                        std::optional<base::Error> error) {
    if (error)
        logStoreFailure(*error);
    // Moving from an optional leaves it engaged, so the success flag is right whichever argument
    // is evaluated first.
    if (completion)
        completion(!error, std::move(error));
}

}  // namespace health
