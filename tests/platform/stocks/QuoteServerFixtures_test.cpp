// The quote server's fixtures moved to a run's --now: every quote time,
// news date and chart time by the same amount, the charts ending then.

#include <gtest/gtest.h>

#include "QuoteServer.h"

namespace {

using quoteserver::QuoteServer;

TEST(QuoteServerFixtures, EveryTimeMovesByTheSameAmount) {
    auto original = QuoteServer::defaultFixtures();
    double now = *QuoteServer::parseTime("2026-12-27T12:00:00Z");
    // The distance from the fixtures' own end to the chosen time. Adding it to each time puts the
    // end exactly on now and keeps the gaps between times as they were.
    double shift = now - QuoteServer::kFixturesEnd;
    auto moved = QuoteServer::shiftedFixtures(original, shift);
    // Text that does not parse becomes -1. With a shift other than zero, times unreadable on both
    // sides would therefore still fail the comparison.
    auto seconds = [](const nlohmann::json& text) {
        return QuoteServer::parseTime(text.get<std::string>()).value_or(-1);
    };
    for (size_t i = 0; i < original["quotes"].size(); ++i)
        EXPECT_DOUBLE_EQ(seconds(moved["quotes"][i]["time"]),
                         seconds(original["quotes"][i]["time"]) + shift);
    EXPECT_DOUBLE_EQ(seconds(moved["news"]["ALPH"][0]["date"]),
                     seconds(original["news"]["ALPH"][0]["date"]) + shift);
    for (const auto& [interval, points] : moved["charts"]["ALPH"].items()) {
        SCOPED_TRACE(interval);
        // The last point of every interval lands on now, whatever the spacing of the points before
        // it.
        EXPECT_DOUBLE_EQ(seconds(points.back()["time"]), now);
    }
}

TEST(QuoteServerFixtures, OddTimesAndMissingSectionsAreLeftAlone) {
    nlohmann::json fixtures = {{"quotes", {{{"symbol", "ALPH"}, {"time", "yesterday"}}}}};
    auto moved = QuoteServer::shiftedFixtures(fixtures, 3600);
    // Comparing the whole document shows both that "yesterday" stays as it was and that no absent
    // section is created.
    EXPECT_EQ(moved, fixtures);
    EXPECT_FALSE(moved.contains("news"));
    // A time needs a time of day and a closing Z: a bare date, an offset such as +01:00 and empty
    // text are all refused.
    for (const char* bad : {"2024-01-15", "2024-01-15T16:00:00+01:00", ""})
        EXPECT_FALSE(QuoteServer::parseTime(bad)) << bad;
}

}  // namespace
