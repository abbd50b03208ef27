/*
 * Looks an icon up by statistic, kind of data and colour, draws it on a miss, and wraps the stored
 * attachment in a new one-character text on each call. The cache is one static map shared by all
 * callers, and nothing here removes entries from it.
 */
#include "InteractiveCharts/VLSelectedRangeIcon.h"

#include <array>
#include <map>
#include <memory>
#include <tuple>

#include "base/Make.h"
#include "gfx/AttributedText.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "healthui/PVBloodPressureSeries.h"

namespace {

// Keyed on the datum's two types and the colour itself, so that no two
// different icons can share an entry.
using Key = std::tuple<int64_t, int64_t, std::array<double, 4>>;

std::map<Key, std::shared_ptr<gfx::TextAttachment>>& cache() {
    static std::map<Key, std::shared_ptr<gfx::TextAttachment>> icons;
    return icons;
}

// With dimension 10, offset 1 and width 1.5, the bar runs from x 1 to 9 and starts at y 4.25,
// which centres it. A plus adds the same bar turned upright.
std::shared_ptr<gfx::Image> signImage(bool plus,
                                      gfx::Color color,
                                      double dimension,
                                      double offset,
                                      double width) {
    gfx::ImageContext image({dimension, dimension}, 3);
    auto& context = image.context();
    context.setFillColor(color);
    context.fillPath(gfx::Path::roundedRect(
        {offset, dimension / 2 - width / 2, dimension - 2 * offset, width}, 1));
    if (plus)
        context.fillPath(gfx::Path::roundedRect(
            {dimension / 2 - width / 2, offset, width, dimension - 2 * offset}, 1));
    return image.makeImage();
}

}  // namespace

std::optional<base::AttributedString> VLSelectedRangeIcon::iconForData(
    const VLSelectedRangeData& data,
    gfx::Color color) {
    const Key key{data.statisticsType,
                  data.dataType,
                  {color.redComponent(), color.greenComponent(), color.blueComponent(),
                   color.alphaComponent()}};
    auto& icons = cache();
    auto found = icons.find(key);
    if (found == icons.end()) {
        std::shared_ptr<gfx::Image> image;
        if (data.statisticsType == 5 || data.statisticsType == 6)
            image = signImage(data.statisticsType == 5, color, 10, 1, 1.5);
        // Tested after the sign, so a systolic or diastolic datum shows its arrow even when its
        // statistic is an increase or decrease.
        if (data.dataType == 1 || data.dataType == 2) {
            static const auto arrows = base::make<healthui::PVBloodPressureSeries>();
            // The cast makes no copy, so the arrow image must not be changed through the
            // attachment.
            image = std::const_pointer_cast<gfx::Image>(
                arrows->dataLabelForUpArrow(data.dataType == 2, color));
        }
        // Returns before the cache is touched, so data without an icon leave no entry behind.
        if (!image)
            return std::nullopt;
        auto attachment = std::make_shared<gfx::TextAttachment>();
        attachment->image = image;
        found = icons.emplace(key, attachment).first;
    }
    base::Attributes attributes;
    attributes.emplace(gfx::kAttachmentAttribute, base::AttributeValue(found->second));
    // U+FFFC is the object replacement character, the placeholder in whose position the attachment
    // is drawn.
    return base::AttributedString("\uFFFC", attributes);
}

size_t VLSelectedRangeIcon::cachedIconCount() {
    return cache().size();
}
