/*
 * Turns forecasts into a scrolling row of hourly cells. updateForecasts asks the delegate for
 * current values, runs the parser and hands the entries to setForecasts; reload then matches the
 * number of cells to the entries and fills them, and the next layout sizes and places them. Cell
 * and entry share an index, so forecasts_ must not change without a reload. Formatted temperatures
 * sit in one process-wide table behind a lock, emptied when a live strip hears of a new unit or
 * locale, or is given a delegate.
 */
#include "HourlyScrollerBeltView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "HourlyForecastCell.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "ui/text/Label.h"
#include "weather/WeatherLog.h"
#include "weatherui/KFTemperatureFormatter.h"
#include "weatherui/WeatherImageLoader.h"
#include "weatherui/WeatherUIHelpers.h"
#include "weatherui/XEUserTemperatureUnit.h"

namespace {

std::mutex gCacheLock;
std::map<std::string, std::string>& temperatureTexts() {
    static std::map<std::string, std::string> table;
    return table;
}

double textWidth(const std::string& text, const gfx::Font& font) {
    auto label = base::make<ui::Label>();
    label->setFont(font);
    label->setText(text);
    return std::ceil(label->sizeThatFits({1e6, 1e6}).width);
}

}  // namespace

HourlyScrollerBeltView::HourlyScrollerBeltView() = default;

HourlyScrollerBeltView::~HourlyScrollerBeltView() = default;

void HourlyScrollerBeltView::didCreate() {
    ui::ScrollView::didCreate();
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setAlwaysBounceHorizontal(true);
    setBackgroundColor(gfx::Color::clear());
    std::weak_ptr<HourlyScrollerBeltView> weak = base::sharedFrom(this);
    auto& centre = base::NotificationCenter::defaultCenter();
    auto clearAndReload = [weak](const base::Notification&) {
        if (auto self = weak.lock()) {
            // The table has to be emptied first, because reload fills the cells from it and would
            // otherwise bring back texts formatted for the old locale.
            clearCaches();
            self->reload();
        }
    };
    observers_.push_back(centre.addObserver(weatherui::XEUserTemperatureUnitDidUpdateNotification,
                                            nullptr, nullptr, clearAndReload));
    observers_.push_back(centre.addObserver(base::Locale::currentLocaleDidChangeNotification,
                                            nullptr, nullptr, clearAndReload));
}

double HourlyScrollerBeltView::height(gfx::ContentSizeCategory category) {
    return std::ceil(
        HourlyForecastCell::heightForLayout(HourlyForecastCell::currentLayout(), category));
}

gfx::Size HourlyScrollerBeltView::sizeThatFits(gfx::Size size) const {
    return {size.width, height(traitCollection().effectiveContentSizeCategory())};
}

void HourlyScrollerBeltView::setHourlyScrollerDelegate(
    std::weak_ptr<HourlyScrollerBeltDelegate> delegate) {
    // Nothing is reloaded here: the cells keep their content until the next reload, which then
    // asks the new delegate.
    delegate_ = std::move(delegate);
    clearCaches();
}

int64_t HourlyScrollerBeltView::temperatureUnit() const {
    if (auto delegate = delegate_.lock())
        return delegate->temperatureUnit();
    return weatherui::XEUserTemperatureUnit();
}

void HourlyScrollerBeltView::updateForecasts(
    const std::vector<weather::CityHourlyForecast>& forecasts) {
    const auto& log = weather::XELogForCategory(0);
    log.info(base::format("Updating hourly forecasts count: %lu", forecasts.size()));
    auto delegate = delegate_.lock();
    std::vector<weatherui::XEHourlyForecastEntry> entries;
    // Without a delegate the list stays empty and the strip is cleared. An empty result counts as
    // an error only when there were forecasts to parse.
    if (delegate)
        entries = weatherui::XEHourlyForecastParser::parseForecasts(
            forecasts, delegate->currentTemperature(), delegate->currentHourIndex(),
            delegate->currentCondition(), delegate->sunriseTime(), delegate->sunsetTime());
    if (entries.empty() && !forecasts.empty()) {
        log.error("Parsed zero hourly forecasts! Source forecasts:");
        for (const auto& f : forecasts)
            log.info(base::format("%@ %.1f %lld", f.time, f.temperature.celsius,
                                  static_cast<long long>(f.conditionCode)));
        log.info("End source forecasts");
        log.info(base::format("currentHourIndex: %ld",
                              static_cast<long>(delegate ? delegate->currentHourIndex() : 0)));
    }
    setForecasts(std::move(entries));
}

void HourlyScrollerBeltView::setForecasts(std::vector<weatherui::XEHourlyForecastEntry> forecasts) {
    forecasts_ = std::move(forecasts);
    reload();
}

