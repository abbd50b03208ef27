/*
 * Turns package text into a tree of views, or into an error if some part of it is invalid. load
 * reads the file and hands the text to decode, which checks the envelope and lets a Builder walk
 * the layers from the root down. The Builder gathers the named views and the layer count across
 * the whole recursion, and a failure at one layer unwinds as null through its callers, so no
 * half-built tree is returned.
 */
#include "weatherui/LayerPackage.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/FileSystem.h"
#include "base/Make.h"

namespace weatherui {

namespace {

// The root is built at depth 1, so a 32nd level passes and a 33rd is refused.
constexpr int kMaximumDepth = 32;
constexpr int kMaximumLayers = 1000;
constexpr double kMaximumExtent = 100000;

base::Error packageError(const std::string& reason) {
    return base::Error(LayerPackage::kErrorDomain, 1, {{base::Error::kDescriptionKey, reason}});
}

// The type test comes first because get<double> throws on a value that is not a number.
bool finiteIn(const nlohmann::json& v, double low, double high) {
    if (!v.is_number())
        return false;
    double d = v.get<double>();
    return std::isfinite(d) && d >= low && d <= high;
}

// a and b are written once both numbers have passed, so a failed call leaves the caller's values
// as they were.
bool pair(const nlohmann::json& v, double low, double high, double& a, double& b) {
    if (!v.is_array() || v.size() != 2 || !finiteIn(v[0], low, high) || !finiteIn(v[1], low, high))
        return false;
    a = v[0].get<double>();
    b = v[1].get<double>();
    return true;
}

class Builder {
  public:
    std::optional<base::Error> error;
    std::map<std::string, std::shared_ptr<ui::View>> published;
    int count = 0;

    std::shared_ptr<ui::View> build(const nlohmann::json& layer, int depth) {
        // Layers are counted before their contents are looked at: the 1000th passes and the 1001st
        // fails.
        if (depth > kMaximumDepth || ++count > kMaximumLayers)
            return fail("the layer tree is too deep or too large");
        if (!layer.is_object())
            return fail("a layer is not an object");
        double w, h;
        if (!layer.contains("bounds") || !pair(layer["bounds"], 0, kMaximumExtent, w, h))
            return fail("a layer has no valid bounds");
        auto view = base::make<ui::View>();
        view->setUserInteractionEnabled(false);
        view->setBounds({0, 0, w, h});
        // Without a position an unscaled layer sits at its parent's origin: bounds of 100 by 40
        // give the centre (50, 20).
        double x = w / 2, y = h / 2;
        if (layer.contains("position") &&
            !pair(layer["position"], -kMaximumExtent, kMaximumExtent, x, y))
            return fail("a layer has an invalid position");
        view->setCenter({x, y});
        if (layer.contains("scale")) {
            // The lower limit keeps the scale above zero, so the transform can be inverted.
            if (!finiteIn(layer["scale"], 1e-3, 1e3))
                return fail("a layer has an invalid scale");
            double s = layer["scale"].get<double>();
            view->setTransform(gfx::AffineTransform::scale(s, s));
        }
        if (layer.contains("opacity")) {
            if (!finiteIn(layer["opacity"], 0, 1))
                return fail("a layer has an invalid opacity");
            view->setAlpha(layer["opacity"].get<double>());
        }
        if (layer.contains("color")) {
            auto color = layer["color"].is_string()
                             ? gfx::Color::fromHexString(layer["color"].get<std::string>())
                             : std::nullopt;
            if (!color)
                return fail("a layer has an invalid colour");
            view->setBackgroundColor(*color);
        }
        if (layer.contains("cornerRadius")) {
            if (!finiteIn(layer["cornerRadius"], 0, kMaximumExtent))
                return fail("a layer has an invalid corner radius");
            view->setCornerRadius(layer["cornerRadius"].get<double>());
        }
        std::string name = layer.value("name", std::string());
        if (layer.contains("published")) {
            if (!layer["published"].is_boolean() ||
                (layer["published"].get<bool>() && name.empty()))
                return fail("a published layer needs a name");
            // A later layer with the same name replaces an earlier one, and a parent registers
            // before its sublayers, so theirs wins.
            if (layer["published"].get<bool>())
                published[name] = view;
        }
        if (layer.contains("sublayers")) {
            if (!layer["sublayers"].is_array())
                return fail("sublayers are not a list");
            for (const auto& sub : layer["sublayers"]) {
                auto child = build(sub, depth + 1);
                // The failing layer has already recorded its reason.
                if (!child)
                    return nullptr;
                view->addSubview(child);
            }
        }
        return view;
    }

  private:
    std::shared_ptr<ui::View> fail(const std::string& reason) {
        if (!error)
            error = packageError(reason);
        return nullptr;
    }
};

}  // namespace

base::Result<LayerPackage> LayerPackage::load(const std::filesystem::path& path) {
    auto text = base::readFile(path, size_t{4} << 20);
    if (!text.ok())
        return text.error();
    return decode(*text);
}

base::Result<LayerPackage> LayerPackage::decode(const std::string& text) {
    // With exceptions off, bad JSON comes back as a discarded value instead of throwing.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return packageError("the package is not a JSON object");
    if (json.value("format", std::string()) != "layer-package" || !json.contains("version") ||
        json["version"] != 1)
        return packageError("not a layer package of version 1");
    if (!json.contains("root"))
        return packageError("the package has no root layer");
    Builder builder;
    auto root = builder.build(json["root"], 1);
    // A null root means fail was called, so error holds a value here.
    if (!root)
        return *builder.error;
    LayerPackage package;
    package.root_ = root;
    package.published_ = std::move(builder.published);
    return package;
}

std::shared_ptr<ui::View> LayerPackage::publishedLayer(const std::string& name) const {
    auto found = published_.find(name);
    return found == published_.end() ? nullptr : found->second;
}

}  // namespace weatherui
