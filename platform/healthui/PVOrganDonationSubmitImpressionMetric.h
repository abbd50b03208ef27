#pragma once
// Counts one showing of an organ-donation page: appends a line (the date and
// the flow source) to the metrics log of the health data directory. Nothing
// leaves the device.

#include <cstdint>
#include <filesystem>

namespace healthui {

struct PVOrganDonationFlowImpressionEvent {
    int64_t flowSource = 0;
};

// <applicationDataDirectory>/Health/metrics.log.
std::filesystem::path PVOrganDonationMetricsLogPath();
void PVOrganDonationSubmitImpressionMetric(const PVOrganDonationFlowImpressionEvent& event);

}  // namespace healthui
