/*
 * Arranges a card's time, city name and temperature in one of two modes: stacked, with the
 * temperature under the name, or side by side, with it at the trailing edge. didCreate builds the
 * labels and the constraints common to both modes, constraintsBasedOnDisplayMode supplies the
 * rest, and a mode change swaps only those. If a preference suppresses the foreground, no labels
 * are made and the setters have to cope without them. The location arrow is made on first need,
 * then hidden or shown.
 */
#include "XEWeatherCardView.h"

#include "base/Make.h"
#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"
#include "ui/views/Screen.h"
#include "weather/WeatherInternalPreferences.h"
#include "weatherui/WeatherUIHelpers.h"

namespace {

constexpr double kHorizontalPadding = 16;

double scaled(gfx::TextStyle style, double value, const ui::TraitCollection& traits) {
    return gfx::Font::scaledValue(style, value, traits.effectiveContentSizeCategory());
}

// The location arrow, drawn flat in white.
std::shared_ptr<gfx::Image> locationIndicatorImage() {
    // Drawn once, at the main screen's scale on the first call, and shared by all cards after
    // that.
    static auto image = gfx::ImageContext::render({12, 12}, ui::Screen::main()->scale(), false,
                                                  [](gfx::Context& c) {
                                                      gfx::Path arrow;
                                                      arrow.moveTo({11.5, 0.5});
                                                      arrow.lineTo({0.5, 5.2});
                                                      arrow.lineTo({6.2, 5.8});
                                                      arrow.lineTo({6.8, 11.5});
                                                      arrow.close();
                                                      c.setFillColor(gfx::Color::white());
                                                      c.fillPath(arrow);
                                                  });
    return image;
}

bool suppressForeground() {
    // Read once per process, so a later change to the preference has no effect until the next
    // launch.
    static bool suppressed =
        weather::WeatherInternalPreferences::sharedInternalPreferences()->boolForKey(
            "ModernUIDebugSuppressForeground");
    return suppressed;
}

}  // namespace

XEWeatherCardView::XEWeatherCardView(bool stackView) : isViewStacked_(stackView) {}

void XEWeatherCardView::didCreate() {
    ui::View::didCreate();
    setBackgroundColor(gfx::Color::clear());
    // Leaves every label and constraint pointer null, which is why other methods test a label
    // before using it.
    if (suppressForeground())
        return;
    timeLabel_ = weatherui::CreateWeatherLabel(0);
    timeLabel_->setPreferredFont(gfx::TextStyle::Subheadline);
    timeLabel_->setAdjustsFontForContentSizeCategory(true);
    cityNameLabel_ = weatherui::CreateWeatherLabel(0);
    cityNameLabel_->setPreferredFont(gfx::TextStyle::Title1);
    cityNameLabel_->setAdjustsFontForContentSizeCategory(true);
    temperatureLabel_ = weatherui::CreateWeatherLabel(0);
    // This font has a fixed size of 60, while the time and name labels follow the user's text
    // size.
    temperatureLabel_->setFont(
        gfx::Font::systemUIFont(gfx::Font::kUIFontTypeThin, 60).withGrade(2).withFeature(6, 0));
    for (const auto& label : {timeLabel_, cityNameLabel_, temperatureLabel_}) {
        label->setTextAlignment(gfx::TextAlignment::Natural);
        // Otherwise the autoresizing mask would be turned into constraints that compete with the
        // ones built below.
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(label);
    }
    applyNameStyle();
    auto traits = traitCollection();
    // Vertical distances run from baseline to baseline and are scaled like the text. Unscaled, the
    // time's baseline sits at 34 and the name's at 34 + 33 = 67 from the top.
    timeBaselineConstraint_ = timeLabel_->lastBaselineAnchor()->constraintEqualToAnchor(
        topAnchor(), scaled(gfx::TextStyle::Subheadline, 34, traits));
    cityNameLeadingConstraint_ =
        cityNameLabel_->leadingAnchor()->constraintEqualToAnchor(timeLabel_->leadingAnchor());
    // A low priority makes a long name give way before the temperature is squeezed.
    cityNameLabel_->setContentCompressionResistancePriority(250,
                                                            ui::LayoutConstraintAxis::Horizontal);
    cityNameBaselineConstraint_ = cityNameLabel_->lastBaselineAnchor()->constraintEqualToAnchor(
        timeLabel_->lastBaselineAnchor(), scaled(gfx::TextStyle::Title1, 33, traits));
    std::vector<std::shared_ptr<ui::LayoutConstraint>> all = {
        timeLabel_->leadingAnchor()->constraintEqualToAnchor(leadingAnchor(), kHorizontalPadding),
        timeBaselineConstraint_, cityNameLeadingConstraint_, cityNameBaselineConstraint_};
    auto mode = constraintsBasedOnDisplayMode();
    all.insert(all.end(), mode.begin(), mode.end());
    ui::LayoutConstraint::activateConstraints(all);
}

