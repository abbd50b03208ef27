#pragma once
// The view tree as JSON, what --dump and a script's `dump` write and tests
// read instead of guessing pixels:
//
//   {"screen": {"size": [w, h], "scale": s, "orientation": "portrait"},
//    "windows": [node, …]}                      every window of the screen, by level
//
// and each node
//
//   {"class": className(), "frame": [x, y, w, h], "hidden": bool, "alpha": number,
//    "text": dumpText() (when present), "accessibilityLabel": … (when set),
//    "indexPath": [section, item] (cells of tables and collections),
//    "children": [node, …]}
//
// with the frame in screen points (the bounding box of a transformed view),
// whole numbers written as integers. Layout runs first. Fields that only some
// classes have come from the providers of ui/DumpFields.h: a table or
// collection registers one that adds "indexPath" to its cells.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "ui/views/Screen.h"

namespace ui {
class View;
}

namespace ui::host {

// One view and its subtree.
nlohmann::json dumpView(const View& view);
// Every window on the screen.
nlohmann::json dumpScreen(const std::shared_ptr<Screen>& screen);
std::string dumpScreenJSON(const std::shared_ptr<Screen>& screen);

}  // namespace ui::host
