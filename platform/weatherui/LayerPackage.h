#pragma once
// A layer package: a tree of plain layers (views here) described in JSON,
// some published by name for the code that shows the package. Our own
// format, read strictly:
//
//   {"format": "layer-package", "version": 1,
//    "root": {"name": "root", "bounds": [w, h], "position": [x, y],
//             "scale": 1, "opacity": 1, "color": "#RRGGBBAA",
//             "cornerRadius": 0, "published": false, "sublayers": [...]}}
//
// Every key of a layer but "bounds" is optional. A package that is not valid
// JSON, has another format or version, nests deeper than 32 layers, has more
// than 1000, or a size, position or scale that is not a finite number in
// range is refused whole with an error.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "base/Error.h"
#include "ui/views/View.h"

namespace weatherui {

class LayerPackage {
  public:
    static constexpr const char* kErrorDomain = "com.quenvar.weatherui.LayerPackage";

    static base::Result<LayerPackage> load(const std::filesystem::path& path);
    static base::Result<LayerPackage> decode(const std::string& text);

    const std::shared_ptr<ui::View>& rootLayer() const { return root_; }
    // A published layer, or none.
    std::shared_ptr<ui::View> publishedLayer(const std::string& name) const;

  private:
    std::shared_ptr<ui::View> root_;
    std::map<std::string, std::shared_ptr<ui::View>> published_;
};

}  // namespace weatherui