void HourlyScrollerBeltView::prepareForReuse() {
    setForecasts({});
}

void HourlyScrollerBeltView::resetScrollerOffsets() {
    bool rtl =
        effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::RightToLeft;
    // In right-to-left the first entry lies at the far right: content 900 wide in a frame of 375
    // starts at 525. Content narrower than the frame stays at 0.
    double x = rtl ? std::max(0.0, contentSize().width - frame().size.width) : 0;
    setContentOffset({x, 0});
}

double HourlyScrollerBeltView::widthPadding(const weatherui::XEHourlyForecastEntry& entry) const {
    auto font = HourlyForecastCell::fontForTime(entry.time,
                                                traitCollection().effectiveContentSizeCategory());
    // Both side gaps together, growing with the text: the default factor of 21 / 22 gives 21 for a
    // line height of 22.
    return HourlyForecastCell::currentLayout().widthPaddingFactor * font.lineHeight();
}

gfx::Size HourlyScrollerBeltView::cellSizeWithForecast(
    const weatherui::XEHourlyForecastEntry& entry) const {
    auto category = traitCollection().effectiveContentSizeCategory();
    auto font = HourlyForecastCell::fontForTime(entry.time, category);
    bool sun = entry.eventType == 1 || entry.eventType == 2;
    // A sample time keeps every hour entry equally wide.
    std::string sample = sun ? weatherui::XETimeInRegionFormat("13:59")
                             : weatherui::XECondensedTimeInRegionFormat("23:00");
    double padding = widthPadding(entry);
    double w = textWidth(sample, font) + padding;
    // The detail of a sun entry, measured in the regular font it is shown in, may be wider than
    // the time, so the larger decides.
    if (sun)
        w = std::max(w, weatherui::RoundToPixel(
                            padding + textWidth(entry.forecastDetail,
                                                HourlyForecastCell::temperatureFont(category))));
    return {std::ceil(w), height(category)};
}

double HourlyScrollerBeltView::timeWidthForForecast(
    const weatherui::XEHourlyForecastEntry& entry) const {
    auto font = HourlyForecastCell::fontForTime(entry.time,
                                                traitCollection().effectiveContentSizeCategory());
    // The cases mirror HourlyForecastCell::setTime; a format changed in one place only would make
    // the measured width differ from the shown text.
    switch (entry.eventType) {
        case 1:
        case 2:
            return textWidth(weatherui::XETimeInRegionFormat(entry.time), font);
        case 0:
            return textWidth(weatherui::XECondensedTimeInRegionFormat(entry.time), font);
        case 3:
            return textWidth(entry.time, font);
        default:
            return 0;
    }
}

gfx::Size HourlyScrollerBeltView::cellSizeAtIndex(size_t index) const {
    const auto& entry = forecasts_[index];
    auto size = cellSizeWithForecast(entry);
    // At the ends the actual time is measured, and the width works together with the inset from
    // configureCell. With padding 20, page inset 10, edge padding 6 and a time 30 wide, the first
    // cell is 10 + 16 + 30 = 56 wide with a left inset of 6, so the time begins at 6 + (50 - 30) /
    // 2 = 16, the sum of page inset and edge padding.
    if (index == 0 || index + 1 == forecasts_.size())
        size.width = std::ceil(0.5 * widthPadding(entry) + options_.pageScrollViewInset +
                               options_.edgePadding + timeWidthForForecast(entry));
    return size;
}

std::optional<std::string> HourlyScrollerBeltView::formattedTemperatureForTemperature(
    const std::optional<weather::KFTemperature>& temperature) const {
    if (!temperature)
        return std::nullopt;
    int64_t unit = temperatureUnit();
    weatherui::KFTemperatureFormatter formatter;
    formatter.setInputUnit(unit);
    formatter.setOutputUnit(unit);
    // Keyed by what the formatter shows, so 20.2 and 20.7 never share a text.
    std::string key = base::format("%.0f-%lld", formatter.roundedValue(*temperature),
                                   static_cast<long long>(unit));
    // Held while a missing text is formatted, so lookup and insertion are one step. The mutex is
    // not recursive, so clearCaches must not be reached from inside.
    std::lock_guard<std::mutex> lock(gCacheLock);
    auto& table = temperatureTexts();
    auto found = table.find(key);
    if (found != table.end())
        return found->second;
    std::string text = formatter.stringForTemperature(*temperature);
    table.emplace(key, text);
    return text;
}

void HourlyScrollerBeltView::clearCaches() {
    std::lock_guard<std::mutex> lock(gCacheLock);
    temperatureTexts().clear();
}

