/*
 * Gives read access to a parsed JSON tree through light handles. Each handle pairs a shared owner
 * of the whole document with a pointer to one value inside it, so copying a handle copies no JSON.
 * children() passes the same owner on to the handles it makes, and findEach() is the one recursive
 * walk behind the finders. Accessors answer a default for an absent node or a missing key, so
 * lookups can be chained without a check between them.
 */
#include "DumpNode.h"

#include <fstream>
#include <sstream>

namespace testing_support {
namespace {

// json() returns a reference, so the absent case needs a null value that outlives the call.
const nlohmann::json& nullJSON() {
    static const nlohmann::json null;
    return null;
}

}  // namespace

DumpNode::DumpNode(nlohmann::json value) {
    auto root = std::make_shared<const nlohmann::json>(std::move(value));
    // A document that is JSON null counts as absent. The pointer is taken before root is moved
    // from, and stays valid because moving a shared_ptr leaves the value where it is.
    node_ = root->is_null() ? nullptr : root.get();
    root_ = std::move(root);
}

DumpNode DumpNode::parse(const std::string& text) {
    // With exceptions turned off, a syntax error comes back as a discarded value instead of a
    // throw.
    auto value = nlohmann::json::parse(text, nullptr, false);
    return value.is_discarded() ? DumpNode() : DumpNode(std::move(value));
}

DumpNode DumpNode::read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

const nlohmann::json& DumpNode::json() const {
    return node_ ? *node_ : nullJSON();
}

std::string DumpNode::className() const {
    // value() throws on anything but an object, so the type is checked first.
    return node_ && node_->is_object() ? node_->value("class", "") : "";
}

std::optional<std::string> DumpNode::text() const {
    if (!node_ || !node_->is_object() || !node_->contains("text") || !(*node_)["text"].is_string())
        return std::nullopt;
    return (*node_)["text"].get<std::string>();
}

std::optional<std::string> DumpNode::accessibilityLabel() const {
    if (!node_ || !node_->is_object() || !node_->contains("accessibilityLabel"))
        return std::nullopt;
    return (*node_)["accessibilityLabel"].get<std::string>();
}

gfx::Rect DumpNode::frame() const {
    if (!node_ || !node_->is_object() || !node_->contains("frame"))
        return {};
    const auto& f = (*node_)["frame"];
    return {f[0].get<double>(), f[1].get<double>(), f[2].get<double>(), f[3].get<double>()};
}

gfx::Point DumpNode::centre() const {
    gfx::Rect f = frame();
    return {f.midX(), f.midY()};
}

bool DumpNode::isHidden() const {
    return node_ && node_->is_object() && node_->value("hidden", false);
}

double DumpNode::alpha() const {
    return node_ && node_->is_object() ? node_->value("alpha", 1.0) : 1.0;
}

std::vector<DumpNode> DumpNode::children() const {
    std::vector<DumpNode> result;
    if (!node_ || !node_->is_object())
        return result;
    for (const char* key : {"children", "windows"}) {
        auto it = node_->find(key);
        if (it == node_->end() || !it->is_array())
            continue;
        // The child pointers lead into the array itself; they hold because root_ keeps the tree
        // alive and const.
        for (const auto& child : *it)
            result.push_back(DumpNode(root_, &child));
    }
    return result;
}

std::string DumpNode::tapLine() const {
    gfx::Point c = centre();
    return "tap " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
}

// Returns true when the walk was stopped early, which is the opposite sense of `each`: that
// returns true to go on and false to stop. The true travels up through the recursion, so no
// sibling is visited after a stop.
bool DumpNode::findEach(const Match& match,
                        const std::function<bool(const DumpNode&)>& each) const {
    if (!node_)
        return false;
    if (match(*this) && !each(*this))
        return true;
    // A match does not end the descent, so matching nodes nested in one another are all reported.
    for (const auto& child : children()) {
        if (child.findEach(match, each))
            return true;
    }
    return false;
}

std::vector<DumpNode> DumpNode::findAll(const Match& match) const {
    std::vector<DumpNode> found;
    findEach(match, [&](const DumpNode& node) {
        found.push_back(node);
        return true;
    });
    return found;
}

DumpNode DumpNode::find(const Match& match) const {
    DumpNode found;
    findEach(match, [&](const DumpNode& node) {
        found = node;
        return false;
    });
    return found;
}

DumpNode DumpNode::byText(const std::string& text, const std::string& className) const {
    // text() is an optional, so a node without text never matches, not even a search for "".
    return find([&](const DumpNode& n) {
        return n.text() == text && (className.empty() || n.className() == className);
    });
}

DumpNode DumpNode::byClass(const std::string& className) const {
    return find([&](const DumpNode& n) { return n.className() == className; });
}

DumpNode DumpNode::byAccessibilityLabel(const std::string& label) const {
    return find([&](const DumpNode& n) { return n.accessibilityLabel() == label; });
}

std::vector<DumpNode> DumpNode::allOfClass(const std::string& className) const {
    return findAll([&](const DumpNode& n) { return n.className() == className; });
}

}  // namespace testing_support
