// Resolving a video's stream address against the loopback video service:
// the base address, language matching, malformed manifests and no network.

#include "ViewControllers/HealthData/Video/VLVideoURLManager.h"

#include <gtest/gtest.h>

#include "CategoryTestSupport.h"
#include "ViewControllers/HealthData/Video/VLHealthDataCategoryVideoDataProvider.h"
#include "ViewControllers/HealthData/Video/VLHealthDataVideoTableViewCell.h"
#include "base/HttpClient.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"

namespace {

using category_test::CategoryFixture;

// Gives each test a way to resolve an address and wait for the answer, using the fixture's local
// server.
class VideoURLTest : public CategoryFixture {
  protected:
    // The preferred languages are process-wide, so the list is emptied again for the tests that
    // follow.
    ~VideoURLTest() override { base::Locale::setPreferredLanguages({}); }

    // What the completion block delivered. The number of calls is kept so that a block called
    // twice can be told from one called once.
    struct Outcome {
        int calls = 0;
        std::optional<base::URL> url;
        std::optional<base::Error> error;
    };
    // The outcome is shared with the block, so a reply that comes after the wait has given up
    // still writes to live memory.
    Outcome fetch(const std::string& identifier) {
        auto outcome = std::make_shared<Outcome>();
        VLVideoURLManager::fetchURLForVideoWithIdentifier(
            identifier, [outcome](std::optional<base::URL> url, std::optional<base::Error> error) {
                ++outcome->calls;
                outcome->url = url;
                outcome->error = error;
            });
        EXPECT_TRUE(runUntil([&] { return outcome->calls > 0; }));
        // One more pass of the run loop gives a second, unwanted call the chance to arrive and
        // raise the count to 2.
        base::RunLoop::main().runUntilIdle();
        return *outcome;
    }
    std::string stream(const std::string& path) { return server_.baseURL() + path; }
};

TEST_F(VideoURLTest, ManifestsGiveThePlaylistOfTheBestLanguage) {
    struct Case {
        const char* name;
        const char* identifier;
        std::vector<std::string> preferences;
        std::string expected;  // path under the base; empty: no address
    };
    // Two fallbacks are told apart. If the manifest has usable languages but none matches, its
    // first is taken, so ja-JP gives de. If it yields no languages at all, as with an empty list,
    // text that isn't JSON or a 404 page, the result is en even though fr is preferred.
    const Case cases[] = {
        {"French preferred", "activity", {"fr-FR", "en-US"}, "/activity/fr/stream.m3u8"},
        {"German region", "onboarding", {"de-AT"}, "/onboarding/de/stream.m3u8"},
        {"no match falls back to the manifest's first",
         "sleep",
         {"ja-JP"},
         "/sleep/de/stream.m3u8"},
        {"empty languages", "empty-languages", {"fr"}, "/empty-languages/en/stream.m3u8"},
        {"not JSON", "not-json", {"fr"}, "/not-json/en/stream.m3u8"},
        {"a 404 page", "no-such-video", {"fr"}, "/no-such-video/en/stream.m3u8"},
        // Codes that would leave the video's folder are dropped before matching.
        {"bad codes", "bad-code", {"de", "en"}, "/bad-code/fr/stream.m3u8"},
    };
    for (const auto& c : cases) {
        // Set before the fetch, because the preferences take part in choosing the language.
        base::Locale::setPreferredLanguages(c.preferences);
        auto outcome = fetch(c.identifier);
        EXPECT_EQ(outcome.calls, 1) << c.name;
        ASSERT_TRUE(outcome.url) << c.name;
        EXPECT_EQ(outcome.url->absoluteString(), stream(c.expected)) << c.name;
        EXPECT_FALSE(outcome.error) << c.name;
    }
}

// Valid JSON of the wrong shape is treated differently from text that isn't JSON: that one still
// gives the English address, while an array gives no address and an error with an empty domain and
// code 0.
TEST_F(VideoURLTest, AJsonArrayGivesNoAddressAndAnEmptyError) {
    auto outcome = fetch("json-array");
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.url);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain(), "");
    EXPECT_EQ(outcome.error->code(), 0);
}

// An unreachable server is reported as a URL error without an address, unlike the 404 page above,
// where the server did answer and the English address is used.
TEST_F(VideoURLTest, NoNetworkGivesAnErrorAndNoAddress) {
    server_.stop();
    auto outcome = fetch("activity");
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.url);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain(), base::kUrlErrorDomain);
}

