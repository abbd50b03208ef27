// appregistry: installs, removes and lists the apps of the machine's app
// registry (base::AppRegistry), as an app store would.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/AppRegistry.h"

namespace {

constexpr const char* kUsage =
    "usage: appregistry install ID NAME [--share TEXT] [--update TEXT] [--icon FILE.png]\n"
    "       appregistry remove ID\n"
    "       appregistry list\n"
    "The registry folder is $SUITE_APP_REGISTRY_DIR, else \"apps\" beside the shared defaults.\n";

// Exit code 2 stands for a wrong command line, while 1 is kept for an error reported by the
// registry.
int usage() {
    std::cerr << kUsage;
    return 2;
}

// args still begins with the word "install", so the ID is at 1, the name at 2 and the options
// start at 3.
int install(const std::vector<std::string>& args) {
    if (args.size() < 3)
        return usage();
    base::Value info = base::Value::dictionary();
    std::optional<std::filesystem::path> icon;
    // Options come in pairs, and one without its value ends in the usage text: with "install ID
    // NAME --share", i is 3 and i + 1 equals the size of 4. The registry is called only after the
    // whole line has been read, so a bad option installs nothing.
    for (size_t i = 3; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return usage();
        const std::string& option = args[i];
        if (option == "--share")
            info.set("PVHealthShareUsageDescription", base::Value(args[i + 1]));
        else if (option == "--update")
            info.set("PVHealthUpdateUsageDescription", base::Value(args[i + 1]));
        else if (option == "--icon")
            icon = args[i + 1];
        else
            return usage();
    }
    if (auto error = base::AppRegistry::install(args[1], args[2], std::move(info), icon)) {
        std::cerr << "appregistry: " << error->localizedDescription() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Help that was asked for goes to standard output with code 0; an empty command line gets the
    // same text on standard error with code 2.
    if (args.empty() || args[0] == "--help")
        return args.empty() ? usage() : (std::cout << kUsage, 0);
    if (args[0] == "install")
        return install(args);
    if (args[0] == "remove") {
        if (args.size() != 2)
            return usage();
        if (auto error = base::AppRegistry::remove(args[1])) {
            std::cerr << "appregistry: " << error->localizedDescription() << "\n";
            return 1;
        }
        return 0;
    }
    // Extra words after "list" fail this test and fall through to the usage text.
    if (args[0] == "list" && args.size() == 1) {
        for (const auto& app : base::AppRegistry::installedApps())
            std::cout << app.bundleIdentifier << "\t" << app.name << "\n";
        return 0;
    }
    return usage();
}
