// The animated backgrounds: scenes by condition and sun, the pool of card
// backgrounds, the page view's shared background and the asset loader.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "platform/ui/support/UiTestSupport.h"
#include "support/TempDir.h"
#include "weather/City.h"
#include "weatherui/BQXAsynchronousAssetLoader.h"
#include "weatherui/BQXDynamicWeatherBackground.h"
#include "weatherui/BQXWeatherCondition.h"
#include "weatherui/BQXWeatherConditionBackgroundView.h"

using namespace weatherui;
using ui_test::pixelAt;

namespace {

// Gives a city its weather directly, without an updater or a server. Fields other than the code
// and the day flag keep their defaults.
std::shared_ptr<weather::City> cityWith(int64_t code, bool day) {
    auto city = std::make_shared<weather::City>();
    weather::WeatherData data;
    data.conditionCode = code;
    data.isDay = day;
    city->applyWeatherData(data);
    return city;
}

class WeatherBackgroundTest : public ::testing::Test {
  protected:
    // The pool and the graphic quality belong to the whole process. Without this reset, pooled
    // views and a quality of 0 would carry over into the next test.
    void TearDown() override {
        BQXDynamicWeatherBackground::drainPool();
        SetGraphicQuality(1);
    }
    // Scenes and fades move only when a test advances this clock, so pictures taken between two
    // steps can be compared.
    base::ScopedManualClock clock;
    std::shared_ptr<ui::Window> window = ui_test::makeWindow();
};

}  // namespace

TEST_F(WeatherBackgroundTest, SkiesFollowTheSunAndCloudsGreyThem) {
    auto scene = base::make<BQXWeatherCondition>(gfx::Rect{0, 0, 60, 100});
    scene->setCondition(32);
    // The point is at the middle of the top edge, where the sky is.
    auto day = pixelAt(*scene->snapshotImage(1), 30, 2);
    EXPECT_GT(day.b, day.r + 80) << "a clear day is blue";
    scene->setIsDay(false);
    auto night = pixelAt(*scene->snapshotImage(1), 30, 2);
    EXPECT_LT(night.b, 70);
    // An override wins over the day flag; 0 drops it.
    scene->setSunHeightOverride(30);
    // The day flag is still false here, so 30 can only come from the override.
    EXPECT_EQ(scene->effectiveSunHeight(), 30);
    scene->setSunHeightOverride(0);
    // Dropping the override brings back the height that the day flag gives, and the flag still
    // says night.
    EXPECT_EQ(scene->effectiveSunHeight(), BQXWeatherCondition::kNightSunHeight);
    scene->setIsDay(true);
    scene->setCondition(26);
    auto overcast = pixelAt(*scene->snapshotImage(1), 30, 2);
    // Greyness is measured as the gap between blue and red. If the clear sky's gap were 100, the
    // overcast one would have to stay under 50.
    EXPECT_LT(int(overcast.b) - int(overcast.r), (int(day.b) - int(day.r)) / 2)
        << "overcast is greyer";

    EXPECT_TRUE(SceneForCondition(4).lightning);
    EXPECT_GT(SceneForCondition(16).snow, 0);
    EXPECT_GT(SceneForCondition(-12).rain, 0) << "negative codes count as their size";
    // A code that is not known gives the default scene rather than an error.
    EXPECT_EQ(SceneForCondition(99), WeatherScene{});
}

