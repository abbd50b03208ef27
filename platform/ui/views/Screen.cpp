/*
 * Derives the bounds, safe area and traits for the current orientation from a device description,
 * afresh on each call. Changes to the orientation or the system traits follow one path: equal
 * values are ignored, the new value is stored, then the change handlers run and can read the
 * updated state from the screen they are given. The main screen is shared and made on demand
 * unless setMain has supplied one.
 */
#include "ui/views/Screen.h"

#include <algorithm>

#include "base/NotificationCenter.h"

namespace ui {

namespace {

using SC = UserInterfaceSizeClass;

// Portrait has compact width and regular height, landscape compact height. Landscape width is a
// parameter because the 414x736 device has Regular there, unlike the other listed phones.
DeviceDescription phone(double w,
                        double h,
                        double scale,
                        gfx::EdgeInsets portrait,
                        gfx::EdgeInsets landscape,
                        SC landscapeHorizontal = SC::Compact) {
    DeviceDescription d;
    // The name is the portrait size with fractions cut off, so 375.5 by 812 gives 375x812.
    // deviceNamed matches this text exactly, short side first for the listed devices.
    d.name = std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h));
    d.portraitSize = {w, h};
    d.scale = scale;
    d.idiom = UserInterfaceIdiom::Phone;
    d.canPlacePhoneCalls = true;
    d.portraitSafeArea = portrait;
    d.landscapeSafeArea = landscape;
    d.portraitHorizontal = SC::Compact;
    d.portraitVertical = SC::Regular;
    d.landscapeHorizontal = landscapeHorizontal;
    d.landscapeVertical = SC::Compact;
    return d;
}

DeviceDescription tablet(double w, double h, double scale) {
    DeviceDescription d;
    d.name = std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h));
    d.portraitSize = {w, h};
    d.scale = scale;
    d.idiom = UserInterfaceIdiom::Pad;
    d.canPlacePhoneCalls = false;
    // Both orientations share insets and size classes, so rotating a tablet changes its bounds but
    // not its safe area or traits.
    d.portraitSafeArea = {20, 0, 0, 0};
    d.landscapeSafeArea = {20, 0, 0, 0};
    d.portraitHorizontal = SC::Regular;
    d.portraitVertical = SC::Regular;
    d.landscapeHorizontal = SC::Regular;
    d.landscapeVertical = SC::Regular;
    return d;
}

// The status bar of phones without a sensor housing; it hides in landscape.
constexpr gfx::EdgeInsets kStatusBar = {20, 0, 0, 0};
constexpr gfx::EdgeInsets kNone = {0, 0, 0, 0};
constexpr gfx::EdgeInsets kNotchedLandscape = {0, 47, 21, 47};

// A static inside a function is built on first use, so other static initialisers can call main()
// or setMain() in any order.
std::shared_ptr<Screen>& mainScreenStorage() {
    static std::shared_ptr<Screen> screen;
    return screen;
}

}  // namespace

const std::vector<DeviceDescription>& Screen::devices() {
    static const std::vector<DeviceDescription> list = {
        phone(320, 480, 2, kStatusBar, kNone),
        phone(320, 568, 2, kStatusBar, kNone),
        phone(375, 667, 2, kStatusBar, kNone),
        phone(414, 736, 3, kStatusBar, kNone, SC::Regular),
        phone(375, 812, 3, {44, 0, 34, 0}, kNotchedLandscape),
        phone(390, 844, 3, {47, 0, 34, 0}, kNotchedLandscape),
        tablet(1024, 1366, 2),
    };
    return list;
}

std::optional<DeviceDescription> Screen::deviceNamed(const std::string& name) {
    for (const auto& d : devices()) {
        if (d.name == name)
            return d;
    }
    return std::nullopt;
}

DeviceDescription Screen::customDevice(gfx::Size portraitSize, double scale) {
    // Sorted so that either orientation may be passed in: 844x390 gives w = 390 and h = 844.
    double w = std::min(portraitSize.width, portraitSize.height);
    double h = std::max(portraitSize.width, portraitSize.height);
    // A short side of 600 or more makes a tablet. Below that, a long side of 736 or more gives
    // Regular width in landscape: 375x667 stays Compact, 390x844 gets Regular. Custom phones take
    // the plain status bar insets, so a custom 390x844 differs from the listed device of that
    // name.
    DeviceDescription d =
        w >= 600 ? tablet(w, h, scale)
                 : phone(w, h, scale, kStatusBar, kNone, h >= 736 ? SC::Regular : SC::Compact);
    return d;
}

Screen::Screen(DeviceDescription device, ScreenOrientation orientation)
    : device_(std::move(device)), orientation_(orientation) {}

