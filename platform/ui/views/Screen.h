#pragma once
// A screen of the device the host runs: its bounds in points for the current
// orientation, scale, native pixel bounds, portrait reference bounds, safe-area
// insets, size classes and the system-wide traits (content size, appearance,
// direction, accessibility settings) that windows on it inherit. Also the
// catalogue of devices the host offers, named by their size in points
// ("390x844"). Not a window: windows are placed on a screen.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/views/TraitCollection.h"

namespace ui {

inline constexpr const char* ContentSizeCategoryDidChangeNotification =
    "ContentSizeCategoryDidChangeNotification";

enum class ScreenOrientation { Portrait, Landscape };

// A device the host can pretend to be.
struct DeviceDescription {
    std::string name;  // "390x844": the portrait size in points
    gfx::Size portraitSize;
    double scale = 2;
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
    bool canPlacePhoneCalls = true;
    gfx::EdgeInsets portraitSafeArea;
    gfx::EdgeInsets landscapeSafeArea;
    UserInterfaceSizeClass portraitHorizontal = UserInterfaceSizeClass::Compact;
    UserInterfaceSizeClass portraitVertical = UserInterfaceSizeClass::Regular;
    UserInterfaceSizeClass landscapeHorizontal = UserInterfaceSizeClass::Compact;
    UserInterfaceSizeClass landscapeVertical = UserInterfaceSizeClass::Compact;
};

class Screen : public std::enable_shared_from_this<Screen> {
  public:
    // The devices the host offers, smallest phone first, the tablet last.
    static const std::vector<DeviceDescription>& devices();
    // A device by name ("390x844"); absent when the host has no such device.
    static std::optional<DeviceDescription> deviceNamed(const std::string& name);
    // A device for an arbitrary --size/--scale: the phone rules below 600 points
    // wide in portrait (with a 20-point status bar), the tablet rules above.
    static DeviceDescription customDevice(gfx::Size portraitSize, double scale);

    explicit Screen(DeviceDescription device,
                    ScreenOrientation orientation = ScreenOrientation::Portrait);

    // The screen apps run on; a 390x844 phone until the host sets one.
    static std::shared_ptr<Screen> main();
    static void setMain(std::shared_ptr<Screen> screen);

    const DeviceDescription& device() const { return device_; }

    // Points, for the current orientation; origin zero.
    gfx::Rect bounds() const;
    double scale() const { return device_.scale; }
    double nativeScale() const { return device_.scale; }
    // Pixels, always portrait.
    gfx::Rect nativeBounds() const;
    // The portrait bounds in points whatever the orientation (the fixed
    // coordinate space).
    gfx::Rect fixedCoordinateSpaceBounds() const;
    // Converts between the current (rotated) space and the fixed portrait space.
    // Landscape is the device turned a quarter anticlockwise.
    gfx::Point convertPointToFixedCoordinateSpace(gfx::Point point) const;
    gfx::Point convertPointFromFixedCoordinateSpace(gfx::Point point) const;

    ScreenOrientation orientation() const { return orientation_; }
    bool isLandscape() const { return orientation_ == ScreenOrientation::Landscape; }
    // Turns the screen; windows on it resize and their traits and safe areas follow.
    void setOrientation(ScreenOrientation orientation);
    void rotate();

    // Insets of the status bar, sensor housing and home indicator.
    gfx::EdgeInsets safeAreaInsets() const;
    bool canPlacePhoneCalls() const { return device_.canPlacePhoneCalls; }

    // The screen's traits: size classes for the orientation, scale, idiom, and
    // the system traits.
    TraitCollection traitCollection() const;
    // The traits that come from system settings (content size category,
    // appearance, layout direction, bold text, reduce motion, screen reader); the
    // host sets them from its flags and script events. Only specified traits count.
    const TraitCollection& systemTraits() const { return systemTraits_; }
    // A change of the preferred content size category is also posted, as
    // ContentSizeCategoryDidChangeNotification on the default notification centre.
    void setSystemTraits(const TraitCollection& traits);
    // Lays one trait over the current system traits.
    void updateSystemTraits(const TraitCollection& traits);

    // Called after the bounds or traits changed (windows listen; the host may too).
    using ChangeHandler = std::function<void(Screen& screen)>;
    int addChangeHandler(ChangeHandler handler);
    void removeChangeHandler(int id);

  private:
    void notifyChanged();

    DeviceDescription device_;
    ScreenOrientation orientation_;
    TraitCollection systemTraits_;
    std::vector<std::pair<int, ChangeHandler>> handlers_;
    int nextHandlerId_ = 1;
};

}  // namespace ui
