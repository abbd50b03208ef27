/*
 * Picks one of eight rows of page measurements from a view's height, width and size classes and
 * copies it into the options object. The constructor tests portrait heights from small to large,
 * then the vertical size class, then the width, and the configure method it lands on hands a
 * constant row to apply. The two tablet rows leave their header positions at 0, so their configure
 * methods then run applyCentredTabletHeader, which works these out from the 812 row and the page
 * font just copied.
 */
#include "XEWeatherCityViewLayoutOptions.h"

#include <cmath>

namespace {

// The rows below are filled by position, so their order must match this one: a member added or
// moved in the middle shifts the later numbers. The uid must differ between rows, since equality
// and hash look at nothing else.
struct Metrics {
    int64_t uid, columns, basicInfo;
    double inset, edge, pageFont, pageBaseline, conditionBaselineOffset, conditionBaseline,
        temperatureFont, originY, headerMaxScroll, temperatureFade, dayInfoFade, lateralPadding,
        temperatureToFirstDay, nameBaselineY, temperatureBaselineOffset;
};

constexpr Metrics k480 = {0, 0, 0, 0, 20, 90, 31, 0, 70, 80, 100, 0, 3, 4, 53, 40, 66, 90};
constexpr Metrics k568 = {1, 0, 0, 0, 20, 90, 36, 0, 100, 100, 100, 30, 2.2, 2.2, 53, 61, 91, 90};
constexpr Metrics k667 = {2, 0, 0, 0, 20, 90, 36, 0, 129, 100, 125, 4, 2.2, 3, 53, 52, 82, 90};
constexpr Metrics kLargeOne = {3,   0,   0,  0,   20, 100, 53, 0,   161,
                               100, 151, 27, 2.2, 3,  53,  82, 109, 100};
constexpr Metrics kLargeTwo = {4, 1, 1, 0, 32, 62, 34, 40, 40, 60, 90, 0, 0, 10, 32, 43, 0, 0};
constexpr Metrics kTabletOne = {5,   0,   0,  0,   20, 138, 53, 0, 161,
                                138, 151, 60, 2.2, 10, 53,  0,  0, 0};
constexpr Metrics kTabletTwo = {6, 1, 0, 30, 20, 138, 53, 0, 121, 138, 131, 60, 0, 0, 50, 0, 0, 0};
constexpr Metrics k812 = {7, 0, 0, 0, 20, 100, 36, 0, 129, 100, 125, 64, 2.2, 3, 53, 97, 141, 100};

// Overwrites each option field, so nothing of an earlier set survives. A new measurement has to be
// copied here as well as declared in Metrics.
void apply(XEWeatherCityViewLayoutOptions& o, const Metrics& m) {
    o.uid = m.uid;
    o.columnConfiguration = m.columns;
    o.basicInfoConfiguration = m.basicInfo;
    o.pageScrollViewInset = m.inset;
    o.edgePadding = m.edge;
    o.pageFontSize = m.pageFont;
    o.pageBaselineOffset = m.pageBaseline;
    o.conditionBaselineOffset = m.conditionBaselineOffset;
    o.conditionBaseline = m.conditionBaseline;
    o.temperatureFontSize = m.temperatureFont;
    o.pageScrollViewOriginY = m.originY;
    o.headerMaximumScrollOffset = m.headerMaxScroll;
    o.pageTemperatureFadeMultiplier = m.temperatureFade;
    o.pageDayInfoFadeMultiplier = m.dayInfoFade;
    o.verticalDividerLateralPadding = m.lateralPadding;
    o.temperatureBaselineToFirstDayBaseline = m.temperatureToFirstDay;
    o.pageCityNameBaselineY = m.nameBaselineY;
    o.temperatureBaselineOffset = m.temperatureBaselineOffset;
}

}  // namespace

XEWeatherCityViewLayoutOptions::XEWeatherCityViewLayoutOptions(gfx::Size size,
                                                               const ui::TraitCollection& traits) {
    // The heights are upper bounds tested in rising order, so a 375 by 667 view passes 480 and 568
    // and stops at 667. A square view does not count as portrait. A 768 by 1024 view with a
    // regular width falls through to the size class and width tests.
    double w = size.width, h = size.height;
    bool portrait = h > w;
    if (portrait && h <= 480)
        configureFor480Height();
    else if (portrait && h <= 568)
        configureFor568Height();
    else if (portrait && h <= 667)
        configureFor667Height();
    else if (portrait && h <= 736)
        configureForLargePhoneOneColumn();
    else if (portrait &&
             (h <= 812 || traits.horizontalSizeClass() != ui::UserInterfaceSizeClass::Regular))
        configureFor812Height();  // also a phone taller than 812 points
    else if (traits.verticalSizeClass() == ui::UserInterfaceSizeClass::Compact)
        configureForLargePhoneTwoColumns();
    else if (w < 1024)
        configureForRegularMerrowOneColumn();
    else
        configureForRegularMerrowTwoColumns();
}

void XEWeatherCityViewLayoutOptions::configureFor480Height() {
    apply(*this, k480);
}
void XEWeatherCityViewLayoutOptions::configureFor568Height() {
    apply(*this, k568);
}
void XEWeatherCityViewLayoutOptions::configureFor667Height() {
    apply(*this, k667);
}
void XEWeatherCityViewLayoutOptions::configureForLargePhoneOneColumn() {
    apply(*this, kLargeOne);
}
void XEWeatherCityViewLayoutOptions::configureForLargePhoneTwoColumns() {
    apply(*this, kLargeTwo);
}
void XEWeatherCityViewLayoutOptions::configureForRegularMerrowOneColumn() {
    apply(*this, kTabletOne);
    applyCentredTabletHeader();
}
void XEWeatherCityViewLayoutOptions::configureForRegularMerrowTwoColumns() {
    apply(*this, kTabletTwo);
    // Reads fields that apply has just filled, so it must come after it: 20 + 30 gives 50.
    verticalDividerLateralPadding = edgePadding + pageScrollViewInset;
    applyCentredTabletHeader();
}
void XEWeatherCityViewLayoutOptions::configureFor812Height() {
    apply(*this, k812);
}

// Needs pageFontSize from apply first. With the tablets' 138, the temperature offset is 100 * 138
// / 100 = 138 and the distance to the first day is 97 * 138 / 100 = 133.86, rounded to 134. The
// name baseline is taken over unscaled, as 141.
void XEWeatherCityViewLayoutOptions::applyCentredTabletHeader() {
    pageCityNameBaselineY = k812.nameBaselineY;
    temperatureBaselineOffset = std::round(k812.temperatureBaselineOffset * pageFontSize / 100);
    temperatureBaselineToFirstDayBaseline =
        std::round(k812.temperatureToFirstDay * pageFontSize / 100);
}
