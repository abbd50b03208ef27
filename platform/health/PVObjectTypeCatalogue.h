#pragma once
// The store's catalogue of object types and workout activities, read once
// from the data file compiled into the library (Resources/object-types.json.inc).
// The PVObjectType lookups and the workout-activity functions answer from it;
// other code uses those rather than this.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Error.h"
#include "health/PVObjectType.h"

namespace health {

class PVObjectTypeCatalogue {
  public:
    struct WorkoutActivity {
        int64_t value = 0;
        std::string name;
        std::optional<std::string> distanceTypeIdentifier;
        bool deprecated = false;
    };

    // The catalogue of the built-in data file.
    static const PVObjectTypeCatalogue& shared();
    // A catalogue of a JSON text of the same form; an error says what is wrong
    // with it (for tests of the file's checks).
    static base::Result<std::shared_ptr<PVObjectTypeCatalogue>> fromJSON(std::string_view text);
    // The built-in data file's JSON text.
    static std::string_view builtInJSON();

    PVObjectTypePtr typeWithCode(int64_t code) const;
    PVObjectTypePtr typeWithIdentifier(const std::string& identifier) const;
    const std::vector<PVObjectTypePtr>& allTypes() const { return all_; }

    const std::map<int64_t, WorkoutActivity>& workoutActivities() const { return activities_; }

  private:
    std::map<int64_t, PVObjectTypePtr> byCode_;
    std::unordered_map<std::string, PVObjectTypePtr> byIdentifier_;
    std::vector<PVObjectTypePtr> all_;
    std::map<int64_t, WorkoutActivity> activities_;
};

}  // namespace health
