#pragma once
// One city, as a page (header, pinned today row and hourly belt, day rows,
// the day's description and the details grid in a scroll view) or as a card
// of the card list, or both while a transition cross-fades them. The page is
// laid out by frame arithmetic from its layout options; scrolling collapses
// and fades the header and pins the belt under it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CollectionView Cells/HourlyScrollerBeltDelegate.h"
#include "XEWeatherCityViewLayoutOptions.h"
#include "XEWeatherConstants.h"
#include "base/ObserverToken.h"
#include "gfx/Font.h"
#include "ui/gestures/GestureRecognizer.h"
#include "ui/lists/ScrollView.h"
#include "weatherui/KFTemperatureFormatter.h"
#include "weatherui/WeatherView.h"

namespace ui {
class ImageView;
class Label;
class LongPressGestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

class HourlyScrollerBeltView;
class XECityDetailsView;
class XEDayForecastView;
class XEWeatherCardView;

// The character-alternatives selector of the page's digits (round punctuation).
inline constexpr int64_t kWeatherPunctuation = 3;
inline constexpr const char* XEUpdateClockNotifications = "XEUpdateClockNotifications";
inline constexpr const char* kXEDebugNextQuilletCondition = "NextQuilletCondition";
inline constexpr const char* kXEDebugPreviousQuilletCondition = "PreviousQuilletCondition";
// Internal installs: the condition line shows the condition in the user info
// "code" (an int64_t; its absolute value) of this in-app notification.
inline constexpr const char* kForceCityConditionCodeNotification = "ForceCityConditionCode";

class XEWeatherCityView : public weatherui::WeatherView,
                          public ui::ScrollViewDelegate,
                          public ui::GestureRecognizerDelegate,
                          public HourlyScrollerBeltDelegate {
  public:
    static constexpr size_t kDayRowCount = 9;

    explicit XEWeatherCityView(const gfx::Rect& frame);
    ~XEWeatherCityView() override;
    void didCreate() override;
    std::string className() const override { return "XEWeatherCityView"; }

    // --- Structure and modes (page, card, and the cross-fades between) -------------
    void showCity(const std::shared_ptr<weather::City>& city);
    int64_t mode() const { return mode_; }
    void setMode(int64_t mode);
    double transitionProgress() const { return transitionProgress_; }
    void setTransitionProgress(double progress);
    double staggerOffset() const { return staggerOffset_; }
    void setStaggerOffset(double offset);
    double panOffset() const { return panOffset_; }
    void setPanOffset(double offset);
    double textTopMargin() const { return textTopMargin_; }
    void setTextTopMargin(double margin);
    void setToolbarHeight(double height) { toolbarHeight_ = height; }
    void setBottomDivider(std::shared_ptr<ui::View> divider) {
        bottomDivider_ = std::move(divider);
    }
    void setShouldStackView(bool stack);
    const XEWeatherCityViewLayoutOptions& layoutOptions() const { return layoutOptions_; }
    void setLayoutOptions(const XEWeatherCityViewLayoutOptions& options);
    void resetVerticalScrollOffset();
    // A window size change, in this order around its animation: the name and
    // temperature are pictures of themselves meanwhile, scaled rather than
    // laid out as text in every frame.
    void willTransitionToSize(gfx::Size size, const XEWeatherCityViewLayoutOptions& options);
    void animateTransitionToSize(gfx::Size size, const XEWeatherCityViewLayoutOptions& options);
    void didTransitionToSize(gfx::Size size);
    std::shared_ptr<ui::ImageView> pageCityNameSnapshotView() const {
        return pageCityNameSnapshotView_;
    }
    std::shared_ptr<ui::ImageView> pageTemperatureSnapshotView() const {
        return pageTemperatureSnapshotView_;
    }
    void prepareForResuse();
    void setContentSizeForExtendedWeatherVisible(bool visible);
    bool isBouncing() const { return isBouncing_; }
    void bounceScrollView();
    void tappedCity(gfx::Point location);
    void longPressedOnCity(ui::GestureRecognizer::State state);
    void forceWeatherDescription(int64_t code);

    // --- Content ---------------------------------------------------------------------
    void updateUI() { updateUIIncludingExtendedWeather(true); }
    void updateUIIncludingExtendedWeather(bool extended);
    void updateExtendedWeather();
    bool shouldShowExtendedWeather() const;
    void updateTimeUI();
    void resetLocale();
    gfx::Font cappedConditionDescriptionFont() const;
    const weatherui::KFTemperatureFormatter& temperatureFormatter();
    // The page's digit font at a point size.
    static gfx::Font pageDigitFont(double size);
    // The digit size of the temperature at a progress (60 points at 0).
    double temperatureFontSizeForProgress(double progress) const;
    static bool isNilTemperatureString(const std::string& text);
    static bool isNegativeTemperature(const std::string& text);
    static std::string extendedDetailsStringWithName(const std::string& name,
                                                     const std::string& content);
    // The local-time cache's key: zone offset and whole minutes since 2001.
    static std::string timeCacheKey(int64_t secondsFromGMT, double secondsSinceReferenceDate);
    // How many times the card clock formatted a time (for tests).
    static size_t clockFormatCount();
    bool hasExtendedWeatherData() const { return hasExtendedWeatherData_; }
    // The text-effect overlay of a condition icon, from its layer package
    // ("36_treatment@3x-844h.ca"); none when there is no package for it.
    std::shared_ptr<ui::View> newTextTreatmentViewForCondition(int64_t condition);
    void cleanupTextTreatmentView();
    std::shared_ptr<ui::View> textTreatmentView() const { return textTreatmentView_; }

    // --- Subviews ------------------------------------------------------------------------
    std::shared_ptr<ui::View> pageView() const { return pageView_; }
    std::shared_ptr<ui::View> pageHeaderView() const { return pageHeaderView_; }
    std::shared_ptr<ui::Label> pageCityName() const { return pageCityName_; }
    std::shared_ptr<ui::Label> pageConditionDescription() const {
        return pageConditionDescription_;
    }
    std::shared_ptr<ui::Label> pageTemperature() const { return pageTemperature_; }
    std::shared_ptr<ui::ScrollView> pageScrollView() const { return pageScrollView_; }
    std::shared_ptr<ui::View> pinnedContainer() const { return pinnedContainer_; }
    std::shared_ptr<XEDayForecastView> todayForecastView() const { return todayForecastView_; }
    std::shared_ptr<HourlyScrollerBeltView> hourlyBelt() const { return hourlyBelt_; }
    std::shared_ptr<ui::View> underDivider() const { return underDivider_; }
    const std::vector<std::shared_ptr<XEDayForecastView>>& dayForecastViews() const {
        return dayForecastViews_;
    }
    std::shared_ptr<ui::Label> naturalLanguageDescriptionLabel() const {
        return naturalLanguageDescriptionLabel_;
    }
    std::shared_ptr<XECityDetailsView> detailsView() const { return detailsView_; }
    std::shared_ptr<XEWeatherCardView> cardView() const { return cardView_; }
    std::shared_ptr<ui::View> cardMaskView() const { return cardMaskView_; }

    // weatherui::WeatherView:
    bool updateWeatherDisplayForCity(const std::shared_ptr<weather::City>& city) override;
    // ui::View:
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;
    // ui::ScrollViewDelegate:
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewWillEndDragging(ui::ScrollView& scrollView,
                                   gfx::Point velocity,
                                   gfx::Point& targetContentOffset) override;
    // ui::GestureRecognizerDelegate:
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                             const ui::Touch& touch) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWith(ui::GestureRecognizer& recognizer,
                                                            ui::GestureRecognizer& other) override;
    // HourlyScrollerBeltDelegate:
    weather::KFTemperature currentTemperature() override;
    int64_t currentHourIndex() override;
    int64_t currentCondition() override;
    std::vector<weather::CityHourlyForecast> hourlyForecasts() override;
    int64_t temperatureUnit() override;
    bool isDay() override { return showingDay(); }
    int64_t sunriseTime() override;
    int64_t sunsetTime() override;
    int64_t observationTime() override;
    void didBeginScrolling() override {}
    void didEndScrolling() override {}

