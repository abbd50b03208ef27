/*
 * Anchors the abstract fill style's virtual destructor in one source file.
 */
#include "healthui/PVFillStyle.h"

namespace healthui {

PVFillStyle::~PVFillStyle() = default;

}  // namespace healthui
