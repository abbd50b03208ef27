#pragma once
// Samples kept in the order of sort descriptors (later keys break ties of
// earlier ones, then the UUID), each sample once by UUID. A list's model of
// what it shows: not thread-safe, used from one thread.

#include <cstddef>
#include <optional>
#include <set>
#include <vector>

#include "base/UUID.h"
#include "health/PVSample.h"
#include "health/PVSortDescriptor.h"

namespace health {

class PVSortedSampleArray {
  public:
    // Unknown sort keys are a programming error.
    explicit PVSortedSampleArray(std::vector<PVSortDescriptor> sortDescriptors);

    const std::vector<PVSortDescriptor>& sortDescriptors() const { return sortDescriptors_; }
    size_t count() const { return samples_.size(); }
    bool empty() const { return samples_.empty(); }
    const PVSamplePtr& sampleAtIndex(size_t index) const;
    const PVSamplePtr& operator[](size_t index) const { return sampleAtIndex(index); }
    const PVSampleArray& allSamples() const { return samples_; }
    // The index of the sample of this UUID, or nullopt.
    std::optional<size_t> indexOfSampleWithUUID(const base::UUID& uuid) const;

    // Inserts in order; a sample already held (same UUID) is replaced.
    // Answers whether anything changed.
    bool insertSamples(const PVSampleArray& samples);
    bool removeSamplesWithUUIDs(const std::set<base::UUID>& uuids);
    // An index past the end is a programming error.
    void removeSampleAtIndex(size_t index);
    void removeAllSamples() { samples_.clear(); }

  private:
    bool before(const PVSamplePtr& a, const PVSamplePtr& b) const;

    std::vector<PVSortDescriptor> sortDescriptors_;
    PVSampleArray samples_;
};

}  // namespace health
