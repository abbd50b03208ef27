#pragma once
// The accessibility traits of an element: a bit set that tells assistive
// technologies what an element is and how it behaves. Plain values.

#include <cstdint>

namespace ui {

using AccessibilityTraits = uint64_t;

enum : AccessibilityTraits {
    AccessibilityTraitNone = 0,
    AccessibilityTraitButton = 1ull << 0,
    AccessibilityTraitLink = 1ull << 1,
    AccessibilityTraitHeader = 1ull << 2,
    AccessibilityTraitSearchField = 1ull << 3,
    AccessibilityTraitImage = 1ull << 4,
    AccessibilityTraitSelected = 1ull << 5,
    AccessibilityTraitPlaysSound = 1ull << 6,
    AccessibilityTraitKeyboardKey = 1ull << 7,
    AccessibilityTraitStaticText = 1ull << 8,
    AccessibilityTraitSummaryElement = 1ull << 9,
    AccessibilityTraitNotEnabled = 1ull << 10,
    AccessibilityTraitUpdatesFrequently = 1ull << 11,
    AccessibilityTraitStartsMediaSession = 1ull << 12,
    AccessibilityTraitAdjustable = 1ull << 13,
    AccessibilityTraitAllowsDirectInteraction = 1ull << 14,
    AccessibilityTraitCausesPageTurn = 1ull << 15,
    AccessibilityTraitTabBar = 1ull << 16,
    AccessibilityTraitToggleButton = 1ull << 17,
};

}  // namespace ui
