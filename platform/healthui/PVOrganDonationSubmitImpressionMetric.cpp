/*
 * Appends one text line per impression to a log file, creating its directory first and giving up
 * silently when that fails.
 */
#include "healthui/PVOrganDonationSubmitImpressionMetric.h"

#include <fstream>

#include "base/Date.h"
#include "base/FileSystem.h"
#include "base/StringFormat.h"

namespace healthui {

std::filesystem::path PVOrganDonationMetricsLogPath() {
    return base::applicationDataDirectory() / "Health" / "metrics.log";
}

void PVOrganDonationSubmitImpressionMetric(const PVOrganDonationFlowImpressionEvent& event) {
    const auto path = PVOrganDonationMetricsLogPath();
    if (base::createDirectories(path.parent_path()))
        return;  // a metric is never worth an error
    // The temporary stream closes the file at the end of the statement. Source 3 at 12.5 seconds
    // gives "12.500 organDonationFlowImpression source=3".
    std::ofstream(path, std::ios::app) << base::format(
        "%.3f organDonationFlowImpression source=%ld\n",
        base::Date::now().timeIntervalSinceReferenceDate(), static_cast<long>(event.flowSource));
}

}  // namespace healthui