std::vector<std::shared_ptr<ui::LayoutConstraint>>
XEWeatherCardView::constraintsBasedOnDisplayMode() {
    // Creates fresh constraints and stores them in the members, but leaves activating them to the
    // caller.
    auto traits = traitCollection();
    if (isViewStacked_) {
        temperatureLeadingConstraint_ = temperatureLabel_->leadingAnchor()->constraintEqualToAnchor(
            cityNameLabel_->leadingAnchor());
        temperatureTrailingConstraint_ =
            temperatureLabel_->trailingAnchor()->constraintLessThanOrEqualToAnchor(
                trailingAnchor(), -kHorizontalPadding);
        cityNameTrailingConstraint_ =
            cityNameLabel_->trailingAnchor()->constraintLessThanOrEqualToAnchor(
                trailingAnchor(), -kHorizontalPadding);
        // Unscaled, this puts the temperature's baseline at 67 + 45 = 112 from the top.
        temperatureBaselineConstraint_ =
            temperatureLabel_->lastBaselineAnchor()->constraintEqualToAnchor(
                cityNameLabel_->lastBaselineAnchor(), scaled(gfx::TextStyle::Title1, 45, traits));
        return {temperatureLeadingConstraint_, temperatureTrailingConstraint_,
                cityNameTrailingConstraint_, temperatureBaselineConstraint_};
    }
    // Side by side, the temperature is pinned at its trailing edge only. Clearing the member keeps
    // an old stacked constraint from being collected at the next mode change.
    temperatureLeadingConstraint_.reset();
    temperatureTrailingConstraint_ = temperatureLabel_->trailingAnchor()->constraintEqualToAnchor(
        trailingAnchor(), -kHorizontalPadding);
    // The name may end early but has to stop 16 points before the temperature.
    cityNameTrailingConstraint_ =
        cityNameLabel_->trailingAnchor()->constraintLessThanOrEqualToAnchor(
            temperatureLabel_->leadingAnchor(), -kHorizontalPadding);
    // The constant is negative because offsets grow downwards: the baseline sits above the card's
    // bottom.
    temperatureBaselineConstraint_ =
        temperatureLabel_->lastBaselineAnchor()->constraintEqualToAnchor(
            bottomAnchor(), -scaled(gfx::TextStyle::Subheadline, 17, traits));
    return {temperatureTrailingConstraint_, cityNameTrailingConstraint_,
            temperatureBaselineConstraint_};
}

void XEWeatherCardView::updateConstraintsForDisplayModeChange() {
    std::vector<std::shared_ptr<ui::LayoutConstraint>> old;
    // Collect the old constraints before the rebuild overwrites these members; otherwise they
    // would stay active and conflict with the new ones. The leading one is null when leaving
    // side-by-side mode.
    for (const auto& c : {temperatureLeadingConstraint_, temperatureTrailingConstraint_,
                          cityNameTrailingConstraint_, temperatureBaselineConstraint_})
        if (c)
            old.push_back(c);
    ui::LayoutConstraint::deactivateConstraints(old);
    ui::LayoutConstraint::activateConstraints(constraintsBasedOnDisplayMode());
    setNeedsUpdateConstraints();
    setNeedsLayout();
}

void XEWeatherCardView::applyNameStyle() {
    // A stacked name has the full width and may shrink or wrap; beside the temperature it keeps
    // its size and is cut off at the end.
    cityNameLabel_->setAdjustsFontSizeToFitWidth(isViewStacked_);
    cityNameLabel_->setLineBreakMode(isViewStacked_ ? gfx::LineBreakMode::WordWrap
                                                    : gfx::LineBreakMode::TruncateTail);
}

std::string XEWeatherCardView::temperature() const {
    return temperatureLabel_ ? temperatureLabel_->text() : std::string();
}

void XEWeatherCardView::setTemperature(const std::string& text) {
    if (temperatureLabel_)
        temperatureLabel_->setText(text);
}

void XEWeatherCardView::setCityName(const std::string& name) {
    // The name is kept even when there is no label, and is set again from here on a mode change.
    cityName_ = name;
    if (cityNameLabel_)
        cityNameLabel_->setText(name);
}

void XEWeatherCardView::setIsViewStacked(bool stacked) {
    // Without labels only the flag is stored. Set before didCreate, it decides which constraints
    // are built there.
    if (!cityNameLabel_) {
        isViewStacked_ = stacked;
        return;
    }
    if (stacked != isViewStacked_) {
        isViewStacked_ = stacked;
        setCityName(cityName_);
        updateConstraintsForDisplayModeChange();
    }
    // Runs even when the mode is unchanged; only the constraint swap depends on a real change.
    applyNameStyle();
}

void XEWeatherCardView::setIsLocalWeatherCity(bool local) {
    // When the foreground is suppressed the flag stays as it was. Past this point the time label
    // is needed as an anchor, so didCreate must have run.
    if (local == isLocalWeatherCity_ || suppressForeground())
        return;
    isLocalWeatherCity_ = local;
    if (!local) {
        // The arrow is hidden, not removed, so its constraints are still in place when the card
        // becomes local again.
        if (locationIndicatorView_)
            locationIndicatorView_->setHidden(true);
        return;
    }
    if (!locationIndicatorView_) {
        locationIndicatorView_ = base::make<ui::ImageView>(locationIndicatorImage());
        locationIndicatorView_->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(locationIndicatorView_);
        // Done once, with the arrow's creation: it sits 5 points after the time, its bottom edge
        // on the time's baseline.
        ui::LayoutConstraint::activateConstraints(
            {locationIndicatorView_->leadingAnchor()->constraintEqualToAnchor(
                 timeLabel_->trailingAnchor(), 5),
             locationIndicatorView_->bottomAnchor()->constraintEqualToAnchor(
                 timeLabel_->lastBaselineAnchor())});
    }
    locationIndicatorView_->setHidden(false);
    setNeedsLayout();
}
