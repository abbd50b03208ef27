#pragma once
// Icons of sources and devices as the Sources and data lists show them, the
// placeholder image, and flooring rectangles to a view's pixels. Main thread.

#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "health/PVDevice.h"
#include "health/PVSource.h"

namespace ui {
class View;
}

// The blue of source icons.
gfx::Color VLIconBlue();

// Each of x, y, width and height floored to the view's device pixels.
gfx::Rect VLFloorRectToViewScale(const ui::View& view, const gfx::Rect& rect);

// A placeholder: on internal installs grey with a red cross, else white with
// a blue disc of a quarter of the width as radius.
std::shared_ptr<gfx::Image> VLFallbackImage(gfx::Size size);
// The named image of the app's bundle tinted icon blue; the shared 29 by 29
// fallback when the name is empty or names no image.
std::shared_ptr<gfx::Image> VLTintedIconNamed(const std::string& name);
std::shared_ptr<gfx::Image> VLIconForBluetooth();
// Connected gym equipment gets the watch picture; any other device Bluetooth.
std::shared_ptr<gfx::Image> VLIconForDevice(const health::PVDevice& device);
// nullptr for no source; an app gets the registry's icon (made once per
// bundle), or the generic app icon when the registry does not know it; this
// device's source gets the phone picture, a paired watch the watch picture;
// other devices Bluetooth.
std::shared_ptr<gfx::Image> VLIconForSource(const health::PVSource* source);
// The app registry (base::AppRegistry) has an app with the source's bundle identifier.
bool VLSourceIsInstalled(const health::PVSource& source);
