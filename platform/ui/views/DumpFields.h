#pragma once
// Fields that some views add to their node in the view-tree dump, beyond the
// ones every view has: a table or collection registers a provider that adds
// "indexPath" to its cells. Widgets register here; the host's dump
// (ui/host/ViewTreeDump.h) asks the providers for each node, so the toolkit
// never depends on the host. Main thread only.

#include <functional>

#include <nlohmann/json_fwd.hpp>

namespace ui {

class View;

// Adds fields to the node of `view` (the provider decides which views concern
// it, usually by dynamic_cast). Providers run in the order registered.
using DumpFieldProvider = std::function<void(const View& view, nlohmann::json& node)>;
int registerDumpFieldProvider(DumpFieldProvider provider);
void unregisterDumpFieldProvider(int identifier);

// Runs every provider on the node of `view`.
void addDumpFields(const View& view, nlohmann::json& node);

}  // namespace ui
