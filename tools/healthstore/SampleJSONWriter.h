#pragma once
// Writes samples in the tool's JSON import format, one sample a line, so that
// an export imports again into an empty store (with its UUIDs and sources) and
// a problem in it names the sample's line. Also the texts `list` prints.

#include <map>
#include <ostream>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/UUID.h"
#include "health/PVSample.h"

namespace healthstore {

class SampleJSONWriter {
  public:
    // The sample as one JSON object of the import format (a correlation with
    // its members inside).
    static nlohmann::json recordForSample(const health::PVSample& sample);
    // {"samples": [ … ]} with one sample a line; a sample recorded during a
    // workout names it ("workout": its UUID). Text that is not UTF-8 (which
    // the store may hold from older imports) is written as U+FFFD.
    static void write(const health::PVSampleArray& samples,
                      const std::map<base::UUID, base::UUID>& workoutOfSample,
                      std::ostream& out);
    // "72 count/min", "PVCategoryValueSleepAnalysisAsleep", "running 1800 s, 320 kcal, 5000 m".
    static std::string valueText(const health::PVSample& sample);
};

}  // namespace healthstore
