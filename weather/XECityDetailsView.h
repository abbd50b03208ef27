#pragma once
// The details grid under the day rows: twelve rows of a title over a value
// (sunrise, sunset, chance of rain, humidity, wind, feels like,
// precipitation, pressure, visibility, UV index, air-quality index and
// description), two rows a line, or one a line when any pair does not fit
// side by side. Scripts that need taller lines get the label cache's outsets.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "XEWeatherCityViewLayoutOptions.h"
#include "base/AttributedString.h"
#include "gfx/Font.h"
#include "ui/views/View.h"

namespace ui {
class Label;
}

class XECityDetailsView : public ui::View {
  public:
    static constexpr size_t kDetailCount = 12;

    void didCreate() override;
    std::string className() const override { return "XECityDetailsView"; }

    static const std::set<std::string>& excessiveHeightLanguages();

    void setTitle(const std::string& title, const std::string& value, size_t detail);
    void setTitle(const std::string& title, const base::AttributedString& value, size_t detail);
    // A value in the value font whose bytes [start, start + length) get the
    // small-capitals feature (a percent sign, a wind direction).
    base::AttributedString styledValue(const std::string& text, size_t start, size_t length) const;
    void clearDetailsTextForDetail(size_t detail);
    void clearDetailsText();
    size_t lastDetailToShow() const { return lastDetailToShow_; }
    void setLastDetailToShow(size_t last);
    void prepareLayoutForSubviews();
    void setLayoutOptions(const XEWeatherCityViewLayoutOptions& options);

    double lineHeight() const { return lineHeight_; }
    bool isWeatherDetailStacked() const { return stacked_; }
    const std::vector<std::shared_ptr<ui::View>>& dividers() const { return dividers_; }
    const gfx::EdgeInsets& titleLabelInsets() const { return titleInsets_; }
    const gfx::EdgeInsets& valueLabelInsets() const { return valueInsets_; }
    std::shared_ptr<ui::Label> titleLabelForDetail(size_t detail);
    std::shared_ptr<ui::Label> valueLabelForDetail(size_t detail);

    // ui::View:
    gfx::Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    gfx::Font titleFont() const;
    gfx::Font valueFont() const;
    double scaled(gfx::TextStyle style, double value) const;
    double defaultLineHeight();
    double widthForText(const std::shared_ptr<ui::Label>& label, double height) const;

    std::map<size_t, std::shared_ptr<ui::Label>> titleLabels_;
    std::map<size_t, std::shared_ptr<ui::Label>> valueLabels_;
    std::vector<std::shared_ptr<ui::View>> dividers_;
    gfx::EdgeInsets titleInsets_;
    gfx::EdgeInsets valueInsets_;
    double lineHeight_ = 0;
    bool stacked_ = false;
    size_t lastDetailToShow_ = 9;
    XEWeatherCityViewLayoutOptions options_;
};
