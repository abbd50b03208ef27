#pragma once
// The platform's icon library: the sizes at which app icons are drawn. Apps
// do not link it; they load libappicons.so at run time from their own folder
// and call its exported C functions.

namespace appicons {

inline constexpr const char* kLibraryFileName = "libappicons.so";

// `int AppIconVariantForFormat(int format, double scale)`: the icon variant
// of an application-icon format at a screen scale; -1 for an unknown format.
inline constexpr const char* kVariantForFormatSymbol = "AppIconVariantForFormat";
using VariantForFormatFunction = int (*)(int format, double scale);

// `int AppIconOutputSizeForVariant(int variant, double* width, double* height)`:
// the size in points at which the variant is drawn; 0 (sizes untouched) for
// an unknown variant, else 1.
inline constexpr const char* kOutputSizeSymbol = "AppIconOutputSizeForVariant";
using OutputSizeFunction = int (*)(int variant, double* width, double* height);

}  // namespace appicons
