/*
 * Decides whether a metadata dictionary can be stored and whether a key is private.
 * PVMetadataProblem checks each entry's key, then its value's type, then the extra rules of a few
 * known keys, and returns the first problem it meets. Unknown keys pass with any storable value.
 */
#include "health/PVMetadata.h"

#include <cmath>

namespace health {

namespace {

constexpr std::string_view kPrivatePrefix = "_PVPrivate";

// Refuses NaN and infinite reals, text that is not valid UTF-8, and nested arrays or dictionaries.
bool isStorableValue(const base::Value& value) {
    switch (value.type()) {
        case base::Value::Type::Bool:
        case base::Value::Type::Integer:
        case base::Value::Type::Date:
            return true;
        case base::Value::Type::Real:
            return std::isfinite(value.asDouble());
        case base::Value::Type::String:
            return base::Value::isValidUTF8(value.asString());
        default:
            return false;
    }
}

}  // namespace

bool PVMetadataKeyIsPrivate(std::string_view key) {
    // substr stops at the end of a shorter key, which then simply compares unequal.
    return key.substr(0, kPrivatePrefix.size()) == kPrivatePrefix;
}

std::optional<std::string> PVMetadataProblem(const PVMetadata& metadata) {
    if (metadata.isNull())
        return std::nullopt;
    if (!metadata.isDictionary())
        return "metadata must be a dictionary";
    for (const auto& [key, value] : metadata.asDictionary()) {
        if (key.empty() || !base::Value::isValidUTF8(key))
            return "metadata keys must be non-empty UTF-8 text";
        if (!isStorableValue(value))
            return "metadata value of " + key + " must be a string, number, bool or date";
        // Flags may also be integers, so both true and 1 pass, while the text "1" does not.
        bool isFlag = key == PVMetadataKeyWasUserEntered ||
                      key == PVMetadataKeyMenstrualCycleStart ||
                      key == PVMetadataKeySexualActivityProtectionUsed;
        if (isFlag && !value.isBool() && !value.isInteger())
            return "metadata value of " + key + " must be a bool";
        // The range test relies on the meal times being consecutive: 2 passes and 3 is refused.
        if (key == PVMetadataKeyBloodGlucoseMealTime) {
            auto meal = value.getInt64();
            if (!meal || *meal < PVBloodGlucoseMealTimeUnspecified ||
                *meal > PVBloodGlucoseMealTimePostprandial)
                return "metadata value of " + key + " must be a meal time (0 to 2)";
        }
        // Here 0 is refused, as there is no unspecified reason.
        if (key == PVMetadataKeyInsulinDeliveryReason) {
            auto reason = value.getInt64();
            if (!reason || (*reason != PVInsulinDeliveryReasonBasal &&
                            *reason != PVInsulinDeliveryReasonBolus))
                return "metadata value of " + key + " must be a delivery reason (1 or 2)";
        }
    }
    return std::nullopt;
}

}  // namespace health
