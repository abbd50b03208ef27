/*
 * Pins down what Locale derives from an identifier: its parts, separators, week start, text
 * direction, calendar, currency, case mapping and display names. Most cases build a Locale from a
 * string and compare its answers with a table. The current locale and the preferred languages are
 * process-wide state, so the tests that change them use a fixture that puts them back. Change
 * notifications are observed through the default notification center.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/Locale.h"
#include "base/NotificationCenter.h"

namespace {

using base::Locale;

// Restores the process-wide locale settings a test changes.
class LocaleSettings : public ::testing::Test {
  protected:
    // Runs after the test body even when an ASSERT ended it early, so the settings do not leak
    // into later tests.
    void TearDown() override {
        Locale::setCurrent(savedLocale_);
        Locale::setPreferredLanguages(savedLanguages_);
    }

  private:
    // These initialisers run when the fixture is constructed, before the test body can change
    // anything. Each test gets a fresh fixture and so a fresh snapshot.
    Locale savedLocale_ = Locale::current();
    std::vector<std::string> savedLanguages_ = Locale::preferredLanguages();
};

TEST(Locale, ConventionsOfLocales) {
    // Weekdays count from 1 for Sunday, so Germany's Monday is 2 and Egypt's Saturday is 7. The
    // two German rows share a language but not their separators, which shows that the region
    // matters too.
    struct Case {
        const char* identifier;
        const char* language;
        const char* region;
        const char* decimal;
        const char* grouping;
        int firstWeekday;
        Locale::LayoutDirection direction;
    } cases[] = {
        {"en_US", "en", "US", ".", ",", 1, Locale::LayoutDirection::LeftToRight},
        {"de_DE", "de", "DE", ",", ".", 2, Locale::LayoutDirection::LeftToRight},
        {"fr_FR", "fr", "FR", ",", "\u202F", 2, Locale::LayoutDirection::LeftToRight},
        {"de_CH", "de", "CH", ".", "\u2019", 2, Locale::LayoutDirection::LeftToRight},
        {"ar_EG", "ar", "EG", "\u066B", "\u066C", 7, Locale::LayoutDirection::RightToLeft},
        {"he_IL", "he", "IL", ".", ",", 1, Locale::LayoutDirection::RightToLeft},
        {"en_US_POSIX", "en", "US", ".", ",", 1, Locale::LayoutDirection::LeftToRight},
    };
    for (const auto& c : cases) {
        Locale locale(c.identifier);
        EXPECT_EQ(locale.identifier(), c.identifier);
        EXPECT_EQ(locale.languageCode(), c.language) << c.identifier;
        EXPECT_EQ(locale.regionCode(), c.region) << c.identifier;
        EXPECT_EQ(locale.countryCode(), c.region) << c.identifier;
        EXPECT_EQ(locale.decimalSeparator(), c.decimal) << c.identifier;
        EXPECT_EQ(locale.groupingSeparator(), c.grouping) << c.identifier;
        EXPECT_EQ(locale.firstWeekday(), c.firstWeekday) << c.identifier;
        EXPECT_EQ(locale.layoutDirection(), c.direction) << c.identifier;
    }
}

TEST(Locale, TextDirectionOfLanguages) {
    // The language alone is enough to settle the direction; no region is needed.
    EXPECT_TRUE(Locale("ar").isRightToLeft());
    EXPECT_TRUE(Locale("fa_IR").isRightToLeft());
    EXPECT_FALSE(Locale("ja_JP").isRightToLeft());
    EXPECT_EQ(Locale("he").characterDirection(), Locale::LanguageDirection::RightToLeft);
    EXPECT_EQ(Locale::characterDirectionForLanguage("ar"), Locale::LanguageDirection::RightToLeft);
    EXPECT_EQ(Locale::characterDirectionForLanguage("en"), Locale::LanguageDirection::LeftToRight);
    // Line direction is separate from character direction: it tells how lines stack, not how
    // letters run.
    EXPECT_EQ(Locale::lineDirectionForLanguage("en"), Locale::LanguageDirection::TopToBottom);
}

TEST(Locale, IdentifiersAreParsedAndCanonical) {
    // Hyphens become underscores, and existing "@" keywords are kept. The "-u-nu-arab" extension
    // of a language tag is rewritten as the keyword "numbers=arab".
    struct Case {
        const char* input;
        const char* identifier;
    } cases[] = {
        {"de-DE", "de_DE"},
        {"zh-Hant-TW", "zh_Hant_TW"},
        {"sr_Latn_RS", "sr_Latn_RS"},
        {"en_US_POSIX", "en_US_POSIX"},
        {"ar_EG@numbers=latn", "ar_EG@numbers=latn"},
        {"en-US-u-nu-arab", "en_US@numbers=arab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Locale(c.input).identifier(), c.identifier) << c.input;
    EXPECT_EQ(Locale("zh-Hant-TW").scriptCode(), "Hant");
    // The script is reported when the identifier spells it out; it is not inferred from the
    // language.
    EXPECT_FALSE(Locale("de_DE").scriptCode());
    EXPECT_EQ(Locale("en_US_POSIX").variantCode(), "POSIX");
    // A default-constructed Locale is a fixed one and does not follow the current locale.
    EXPECT_EQ(Locale().identifier(), "en_US_POSIX");
    EXPECT_EQ(Locale::canonicalIdentifier("de-DE"), "de_DE");
}

TEST(Locale, KeywordsSplitAndJoin) {
    auto components = Locale::componentsFromIdentifier("ar_EG");
    EXPECT_EQ(components,
              (std::map<std::string, std::string>{{"language", "ar"}, {"country", "EG"}}));
    // Keys other than the parts of the identifier become keywords after the "@", so adding this
    // entry turns "ar_EG" into "ar_EG@numbers=latn".
    components["numbers"] = "latn";
    std::string joined = Locale::identifierFromComponents(components);
    EXPECT_EQ(joined, "ar_EG@numbers=latn");

    Locale latin(joined);
    EXPECT_EQ(latin.keyword("numbers"), "latn");
    EXPECT_EQ(latin.numberingSystem(), "latn");
    EXPECT_EQ(latin.decimalSeparator(), ".");  // Latin digits bring Latin separators
    // numberingSystem falls back to the locale's own default, whereas keyword reports just what
    // the identifier contains. That is why the first gives "arab" and the second gives nothing.
    EXPECT_EQ(Locale("ar_EG").numberingSystem(), "arab");
    EXPECT_FALSE(Locale("ar_EG").keyword("numbers"));

    // Several keywords are separated by semicolons. Language, script and country return to their
    // fixed places when joined, and the keywords follow in alphabetical order.
    auto split = Locale::componentsFromIdentifier("sr_Latn_RS@calendar=gregorian;numbers=latn");
    EXPECT_EQ(split.at(Locale::kScriptCode), "Latn");
    EXPECT_EQ(split.at("calendar"), "gregorian");
    EXPECT_EQ(Locale::identifierFromComponents(split),
              "sr_Latn_RS@calendar=gregorian;numbers=latn");

    // withKeyword returns a changed Locale, so its result has to be kept.
    Locale withCalendar = Locale("ja_JP").withKeyword("calendar", "japanese");
    EXPECT_EQ(withCalendar.identifier(), "ja_JP@calendar=japanese");
    EXPECT_EQ(withCalendar.calendarIdentifier(), "japanese");
    EXPECT_EQ(withCalendar.withKeyword("calendar", "").identifier(), "ja_JP");
}

TEST(Locale, CalendarsAndCurrencies) {
    EXPECT_EQ(Locale("en_US").calendarIdentifier(), "gregorian");
    EXPECT_EQ(Locale("th_TH").calendarIdentifier(), "buddhist");
    EXPECT_EQ(Locale("de_DE").currencyCode(), "EUR");
    EXPECT_EQ(Locale("en_US").currencySymbol(), "$");
}

TEST(Locale, CaseMappingFollowsTheLanguage) {
    struct Case {
        const char* locale;
        const char* text;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"en_US", "Istanbul", "ISTANBUL", "istanbul"},
        {"tr_TR", "Istanbul", "ISTANBUL", "ıstanbul"},
        {"tr_TR", "İzmir", "İZMİR", "izmir"},
        {"de_DE", "Straße", "STRASSE", "straße"},
        {"el_GR", "Οδός", "ΟΔΟΣ", "οδός"},
        {"el_GR", "ΟΔΟΣ", "ΟΔΟΣ", "οδος"},  // final sigma
    };
    for (const auto& c : cases) {
        Locale locale(c.locale);
        EXPECT_EQ(base::uppercaseString(c.text, locale), c.upper) << c.locale << " " << c.text;
        EXPECT_EQ(base::lowercaseString(c.text, locale), c.lower) << c.locale << " " << c.text;
    }
    EXPECT_EQ(base::capitalizedString("hello wide world", Locale("en_US")), "Hello Wide World");
    // Dutch treats a leading "ij" as one letter, so both characters are capitalised.
    EXPECT_EQ(base::capitalizedString("ijssel", Locale("nl_NL")), "IJssel");
}

TEST(Locale, NamesInALanguage) {
    // The locale asked decides the language of the answer; the argument says what is to be named.
    EXPECT_EQ(Locale("en_US").localizedStringForLanguageCode("de"), "German");
    EXPECT_EQ(Locale("de_DE").localizedStringForLanguageCode("de"), "Deutsch");
    EXPECT_EQ(Locale("de_DE").localizedStringForRegionCode("US"), "Vereinigte Staaten");
    EXPECT_EQ(Locale("en_US").localizedStringForIdentifier("fr_CA"), "French (Canada)");
}

TEST_F(LocaleSettings, CurrentLocaleChangesPostOnce) {
    int posts = 0;
    // The token keeps the handler registered. It is declared after the counter and so destroyed
    // before it, and both are gone before TearDown changes the locale again. Without a queue the
    // handler runs inside setCurrent, so the count can be checked right away.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        Locale::currentLocaleDidChangeNotification, nullptr, nullptr,
        [&](const base::Notification&) { ++posts; });
    Locale::setCurrent(Locale("de_DE"));
    EXPECT_EQ(Locale::current().identifier(), "de_DE");
    EXPECT_EQ(posts, 1);
    // The hyphenated spelling canonicalises to "de_DE", which equals the current locale, so
    // nothing is posted.
    Locale::setCurrent(Locale("de-DE"));  // the same locale again
    EXPECT_EQ(posts, 1);

    // One of these follows later changes, the other is a snapshot. After the switch to French the
    // first answers "fr_FR" and the second still "de_DE".
    Locale following = Locale::autoupdatingCurrent();
    Locale fixed = Locale::current();
    Locale::setCurrent(Locale("fr_FR"));
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(following.identifier(), "fr_FR");
    EXPECT_EQ(following.decimalSeparator(), ",");
    EXPECT_EQ(fixed.identifier(), "de_DE");
    EXPECT_TRUE(following.isAutoupdating());
}

TEST_F(LocaleSettings, PreferredLanguagesDefaultToTheCurrentLocale) {
    Locale::setCurrent(Locale("de_AT"));
    // With no explicit list, the languages are derived from the current locale and spelled as a
    // language tag: "de_AT" becomes "de-AT".
    Locale::setPreferredLanguages({});
    EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"de-AT"});
    Locale::setPreferredLanguages({"fr-CA", "en-US"});
    EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"fr-CA", "en-US"}));
}

TEST(Locale, EveryAvailableLocaleRoundTripsItsIdentifier) {
    auto identifiers = Locale::availableIdentifiers();
    // Without a minimum the loop below would pass on an empty list and prove nothing.
    ASSERT_GT(identifiers.size(), 100u);
    for (const auto& id : identifiers) {
        Locale locale(id);
        // Compared with the locale's own identifier, not with id, because construction may
        // canonicalise the spelling.
        EXPECT_EQ(
            Locale::identifierFromComponents(Locale::componentsFromIdentifier(locale.identifier())),
            locale.identifier());
        EXPECT_GE(locale.firstWeekday(), 1);
        EXPECT_LE(locale.firstWeekday(), 7);
    }
}

}  // namespace
