/*
 * Converts between sample types, the URLs that name them and the activity record that opens one.
 * Parsing accepts an identifier or a numeric code and yields nullptr for what it cannot resolve,
 * while building writes the identifier form only.
 */
#include "health/PVSampleTypeActivity.h"

#include <charconv>

#include "base/Assert.h"

namespace health {

namespace {

constexpr std::string_view kScheme = "x-health";
constexpr std::string_view kCodePrefix = "sampletype/";

}  // namespace

base::Value PVSampleTypeActivity::toValue() const {
    base::Value value = base::Value::dictionary();
    value.set("activityType", activityType);
    // An absent title leaves its key out instead of storing a null.
    if (title)
        value.set("title", *title);
    value.set("userInfo", userInfo);
    value.set("eligibleForHandoff", eligibleForHandoff);
    value.set("eligibleForSearch", eligibleForSearch);
    return value;
}

PVSampleTypePtr PVSampleTypeFromURL(const base::URL& url) {
    const std::string& text = url.absoluteString();
    size_t colon = text.find(':');
    if (colon == std::string::npos)
        return nullptr;
    std::string_view specifier = std::string_view(text).substr(colon + 1);
    while (!specifier.empty() && specifier.front() == '/')
        specifier.remove_prefix(1);
    while (!specifier.empty() && specifier.back() == '/')
        specifier.remove_suffix(1);
    // Slashes are trimmed before decoding, so an encoded one at either end stays part of the name.
    std::optional<std::string> decoded = base::percentDecode(specifier);
    if (!decoded)
        return nullptr;
    std::string_view name = *decoded;
    if (name.substr(0, kCodePrefix.size()) == kCodePrefix) {
        std::string_view digits = name.substr(kCodePrefix.size());
        int64_t code = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
        // The whole rest must be one number that fits int64_t: "sampletype/5" gives 5, while
        // "sampletype/5x" and "sampletype/" give nullptr.
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
            return nullptr;
        return PVSampleType::dataTypeWithCode(code);
    }
    PVObjectTypePtr type = PVObjectType::typeForIdentifier(std::string(name));
    if (!type || !type->isSampleType())
        return nullptr;
    // The isSampleType() check above is what makes this unchecked downcast valid.
    return std::static_pointer_cast<const PVSampleType>(type);
}

base::URL PVURLForSampleType(const PVSampleType& type) {
    auto url = base::URL::parse(std::string(kScheme) + ":" + type.identifier());
    BASE_ASSERT(url.has_value());
    return *url;
}

PVSampleTypeActivity PVCreateActivityForSampleType(const PVSampleType& type) {
    PVSampleTypeActivity activity;
    activity.title = type.identifier();
    activity.userInfo.set(PVSampleTypeActivityKey, type.code());
    return activity;
}

}  // namespace health
