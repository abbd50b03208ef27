// healthstore: imports, generates, lists and summarises the samples of a
// health-data store folder. Everything but the hand-over is in HealthStoreTool.

#include <iostream>
#include <string>
#include <vector>

#include "healthstore/HealthStoreTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return healthstore::HealthStoreTool(std::cout, std::cerr).run(arguments);
}
