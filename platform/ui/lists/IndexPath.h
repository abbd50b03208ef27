#pragma once
// An index path: where a row of a table or an item of a collection lives, as
// a section and a position inside it. A plain value, ordered section first;
// `row` and `item` are two names for the same position. Not a general
// multi-level path: tables and collections only ever need two levels.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ui {

struct IndexPath {
    int64_t section = 0;
    int64_t row = 0;

    constexpr IndexPath() = default;
    constexpr IndexPath(int64_t section_, int64_t row_) : section(section_), row(row_) {}

    // The platform's argument order: the position first, then the section.
    static constexpr IndexPath forRow(int64_t row, int64_t section) { return {section, row}; }
    static constexpr IndexPath forItem(int64_t item, int64_t section) { return {section, item}; }

    constexpr int64_t item() const { return row; }

    constexpr auto operator<=>(const IndexPath&) const = default;
    constexpr bool operator==(const IndexPath&) const = default;

    // "[section, row]", for messages and logs.
    std::string description() const {
        return "[" + std::to_string(section) + ", " + std::to_string(row) + "]";
    }
};

}  // namespace ui

template <>
struct std::hash<ui::IndexPath> {
    size_t operator()(const ui::IndexPath& path) const noexcept {
        return std::hash<int64_t>()(path.section) * 0x9e3779b97f4a7c15ull ^
               std::hash<int64_t>()(path.row);
    }
};
