#pragma once
// Values the app's controllers share: the not-found index, the city view
// modes and the transition modes and types.

#include <cstdint>
#include <limits>

inline constexpr int64_t XENotFound = std::numeric_limits<int64_t>::max();

enum XEWeatherCityViewMode : int64_t {
    XEWeatherCityViewModePage = 0,
    XEWeatherCityViewModeCard = 1,
    XEWeatherCityViewModePageToCard = 2,
    XEWeatherCityViewModeCardToPage = 3,
};

// Transition modes: 0 none, 1 pages to card list, 2 card list to pages.
inline constexpr uint64_t XETransitionModeNone = 0;
inline constexpr uint64_t XETransitionModePagesToCards = 1;
inline constexpr uint64_t XETransitionModeCardsToPages = 2;
// Transition types: 0 without animation, 1 animated, 2 interactive pinch.
inline constexpr int64_t XETransitionTypeImmediate = 0;
inline constexpr int64_t XETransitionTypeAnimated = 1;
inline constexpr int64_t XETransitionTypeInteractive = 2;

// The card list's side padding (the footer's toggle).
inline constexpr double CellPadding = 16.0;
