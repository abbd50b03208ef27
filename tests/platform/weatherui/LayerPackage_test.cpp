// Layer packages: a valid tree with its published layers, and packages that
// are refused whole (with a reason) rather than half built.

#include <gtest/gtest.h>

#include "weatherui/LayerPackage.h"

namespace {

using weatherui::LayerPackage;

TEST(LayerPackage, BuildsTheTreeAndFindsPublishedLayers) {
    auto package = LayerPackage::decode(R"({"format": "layer-package", "version": 1,
        "root": {"name": "root", "bounds": [300, 600], "sublayers": [
            {"name": "Text_Effect_Layer", "published": true, "bounds": [100, 50],
             "position": [150, 300], "scale": 2, "opacity": 0.5, "color": "#FF000080",
             "sublayers": [{"bounds": [10, 10]}]}]}})");
    // On failure the decoder's own description is printed, and the test stops before the missing
    // package is used.
    ASSERT_TRUE(package.ok()) << package.error().userInfoValue("description").value_or("");
    auto root = package->rootLayer();
    EXPECT_EQ(root->bounds().size, gfx::Size(300, 600));
    auto effect = package->publishedLayer("Text_Effect_Layer");
    ASSERT_TRUE(effect);
    // The lookup returns the layer inside the tree, not a copy of it, so it still hangs under the
    // root.
    EXPECT_EQ(effect->superview(), root);
    // The position is the layer's centre, not its corner, and the single scale number applies to
    // both axes.
    EXPECT_EQ(effect->center(), gfx::Point(150, 300));
    EXPECT_EQ(effect->transform(), gfx::AffineTransform::scale(2, 2));
    EXPECT_EQ(effect->alpha(), 0.5);
    // The inner layer has no name, which is allowed because it is not published; only published
    // layers need one to be found by.
    EXPECT_EQ(effect->subviews().size(), 1u);
    EXPECT_FALSE(package->publishedLayer("Other"));
}

TEST(LayerPackage, RefusesMalformedPackagesWhole) {
    // Builds 40 nested layers around a innermost one, 41 levels in all, and closes each bracket
    // again. The text is valid JSON, so the refusal must come from the depth.
    auto deep = std::string(R"({"format": "layer-package", "version": 1, "root": )");
    for (int i = 0; i < 40; ++i)
        deep += R"({"bounds": [1, 1], "sublayers": [)";
    deep += R"({"bounds": [1, 1]})";
    for (int i = 0; i < 40; ++i)
        deep += "]}";
    deep += "}";
    // Apart from the first, each text is valid JSON that differs in one respect from the smallest
    // good package: the format, version 1 and a root with bounds. The rule under test is therefore
    // the only one broken.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", "{"},
        {"another format", R"({"format": "other", "version": 1, "root": {"bounds": [1, 1]}})"},
        {"another version",
         R"({"format": "layer-package", "version": 2, "root": {"bounds": [1, 1]}})"},
        {"no root", R"({"format": "layer-package", "version": 1})"},
        {"no bounds", R"({"format": "layer-package", "version": 1, "root": {}})"},
        {"negative size",
         R"({"format": "layer-package", "version": 1, "root": {"bounds": [-1, 1]}})"},
        {"zero scale",
         R"({"format": "layer-package", "version": 1, "root": {"bounds": [1, 1], "scale": 0}})"},
        {"bad colour",
         R"({"format": "layer-package", "version": 1, "root": {"bounds": [1, 1], "color": "red"}})"},
        {"unnamed published",
         R"({"format": "layer-package", "version": 1, "root": {"bounds": [1, 1], "published": true}})"},
        {"too deep", deep},
    };
    for (const auto& c : cases) {
        auto package = LayerPackage::decode(c.text);
        // Asserted, because the next line reads an error that a successful result does not have.
        ASSERT_FALSE(package.ok()) << c.name;
        EXPECT_EQ(package.error().domain(), LayerPackage::kErrorDomain) << c.name;
    }
    // A file that cannot be read comes back as a failed result too, so callers have one way to
    // check both.
    EXPECT_FALSE(LayerPackage::load("/nonexistent/package.ca").ok());
}

}  // namespace
