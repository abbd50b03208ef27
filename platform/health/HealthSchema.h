#pragma once
// The store's tables and their migrations. The schema's version is the
// database's PRAGMA user_version; each step of the table below takes a file
// from one version to the next inside one transaction, so a file is never
// left half migrated.

#include <optional>

#include "base/Error.h"
#include "health/HealthDatabase.h"

namespace health {

class HealthSchema {
  public:
    // The version this build writes.
    static int currentVersion();

    // Brings the file to currentVersion(); a file of a newer version than
    // this build knows is refused (the accessibility error) and left alone.
    [[nodiscard]] static std::optional<base::Error> migrate(HealthDatabase& database);
};

}  // namespace health
