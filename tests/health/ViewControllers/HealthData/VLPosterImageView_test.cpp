/*
 * Checks a poster view and its play button inside a key window: state 1 swaps the button for a
 * running activity indicator and turns touches off, and the other states tried undo that. Every
 * test starts from a new 320 by 180 poster that is already laid out, so frames can be read
 * directly. The play symbol is recognised by its Multiply blend, which is how duplicates are
 * counted.
 */
#include "ViewControllers/HealthData/VLPosterImageView.h"

#include <gtest/gtest.h>

#include <memory>

#include "ViewControllers/HealthData/VLPlayButton.h"
#include "base/Make.h"
#include "ui/views/ActivityIndicatorView.h"
#include "ui/views/ImageView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

class PosterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(screen);
        window->makeKeyAndVisible();
        poster = base::make<VLPosterImageView>(gfx::Rect(0, 0, 320, 180));
        window->addSubview(poster);
        window->layoutIfNeeded();
    }
    size_t symbolLayers(const VLPlayButton& button) {
        size_t count = 0;
        for (const auto& view : button.subviews())
            count += view->compositingFilter() == gfx::BlendMode::Multiply;
        return count;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<VLPosterImageView> poster;
};

TEST_F(PosterTest, TheLoadingStateSpinsHidesTheButtonAndIgnoresTaps) {
    EXPECT_EQ(symbolLayers(*poster->playButton()), 1u);
    // State -> button hidden, spinning, poster takes touches.
    const struct {
        int64_t state;
        bool loading;
    } cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}, {1, true}, {0, false}};
    // One poster runs through the cases in order, so the changes between states are tested too,
    // such as 1 to 2 and -1 to 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        poster->setDisplayState(c.state);
        EXPECT_EQ(poster->playButton()->isHidden(), c.loading);
        EXPECT_EQ(poster->activityIndicator()->isAnimating(), c.loading);
        EXPECT_EQ(poster->activityIndicator()->isHidden(), !c.loading);
        EXPECT_EQ(poster->isUserInteractionEnabled(), !c.loading);
    }
}

TEST_F(PosterTest, BackOnScreenItSpinsAgain) {
    poster->setDisplayState(1);
    poster->removeFromSuperview();
    // Stopped by hand, so that the return to the window is what has to start it.
    poster->activityIndicator()->stopAnimating();
    window->addSubview(poster);
    EXPECT_TRUE(poster->activityIndicator()->isAnimating());
}

TEST_F(PosterTest, TheButtonIsACircleOfItsSymbolsWidthInTheMiddle) {
    auto button = poster->playButton();
    EXPECT_EQ(button->frame().size, gfx::Size(60, 60));
    // The middle of the poster: 320 / 2 and 180 / 2.
    EXPECT_EQ(button->center(), gfx::Point(160, 90));
    EXPECT_DOUBLE_EQ(button->cornerRadius(), 30);
    ASSERT_NE(button->playSymbolLayer(), nullptr);
    EXPECT_EQ(button->playSymbolLayer()->frame(), gfx::Rect(0, 0, 60, 60));
    EXPECT_EQ(button->playSymbolLayer()->compositingFilter(), gfx::BlendMode::Multiply);
    EXPECT_EQ(poster->cornerRadius(), 10);
}

TEST_F(PosterTest, AMovedButtonKeepsOneSymbol) {
    auto button = poster->playButton();
    auto other = base::make<ui::View>(gfx::Rect(0, 0, 100, 100));
    window->addSubview(other);
    // Adding the button to another view takes it out of the poster, so it changes parent twice
    // here. A symbol added at every move would be counted more than once.
    other->addSubview(button);
    poster->addSubview(button);
    EXPECT_EQ(symbolLayers(*button), 1u);
}

}  // namespace