TEST_F(WeatherBackgroundTest, ScenesMoveOnTheClockAndQualityZeroDrawsLess) {
    auto scene = base::make<BQXWeatherCondition>(gfx::Rect{0, 0, 120, 200});
    scene->setCondition(12);
    // Measures how much rain is drawn: it looks at every second pixel both ways, 60 by 100 or 6000
    // samples, and counts those with a red value above 150.
    auto countLight = [&] {
        auto image = scene->snapshotImage(1);
        int light = 0;
        for (int y = 0; y < 200; y += 2)
            for (int x = 0; x < 120; x += 2)
                light += pixelAt(*image, x, y).r > 150;
        return light;
    };
    auto before = scene->snapshotImage(1)->encodePNG();
    clock->advance(0.5);
    EXPECT_NE(scene->snapshotImage(1)->encodePNG(), before) << "rain falls";
    scene->pause();
    // Taken after the pause, so it holds the frozen moment that the next picture must repeat byte
    // for byte.
    auto paused = scene->snapshotImage(1)->encodePNG();
    clock->advance(0.5);
    EXPECT_EQ(scene->snapshotImage(1)->encodePNG(), paused);
    // The scene has to run again before counting. The clock then stands still between the two
    // counts, so the quality is all that differs.
    scene->resume();
    int full = countLight();
    SetGraphicQuality(0);
    EXPECT_LT(countLight(), full);
}

TEST_F(WeatherBackgroundTest, ThePoolTakesBackgroundsOnceAndPrefersTheSameCity) {
    auto lisbon = cityWith(32, true);
    auto oslo = cityWith(16, false);
    auto a = BQXDynamicWeatherBackground::dequeueBackgroundForCity(lisbon);
    auto b = BQXDynamicWeatherBackground::dequeueBackgroundForCity(oslo);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->condition()->condition(), 16);
    EXPECT_FALSE(b->condition()->isDay());
    // Gives the first background a parent, so that the check below can show that pooling detaches
    // it.
    window->addSubview(a);
    BQXDynamicWeatherBackground::enqueueBackground(a);
    // The repeat is deliberate: a background listed twice could later be handed to two cards at
    // once. Three calls must leave two in the pool.
    BQXDynamicWeatherBackground::enqueueBackground(a);
    BQXDynamicWeatherBackground::enqueueBackground(b);
    EXPECT_EQ(BQXDynamicWeatherBackground::pooledBackgroundCount(), 2u);
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_TRUE(a->condition()->isPaused());
    // The one that showed Oslo comes back for Oslo, running.
    auto again = BQXDynamicWeatherBackground::dequeueBackgroundForCity(oslo);
    EXPECT_EQ(again, b);
    EXPECT_FALSE(again->condition()->isPaused());
    EXPECT_FALSE(BQXDynamicWeatherBackground::isPooled(*b));
    // No background that showed Oslo is left, so the one from Lisbon is reused and given Oslo's
    // weather instead of a new one being made.
    EXPECT_EQ(BQXDynamicWeatherBackground::dequeueBackgroundForCity(oslo), a);
    EXPECT_EQ(a->condition()->condition(), 16);
}

TEST_F(WeatherBackgroundTest, AnimatedWeatherChangesCrossFade) {
    auto city = cityWith(32, true);
    auto background = base::make<BQXDynamicWeatherBackground>(gfx::Rect{0, 0, 100, 100});
    window->addSubview(background);
    background->setCity(city);
    // Without animation the scene is set at once and there is no second one to fade.
    EXPECT_EQ(background->subviews().size(), 1u);
    weather::WeatherData rain;
    rain.conditionCode = 12;
    // The city object stays the same and only its weather changes, so the background cannot rely
    // on comparing city pointers to notice it.
    city->applyWeatherData(rain);
    background->setCity(city, true);
    EXPECT_EQ(background->condition()->condition(), 12);
    // The new condition is already in place while the fade runs; the second subview is the old
    // scene, which is waiting to be removed.
    ASSERT_EQ(background->subviews().size(), 2u) << "the old scene fades out on top";
    // Goes just past the end of the fade; the loop then has to run for the old scene to be taken
    // away.
    clock->advance(BQXDynamicWeatherBackground::kCrossFadeDuration + 0.1);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(background->subviews().size(), 1u);
    // The same weather again changes nothing.
    background->setCity(city, true);
    EXPECT_EQ(background->subviews().size(), 1u);
    // A forced condition keeps its code.
    background->condition()->setForcesCondition(true);
    // Setting the condition directly still works while it is forced; it is the city's weather, 31
    // here, that must not replace it.
    background->condition()->setCondition(3);
    background->setCity(cityWith(31, false));
    EXPECT_EQ(background->condition()->condition(), 3);
}

