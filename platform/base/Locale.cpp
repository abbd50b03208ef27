/*
 * Answers from ICU what a locale is called and which conventions it has: separators, currency,
 * calendar, week and text direction. A Locale carries an identifier in ICU form, or a flag that
 * makes it follow the current locale. Accessors go through identifier() each time they are called,
 * so an autoupdating locale sees a change at once. The process-wide current locale and preferred
 * languages sit in settings() under one mutex; it is not recursive, so code holding it must not
 * call current().
 */
#include "base/Locale.h"
#include "base/IcuSupport.h"

#include <unicode/calendar.h>
#include <unicode/dcfmtsym.h>
#include <unicode/numsys.h>
#include <unicode/strenum.h>
#include <unicode/ucal.h>
#include <unicode/ucurr.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "base/NotificationCenter.h"

namespace base {

namespace {

// Both the identifier of a default-constructed Locale and the fallback when ICU cannot parse one.
constexpr const char* kPOSIX = "en_US_POSIX";

// An absent value means no override: current() then asks ICU for its default, and
// preferredLanguages() derives a list from current().
struct Settings {
    std::mutex mutex;
    std::optional<std::string> current;
    std::optional<std::vector<std::string>> preferredLanguages;
};

Settings& settings() {
    static Settings* instance = new Settings;
    return *instance;
}

// Week conventions cost a calendar to learn, so they are kept per identifier.
struct WeekData {
    int firstWeekday = 1;
    int minimumDays = 1;
};

WeekData weekData(const icu::Locale& locale) {
    static std::mutex mutex;
    static auto* cache = new std::unordered_map<std::string, WeekData>;
    std::lock_guard lock(mutex);
    // The key is the full ICU name, keywords included, so "de_DE" and "de_DE@calendar=buddhist"
    // are kept apart. The lock is held while the calendar is made, so two threads do not learn the
    // same locale twice.
    auto found = cache->find(locale.getName());
    if (found != cache->end())
        return found->second;
    WeekData data;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locale, status));
    // Without a calendar the defaults stand: first weekday 1, which is Sunday in ICU, and a
    // minimum of one day. They are cached too, so a failing locale is not tried again.
    if (U_SUCCESS(status) && calendar) {
        data.firstWeekday = static_cast<int>(calendar->getFirstDayOfWeek(status));
        data.minimumDays = calendar->getMinimalDaysInFirstWeek();
    }
    cache->emplace(locale.getName(), data);
    return data;
}

// ICU reports an absent subtag as empty text, which becomes an absent value here.
std::optional<std::string> nonEmpty(const char* text) {
    if (!text || !*text)
        return std::nullopt;
    return std::string(text);
}

Locale::LanguageDirection direction(ULayoutType type) {
    switch (type) {
        case ULOC_LAYOUT_LTR:
            return Locale::LanguageDirection::LeftToRight;
        case ULOC_LAYOUT_RTL:
            return Locale::LanguageDirection::RightToLeft;
        case ULOC_LAYOUT_TTB:
            return Locale::LanguageDirection::TopToBottom;
        case ULOC_LAYOUT_BTT:
            return Locale::LanguageDirection::BottomToTop;
        default:
            return Locale::LanguageDirection::Unknown;
    }
}

std::string symbol(const icu::Locale& locale,
                   icu::DecimalFormatSymbols::ENumberFormatSymbol which) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(locale, status);
    if (U_FAILURE(status))
        return {};
    return icuToUtf8(symbols.getSymbol(which));
}

// ICU reads "de_DE"; a BCP 47 tag ("de-DE", "zh-Hant-TW") is converted first.
std::string parseIdentifier(const std::string& identifier) {
    // The test for '@' matters because keyword values may hold a hyphen:
    // "en@calendar=islamic-civil" is already in ICU form and must not be read as a tag.
    // "zh-Hant-TW" passes all three tests and becomes "zh_Hant_TW". If the conversion fails, the
    // text goes to ICU's own parser below.
    if (identifier.find('-') != std::string::npos && identifier.find('_') == std::string::npos &&
        identifier.find('@') == std::string::npos) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale tagged = icu::Locale::forLanguageTag(identifier, status);
        if (U_SUCCESS(status) && !tagged.isBogus())
            return tagged.getName();
    }
    icu::Locale locale(identifier.c_str());
    if (locale.isBogus())
        return kPOSIX;
    return locale.getName();
}

}  // namespace

