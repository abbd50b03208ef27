#pragma once
// How the store's work gives up and reports: the TRY macros that hand an error
// up from a step, and the one place that decides how a failure is logged
// before its completion hears of it. Private to the store's own files.

#include <optional>

#include "base/Error.h"
#include "health/PVHealthStore.h"

// Returns the error of a step that answers std::optional<base::Error>.
#define TRY(expression)                 \
    do {                                \
        if (auto error_ = (expression)) \
            return *error_;             \
    } while (0)

// Declares `name` with the value of a step that answers base::Result, or
// returns its error.
#define TRY_ASSIGN(name, expression)   \
    auto name##Result_ = (expression); \
    if (!name##Result_.ok())           \
        return name##Result_.error();  \
    auto name = std::move(*name##Result_)

namespace health {

// Bad arguments, denied authorization and a locked or missing database are
// the caller's situation, not the store's fault: they log as information.
void logStoreFailure(const base::Error& error);

// Logs a failure, then calls the completion (when there is one) with the outcome.
void reportStoreOutcome(const PVHealthStore::Completion& completion,
                        std::optional<base::Error> error);

}  // namespace health