  private:
    void layoutContent();
    void createPageModeViews();
    void createPinnedContainerViews();
    void createContentViewsForPageModeScrollView();
    void createCardModeViews();
    void layoutHeader();
    void layoutPinnedContainer();
    void layoutScrollViewContent();
    double pageScrollViewOriginY() const;
    double scaled(gfx::TextStyle style, double value) const;
    double scaledCondition(double value) const;
    gfx::ContentSizeCategory contentSizeCategory() const;
    bool isRightToLeft() const;
    void fillDetails();
    std::shared_ptr<ui::View> makeDivider() const;

    int64_t mode_ = -1;
    XEWeatherCityViewLayoutOptions layoutOptions_;
    double transitionProgress_ = 0;
    double staggerOffset_ = 0;
    double textTopMargin_ = 0;
    double toolbarHeight_ = 0;
    std::shared_ptr<ui::View> bottomDivider_;
    double panOffset_ = 0;
    bool isBouncing_ = false;
    // Laying out measures subviews, which may ask this view to lay out again.
    bool isLayingOut_ = false;
    bool isTallDevice_ = false;
    double deviceWidth_ = 0;
    double deviceHeight_ = 0;
    bool hasExtendedWeatherData_ = false;
    bool shouldStackCardView_ = false;
    std::optional<weatherui::KFTemperatureFormatter> temperatureFormatter_;

    std::shared_ptr<ui::View> textTreatmentView_;
    std::shared_ptr<ui::ImageView> pageCityNameSnapshotView_;
    std::shared_ptr<ui::ImageView> pageTemperatureSnapshotView_;
    // The options a size transition started from.
    XEWeatherCityViewLayoutOptions transitionStartOptions_;
    std::shared_ptr<XEWeatherCardView> cardView_;
    std::shared_ptr<ui::View> cardMaskView_;
    std::shared_ptr<ui::View> pageView_;
    std::shared_ptr<ui::View> pageUpperView_;
    std::shared_ptr<ui::View> pageHeaderView_;
    std::shared_ptr<ui::Label> pageCityName_;
    std::shared_ptr<ui::Label> pageConditionDescription_;
    std::shared_ptr<ui::Label> pageTemperature_;
    std::shared_ptr<ui::ScrollView> pageScrollView_;
    std::shared_ptr<ui::View> pinnedContainer_;
    std::shared_ptr<XEDayForecastView> todayForecastView_;
    std::shared_ptr<HourlyScrollerBeltView> hourlyBelt_;
    std::shared_ptr<ui::View> overDivider_;
    std::shared_ptr<ui::View> underDivider_;
    std::vector<std::shared_ptr<XEDayForecastView>> dayForecastViews_;
    std::shared_ptr<ui::View> verticalDivider_;
    std::shared_ptr<ui::View> afterDayForecastsDivider_;
    std::shared_ptr<ui::Label> naturalLanguageDescriptionLabel_;
    std::shared_ptr<ui::View> afterNaturalLanguageDivider_;
    std::shared_ptr<XECityDetailsView> detailsView_;
    std::shared_ptr<ui::TapGestureRecognizer> detailedConditionsRecognizer_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPressGestureRecognizer_;
    std::vector<std::shared_ptr<base::ObserverToken>> observers_;
};