bool HourlyScrollerBeltView::isDayForEntry(const weatherui::XEHourlyForecastEntry& entry,
                                           int64_t s,
                                           int64_t e,
                                           bool delegateIsDay) {
    // Two zeros are taken as having no sun times, which is also what configureCell passes without
    // a delegate.
    if (s == 0 && e == 0)
        return true;
    if (entry.eventType != 0)
        return delegateIsDay;
    int64_t t = weatherui::Time24StringToInt(entry.time);
    // Both ends are excluded: with sunrise 600 and sunset 1800, 600 itself is night and 700 is
    // day.
    if (s < e)
        return s < t && t < e;
    // Here daylight spans midnight: with sunrise 2200 and sunset 800, 2300 and 700 are day and 900
    // is night.
    return t > s || t < e;
}

void HourlyScrollerBeltView::configureCell(HourlyForecastCell& cell, size_t index) const {
    const auto& entry = forecasts_[index];
    // reload reuses cells and some paths below set no precipitation, so an earlier chance would
    // stay visible without this.
    cell.clearCellContent();
    cell.setTime(entry.time, entry.eventType);
    if (entry.eventType == 1 || entry.eventType == 2) {
        cell.setDetail(entry.forecastDetail, false);
        cell.setImage(weatherui::WeatherImageLoader::conditionImageNamed(
            entry.eventType == 2 ? "centered-sunset" : "centered-sunrise"));
    } else {
        cell.setDetail(formattedTemperatureForTemperature(entry.temperature), entry.eventType != 0);
        auto delegate = delegate_.lock();
        int64_t sunrise = delegate ? delegate->sunriseTime() : 0;
        int64_t sunset = delegate ? delegate->sunsetTime() : 0;
        bool day = isDayForEntry(entry, sunrise, sunset, delegate ? delegate->isDay() : true);
        int64_t icon = weatherui::RemapSmallIconForDayOrNight(entry.conditionCode, day);
        cell.setImage(weatherui::WeatherImageLoader::conditionImageNamed(
            weatherui::centeredSmallWeatherIcons(icon)));
        // The test uses the icon code after the day or night remap. Other conditions keep the
        // blank left by clearCellContent, even if the entry carries a chance.
        if (weatherui::IsPrecipitationCondition(icon))
            cell.setPrecipitation(static_cast<float>(entry.percentPrecipitation) / 100.0f);
    }
    double p = options_.pageScrollViewInset + options_.edgePadding - 0.5 * widthPadding(entry);
    gfx::EdgeInsets inset;
    if (index == 0)
        inset.left = p;
    else if (index + 1 == forecasts_.size())
        inset.right = p;
    // Set for middle cells too, so a reused cell that used to be at an end loses its old inset.
    cell.setContentInset(inset);
}

void HourlyScrollerBeltView::reload() {
    // Cells are removed or added at the tail only, and the rest are refilled. layoutSubviews looks
    // up an entry for each cell, so the counts must match before the next layout.
    while (cells_.size() > forecasts_.size()) {
        cells_.back()->removeFromSuperview();
        cells_.pop_back();
    }
    while (cells_.size() < forecasts_.size()) {
        auto cell = base::make<HourlyForecastCell>();
        addSubview(cell);
        cells_.push_back(cell);
    }
    for (size_t i = 0; i < cells_.size(); ++i)
        configureCell(*cells_[i], i);
    needsOffsetReset_ = true;
    setNeedsLayout();
}

void HourlyScrollerBeltView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    bool rtl =
        effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::RightToLeft;
    // The widths are summed before any cell is placed, because right-to-left positions count back
    // from the total. Widths 60, 50 and 50 give 160, so the first cell sits at 100, the second at
    // 50 and the third at 0.
    double total = 0;
    std::vector<gfx::Size> sizes;
    for (size_t i = 0; i < cells_.size(); ++i) {
        sizes.push_back(cellSizeAtIndex(i));
        total += sizes.back().width;
    }
    double x = 0;
    for (size_t i = 0; i < cells_.size(); ++i) {
        double left = rtl ? total - x - sizes[i].width : x;
        cells_[i]->setFrame({{left, 0}, {sizes[i].width, bounds().size.height}});
        x += sizes[i].width;
    }
    setContentSize({total, bounds().size.height});
    // New entries start at the leading edge (the right one in right-to-left).
    if (needsOffsetReset_ && bounds().size.width > 0) {
        // Reached only once the strip has a width; until then the request stays pending, as the
        // right-to-left offset needs the frame width.
        needsOffsetReset_ = false;
        resetScrollerOffsets();
    }
}

void HourlyScrollerBeltView::contentOffsetDidChange() {
    ui::ScrollView::contentOffsetDidChange();
    // Reported on each offset change, not once per drag, so the delegate must cope with repeated
    // calls.
    if (auto delegate = delegate_.lock())
        delegate->didBeginScrolling();
}
