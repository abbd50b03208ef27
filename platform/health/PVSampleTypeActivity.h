#pragma once
// Hand-off of sample types: launch URLs that name a sample type, and the user
// activity that opens the health app on one. The activity is a plain record
// here; the app turns it into its user-interface activity.

#include <optional>
#include <string>

#include "base/URL.h"
#include "base/Value.h"
#include "health/PVSampleType.h"

namespace health {

// The activity type of the health app's user activities.
inline constexpr const char* PVHealthAppActivityType = "com.quenvar.health.activity";
// The user-info key whose integer value is a sample type's data-type code.
inline constexpr const char* PVSampleTypeActivityKey = "PVSampleTypeCode";

// A user activity as data: type, title and user info, and where it may go.
struct PVSampleTypeActivity {
    std::string activityType = PVHealthAppActivityType;
    std::optional<std::string> title;
    base::Value userInfo = base::Value::dictionary();
    bool eligibleForHandoff = true;
    bool eligibleForSearch = false;

    // {"activityType", "title"?, "userInfo", "eligibleForHandoff", "eligibleForSearch"}: the
    // shape the user-interface library reads activities in.
    base::Value toValue() const;
};

// The sample type a URL names, or nullptr. The URL's resource specifier (what
// follows the scheme and colon, slashes trimmed) is a sample type's identifier
// ("x-health:PVQuantityTypeIdentifierHeartRate",
// "x-health://PVCategoryTypeIdentifierSleepAnalysis") or "sampletype/" and a
// data-type code ("x-health:sampletype/5").
PVSampleTypePtr PVSampleTypeFromURL(const base::URL& url);
// The URL that names a sample type ("x-health:PVQuantityTypeIdentifierHeartRate").
base::URL PVURLForSampleType(const PVSampleType& type);
// The activity that opens the app on a sample type: user info
// {PVSampleTypeActivityKey: the type's code}, titled with its identifier.
PVSampleTypeActivity PVCreateActivityForSampleType(const PVSampleType& type);

}  // namespace health
