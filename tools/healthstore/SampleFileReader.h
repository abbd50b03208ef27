#pragma once
// Reads the samples of an import file (the tool's CSV or JSON format, see
// README.md) into unsaved store objects, checking each one as the store would.
// The first problem ends the reading and names its line; nothing is saved here.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "health/PVObject.h"

namespace healthstore {

class SampleFileReader {
  public:
    struct Problem {
        int line = 0;  // 1-based; 0 when the problem is not on a line (an unreadable file)
        std::string message;
    };

    struct Result {
        std::vector<health::PVObjectPtr> objects;
        std::optional<Problem> problem;  // when set, objects is empty
    };

    // By extension: .csv or .json (either case).
    static Result readFile(const std::filesystem::path& path);
    static Result readCSV(std::string_view text);
    static Result readJSON(std::string_view text);
};

}  // namespace healthstore
