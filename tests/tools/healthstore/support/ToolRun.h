#pragma once
// Runs the healthstore command line in-process and keeps what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "healthstore/HealthStoreTool.h"

namespace healthstore_testing {

struct ToolRun {
    int status = -1;
    std::string out, err;

    // Its output split into lines.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream stream(out);
        for (std::string line; std::getline(stream, line);)
            result.push_back(line);
        return result;
    }
};

inline ToolRun runTool(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    ToolRun run;
    run.status = healthstore::HealthStoreTool(out, err).run(arguments);
    run.out = out.str();
    run.err = err.str();
    return run;
}

}  // namespace healthstore_testing
