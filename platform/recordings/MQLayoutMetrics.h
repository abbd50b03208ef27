#pragma once
// Sizes the recorder's screens are laid out with. Three shared instances:
// the default (phones), and the large horizontal and large vertical ones
// (regular-width screens, wide and tall). They are objects so a screen can
// write a measured height into a shared one and every later screen sees it.
// Main queue.

#include <memory>

class MQLayoutMetrics {
  public:
    static std::shared_ptr<MQLayoutMetrics> defaultMetrics();
    static std::shared_ptr<MQLayoutMetrics> largeHorizontalMetrics();
    static std::shared_ptr<MQLayoutMetrics> largeVerticalMetrics();
    // Puts the shared instances back to their first values (tests).
    static void resetSharedMetrics();

    // The height of the edit screen when it is presented; negative: not set yet.
    double hPresentedRecordMemoHeight = 0;
    // How far the secondary column's bar is inset on the left and the right.
    double hDetailNavigationBarInset = 0;
    // Space above the panel's record controls, below the navigation bar.
    double vDeltaControlsTopToNavigationBottom = 0;
    // The height of a recording row.
    double recordingRowHeight = 64;
    // The record button's diameter.
    double recordButtonDiameter = 66;
    // Space at the bottom of the panel for the record controls.
    double recordControlsHeight = 110;

    bool operator==(const MQLayoutMetrics&) const = default;
};