TEST_F(WeatherBackgroundTest, TheSharedBackgroundShowsNeighboursAndFadesWithTheScroll) {
    std::vector<std::shared_ptr<weather::City>> cities = {cityWith(32, true), cityWith(12, true),
                                                          cityWith(16, false)};
    auto shared = base::make<BQXWeatherConditionBackgroundView>(gfx::Rect{0, 0, 390, 844});
    window->addSubview(shared);
    // The view keeps three slots, for the previous, active and next city, with the active one in
    // the middle. At index 0 the first slot has no city and is hidden.
    shared->setCities(cities, 0);
    const auto& c = shared->conditions();
    EXPECT_EQ(c[1]->city(), cities[0]);
    EXPECT_EQ(c[2]->city(), cities[1]);
    EXPECT_TRUE(c[0]->isHidden()) << "nothing before the first city";
    shared->setScrollOffset(0.25);
    // Scrolling a quarter of the way fades the active scene to 1 - 0.25 = 0.75, while the next one
    // stays opaque and shows through.
    EXPECT_DOUBLE_EQ(c[1]->alpha(), 0.75);
    EXPECT_DOUBLE_EQ(c[2]->alpha(), 1);
    shared->setScrollOffset(-0.5);
    EXPECT_DOUBLE_EQ(c[1]->alpha(), 1) << "no previous city to fade to";
    shared->setScrollOffset(7);
    // The offset is limited to one page, so 7 becomes 1.
    EXPECT_EQ(shared->scrollOffset(), 1);
    shared->setScrollEnded();
    // Ending the scroll gives the active scene its full opacity back, whatever the offset was.
    EXPECT_DOUBLE_EQ(c[1]->alpha(), 1);

    // The next page becomes active: its scene moves into the middle.
    auto next = c[2];
    shared->setCities(cities, 1);
    // The same view must move over; building a new one for the page would make the scene start
    // again.
    EXPECT_EQ(shared->background(), next);
    EXPECT_EQ(shared->conditions()[0]->city(), cities[0]);
    EXPECT_EQ(shared->conditions()[2]->city(), cities[2]);

    // Straight to the previous page, whose scene nobody was looking at.
    shared->setCities(cities, 0);
    // The scene comes from the side slot, so it has to be shown as well as moved, or the page
    // would have no visible background.
    EXPECT_FALSE(shared->background()->isHidden());
    EXPECT_EQ(shared->background()->city(), cities[0]);
    shared->setCities(cities, 1);

    // Lent out and taken back.
    EXPECT_FALSE(shared->relinquishConditionViewForCityAtIndex(7));
    auto active = shared->background();
    auto lent = shared->relinquishConditionViewForCityAtIndex(1);
    ASSERT_EQ(lent, active);
    EXPECT_EQ(lent->superview(), nullptr);
    // Lending must not leave a gap: another scene for the same city takes the lent one's place at
    // once.
    EXPECT_NE(shared->background(), lent);
    EXPECT_EQ(shared->background()->city(), cities[1]);
    shared->useConditionView(lent, 1);
    EXPECT_EQ(shared->background(), lent);
    EXPECT_EQ(lent->superview().get(), shared.get());
    shared->animateTransitionToSize({844, 390});
    // The clock has not moved, so the bounds must take their final size as soon as the transition
    // begins.
    EXPECT_EQ(lent->bounds().size, (gfx::Size{844, 390}));
}

