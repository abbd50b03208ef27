#pragma once
// A locale: an ICU locale identifier ("de_DE", "ar_EG@numbers=latn") and the
// conventions it stands for (language, region, separators, first weekday,
// text direction). A value; the process's current locale and preferred
// languages are process-wide settings the host fills from --locale. Number
// and date formatting live in the formatters, not here.

#include <unicode/uversion.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

U_NAMESPACE_BEGIN
class Locale;
U_NAMESPACE_END

namespace base {

class Locale {
  public:
    // Direction in which a language's characters or lines run.
    enum class LanguageDirection { Unknown, LeftToRight, RightToLeft, TopToBottom, BottomToTop };
    // Direction of a user interface laid out for a locale.
    enum class LayoutDirection { LeftToRight, RightToLeft };

    // Keys of componentsFromIdentifier(); any other key is a keyword ("numbers", "calendar",
    // "collation", "currency" …).
    static constexpr const char* kLanguageCode = "language";
    static constexpr const char* kScriptCode = "script";
    static constexpr const char* kCountryCode = "country";
    static constexpr const char* kVariantCode = "variant";

    // Posted on NotificationCenter::defaultCenter() after setCurrent() changed the locale.
    static constexpr const char* currentLocaleDidChangeNotification =
        "CurrentLocaleDidChangeNotification";

    // The POSIX locale "en_US_POSIX", for fixed formats that must not follow the user.
    Locale();
    // Any identifier ICU accepts, "en_US", "de-DE", "sr_Latn_RS", "ar@numbers=latn".
    explicit Locale(const std::string& identifier);

    // The user's locale as last set (the host's --locale), or ICU's default at start.
    static Locale current();
    // A locale that reads current() every time it is asked anything.
    static Locale autoupdatingCurrent();
    // Changes the current locale; posts currentLocaleDidChangeNotification when it differs.
    static void setCurrent(const Locale& locale);
    static Locale posix() { return Locale(); }
    // The locale of the machine with no user setting: the root locale ("").
    static Locale system();

    // The user's languages as language tags in order of preference ("de-DE", "en-US");
    // until set (or after an empty list is set), the current locale's language and region.
    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(std::vector<std::string> languages);

    static std::vector<std::string> availableIdentifiers();

    // Splitting and joining identifiers: {"language": "ar", "country": "EG", "numbers": "latn"}
    // <-> "ar_EG@numbers=latn".
    static std::map<std::string, std::string> componentsFromIdentifier(
        const std::string& identifier);
    static std::string identifierFromComponents(
        const std::map<std::string, std::string>& components);
    // The canonical form of an identifier ("de-de" -> "de_DE").
    static std::string canonicalIdentifier(const std::string& identifier);

    static LanguageDirection characterDirectionForLanguage(const std::string& languageCode);
    static LanguageDirection lineDirectionForLanguage(const std::string& languageCode);

    std::string identifier() const;
    bool isAutoupdating() const { return autoupdating_; }

    std::optional<std::string> languageCode() const;  // "de"
    std::optional<std::string> regionCode() const;    // "DE"
    std::optional<std::string> countryCode() const { return regionCode(); }
    std::optional<std::string> scriptCode() const;   // "Latn" when the identifier names one
    std::optional<std::string> variantCode() const;  // "POSIX"
    // A keyword's value ("numbers" -> "latn"), absent when the identifier does not set it.
    std::optional<std::string> keyword(const std::string& key) const;
    // A copy with the keyword set; an empty value removes it.
    Locale withKeyword(const std::string& key, const std::string& value) const;

    // The calendar this locale uses by default ("gregorian", "buddhist", "japanese" …).
    std::string calendarIdentifier() const;
    // The numbering system of its digits ("latn", "arab" …).
    std::string numberingSystem() const;
    std::string decimalSeparator() const;
    std::string groupingSeparator() const;
    std::string currencyCode() const;
    std::string currencySymbol() const;

    // 1 = Sunday … 7 = Saturday.
    int firstWeekday() const;
    int minimumDaysInFirstWeek() const;

    LanguageDirection characterDirection() const;
    LayoutDirection layoutDirection() const;
    bool isRightToLeft() const { return layoutDirection() == LayoutDirection::RightToLeft; }

    // Names of things in this locale's language ("German", "Deutschland" …).
    std::string localizedStringForLanguageCode(const std::string& languageCode) const;
    std::string localizedStringForRegionCode(const std::string& regionCode) const;
    std::string localizedStringForIdentifier(const std::string& identifier) const;

    // The ICU locale this stands for (resolved now for an autoupdating locale); callers
    // include <unicode/locid.h>.
    icu::Locale icuLocale() const;

    bool operator==(const Locale& other) const;

  private:
    struct Autoupdating {};
    explicit Locale(Autoupdating);

    std::string identifier_;
    bool autoupdating_ = false;
};

// Locale-aware case mapping (Turkish dotted i, German sharp s, final sigma …).
std::string uppercaseString(const std::string& text, const Locale& locale);
std::string lowercaseString(const std::string& text, const Locale& locale);
// Title-cases each word.
std::string capitalizedString(const std::string& text, const Locale& locale);

}  // namespace base
