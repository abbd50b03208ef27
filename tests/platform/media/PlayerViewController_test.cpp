// The player screen shows the served movie's picture for the clock's time,
// scaled to fit a phone screen, and holds it while paused.

#include "media/PlayerViewController.h"

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "media/Player.h"
#include "media/StreamDecoder.h"
#include "support/SmallMovie.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

using media_test::boxCentre;
using media_test::isBox;

// Puts the controller in a phone-sized window and plays from a local server, with time under the
// test's control.
class PlayerViewControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The server has to listen first, since the player is built from the address it then has.
        ASSERT_TRUE(server.start());
        player = std::make_shared<media::Player>(server.streamURL());
        controller = base::make<media::PlayerViewController>();
        controller->setPlayer(player);
        auto device = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(device);
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    void TearDown() override {
        // The window goes first and the loop is drained after it, while the server and the manual
        // clock still exist.
        window.reset();
        base::RunLoop::main().runUntilIdle();
    }

    // The order matters: the clock moves, the loop runs what has become due, and layout then picks
    // up the changes.
    void advance(double seconds) {
        clock->advance(seconds);
        base::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
    }
    std::shared_ptr<gfx::Image> render() {
        // 390x844 points at scale 3 give 1170x2532 pixels, hence the factors of 3 in the probes.
        gfx::ImageContext target({390, 844}, 3, true);
        window->render(target.context());
        return target.makeImage();
    }

    base::ScopedManualClock clock;
    media_test::MovieServer server;
    std::shared_ptr<media::Player> player;
    std::shared_ptr<media::PlayerViewController> controller;
    std::shared_ptr<ui::Window> window;
};

TEST_F(PlayerViewControllerTest, ThePictureOfTheClocksTimeFitsTheScreenAndHoldsWhilePaused) {
    controller->autoplay();
    ASSERT_TRUE(player->stream());
    // Both segments must have settled before the clock moves, or a late fetch could look like a
    // missing picture.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return player->stream()->settledSegmentCount() == 2; }, 10));
    advance(6);

    // 16:9 across the width, centred.
    const double height = 390 * 9.0 / 16;
    // The picture is 219.375 points high, which leaves 312.3125 above and below it.
    const double top = (844 - height) / 2;
    EXPECT_EQ(controller->pictureView()->frame(), (gfx::Rect{0, top, 390, height}));
    auto frame = render();
    const auto& pixels = frame->bitmap();
    EXPECT_TRUE(isBox(pixels, boxCentre(6, 0, top * 3, 1170, height * 3)));
    EXPECT_FALSE(isBox(pixels, boxCentre(2, 0, top * 3, 1170, height * 3)));
    // Above the picture the screen stays black.
    EXPECT_EQ(pixels.rgba8(585, static_cast<int>(top * 3) - 30), (gfx::RGBA8{0, 0, 0, 255}));

    player->pause();
    // The clock reaches 8 s while the player stays at 6 s, so the box must not have moved.
    advance(2);
    auto paused = render();
    EXPECT_TRUE(isBox(paused->bitmap(), boxCentre(6, 0, top * 3, 1170, height * 3)));

    player->play();
    advance(2);
    // Playing resumes from 6 s, not from the clock's time: two more seconds show the box at 8 s.
    // Had the pause counted, it would be at 10 s.
    EXPECT_TRUE(isBox(render()->bitmap(), boxCentre(8, 0, top * 3, 1170, height * 3)));
}

}  // namespace