Locale::Locale() : identifier_(kPOSIX) {}

Locale::Locale(const std::string& identifier) : identifier_(parseIdentifier(identifier)) {}

// Sets no identifier, because identifier() looks up the current locale whenever the flag is on.
Locale::Locale(Autoupdating) : autoupdating_(true) {}

// Returns a fixed snapshot that later setCurrent() calls do not alter; autoupdatingCurrent() is
// the one that follows them.
Locale Locale::current() {
    auto& s = settings();
    {
        std::lock_guard lock(s.mutex);
        if (s.current)
            return Locale(*s.current);
    }
    return Locale(icu::Locale::getDefault().getName());
}

Locale Locale::autoupdatingCurrent() {
    return Locale(Autoupdating{});
}

void Locale::setCurrent(const Locale& locale) {
    // Both identifiers are read before the lock is taken, since current() locks the same mutex, as
    // does identifier() on an autoupdating locale. Passing an autoupdating locale therefore pins
    // the identifier it has now.
    std::string before = current().identifier();
    std::string identifier = locale.identifier();
    {
        auto& s = settings();
        std::lock_guard lock(s.mutex);
        s.current = identifier;
    }
    // Posted after the lock is released, so an observer may call current(). Setting the identifier
    // already in force posts nothing.
    if (before != identifier)
        NotificationCenter::defaultCenter().post(currentLocaleDidChangeNotification);
}

Locale Locale::system() {
    Locale root;
    // The empty name is ICU's root locale. It is cleared by hand because the default constructor
    // fills in "en_US_POSIX".
    root.identifier_.clear();
    return root;
}

std::vector<std::string> Locale::preferredLanguages() {
    auto& s = settings();
    {
        std::lock_guard lock(s.mutex);
        if (s.preferredLanguages)
            return *s.preferredLanguages;
    }
    icu::Locale locale = current().icuLocale();
    // Keeps only language and region, so script, variant and keywords do not reach the tag:
    // "en_US_POSIX" gives "en-US" and "zh_Hant_TW" gives "zh-TW". A locale without a language
    // gives "und", which names no usable language and is replaced below.
    icu::Locale plain(locale.getLanguage(), locale.getCountry(), nullptr);
    UErrorCode status = U_ZERO_ERROR;
    std::string tag = plain.toLanguageTag<std::string>(status);
    if (U_FAILURE(status) || tag.empty() || tag == "und")
        tag = "en-US";
    return {tag};
}

void Locale::setPreferredLanguages(std::vector<std::string> languages) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    // An empty list removes the override, so preferredLanguages() follows the current locale
    // again.
    if (languages.empty()) {
        s.preferredLanguages.reset();
    } else {
        s.preferredLanguages = std::move(languages);
    }
}

std::vector<std::string> Locale::availableIdentifiers() {
    int32_t count = 0;
    // The array belongs to ICU and must not be freed; the names are copied out of it.
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    std::vector<std::string> identifiers;
    identifiers.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        identifiers.emplace_back(locales[i].getName());
    return identifiers;
}

// Keywords share the map with the subtags, under their own names: "th_TH@calendar=buddhist" gives
// the language "th", the country "TH" and an entry "calendar" with "buddhist". Absent subtags get
// no entry.
std::map<std::string, std::string> Locale::componentsFromIdentifier(const std::string& identifier) {
    icu::Locale locale(parseIdentifier(identifier).c_str());
    std::map<std::string, std::string> components;
    if (*locale.getLanguage())
        components[kLanguageCode] = locale.getLanguage();
    if (*locale.getScript())
        components[kScriptCode] = locale.getScript();
    if (*locale.getCountry())
        components[kCountryCode] = locale.getCountry();
    if (*locale.getVariant())
        components[kVariantCode] = locale.getVariant();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::StringEnumeration> keywords(locale.createKeywords(status));
    // ICU gives a null enumeration when the identifier has no keywords.
    if (U_SUCCESS(status) && keywords) {
        while (const char* key = keywords->next(nullptr, status)) {
            if (U_FAILURE(status))
                break;
            UErrorCode valueStatus = U_ZERO_ERROR;
            std::string value = locale.getKeywordValue<std::string>(key, valueStatus);
            if (U_SUCCESS(valueStatus))
                components[key] = value;
        }
    }
    return components;
}

