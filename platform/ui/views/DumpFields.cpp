/*
 * Keeps one process-wide, ordered list of callbacks, each removable by its id, and runs them on a
 * view's dump node.
 */
#include "ui/views/DumpFields.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ui {

namespace {

struct Providers {
    std::vector<std::pair<int, DumpFieldProvider>> list;
    int nextId = 1;
};

Providers& providers() {
    // Never deleted, so it stays usable while other statics are destroyed.
    static auto* p = new Providers();
    return *p;
}

}  // namespace

int registerDumpFieldProvider(DumpFieldProvider provider) {
    auto& p = providers();
    int id = p.nextId++;
    p.list.emplace_back(id, std::move(provider));
    return id;
}

void unregisterDumpFieldProvider(int identifier) {
    std::erase_if(providers().list, [&](const auto& entry) { return entry.first == identifier; });
}

void addDumpFields(const View& view, nlohmann::json& node) {
    for (const auto& [id, provider] : providers().list) {
        // Calling an empty std::function would throw.
        if (provider)
            provider(view, node);
    }
}

}  // namespace ui
