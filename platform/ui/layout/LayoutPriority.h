#pragma once
// Priorities of layout constraints, content hugging and compression resistance
// (1 … 1000; 1000 is required), and the two layout axes. Plain values.

namespace ui {

using LayoutPriority = float;

inline constexpr LayoutPriority LayoutPriorityRequired = 1000;
inline constexpr LayoutPriority LayoutPriorityDefaultHigh = 750;
inline constexpr LayoutPriority LayoutPriorityDragThatCanResizeScene = 510;
inline constexpr LayoutPriority LayoutPriorityDefaultLow = 250;
// What systemLayoutSizeFittingSize uses to let the fitting size win over
// everything not required.
inline constexpr LayoutPriority LayoutPriorityFittingSizeLevel = 50;

enum class LayoutConstraintAxis { Horizontal, Vertical };

}  // namespace ui