std::string Locale::identifierFromComponents(const std::map<std::string, std::string>& components) {
    auto get = [&](const char* key) {
        auto found = components.find(key);
        return found == components.end() ? std::string() : found->second;
    };
    std::string id = get(kLanguageCode);
    std::string script = get(kScriptCode), country = get(kCountryCode), variant = get(kVariantCode);
    if (!script.empty())
        id += "_" + script;
    // A variant needs the country's place even when there is no country: language "en" with
    // variant "POSIX" must become "en__POSIX", or the variant would be read as another subtag.
    if (!country.empty() || !variant.empty())
        id += "_" + country;
    if (!variant.empty())
        id += "_" + variant;
    icu::Locale locale(id.c_str());
    for (const auto& [key, value] : components) {
        if (key == kLanguageCode || key == kScriptCode || key == kCountryCode ||
            key == kVariantCode)
            continue;
        if (value.empty())
            continue;
        // A fresh status for each keyword, because ICU calls do nothing when handed one that has
        // already failed. A keyword ICU refuses is thus left out without losing those after it.
        UErrorCode status = U_ZERO_ERROR;
        locale.setKeywordValue(key.c_str(), value.c_str(), status);
    }
    return locale.getName();
}

std::string Locale::canonicalIdentifier(const std::string& identifier) {
    return Locale(identifier).identifier();
}

Locale::LanguageDirection Locale::characterDirectionForLanguage(const std::string& languageCode) {
    UErrorCode status = U_ZERO_ERROR;
    ULayoutType type = uloc_getCharacterOrientation(parseIdentifier(languageCode).c_str(), &status);
    return U_SUCCESS(status) ? direction(type) : LanguageDirection::Unknown;
}

Locale::LanguageDirection Locale::lineDirectionForLanguage(const std::string& languageCode) {
    UErrorCode status = U_ZERO_ERROR;
    ULayoutType type = uloc_getLineOrientation(parseIdentifier(languageCode).c_str(), &status);
    return U_SUCCESS(status) ? direction(type) : LanguageDirection::Unknown;
}

std::string Locale::identifier() const {
    // This does not recurse further: current() returns a locale with a fixed identifier, whose
    // identifier_ can be read directly.
    if (autoupdating_)
        return current().identifier_;
    return identifier_;
}

icu::Locale Locale::icuLocale() const {
    return icu::Locale(identifier().c_str());
}

std::optional<std::string> Locale::languageCode() const {
    return nonEmpty(icuLocale().getLanguage());
}
std::optional<std::string> Locale::regionCode() const {
    return nonEmpty(icuLocale().getCountry());
}
std::optional<std::string> Locale::scriptCode() const {
    return nonEmpty(icuLocale().getScript());
}
std::optional<std::string> Locale::variantCode() const {
    return nonEmpty(icuLocale().getVariant());
}

std::optional<std::string> Locale::keyword(const std::string& key) const {
    UErrorCode status = U_ZERO_ERROR;
    std::string value = icuLocale().getKeywordValue<std::string>(key, status);
    if (U_FAILURE(status) || value.empty())
        return std::nullopt;
    return value;
}

// An empty value removes the keyword, as ICU does for a null one. The result has a fixed
// identifier even when this locale is autoupdating.
Locale Locale::withKeyword(const std::string& key, const std::string& value) const {
    icu::Locale locale = icuLocale();
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue(key.c_str(), value.empty() ? nullptr : value.c_str(), status);
    return Locale(std::string(locale.getName()));
}

