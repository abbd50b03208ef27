// Date's ISO 8601 reading: the forms it takes, and the texts it refuses
// instead of rolling them over into another day.

#include <gtest/gtest.h>

#include "base/Date.h"

using base::Date;

namespace {

TEST(DateTest, ISO8601TakesTheStandardForms) {
    struct Case {
        const char* text;
        double unixTime;
    } cases[] = {
        {"2024-03-31T12:00:00Z", 1711886400},
        {"2024-03-31T12:00:00+02:00", 1711879200},
        {"2024-03-31T12:00:00-0130", 1711891800},
        {"2024-03-31T12:00+14", 1711836000},
        {"2024-03-31 12:00:00.250Z", 1711886400.25},
        {"2024-03-31T12:00:00,5Z", 1711886400.5},
        {"2024-03-31", 1711843200},
        {"2024-02-29T00:00:00Z", 1709164800},
        {"2024-03-31T24:00:00Z", 1711929600},  // the end of the day
        {"0001-01-01T00:00:00Z", -62135596800},
    };
    for (const auto& c : cases) {
        auto date = Date::fromISO8601(c.text);
        ASSERT_TRUE(date) << c.text;
        EXPECT_DOUBLE_EQ(date->timeIntervalSince1970(), c.unixTime) << c.text;
    }
}

TEST(DateTest, ISO8601RefusesWhatTheStandardDoesNotAllow) {
    for (const char* text : {
             "2024-02-30T08:00:00Z",  // past the month's end
             "2023-02-29T08:00:00Z",  // not a leap year
             "1900-02-29",            // nor is a century not divisible by 400
             "2024-04-31",            // April has 30 days
             "2024-13-01",
             "2024-00-10",
             "2024-01-00",
             "2024-03-01T24:30:00Z",  // hour 24 with minutes
             "2024-03-01T24:00:01Z",  // or seconds
             "2024-03-01T25:00:00Z",
             "2024-03-01T08:60:00Z",
             "2024-03-01T08:00:61Z",
             "2024-03-01T08:00:00+99",  // zones end at 14:00
             "2024-03-01T08:00:00+14:01",
             "2024-03-01T08:00:00-15:00",
             "2024-03-01T08:00:00+02:60",
             "0000-01-01T00:00:00Z",  // no year 0
             "-001-01-01T00:00:00Z",
             "2024-3-1",
             "24-03-01",
             "2024-03-01T8:00Z",
             "2024-03-01T08:00:0Z",
             "2024-03-01T08:00:00.Z",
             "2024-03-01T08:00:00+2",
             "2024-03-01T",
             "2024-03-01Z",
             "2024-03-01T08:00:00Z ",
             " 2024-03-01",
             "2024-03-01T08:00:00ZZ",
             "",
         }) {
        EXPECT_FALSE(Date::fromISO8601(text)) << text;
    }
}

}  // namespace
