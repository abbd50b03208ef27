/*
 * Exercises the base library piece by piece: object creation, assertions, errors, weak sets,
 * dates, the clock and the logger. The tests share no fixture, so whatever a test changes globally
 * it has to put back itself. The logger test does so by hand, while the clock test leaves it to a
 * scoped object. The assertion tests run small blocks through a helper that turns a thrown failure
 * into a value, so its text, file and line can be compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/Error.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/WeakSet.h"

namespace {

struct Created : std::enable_shared_from_this<Created> {
    explicit Created(int v) : value(v) {}
    // A weak self stays expired until a shared_ptr owns the object, so it would still be expired
    // in the constructor. The flag proves this hook runs after ownership is set up.
    void didCreate() { sawSelf = !weak_from_this().expired(); }
    int value;
    bool sawSelf = false;
};

TEST(Make, CallsDidCreateWithAWorkingWeakSelf) {
    auto object = base::make<Created>(7);
    EXPECT_EQ(object->value, 7);
    EXPECT_TRUE(object->sawSelf);
}

TEST(Assert, ThrowsWithTheConditionText) {
    try {
        int count = 0;
        BASE_ASSERT(count > 0);
        FAIL() << "no throw";
    } catch (const base::AssertionFailure& failure) {
        // Searches for the text instead of comparing the whole, because the message also ends in
        // the file and line.
        EXPECT_NE(std::string(failure.what()).find("Invalid parameter not satisfying: count > 0"),
                  std::string::npos);
        EXPECT_GT(failure.line(), 0);
    }
}

// The failure a block stops in, or nothing when it runs through.
std::optional<base::AssertionFailure> failureOf(const std::function<void()>& block) {
    try {
        block();
    } catch (const base::AssertionFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

TEST(Assert, AMessageReplacesTheConditionAndEachFailureNamesItsOwnLine) {
    const int count = 0;
    const std::string text = "ready text";
    struct Case {
        const char* name;
        std::function<void()> block;
        int line;
        std::string message;
    };
    // The block and its __LINE__ must stay on one source line, or the expected number no longer
    // matches the line the macro records. The message may wrap, as it takes no part in that. The
    // "literal" row shows that a message without arguments is kept verbatim, braces included.
    const Case cases[] = {
        {"condition", [&] { BASE_ASSERT(count > 0); }, __LINE__,
         "Invalid parameter not satisfying: count > 0"},
        {"literal", [&] { BASE_ASSERT(count > 0, "no {} here"); }, __LINE__, "no {} here"},
        {"string", [&] { BASE_ASSERT(count > 0, text + "!"); }, __LINE__, "ready text!"},
        {"formatted", [&] { BASE_ASSERT(count > 0, "count {} of {}", count, "items"); }, __LINE__,
         "count 0 of items"},
        {"fail", [&] { BASE_FAIL("unreachable with {}", count); }, __LINE__, "unreachable with 0"},
    };
    for (const Case& c : cases) {
        auto failure = failureOf(c.block);
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(std::string(failure->what()),
                  c.message + " (" + __FILE__ + ":" + std::to_string(c.line) + ")")
            << c.name;
        EXPECT_EQ(failure->line(), c.line) << c.name;
        EXPECT_EQ(failure->file(), __FILE__) << c.name;
    }
}

TEST(Assert, AHoldingConditionFormatsNothing) {
    int formatted = 0;
    auto expensive = [&] {
        ++formatted;
        return std::string("text");
    };
    // The message arguments must sit behind the condition check, which a plain function call could
    // not do because it evaluates its arguments first. Both the formatted and the ready-string
    // form are tried.
    EXPECT_FALSE(failureOf([&] { BASE_ASSERT(formatted == 0, "{}", expensive()); }));
    EXPECT_FALSE(failureOf([&] { BASE_ASSERT(formatted == 0, expensive()); }));
    EXPECT_EQ(formatted, 0);
}

TEST(Error, DescriptionFallsBackToDomainAndCode) {
    base::Error plain("Domain", 4);
    EXPECT_NE(plain.localizedDescription().find("Domain error 4"), std::string::npos);
    auto described = base::Error::withDescription("Domain", 4, "Disk full");
    EXPECT_EQ(described.localizedDescription(), "Disk full");
    described.setUnderlyingError(plain);
    ASSERT_NE(described.underlyingError(), nullptr);
    EXPECT_EQ(described.underlyingError()->code(), 4);
}

TEST(WeakSet, PrunesDeadObjectsAndToleratesRemovalDuringWalk) {
    base::WeakSet<int> set;
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    set.add(a);
    set.add(b);
    // Adding the same object twice leaves one entry, hence a count of 2 and not 3.
    set.add(a);
    EXPECT_EQ(set.count(), 2u);
    b.reset();
    EXPECT_EQ(set.count(), 1u);
    int seen = 0;
    // Only the live 1 is summed, since b is already gone. The test still holds a afterwards, so
    // the set ends up empty through the removal inside the walk, not through expiry.
    set.forEach([&](int& v) {
        seen += v;
        set.remove(a);
    });
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(set.empty());
}

TEST(Date, ISO8601RoundTripsAndRejectsGarbage) {
    struct Row {
        const char* text;
        std::optional<double> seconds;
    } rows[] = {
        {"2001-01-01T00:00:00Z", 0.0},
        {"2001-01-01", 0.0},
        {"2001-01-01T01:00:00+01:00", 0.0},
        {"2024-03-31T12:00:00.500Z", 733579200.5},
        {"2024-13-01T00:00:00Z", std::nullopt},
        {"yesterday", std::nullopt},
        {"2024-03-31T12:00:00Zjunk", std::nullopt},
    };
    for (const auto& row : rows) {
        // Seconds count from 2001-01-01 UTC. For 2024-03-31 that is 8490 days, or 733536000, plus
        // 43200 for noon and 0.5 for the fraction, giving 733579200.5.
        auto date = base::Date::fromISO8601(row.text);
        ASSERT_EQ(date.has_value(), row.seconds.has_value()) << row.text;
        if (date) {
            EXPECT_DOUBLE_EQ(date->timeIntervalSinceReferenceDate(), *row.seconds) << row.text;
        }
    }
    EXPECT_EQ(base::Date(733579200.5).iso8601(), "2024-03-31T12:00:00.500Z");
    EXPECT_EQ(base::Date::fromUnixTime(0).iso8601(), "1970-01-01T00:00:00Z");
}

TEST(ManualClock, MovesOnlyWhenAdvanced) {
    base::ScopedManualClock scoped(base::Date(100));
    EXPECT_EQ(base::Date::now(), base::Date(100));
    double start = base::Clock::current().uptime();
    scoped->advance(2.5);
    EXPECT_EQ(base::Date::now(), base::Date(102.5));
    EXPECT_DOUBLE_EQ(base::Clock::current().uptime() - start, 2.5);
    // Setting the date back moves the wall time alone; uptime keeps the 2.5 it gained from
    // advance, so measured intervals survive a clock change.
    scoped->setNow(base::Date(0));
    EXPECT_DOUBLE_EQ(base::Clock::current().uptime() - start, 2.5);
    EXPECT_THROW(scoped->advance(-1), base::AssertionFailure);
}

TEST(Logger, FiltersByThresholdAndFormatsTheLine) {
    std::vector<std::string> lines;
    base::Logger::setSink(
        [](void* ctx, const std::string& line) {
            static_cast<std::vector<std::string>*>(ctx)->push_back(line);
        },
        &lines);
    auto previous = base::Logger::threshold();
    base::Logger::setThreshold(base::LogLevel::Info);
    base::Logger logger("com.example.test", "unit");
    logger.debug("hidden");
    logger.error("shown");
    base::Logger::setThreshold(previous);
    // The sink holds a raw pointer to the local vector, so it is removed before the vector dies.
    // Both resets come ahead of the ASSERT below, which would leave the function early on failure.
    base::Logger::setSink(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" error com.example.test:unit shown"), std::string::npos);
}

}  // namespace
