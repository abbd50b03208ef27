// App-icon variants: format 0 is the small list icon, 1 the settings icon,
// 2 the home-screen icon; a variant is the format with its scale (1 to 3).
#include <cmath>

#define APPICONS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr double kPointSizes[] = {29, 40, 60};
constexpr int kFormatCount = 3;

}  // namespace

APPICONS_EXPORT int AppIconVariantForFormat(int format, double scale) {
    if (format < 0 || format >= kFormatCount || !std::isfinite(scale))
        return -1;
    const int rounded = static_cast<int>(std::lround(scale));
    const int clamped = rounded < 1 ? 1 : (rounded > 3 ? 3 : rounded);
    return format * 10 + clamped;
}

APPICONS_EXPORT int AppIconOutputSizeForVariant(int variant, double* width, double* height) {
    const int format = variant / 10;
    const int scale = variant % 10;
    if (variant < 0 || format >= kFormatCount || scale < 1 || scale > 3 || !width || !height)
        return 0;
    *width = kPointSizes[format];
    *height = kPointSizes[format];
    return 1;
}
