#pragma once
// Metadata of stored objects: a base::Value dictionary from key to a string,
// number, bool or date. The keys the store and its apps use are constants
// here; keys of the private namespace (PVPrivateMetadataKey…) are kept and
// read like the others but never leave the device (exports skip them).

#include <optional>
#include <string>
#include <string_view>

#include "base/Error.h"
#include "base/Value.h"

namespace health {

using PVMetadata = base::Value;  // a dictionary, or null for none

// Public keys.
inline constexpr const char* PVMetadataKeyWasUserEntered = "PVWasUserEntered";
inline constexpr const char* PVMetadataKeyBloodGlucoseMealTime = "PVBloodGlucoseMealTime";
inline constexpr const char* PVMetadataKeyInsulinDeliveryReason = "PVInsulinDeliveryReason";
inline constexpr const char* PVMetadataKeyMenstrualCycleStart = "PVMenstrualCycleStart";
inline constexpr const char* PVMetadataKeySexualActivityProtectionUsed =
    "PVSexualActivityProtectionUsed";
inline constexpr const char* PVMetadataKeyDeviceName = "PVDeviceName";
inline constexpr const char* PVMetadataKeyExternalUUID = "PVExternalUUID";
inline constexpr const char* PVMetadataKeyTimeZone = "PVTimeZone";

// Private keys.
inline constexpr const char* PVPrivateMetadataKeyDiscordanceMinMaxHeartRates =
    "_PVPrivateDiscordanceMinMaxHeartRates";

// Whether a key belongs to the private namespace.
bool PVMetadataKeyIsPrivate(std::string_view key);

// Values of PVMetadataKeyBloodGlucoseMealTime.
enum PVBloodGlucoseMealTime : int64_t {
    PVBloodGlucoseMealTimeUnspecified = 0,
    PVBloodGlucoseMealTimePreprandial = 1,
    PVBloodGlucoseMealTimePostprandial = 2,
};

// Values of PVMetadataKeyInsulinDeliveryReason.
enum PVInsulinDeliveryReason : int64_t {
    PVInsulinDeliveryReasonBasal = 1,
    PVInsulinDeliveryReasonBolus = 2,
};

// Why a metadata dictionary cannot be stored (not a dictionary, an empty key,
// a value that is not a string, number, bool or date, a mistyped value of a
// known key), or nullopt when it can. Null metadata is fine.
std::optional<std::string> PVMetadataProblem(const PVMetadata& metadata);

}  // namespace health
