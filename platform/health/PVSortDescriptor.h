#pragma once
// One key of a query's sort order and its direction. The keys are the sort
// identifiers below; the store turns them into its own ordering. A value.

#include <string>

namespace health {

inline constexpr const char* PVSampleSortIdentifierStartDate = "startDate";
inline constexpr const char* PVSampleSortIdentifierEndDate = "endDate";
inline constexpr const char* PVObjectSortIdentifierDataID = "dataID";

struct PVSortDescriptor {
    std::string key;
    bool ascending = true;

    static PVSortDescriptor sortDescriptorWithKey(std::string key, bool ascending) {
        return PVSortDescriptor{std::move(key), ascending};
    }
    // One of the identifiers above.
    bool isKnownKey() const;

    bool operator==(const PVSortDescriptor&) const = default;
};

}  // namespace health