std::string Locale::calendarIdentifier() const {
    // An explicit keyword wins over the region's custom: "th_TH@calendar=gregorian" answers
    // "gregorian", while plain "th_TH" takes the first of ICU's list for the region, "buddhist".
    if (auto explicitCalendar = keyword("calendar"))
        return *explicitCalendar;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::StringEnumeration> values(
        icu::Calendar::getKeywordValuesForLocale("calendar", icuLocale(), true, status));
    if (U_SUCCESS(status) && values) {
        const char* first = values->next(nullptr, status);
        if (U_SUCCESS(status) && first)
            return first;
    }
    return "gregorian";
}

std::string Locale::numberingSystem() const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberingSystem> system(
        icu::NumberingSystem::createInstance(icuLocale(), status));
    if (U_FAILURE(status) || !system)
        return "latn";
    return system->getName();
}

std::string Locale::decimalSeparator() const {
    return symbol(icuLocale(), icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
}

std::string Locale::groupingSeparator() const {
    return symbol(icuLocale(), icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
}

std::string Locale::currencySymbol() const {
    return symbol(icuLocale(), icu::DecimalFormatSymbols::kCurrencySymbol);
}

std::string Locale::currencyCode() const {
    UErrorCode status = U_ZERO_ERROR;
    // Room for a three-letter code and its terminator. A longer result would make ICU report an
    // overflow, which counts as a failure below, so length stays within the buffer.
    UChar code[4] = {};
    int32_t length = ucurr_forLocale(identifier().c_str(), code, 4, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    return icuToUtf8(icu::UnicodeString(code, length));
}

int Locale::firstWeekday() const {
    return weekData(icuLocale()).firstWeekday;
}

int Locale::minimumDaysInFirstWeek() const {
    return weekData(icuLocale()).minimumDays;
}

Locale::LanguageDirection Locale::characterDirection() const {
    UErrorCode status = U_ZERO_ERROR;
    ULayoutType type = uloc_getCharacterOrientation(identifier().c_str(), &status);
    return U_SUCCESS(status) ? direction(type) : LanguageDirection::Unknown;
}

// Has just two answers, so whatever ICU does not call right-to-left counts as left-to-right;
// characterDirection() can also answer Unknown.
Locale::LayoutDirection Locale::layoutDirection() const {
    return icuLocale().isRightToLeft() ? LayoutDirection::RightToLeft
                                       : LayoutDirection::LeftToRight;
}

std::string Locale::localizedStringForLanguageCode(const std::string& languageCode) const {
    icu::UnicodeString name;
    icu::Locale(languageCode.c_str()).getDisplayLanguage(icuLocale(), name);
    return icuToUtf8(name);
}

std::string Locale::localizedStringForRegionCode(const std::string& regionCode) const {
    icu::UnicodeString name;
    // The "und_" prefix puts the code in the region's place. On its own, "DE" would be read as the
    // language German instead of the country Germany.
    icu::Locale(("und_" + regionCode).c_str()).getDisplayCountry(icuLocale(), name);
    return icuToUtf8(name);
}

std::string Locale::localizedStringForIdentifier(const std::string& identifier) const {
    icu::UnicodeString name;
    icu::Locale(parseIdentifier(identifier).c_str()).getDisplayName(icuLocale(), name);
    return icuToUtf8(name);
}

// Compares the identifiers as they are now, so an autoupdating locale equals a fixed one only
// while the current locale matches it.
bool Locale::operator==(const Locale& other) const {
    return identifier() == other.identifier();
}

// The locale matters: "i" becomes a dotted capital in Turkish. The length may change as well, as
// "ß" becomes "SS".
std::string uppercaseString(const std::string& text, const Locale& locale) {
    return icuToUtf8(icu::UnicodeString::fromUTF8(text).toUpper(locale.icuLocale()));
}

std::string lowercaseString(const std::string& text, const Locale& locale) {
    return icuToUtf8(icu::UnicodeString::fromUTF8(text).toLower(locale.icuLocale()));
}

std::string capitalizedString(const std::string& text, const Locale& locale) {
    // With a null iterator ICU finds the word starts by the locale's own rules. The other letters
    // are lowercased: "hELLO wORLD" becomes "Hello World".
    return icuToUtf8(icu::UnicodeString::fromUTF8(text).toTitle(nullptr, locale.icuLocale()));
}

}  // namespace base
