// Feeds arbitrary bytes to the import's CSV reader. It must answer a sample
// or a problem for every input, never crash or let an exception escape, and
// every sample it hands over must be one the store accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "health/PVObjectValidation.h"
#include "healthstore/SampleFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    int lastLine = 0;
    auto problem = healthstore::SampleFileReader::readCSV(
        in, [&](const healthstore::SampleFileReader::Record& record) -> std::optional<std::string> {
            if (!record.sample || record.line <= lastLine ||
                health::PVValidateObjectForSave(*record.sample))
                std::abort();
            lastLine = record.line;
            return std::nullopt;
        });
    if (problem &&
        (problem->line < 1 || problem->message.empty() || problem->message.size() > 1000))
        std::abort();
    return 0;
}
