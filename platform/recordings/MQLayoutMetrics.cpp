/*
 * Builds the three sets of sizes and keeps one shared object of each for the life of the process.
 * The accessors return pointers to those same objects, so a value written through one is seen by
 * every holder until the reset.
 */
#include "recordings/MQLayoutMetrics.h"

namespace {

// Fields not set here keep the header's initial values: rows of 64, a button of 66 and 110 for the
// controls.
MQLayoutMetrics defaultValues() {
    MQLayoutMetrics metrics;
    metrics.hPresentedRecordMemoHeight = 0;
    metrics.hDetailNavigationBarInset = 0;
    return metrics;
}

MQLayoutMetrics largeHorizontalValues() {
    MQLayoutMetrics metrics;
    metrics.hPresentedRecordMemoHeight = -1;
    metrics.hDetailNavigationBarInset = 20;
    metrics.recordingRowHeight = 72;
    metrics.recordButtonDiameter = 74;
    metrics.recordControlsHeight = 130;
    return metrics;
}

MQLayoutMetrics largeVerticalValues() {
    MQLayoutMetrics metrics;
    metrics.hPresentedRecordMemoHeight = 560;
    metrics.hDetailNavigationBarInset = 20;
    metrics.recordingRowHeight = 72;
    metrics.recordButtonDiameter = 74;
    metrics.recordControlsHeight = 130;
    return metrics;
}

struct Shared {
    std::shared_ptr<MQLayoutMetrics> standard = std::make_shared<MQLayoutMetrics>(defaultValues());
    std::shared_ptr<MQLayoutMetrics> horizontal =
        std::make_shared<MQLayoutMetrics>(largeHorizontalValues());
    std::shared_ptr<MQLayoutMetrics> vertical =
        std::make_shared<MQLayoutMetrics>(largeVerticalValues());
};

// The set is built on the first call, so no other static object's start-up order matters.
Shared& shared() {
    static Shared instances;
    return instances;
}

}  // namespace

std::shared_ptr<MQLayoutMetrics> MQLayoutMetrics::defaultMetrics() {
    return shared().standard;
}

std::shared_ptr<MQLayoutMetrics> MQLayoutMetrics::largeHorizontalMetrics() {
    return shared().horizontal;
}

std::shared_ptr<MQLayoutMetrics> MQLayoutMetrics::largeVerticalMetrics() {
    return shared().vertical;
}

// Assigns into the existing objects and leaves the pointers alone, so screens that already hold
// one see the first values too.
void MQLayoutMetrics::resetSharedMetrics() {
    *shared().standard = defaultValues();
    *shared().horizontal = largeHorizontalValues();
    *shared().vertical = largeVerticalValues();
}
