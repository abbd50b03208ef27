/*
 * Parses both tag lists into ICU locales, lets ICU's matcher pick the best supported one and maps
 * its answer back to the caller's spelling. Tags that do not parse are left out, so a table of
 * indices ties the parsed locales to their places in the caller's list. An error ICU reports while
 * building or matching gives an empty result.
 */
#include "base/LocaleMatcher.h"

#include <unicode/localematcher.h>
#include <unicode/locid.h>

#include <optional>

namespace base {
namespace {

std::optional<icu::Locale> localeForTag(const std::string& tag) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    // ICU parses an empty tag as the root locale without an error, so it needs its own test.
    if (U_FAILURE(status) || locale.isBogus() || tag.empty())
        return std::nullopt;
    return locale;
}

}  // namespace

std::vector<std::string> preferredLocalizations(const std::vector<std::string>& available,
                                                const std::vector<std::string>& preferences) {
    std::vector<icu::Locale> supported;
    std::vector<size_t> supportedIndex;
    for (size_t i = 0; i < available.size(); ++i) {
        if (auto locale = localeForTag(available[i])) {
            supported.push_back(*locale);
            // For available {"", "en", "de"} this becomes {1, 2}; the matcher's index 1 then means
            // available[2], "de".
            supportedIndex.push_back(i);
        }
    }
    std::vector<icu::Locale> desired;
    for (const auto& tag : preferences) {
        if (auto locale = localeForTag(tag))
            desired.push_back(*locale);
    }
    if (supported.empty() || desired.empty())
        return {};

    UErrorCode status = U_ZERO_ERROR;
    icu::LocaleMatcher::Builder builder;
    builder.setSupportedLocales(supported.begin(), supported.end());
    icu::LocaleMatcher matcher = builder.build(status);
    if (U_FAILURE(status))
        return {};
    icu::Locale::RangeIterator<std::vector<icu::Locale>::const_iterator> desiredIter(
        desired.cbegin(), desired.cend());
    icu::LocaleMatcher::Result result = matcher.getBestMatchResult(desiredIter, status);
    if (U_FAILURE(status))
        return {};
    int32_t index = result.getSupportedIndex();
    if (index < 0)
        return {available[supportedIndex.front()]};
    return {available[supportedIndex[static_cast<size_t>(index)]]};
}

}  // namespace base
