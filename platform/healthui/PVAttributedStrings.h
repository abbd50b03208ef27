#pragma once
// Building attributed texts from parts: a positional format joins fixed lists
// of components ("%1$@ %3$@" places the first and third), blank space of a
// given width, and an image placed before a text.

#include <memory>
#include <string_view>
#include <vector>

#include "base/AttributedString.h"

namespace gfx {
class Image;
}

namespace healthui {

// Fills the format's placeholders with the components: "%N$@" takes component
// N (from 1), "%@" the next one in order, "%%" is a percent sign; the text
// between placeholders keeps no attributes. A placeholder past the components
// gives nothing, so a format never reads beyond its list.
base::AttributedString PVUIJoinAttributedStringsWithFormat(
    const std::vector<base::AttributedString>& components,
    std::string_view format);

// The pieces of one text in the current locale's reading order: as given, or
// reversed where the locale reads right to left.
base::AttributedString PVUIJoinAttributedStringsForLocale(
    const std::vector<base::AttributedString>& pieces);

// The largest placeholder position a format addresses (0 when none), and
// whether it writes anything but "%@", "%N$@" and "%%".
int PVFormatHighestPosition(std::string_view format, bool* hasOtherDirectives = nullptr);

// Blank space `spacing` points wide: one zero-width space kerned by the width.
base::AttributedString pv_attributedStringForSpacing(double spacing);

// The image, lifted by baselineAdjusted points, then spacing points of blank,
// then text.
base::AttributedString pv_attributedStringPrefixedWithImage(
    const base::AttributedString& text,
    const std::shared_ptr<gfx::Image>& image,
    double baselineAdjusted,
    double spacing);

}  // namespace healthui
