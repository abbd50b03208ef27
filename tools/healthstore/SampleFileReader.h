#pragma once
// Reads the samples of an import file (the tool's CSV or JSON format, see
// README.md) one at a time into unsaved store objects, checking each one as
// the store would, and hands each to a consumer as soon as it is read, so a
// file of any size needs the memory of one sample. The first problem (the
// reader's or the consumer's) ends the reading and names its line; nothing
// is saved here.

#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "base/UUID.h"
#include "health/PVSample.h"

namespace healthstore {

class SampleFileReader {
  public:
    struct Problem {
        int line = 0;  // 1-based; 0 when the problem is not on a line (an unreadable file)
        std::string message;
    };

    struct Record {
        health::PVSamplePtr sample;
        int line = 0;
        // The workout the sample was recorded in (JSON "workout"), if given.
        std::optional<base::UUID> workout;
    };

    // Answers a problem's message to stop the reading; it is reported on the
    // record's line.
    using Consumer = std::function<std::optional<std::string>(const Record& record)>;

    // Why the file cannot be read at all (its extension, or it cannot be
    // opened); nullopt when it can.
    static std::optional<Problem> unreadable(const std::filesystem::path& path);
    // By extension: .csv or .json (either case).
    static std::optional<Problem> readFile(const std::filesystem::path& path,
                                           const Consumer& consumer);
    static std::optional<Problem> readCSV(std::istream& in, const Consumer& consumer);
    static std::optional<Problem> readJSON(std::istream& in, const Consumer& consumer);

    // Outside text as a message shows it: in quotes, cut to about 80
    // characters, with bytes that are not UTF-8 shown as U+FFFD.
    static std::string quoted(std::string_view text);
};

}  // namespace healthstore