std::shared_ptr<Screen> Screen::main() {
    auto& screen = mainScreenStorage();
    // The lookup is dereferenced unchecked, so the 390x844 entry must stay in devices(). After
    // setMain(nullptr) the next call makes a new default screen.
    if (!screen)
        screen = std::make_shared<Screen>(*deviceNamed("390x844"));
    return screen;
}

void Screen::setMain(std::shared_ptr<Screen> screen) {
    mainScreenStorage() = std::move(screen);
}

gfx::Rect Screen::bounds() const {
    gfx::Size s = device_.portraitSize;
    if (isLandscape())
        std::swap(s.width, s.height);
    return {{0, 0}, s};
}

gfx::Rect Screen::nativeBounds() const {
    // Stays in portrait whatever the orientation: 390x844 at scale 3 gives 1170x2532.
    return {{0, 0}, device_.portraitSize * device_.scale};
}

gfx::Rect Screen::fixedCoordinateSpaceBounds() const {
    return {{0, 0}, device_.portraitSize};
}

gfx::Point Screen::convertPointToFixedCoordinateSpace(gfx::Point p) const {
    if (!isLandscape())
        return p;
    // A quarter turn that puts the landscape origin at the portrait top right corner. On a 390
    // wide device, (100, 50) becomes (340, 100).
    return {device_.portraitSize.width - p.y, p.x};
}

gfx::Point Screen::convertPointFromFixedCoordinateSpace(gfx::Point p) const {
    if (!isLandscape())
        return p;
    // The exact inverse: (340, 100) goes back to (100, 50). Change the two together.
    return {p.y, device_.portraitSize.width - p.x};
}

void Screen::setOrientation(ScreenOrientation orientation) {
    if (orientation == orientation_)
        return;
    orientation_ = orientation;
    notifyChanged();
}

void Screen::rotate() {
    setOrientation(isLandscape() ? ScreenOrientation::Portrait : ScreenOrientation::Landscape);
}

gfx::EdgeInsets Screen::safeAreaInsets() const {
    return isLandscape() ? device_.landscapeSafeArea : device_.portraitSafeArea;
}

TraitCollection Screen::traitCollection() const {
    TraitCollection device = TraitCollection::traitCollectionWithTraitsFromCollections({
        TraitCollection::withHorizontalSizeClass(isLandscape() ? device_.landscapeHorizontal
                                                               : device_.portraitHorizontal),
        TraitCollection::withVerticalSizeClass(isLandscape() ? device_.landscapeVertical
                                                             : device_.portraitVertical),
        TraitCollection::withDisplayScale(device_.scale),
        TraitCollection::withUserInterfaceIdiom(device_.idiom),
        // What a device reports before any setting changes it.
        TraitCollection::withPreferredContentSizeCategory(ContentSizeCategory::Large),
        TraitCollection::withLayoutDirection(TraitEnvironmentLayoutDirection::LeftToRight),
        TraitCollection::withUserInterfaceStyle(UserInterfaceStyle::Light),
        TraitCollection::withLegibilityWeight(LegibilityWeight::Regular),
    });
    // Merged last, so that a system setting replaces the device's default for the same trait.
    return device.merging(systemTraits_);
}

void Screen::setSystemTraits(const TraitCollection& traits) {
    if (traits == systemTraits_)
        return;
    // Compared before the assignment below overwrites the old category. The notification goes out
    // after the handlers have run.
    bool categoryChanged =
        traits.preferredContentSizeCategory() != systemTraits_.preferredContentSizeCategory();
    systemTraits_ = traits;
    notifyChanged();
    if (categoryChanged)
        base::NotificationCenter::defaultCenter().post(ContentSizeCategoryDidChangeNotification);
}

void Screen::updateSystemTraits(const TraitCollection& traits) {
    // Keeps the settings that traits leaves unspecified, whereas setSystemTraits replaces the
    // whole set.
    setSystemTraits(systemTraits_.merging(traits));
}

int Screen::addChangeHandler(ChangeHandler handler) {
    // Ids count up and are not handed back on removal, so an old id does not come to name a newer
    // handler.
    int id = nextHandlerId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void Screen::removeChangeHandler(int id) {
    std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
}

void Screen::notifyChanged() {
    // A handler may add or remove handlers.
    auto handlers = handlers_;
    for (auto& [id, handler] : handlers) {
        // The loop walks a copy, so the live list is checked before each call. If handler 1
        // removes handler 2, only 1 and 3 run; a handler added during the round waits for the next
        // change.
        bool stillRegistered = std::any_of(handlers_.begin(), handlers_.end(),
                                           [id = id](const auto& e) { return e.first == id; });
        if (stillRegistered)
            handler(*this);
    }
}

}  // namespace ui