TEST_F(WeatherBackgroundTest, SavesTheKeyConditionAsAnImage) {
    testing_support::TempDir dir;
    auto shared = base::make<BQXWeatherConditionBackgroundView>(gfx::Rect{0, 0, 39, 84});
    shared->setCities({cityWith(12, false)}, 0);
    // The shots folder does not exist yet, so saving has to create it.
    auto saved = shared->saveImageForKeyCondition(dir.path() / "shots");
    ASSERT_TRUE(saved.ok());
    // The file name is made from the condition code and the day flag, here 12 and false.
    EXPECT_EQ(saved->filename(), "condition-12-night.png");
    EXPECT_TRUE(std::filesystem::exists(*saved));
}

namespace {

// Lets a test change the active index and the city list between loads. cities() returns a
// reference, so the list has to live as long as the delegate does.
class LoaderDelegate : public XEAssetLoaderDelegate {
  public:
    int64_t activeCityIndex() const override { return active; }
    const std::vector<std::shared_ptr<weather::City>>& cities() const override { return list; }
    int64_t active = 0;
    std::vector<std::shared_ptr<weather::City>> list;
};

}  // namespace

TEST_F(WeatherBackgroundTest, TheLoaderPreparesAroundTheActiveCityUntilCancelled) {
    auto& loader = BQXAsynchronousAssetLoader::shared();
    // The loader is shared by the process, so anything loaded earlier is dropped before files are
    // counted.
    loader.purge();
    auto delegate = std::make_shared<LoaderDelegate>();
    delegate->list = {cityWith(32, true), cityWith(12, true), cityWith(16, false),
                      cityWith(20, true)};
    delegate->active = 1;
    loader.setDelegate(delegate);
    loader.beginLoading();
    // beginLoading() only queues the work; it is done when the run loop runs.
    EXPECT_TRUE(loader.isLoading());
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(loader.isLoading());
    // With index 1 active, the cities at 0, 1 and 2 are prepared. The one at 3 is two away and is
    // left out.
    EXPECT_EQ(loader.loadedCount(), 3u);
    EXPECT_TRUE(loader.hasLoadedFile("condition-16-night"));
    EXPECT_FALSE(loader.hasLoadedFile("condition-20-day")) << "two away";

    delegate->active = 3;
    loader.beginLoading();
    // Cancelled before the loop has run, so the file for the newly active city must not appear
    // even once the loop is idle.
    loader.cancelLoading();
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(loader.hasLoadedFile("condition-20-day"));

    std::vector<std::string> results;
    // A file name must have the form condition, a code, then day or night. Code 48 is refused
    // although its form is right, weather lacks the form, and x is not a number.
    for (const char* file : {"condition-4-day", "condition-48-day", "weather", "condition-x-night"})
        loader.loadRootLayerForFile(file, [&](auto result) {
            results.push_back(result.ok() ? std::to_string((*result)->condition())
                                          : std::string("refused"));
        });
    base::RunLoop::main().runUntilIdle();
    // Each request gets its answer, refusals included, in the order asked.
    EXPECT_EQ(results, (std::vector<std::string>{"4", "refused", "refused", "refused"}));
    // The sign is dropped here as it is for scenes, so -29 and 29 share one file.
    EXPECT_EQ(BQXAsynchronousAssetLoader::filenameForCondition(-29, false), "condition-29-night");
    // The loader outlives this test, so it must not be left with the test's delegate.
    loader.setDelegate({});
}

TEST(SunHeight, NoonIsHighestAndNightIsBelowTheHorizon) {
    // Lisbon, 21 June (day 172), UTC+1.
    double noon = SunHeight(172, 38.72f, -9.14f, 1, 13.6);
    // Lisbon lies 9.14 degrees west, which puts solar noon about 9.14 / 15 = 0.61 hours late; with
    // UTC+1 that is near 13.6. The height is then 90 - 38.72 + 23.44, about 74.7 degrees.
    EXPECT_NEAR(noon, 74.7, 1.0);
    EXPECT_LT(SunHeight(172, 38.72f, -9.14f, 1, 1), 0);
    // The equator at an equinox: nearly overhead.
    EXPECT_NEAR(SunHeight(80, 0, 0, 0, 12), 90, 2);
}
