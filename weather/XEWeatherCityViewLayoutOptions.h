#pragma once
// The page metrics of a city view, one of eight fixed sets chosen from the
// view's size and traits. Two options are equal when they are the same set.

#include <cstdint>

#include "gfx/Geometry.h"
#include "ui/views/TraitCollection.h"

class XEWeatherCityViewLayoutOptions {
  public:
    XEWeatherCityViewLayoutOptions() { configureFor812Height(); }
    XEWeatherCityViewLayoutOptions(gfx::Size viewSize, const ui::TraitCollection& traits);

    int64_t uid = 0;
    int64_t columnConfiguration = 0;     // 0 one column, 1 rows and details side by side
    int64_t basicInfoConfiguration = 0;  // 0 centred header, 1 along one line
    double pageScrollViewInset = 0;
    double edgePadding = 0;
    double pageFontSize = 0;
    double pageBaselineOffset = 0;
    double conditionBaselineOffset = 0;
    double conditionBaseline = 0;
    double temperatureFontSize = 0;
    double pageScrollViewOriginY = 0;
    double headerMaximumScrollOffset = 0;
    double pageTemperatureFadeMultiplier = 0;
    double pageDayInfoFadeMultiplier = 0;
    double verticalDividerLateralPadding = 0;
    double temperatureBaselineToFirstDayBaseline = 0;
    double pageCityNameBaselineY = 0;
    double temperatureBaselineOffset = 0;

    bool operator==(const XEWeatherCityViewLayoutOptions& other) const { return uid == other.uid; }
    int64_t hash() const { return uid; }

  private:
    void configureFor480Height();
    void configureFor568Height();
    void configureFor667Height();
    void configureForLargePhoneOneColumn();
    void configureForLargePhoneTwoColumns();
    void configureForRegularMerrowOneColumn();
    void configureForRegularMerrowTwoColumns();
    void configureFor812Height();
    // The tablets' centred header, measured as on the tall phone and scaled by
    // their digit size (a header at 0 would sit above the page's top).
    void applyCentredTabletHeader();
};