TEST_F(VideoURLTest, TheBaseIsTheTrimmedSettingThenTheServiceThenTheBuiltInServer) {
    // Surrounding spaces and the line break are trimmed before the identifier is appended, so a
    // base ending in /v gives /v/heart.
    setVideoBase("  http://127.0.0.1:9/v  \n");
    EXPECT_EQ(VLVideoURLManager::baseURLForIdentifier("heart").absoluteString(),
              "http://127.0.0.1:9/v/heart");
    // A setting of spaces alone trims to nothing and counts as unset, which lets the service's
    // address through.
    setVideoBase("   ");
    base::HttpClient::shared().setBaseURL(VLVideoServiceName,
                                          base::URL::parse("http://127.0.0.1:8/videos"));
    EXPECT_EQ(VLVideoURLManager::baseURLForIdentifier("heart").absoluteString(),
              "http://127.0.0.1:8/videos/heart");
    base::HttpClient::shared().setBaseURL(VLVideoServiceName, std::nullopt);
    auto builtIn = VLVideoURLManager::baseURLForIdentifier("heart");
    // The built-in address is reached only if the client has no address for the service. Should it
    // still report one after the reset, these checks don't apply.
    if (!base::HttpClient::shared().baseURL(VLVideoServiceName)) {
        EXPECT_EQ(builtIn.scheme(), "https");
        EXPECT_TRUE(builtIn.absoluteString().ends_with("/videos/heart"));
    }
}

TEST_F(VideoURLTest, LanguageMatchingFallsBackToEnglish) {
    EXPECT_EQ(VLVideoURLManager::preferredLanguageFromLanguages({"de", "en", "fr"}, {"fr"}), "fr");
    // With no languages on offer the preference can't help, and with no preference the offered
    // list isn't consulted: de and fr still give en.
    EXPECT_EQ(VLVideoURLManager::preferredLanguageFromLanguages({}, {"fr"}), "en");
    EXPECT_EQ(VLVideoURLManager::preferredLanguageFromLanguages({"de", "fr"}, {}), "en");
    // The code becomes a folder in the address, so slashes, query and percent signs, an empty code
    // and a leading hyphen are all refused. Subtags joined by hyphens pass.
    for (const char* code : {"de/../x", "en?y", "", "-en", "fr%2F"})
        EXPECT_FALSE(VLVideoURLManager::isLanguageCode(code)) << code;
    for (const char* code : {"en", "pt-BR", "zh-Hant-TW"})
        EXPECT_TRUE(VLVideoURLManager::isLanguageCode(code)) << code;
}

TEST_F(VideoURLTest, CategoriesNameTheirVideoPosterAndText) {
    VLHealthDataCategoryVideoDataProvider fitness(categoryWithID(2));
    EXPECT_EQ(fitness.videoURLManagerIdentifier(), std::optional<std::string>("activity"));
    EXPECT_EQ(fitness.videoPosterImageName(), "CATEGORY_VIDEO_POSTER_Fitness");
    EXPECT_EQ(fitness.descriptionText(),
              base::localizedString("WHY_IMPORTANT_TEXT_Fitness", "Tivoran-Localizable"));
    // This category has no video, so both its identifier and its text are absent and not empty
    // strings.
    VLHealthDataCategoryVideoDataProvider results(categoryWithID(3));
    EXPECT_EQ(results.videoURLManagerIdentifier(), std::nullopt);
    EXPECT_EQ(results.descriptionText(), std::nullopt);
    EXPECT_EQ(VLHealthDataCategoryVideoDataProvider::videoURLManagerIdentifierForOnboarding(),
              "onboarding");
    EXPECT_EQ(VLHealthDataCategoryVideoDataProvider::videoPosterImageNameForOnboarding(),
              "CATEGORY_VIDEO_POSTER_ONBOARDING");
}

// State 1 hides the button and starts the spinner. State 2 is stored but changes neither, so the
// row keeps the look of state 1 until state 0 restores the button.
TEST_F(VideoURLTest, TheSmallVideoRowKeepsItsLookInAnUnknownState) {
    auto cell = base::make<VLHealthDataVideoTableViewCell>(std::string("Watch the video"));
    cell->setState(1);
    EXPECT_TRUE(cell->smallPlayButton()->isHidden());
    EXPECT_TRUE(cell->activityIndicator()->isAnimating());
    cell->setState(2);
    EXPECT_EQ(cell->state(), 2);
    EXPECT_TRUE(cell->smallPlayButton()->isHidden());
    EXPECT_TRUE(cell->activityIndicator()->isAnimating());
    cell->setState(0);
    EXPECT_FALSE(cell->smallPlayButton()->isHidden());
    EXPECT_FALSE(cell->activityIndicator()->isAnimating());
}

}  // namespace
