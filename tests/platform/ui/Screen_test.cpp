/*
 * Checks the model of a device's screen from a fixed table of devices, through the sizes, insets
 * and traits it reports, to the windows that sit on it. A screen is built from a device record and
 * starts in portrait unless told otherwise. Rotating it swaps the bounds and changes the insets
 * and size classes, while the native and fixed-space bounds stay portrait. Windows take their
 * frame from the screen and follow it when it turns, and registered handlers are told of the
 * change.
 */
#include <gtest/gtest.h>

#include "base/Make.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

using namespace ui;

TEST(Screen, TheHostsDevices) {
    using SC = UserInterfaceSizeClass;
    // One row per device: the values expected in portrait, then those that differ after one
    // rotation.
    struct Case {
        const char* name;
        double scale;
        gfx::EdgeInsets portraitSafe, landscapeSafe;
        SC landscapeWidth;
        bool phone;
    };
    // Insets run top, left, bottom, right, so notched means 47 on both sides and 21 at the bottom,
    // with nothing at the top.
    const gfx::EdgeInsets bar{20, 0, 0, 0}, none{}, notched{0, 47, 21, 47};
    const Case cases[] = {
        {"320x480", 2, bar, none, SC::Compact, true},
        {"320x568", 2, bar, none, SC::Compact, true},
        {"375x667", 2, bar, none, SC::Compact, true},
        {"414x736", 3, bar, none, SC::Regular, true},
        {"375x812", 3, {44, 0, 34, 0}, notched, SC::Compact, true},
        {"390x844", 3, {47, 0, 34, 0}, notched, SC::Compact, true},
        {"1024x1366", 2, bar, bar, SC::Regular, false},
    };
    // A device added to the list without a row here fails at once, so the table has to grow with
    // it.
    ASSERT_EQ(Screen::devices().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = Screen::deviceNamed(c.name);
        ASSERT_TRUE(device.has_value());
        Screen screen(*device);
        gfx::Size size = device->portraitSize;
        // The lookup name is the portrait size in whole points, width first.
        EXPECT_EQ(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)), c.name);
        EXPECT_EQ(screen.scale(), c.scale);
        EXPECT_EQ(screen.bounds(), gfx::Rect({0, 0}, size));
        // Native bounds are in pixels: 390x844 at scale 3 gives 1170x2532.
        EXPECT_EQ(screen.nativeBounds(), gfx::Rect({0, 0}, size * c.scale));
        EXPECT_EQ(screen.safeAreaInsets(), c.portraitSafe);
        EXPECT_EQ(screen.canPlacePhoneCalls(), c.phone);
        auto portrait = screen.traitCollection();
        EXPECT_EQ(portrait.horizontalSizeClass(), c.phone ? SC::Compact : SC::Regular);
        EXPECT_EQ(portrait.verticalSizeClass(), SC::Regular);
        EXPECT_EQ(portrait.displayScale(), c.scale);
        EXPECT_EQ(portrait.userInterfaceIdiom(),
                  c.phone ? UserInterfaceIdiom::Phone : UserInterfaceIdiom::Pad);

        screen.rotate();
        // Only the point bounds swap their sides; the checks after this one hold the portrait
        // values against the same unrotated size.
        EXPECT_EQ(screen.bounds(), gfx::Rect(0, 0, size.height, size.width));
        EXPECT_EQ(screen.nativeBounds(), gfx::Rect({0, 0}, size * c.scale)) << "always portrait";
        EXPECT_EQ(screen.fixedCoordinateSpaceBounds(), gfx::Rect({0, 0}, size));
        EXPECT_EQ(screen.safeAreaInsets(), c.landscapeSafe);
        auto landscape = screen.traitCollection();
        EXPECT_EQ(landscape.horizontalSizeClass(), c.landscapeWidth);
        EXPECT_EQ(landscape.verticalSizeClass(), c.phone ? SC::Compact : SC::Regular);
    }
    EXPECT_FALSE(Screen::deviceNamed("400x400").has_value());
}

TEST(Screen, FixedCoordinateSpaceAndCustomSizes) {
    Screen screen(*Screen::deviceNamed("390x844"), ScreenOrientation::Landscape);
    // The landscape top-left corner is the portrait top-right one.
    EXPECT_EQ(screen.convertPointToFixedCoordinateSpace({0, 0}), gfx::Point(390, 0));
    // In portrait terms x becomes 390 - y and y becomes x, so the bottom-right corner (844, 390)
    // lands on (0, 844).
    EXPECT_EQ(screen.convertPointToFixedCoordinateSpace({844, 390}), gfx::Point(0, 844));
    gfx::Point p{100, 50};
    EXPECT_EQ(
        screen.convertPointFromFixedCoordinateSpace(screen.convertPointToFixedCoordinateSpace(p)),
        p);

    auto phone = Screen::customDevice({360, 780}, 3);
    EXPECT_EQ(phone.idiom, UserInterfaceIdiom::Phone);
    EXPECT_EQ(phone.portraitSafeArea, gfx::EdgeInsets(20, 0, 0, 0));
    // Given wider than tall, the size is turned to portrait before it is stored.
    auto tablet = Screen::customDevice({1180, 820}, 2);
    EXPECT_EQ(tablet.portraitSize, gfx::Size(820, 1180)) << "named by its portrait size";
    EXPECT_EQ(tablet.idiom, UserInterfaceIdiom::Pad);
    EXPECT_FALSE(tablet.canPlacePhoneCalls);
}

TEST(Screen, WindowsFollowTheirScreenAndChangesAreAnnounced) {
    auto screen = std::make_shared<Screen>(*Screen::deviceNamed("375x812"));
    auto window = base::make<Window>(screen);
    EXPECT_TRUE(window->isHidden()) << "until made visible";
    EXPECT_EQ(window->frame(), gfx::Rect(0, 0, 375, 812));
    int announced = 0;
    // The returned id is the only handle for removing the handler later.
    int id = screen->addChangeHandler([&](Screen&) { ++announced; });
    screen->rotate();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(window->frame(), gfx::Rect(0, 0, 812, 375));
    window->layoutIfNeeded();
    EXPECT_EQ(window->safeAreaInsets(), gfx::EdgeInsets(0, 47, 21, 47));
    screen->removeChangeHandler(id);
    screen->rotate();
    EXPECT_EQ(announced, 1);

    // The main screen is shared by the whole process, so the old one is put back for the tests
    // that follow.
    auto previous = Screen::main();
    Screen::setMain(screen);
    EXPECT_EQ(base::make<Window>()->screen(), screen);
    Screen::setMain(previous);
}
