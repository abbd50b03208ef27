#pragma once
// The healthstore command line: import, demo, list, stats and export-json on
// a store folder. Reads its arguments, prints results to out and problems to
// err, and answers the exit status (0 done, 1 failed, 2 a usage mistake).

#include <ostream>
#include <string>
#include <vector>

namespace healthstore {

class HealthStoreTool {
  public:
    HealthStoreTool(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    // The arguments after the program name: a command and its options.
    int run(const std::vector<std::string>& arguments);

    static const char* usageText();

  private:
    struct Options;

    int import(const Options& options);
    int demo(const Options& options);
    int list(const Options& options);
    int stats(const Options& options);
    int exportJSON(const Options& options);

    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace healthstore
