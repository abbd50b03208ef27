#pragma once
// One entry of the hourly belt: the time (or "Now", sunrise, sunset), the
// chance of precipitation, the condition icon and the temperature or the sun
// event's time, centred in the entry.

#include <memory>
#include <optional>
#include <string>

#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "ui/views/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
namespace gfx {
class Image;
}

// Metrics of one entry; the scaled ones follow the named font's text size.
struct XEHourlyForecastCellLayout {
    double timeBaseline;
    double precipitationBaselineOffset;
    double iconGapTop;
    double iconSize;
    double iconGapBottom;
    double detailBaselineFromBottom;
    double widthPaddingFactor;
};
inline constexpr XEHourlyForecastCellLayout kXEHourlyForecastCellLayoutDefault = {
    25, 16, 3, 40, 18, 17, 21.0 / 22.0};
inline constexpr XEHourlyForecastCellLayout kXEHourlyForecastCellLayoutShort = {
    19, 15, 0, 37, 12, 13, 39.0 / 22.0};

class HourlyForecastCell : public ui::View {
  public:
    std::string className() const override { return "HourlyForecastCell"; }
    void didCreate() override;

    // The record for this device, fixed on first use.
    static const XEHourlyForecastCellLayout& currentLayout();
    static double heightForLayout(const XEHourlyForecastCellLayout& layout,
                                  gfx::ContentSizeCategory category);
    static gfx::Font timeFont(gfx::ContentSizeCategory category);
    static gfx::Font boldTimeFont(gfx::ContentSizeCategory category);
    static gfx::Font precipitationFont(gfx::ContentSizeCategory category);
    static gfx::Font temperatureFont(gfx::ContentSizeCategory category);
    static gfx::Font boldTemperatureFont(gfx::ContentSizeCategory category);
    // The bold time font for a text without digits ("Now").
    static gfx::Font fontForTime(const std::string& time, gfx::ContentSizeCategory category);

    const std::optional<std::string>& time() const { return time_; }
    void setTime(const std::string& time, int64_t eventType);
    const std::optional<std::string>& detail() const { return detail_; }
    bool hasBoldDetail() const { return hasBoldDetail_; }
    void setDetail(const std::optional<std::string>& detail, bool bold);
    // 0 ... 1; negative shows no chance.
    void setPrecipitation(double fraction);
    void setImage(std::shared_ptr<gfx::Image> image);
    void clearCellContent();
    void prepareForReuse() { clearCellContent(); }
    const gfx::EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const gfx::EdgeInsets& inset);

    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<ui::Label> percentChanceLabel() const { return percentChanceLabel_; }
    std::shared_ptr<ui::Label> detailLabel() const { return detailLabel_; }

    // ui::View:
    void layoutSubviews() override;

  private:
    gfx::ContentSizeCategory category() const;

    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> percentChanceLabel_;
    std::shared_ptr<ui::ImageView> conditionImageView_;
    std::shared_ptr<ui::Label> detailLabel_;
    std::optional<std::string> time_;
    std::optional<std::string> detail_;
    bool hasBoldDetail_ = false;
    gfx::EdgeInsets contentInset_;
};
