#pragma once
// One node of the host's view-tree dump (what --dump and a script's `dump`
// write), or the whole dump, with finders by text, class and accessibility
// label and the centre a script taps. A node found in a dump keeps the dump
// alive; a finder that finds nothing answers an absent node, which is false.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gfx/Geometry.h"

namespace testing_support {

class DumpNode {
  public:
    using Match = std::function<bool(const DumpNode&)>;

    DumpNode() = default;  // absent
    explicit DumpNode(nlohmann::json value);
    // Text that is not JSON gives an absent node.
    static DumpNode parse(const std::string& text);
    static DumpNode read(const std::filesystem::path& file);

    bool exists() const { return node_ != nullptr; }
    explicit operator bool() const { return exists(); }
    // Null for an absent node.
    const nlohmann::json& json() const;

    std::string className() const;
    std::optional<std::string> text() const;
    std::optional<std::string> accessibilityLabel() const;
    gfx::Rect frame() const;
    gfx::Point centre() const;
    bool isHidden() const;
    double alpha() const;
    // The subviews; of a whole dump, its windows.
    std::vector<DumpNode> children() const;

    // A script line tapping the centre: "tap X Y\n".
    std::string tapLine() const;

    // Every node from this one down that matches, depth first, this one first.
    std::vector<DumpNode> findAll(const Match& match) const;
    DumpNode find(const Match& match) const;
    // With `className`, only nodes of that class.
    DumpNode byText(const std::string& text, const std::string& className = {}) const;
    DumpNode byClass(const std::string& className) const;
    DumpNode byAccessibilityLabel(const std::string& label) const;
    std::vector<DumpNode> allOfClass(const std::string& className) const;

  private:
    DumpNode(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node)
        : root_(std::move(root)), node_(node) {}
    bool findEach(const Match& match, const std::function<bool(const DumpNode&)>& each) const;

    std::shared_ptr<const nlohmann::json> root_;
    const nlohmann::json* node_ = nullptr;
};

}  // namespace testing_support
