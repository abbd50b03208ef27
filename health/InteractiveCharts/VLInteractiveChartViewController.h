/*
 * Runs a chart screen in which one object sits between the configured series, the graph that draws
 * them and the controls around it. Display types come in as stacks, and each stack has its own
 * configuration manager, found by stack offset. The graph view asks this class for the number of
 * stacks and for the series at a zoom, then reports range changes, taps and selections back to it.
 * Range changes go on to the registered observers. The graph is replaced during the screen's life,
 * so code must ask for the current one instead of keeping it. Option bits decide which surrounding
 * parts exist.
 */
#pragma once
// The screen-sized chart of the app: stacks of display types over a date
// axis the user pans and zooms, a time-scope control above it, a date
// navigator (period, previous, next, current, month picker), an optional
// header line naming the series, a current-value header below it and an
// empty state. A new graph view controller comes in with a short zoom on
// every scope change. Subclasses (the activity, heart-rate and sleep charts)
// override the hooks and follow the chart through its observers. Main thread
// only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InteractiveCharts/VLCurrentValueViewDataSource.h"
#include "InteractiveCharts/VLInteractiveChartAnnotationView.h"
#include "InteractiveCharts/VLInteractiveChartAnnotationViewDataSource.h"
#include "InteractiveCharts/VLInteractiveChartCurrentValueView.h"
#include "InteractiveCharts/VLInteractiveChartOptions.h"
#include "InteractiveCharts/VLInteractiveChartViewObserver.h"
#include "VLSampleTypeDateRangeController.h"
#include "ViewControllers/Calendar/VLTodayMonthViewController.h"
#include "ViewControllers/GeneralUIElements/VLGraphSeriesConfigurationManager.h"
#include "base/ObserverToken.h"
#include "gfx/Font.h"
#include "healthui/PVCurrentTimeView.h"
#include "healthui/PVDateGraphViewController.h"
#include "healthui/PVGraphViewDelegate.h"
#include "healthui/PVScalarGraphViewController.h"
#include "healthui/PVUIDateLabel.h"
#include "healthui/PVViewController.h"
#include "ui/gestures/GestureRecognizer.h"
#include "ui/text/Label.h"

namespace ui {
class ImpactFeedbackGenerator;
}
// A forward declaration is enough for the signatures below, but the class also owns a generator
// through unique_ptr, which needs the full type wherever it is destroyed.
class VLGraphSeriesGenerator;
class VLProfile;
class VLTimeScopeControl;

// Option bits beyond those of VLInteractiveChartOptions.h.
inline constexpr uint64_t VLInteractiveChartOptionNoDisplayNames = 0x1;
// Each constant is a single bit, combined with |, and 0x2 is not used in this group. Example: 0x8
// | 0x10 = 0x18 asks for both the selected-date label and the header line. A new bit must be free
// here and in VLInteractiveChartOptions.h too, since both sets share one options value.
inline constexpr uint64_t VLInteractiveChartOptionNoAutoScale = 0x4;
inline constexpr uint64_t VLInteractiveChartOptionSelectedDateLabel = 0x8;
inline constexpr uint64_t VLInteractiveChartOptionHeaderLine = 0x10;
// Mind the two polarities: bits named No... take a part away, the others add one. With options 0
// the time-scope control, date axis and current-value view are on, while the selected-date label
// and header line are off.
inline constexpr uint64_t VLInteractiveChartOptionNoTimeScopeControl = 0x20;

// The delegate and observer interfaces are public bases, so events from the graph, navigator,
// month picker and date-range controller all arrive on this one object. A subclass that overrides
// one of these callbacks replaces the chart's own handling unless it also calls the base version.
class VLInteractiveChartViewController : public healthui::PVViewController,
                                         public healthui::PVGraphViewDelegate,
                                         public VLSampleTypeDateRangeControllerObserver,
                                         public healthui::PVCurrentTimeViewDelegate,
                                         public VLTodayMonthViewControllerDelegate,
                                         public VLCurrentValueViewDataSourceValueRangeFormatter,
                                         public ui::GestureRecognizerDelegate {
  public:
    using Stacks = std::vector<std::vector<healthui::PVDisplayTypePtr>>;

    // The outer vector is the list of stacks and the inner one the types drawn in a stack: {{a,
    // b}, {c}} has a and b at offset 0 and c at offset 1.
    VLInteractiveChartViewController(Stacks stackedDisplayTypes,
                                     std::shared_ptr<VLProfile> profile,
                                     std::optional<base::Date> initialXValue,
                                     uint64_t options);
    // An empty braced list fits both this overload and the stacks one, so such a call is
    // ambiguous; name the vector type at the call site.
    VLInteractiveChartViewController(std::vector<healthui::PVDisplayTypePtr> displayTypes,
                                     std::shared_ptr<VLProfile> profile,
                                     std::optional<base::Date> initialXValue,
                                     uint64_t options);
    // Shows exactly the range: no time-scope control, the navigator disabled.
    VLInteractiveChartViewController(std::vector<healthui::PVDisplayTypePtr> displayTypes,
                                     std::shared_ptr<VLProfile> profile,
                                     std::optional<base::Date> initialXValue,
                                     uint64_t options,
                                     healthui::PVDateRange fixedRange);
    // Must be defined where VLGraphSeriesGenerator is complete, because destroying generator_
    // deletes it. An inline or defaulted body here would not compile with the forward declaration
    // alone.
    ~VLInteractiveChartViewController() override;
    void didCreate() override;
    // A subclass that does not override this reports the base chart's name.
    std::string className() const override { return "VLInteractiveChartViewController"; }

    uint64_t options() const { return options_; }
    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    // Empty is a legal value here, so test it before reading the date.
    const std::optional<base::Date>& initialXValue() const { return initialXValue_; }
    // Only stores the date. A graph already on screen is not moved by this call.
    void setInitialXValue(std::optional<base::Date> date) { initialXValue_ = date; }
    const std::optional<healthui::PVDateRange>& fixedRange() const { return fixedRange_; }
    const Stacks& displayTypeStack() const { return displayTypeStack_; }
    // Replaces the stored stacks and nothing else. The configuration managers stay as they are, so
    // stackOffsetCount() and the types on display do not follow this setter; use the stack edits
    // below to change a live chart.
    void setDisplayTypeStack(Stacks stacks) { displayTypeStack_ = std::move(stacks); }
    // Returns a reference to the member itself, so a caller that binds it by reference sees the
    // new controller after a swap. Copy the shared_ptr to keep hold of a particular one. The type
    // is the general graph controller because a scalar one can be installed in place of a date
    // graph.
    const std::shared_ptr<healthui::PVGraphViewController>& primaryGraphViewController() const {
        return primaryGraphViewController_;
    }

    // Observers, held weakly; one entry per observer.
    void addChartViewObserver(const std::shared_ptr<VLInteractiveChartViewObserver>& observer);
    // Since the list does not keep observers alive, the owner of an observer must hold a strong
    // reference for as long as it wants callbacks.
    void removeChartViewObserver(const std::shared_ptr<VLInteractiveChartViewObserver>& observer);
    // Counts entries, not living observers: an entry whose observer has been destroyed still
    // counts until it is taken out of the list.
    size_t observerCount() const { return observers_.size(); }

    // Stack edits (offsets count from 0, top stack first, below stackOffsetCount()).
    void replaceCurrentDisplayTypesWithTypes(const std::vector<healthui::PVDisplayTypePtr>& types,
                                             int64_t stackOffset,
                                             bool resetDateRange);
    void addOverlayDisplayType(const healthui::PVDisplayTypePtr& displayType, int64_t stackOffset);
    void removeOverlayDisplayType(const healthui::PVDisplayTypePtr& displayType,
                                  int64_t stackOffset);
    // The result is a separate vector, so adding or removing elements in it leaves the chart
    // unchanged, though the display types it points to are shared.
    std::vector<healthui::PVDisplayTypePtr> currentDisplayTypesForStackOffset(
        int64_t stackOffset) const;
    // The configured series itself (callers may adjust it); none when the type
    // has no configuration at that scope.
    healthui::PVGraphSeriesPtr graphSeriesForDisplayType(const healthui::PVDisplayType& displayType,
                                                         int64_t timeScope,
                                                         int64_t stackOffset) const;
    void setDetailView(std::shared_ptr<ui::View> view);
    // The managers, not displayTypeStack_, define how many offsets are valid: with two managers, 0
    // and 1. The cast gives the signed type used for offsets, so comparisons do not mix signed and
    // unsigned values.
    int64_t stackOffsetCount() const {
        return static_cast<int64_t>(allGraphSeriesConfigurationManagers_.size());
    }
    // Selects the scope in the control and acts as a user pick.
    void selectTimeScope(int64_t timeScope);

    // Static, like the function below, so neither can depend on the state of a particular chart:
    // the answer comes from the arguments, and both can be called before a chart exists.
    static std::vector<int64_t> timeScopesWithOptions(uint64_t options);
    static int64_t timeScopeForTimeScope(int64_t timeScope,
                                         const std::vector<int64_t>& availableTimeScopes);

    // Hooks for subclasses.
    virtual double minimumHeightForChart() const { return 420; }
    // The default body is empty, so an override has no base work to preserve. It is given a date
    // graph controller, a narrower type than the one the primary accessor returns.
    virtual void primaryGraphViewControllerDidInitialize(
        const std::shared_ptr<healthui::PVDateGraphViewController>&) {}
    // Lets a subclass replace the range chosen for a scope; the default accepts the proposal
    // unchanged. It is not const, so an override may record state while it answers.
    virtual healthui::PVDateRange visibleRangeForTimeScope(int64_t /*timeScope*/,
                                                           const healthui::PVDateRange& proposed) {
        return proposed;
    }
    virtual healthui::PVDisplayTypePtr calendarQueryDisplayType() const;
    virtual health::PVObjectTypePtr calendarQuerySampleType() const;
    virtual std::optional<gfx::Color> calendarDaySamplePresentColor() const;
    // An empty optional is a valid answer, meaning the hook supplies no colour of its own.
    virtual std::optional<gfx::Color> seriesSelectionLineColorForGraphView(
        healthui::PVDateGraphView& graphView) const;
    bool prefersStatusBarHidden() const override { return true; }

    // Selection hooks.
    virtual std::shared_ptr<VLInteractiveChartAnnotationView> createAnnotationView();
    virtual void installAnnotationDataSourceForAnnotationView(
        VLInteractiveChartAnnotationView& annotationView);
    // The vector is const but its elements are not: an override may change the extension views,
    // not add, drop or reorder them.
    virtual void configureAnnotationViewBeforeDisplay(
        VLInteractiveChartAnnotationView& annotationView,
        const std::vector<std::shared_ptr<ui::View>>& extensions);
    virtual void updateSelectionAnnotationDataSourceForContext(
        const healthui::PVGraphViewPointSelectionContext& context,
        const healthui::PVDisplayTypePtr& displayType,
        int64_t timeScope);
    const std::shared_ptr<VLInteractiveChartAnnotationView>& annotationView() const {
        return annotationView_;
    }
    const std::shared_ptr<VLInteractiveChartAnnotationViewDataSource>& annotationDataSource()
        const {
        return annotationDataSource_;
    }
    const std::vector<std::shared_ptr<ui::View>>& annotationExtensions() const {
        return annotationExtensions_;
    }
    // A tap that ends the selection; hosts add it to their own root views.
    const std::shared_ptr<ui::GestureRecognizer>& deselectionTapRecognizer();
    void handleDeselectionTap(ui::GestureRecognizer& recognizer);
    // The null test has to come first, because there may be no annotation view yet. A missing view
    // and a hidden one both give false.
    bool isShowingAnnotationView() const { return annotationView_ && !annotationView_->isHidden(); }
    // Reads the state number, not the view, so this and isShowingAnnotationView() answer different
    // questions and can disagree. displayState_ starts at 0, so a new chart is not in selection
    // mode.
    bool isInPointSelectionMode() const { return displayState_ == 1; }
    double annotationExtensionExpectedBottomY() const {
        return annotationExtensionExpectedBottomY_;
    }
    double annotationExtensionShortBottomY() const { return annotationExtensionShortBottomY_; }
    // Places the annotation centred over x (root-view points), inside 2-point margins.
    void layoutAnnotationViewWithCenterX(double x);
    void layoutAnnotationViewExtensionsWithSelectionContext(
        const healthui::PVGraphViewPointSelectionContext& context);

    // The period text of the navigator and of the header's date line.
    std::string stringForValueRange(const healthui::PVDateRange& range,
                                    int64_t timeScope) const override;

    // Views, for hosts and tests.
    const std::shared_ptr<ui::View>& primaryGraphViewWrapper() const { return graphWrapper_; }
    // This and the other view accessors can give null, since the pointers start empty and the
    // options leave some parts out. Hosts should test the result before using it.
    const std::shared_ptr<VLTimeScopeControl>& timeScopeControl() const { return radioButtons_; }
    const std::shared_ptr<healthui::PVCurrentTimeView>& currentTimeView() const {
        return currentTimeView_;
    }
    const std::shared_ptr<VLInteractiveChartCurrentValueView>& currentValueView() const {
        return currentValueView_;
    }
    const std::shared_ptr<VLCurrentValueViewDataSource>& currentValueViewDataSource() const {
        return currentValueViewDataSource_;
    }
    // Swaps the shared pointer only. The header is not refreshed here, so set the source before
    // the header is filled or trigger an update afterwards.
    void setCurrentValueViewDataSource(std::shared_ptr<VLCurrentValueViewDataSource> source) {
        currentValueViewDataSource_ = std::move(source);
    }
    const std::shared_ptr<VLSelectedRangeFormatter>& selectedRangeFormatter() const {
        return selectedRangeFormatter_;
    }
    void setSelectedRangeFormatter(std::shared_ptr<VLSelectedRangeFormatter> formatter) {
        selectedRangeFormatter_ = std::move(formatter);
    }
    const std::shared_ptr<ui::Label>& selectedSeriesLabel() const { return selectedSeriesLabel_; }
    const std::shared_ptr<ui::Label>& selectedSeriesUnitLabel() const {
        return selectedSeriesUnitLabel_;
    }
    const std::shared_ptr<healthui::PVUIDateLabel>& selectedPointDateLabel() const {
        return selectedPointDateLabel_;
    }
    const std::shared_ptr<ui::View>& graphTopDividerView() const { return topDivider_; }
    const std::shared_ptr<ui::View>& graphBottomDividerView() const { return bottomDivider_; }
    const std::shared_ptr<ui::Label>& dashboardEmptyHeader() const { return emptyHeader_; }
    const std::shared_ptr<ui::Label>& dashboardEmptyDescription() const {
        return emptyDescription_;
    }
    double bannerBottom() const { return bannerBottom_; }
    int64_t dateZoom() const;
    // A plain pointer that conveys no ownership. Ask for it again after a scope change instead of
    // storing it, because the graph it belonged to may have been replaced and released.
    healthui::PVDateGraphView* graphView() const;

    // ui::ViewController:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewSafeAreaInsetsDidChange() override;

    // healthui::PVGraphViewDelegate:
    int64_t stackCountForGraphView(healthui::PVDateGraphView& graphView) override;
    // Together with the stack count above, this is how the graph gets its content. The zoom and
    // stack offset are both int64_t, so swapping them compiles without complaint; zoom comes
    // first.
    std::vector<healthui::PVGraphSeriesPtr> graphViewGraphSeriesForZoom(
        healthui::PVDateGraphView& graphView,
        int64_t zoom,
        int64_t stackOffset) override;
    void graphViewDidUpdateFromDateZoom(healthui::PVDateGraphView& graphView,
                                        int64_t fromZoom,
                                        int64_t toZoom,
                                        const healthui::PVDateRange& newVisibleRange) override;
    void graphViewDidUpdateVisibleValueRange(healthui::PVDateGraphView& graphView,
                                             const healthui::PVDateRange& range,
                                             int64_t changeContext) override;
    void graphViewDidFinishUserScrollingToValueRange(healthui::PVDateGraphView& graphView,
                                                     const healthui::PVDateRange& range) override;
    void graphViewDidUpdateSeries(healthui::PVDateGraphView& graphView,
                                  const healthui::PVGraphSeriesPtr& series,
                                  bool newDataArrived) override;
    void graphViewDidTapYAxis(healthui::PVDateGraphView& graphView, int64_t stackOffset) override;
    void graphViewDidUpdateSelectedPoint(
        healthui::PVDateGraphView& graphView,
        const std::vector<healthui::PVGraphViewPointSelectionContext>& contexts) override;
    void graphViewDidEndSelection(healthui::PVDateGraphView& graphView) override;
    void graphViewDidUpdateLegendViewsWithTopLegendFrame(healthui::PVDateGraphView& graphView,
                                                         gfx::Rect frame) override;
    void graphViewDidUpdateAnnotationViewContentWithContexts(
        healthui::PVDateGraphView& graphView,
        const std::vector<healthui::PVGraphViewPointSelectionContext>& contexts) override;

    // VLSampleTypeDateRangeControllerObserver:
    void sampleTypeDateRangeControllerDidUpdateDateRanges(
        VLSampleTypeDateRangeController& controller,
        const std::map<int64_t, healthui::PVDateRange>& dateRanges) override;

    // healthui::PVCurrentTimeViewDelegate:
    void currentTimeViewDidTapOnDateSelector(healthui::PVCurrentTimeView& view) override;
    void currentTimeViewDidTapOnPreviousTimeButton(healthui::PVCurrentTimeView& view) override;
    void currentTimeViewDidTapOnNextTimeButton(healthui::PVCurrentTimeView& view) override;
    void currentTimeViewDidTapOnCurrentTimeButton(healthui::PVCurrentTimeView& view) override;

    // ui::GestureRecognizerDelegate:
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

    // VLTodayMonthViewControllerDelegate:
    void monthViewControllerDidSelectDate(VLTodayMonthViewController& picker,
                                          base::Date date) override;
    // Deliberately does nothing: a back tap in the month picker leaves the chart's date alone.
    void didTapBackButtonForMonthViewController(VLTodayMonthViewController&) override {}

  protected:
    const std::vector<std::shared_ptr<VLGraphSeriesConfigurationManager>>& configurationManagers()
        const {
        return allGraphSeriesConfigurationManagers_;
    }
    std::vector<healthui::PVDisplayTypePtr> allDisplayTypes() const;
    healthui::PVDisplayTypePtr primaryDisplayType() const;
    // After this call, graph pointers obtained earlier may refer to the replaced controller. An
    // empty anchor date is allowed and means the caller names no date to keep in view.
    void replacePrimaryGraphViewControllerWithTimeScope(int64_t timeScope,
                                                        std::optional<base::Date> anchorDate,
                                                        bool animated);
    void automaticAutoScale();
    void handleVisibleRangeChange();
    // For a subclass that observes its own stacks: a lone type stays
    // selectable; of several, only `selectable` may be selected and their
    // axes show together.
    void configureSelectionOfDisplayTypes(
        const std::vector<healthui::PVDisplayTypePtr>& displayTypes,
        int64_t timeScope,
        int64_t stackOffset,
        const healthui::PVDisplayTypePtr& selectable);

  private:
    // Options.
    bool chartHasDateAxis() const { return !(options_ & VLInteractiveChartOptionNoDateAxis); }
    // The masked value converts to bool, so any non-zero result is true: options 0x18 & 0x8 gives
    // 8, hence true, while 0x10 & 0x8 gives 0, hence false.
    bool selectedDateRangeLabelEnabled() const {
        return options_ & VLInteractiveChartOptionSelectedDateLabel;
    }
    bool headerLineEnabled() const { return options_ & VLInteractiveChartOptionHeaderLine; }
    // Inverted test: 0x20 & 0x20 is non-zero, so the negation gives false and the control is off;
    // with the bit clear it gives true.
    bool timeScopeEnabled() const {
        return !(options_ & VLInteractiveChartOptionNoTimeScopeControl);
    }
    bool currentValueEnabled() const {
        return !(options_ & VLInteractiveChartOptionNoCurrentValueView);
    }

    // Configuration.
    const VLGraphSeriesGenerator& generator() const;
    // A const method that returns a mutable manager, so const code can still alter a stack's
    // configuration through it. The result is a reference, with no way to signal a bad offset, so
    // the offset must be in range before the call.
    VLGraphSeriesConfigurationManager& managerAt(int64_t stackOffset) const;
    void setVisibleDisplayTypes(const Stacks& stacks);
    void updateAfterConfigurationChange(bool includeDateAxis);
    int64_t defaultTimeScopeWithAvailableTimeScopes(const std::vector<int64_t>& scopes) const;

    // Header line and empty state.
    void layoutHeader();
    void omitLayoutHeader();
    void layoutDividerViews();
    void createDashboardEmptyLabelsIfNecessary();
    void layoutDashboardEmptyLabelsIfNecessary();
    void showHideNoGraphSeriesLabels();
    void updateSelectedSeriesLabel(const healthui::PVDisplayTypePtr& displayType);
    std::string displayNameForDisplayType(const healthui::PVDisplayType& displayType) const;
    std::string displayUnitForDisplayType(const healthui::PVDisplayType& displayType) const;
    std::optional<gfx::Color> colorForDisplayType(const healthui::PVDisplayType& displayType) const;

    // Graph and ranges.
    void replacePrimaryGraphViewControllerWithScalarController();
    void radioButtonsDidUpdate();
    void setGraphViewAxisAndVisibleDateRangeForTimeScope(int64_t timeScope,
                                                         std::optional<base::Date> anchorDate,
                                                         bool moveToAnchorDate);
    healthui::PVDateRange graphViewAxisAndVisibleDateRangeForTimeScope(
        int64_t timeScope,
        const healthui::PVDateRange& fixedRange) const;
    // Both parameters have the same type, so order matters: 2 to 5 March as inner fits 1 to 31
    // March as outer, but the same ranges swapped do not.
    static bool valueRangeFitsInsideValueRange(const healthui::PVDateRange& inner,
                                               const healthui::PVDateRange& outer);
    bool visibleRangeIsNowForTimeScope(int64_t timeScope) const;
    healthui::PVDateRange defaultAxisRange() const;
    std::optional<base::Date> dateForMostRecentData() const;
    void updateGraphViewAxisDateRange();
    void notifyObserversDidUpdateVisibleValueRange(const healthui::PVDateRange& range,
                                                   int64_t changeContext);
    void setDateSelectorToVisibleRange();
    void updateCurrentValueViewWithVisibleRange();
    bool primaryDisplayTypeHasNoData() const;
    void moveSelectedDateInDirection(int64_t direction);
    void scrollToAnchorDate(base::Date date, healthui::PVDateGraphView& graphView);
    void unitPreferencesDidUpdate(const std::vector<health::PVObjectTypePtr>& types);
    // Selection.
    healthui::PVDisplayTypePtr displayTypeForSeries(const healthui::PVGraphSeriesPtr& series) const;
    void setupAnnotationViewExtensionWithCount(int64_t count);
    void setupAnnotationViewState();
    void resetAnnotationViewState();
    void setSelectedGraphSeries(const healthui::PVGraphSeriesPtr& series, bool animated);
    double annotationViewTop() const;
    double rootX(double windowX) const;
    void placeAnnotationExtensions();

    void forEachObserver(const std::function<void(VLInteractiveChartViewObserver&)>& call);

    // Members are initialised in declaration order, whatever order a constructor lists them in, so
    // the generator and managers can be built from the options, profile and stacks above them.
    // Destruction runs in reverse, so the managers list goes before the generator. Keep this order
    // when adding fields.
    uint64_t options_;
    std::shared_ptr<VLProfile> profile_;
    std::optional<base::Date> initialXValue_;
    std::optional<healthui::PVDateRange> fixedRange_;
    Stacks displayTypeStack_;
    std::unique_ptr<VLGraphSeriesGenerator> generator_;
    // Index equals stack offset, which makes both the order and the length of this vector part of
    // the chart's behaviour.
    std::vector<std::shared_ptr<VLGraphSeriesConfigurationManager>>
        allGraphSeriesConfigurationManagers_;
    // Every display type given, so the cache controller gets the shared object.
    std::vector<healthui::PVDisplayTypePtr> knownDisplayTypes_;
    std::vector<VLInteractiveChartWeakObserverWrapper> observers_;
    std::shared_ptr<base::ObserverToken> unitObserver_;

    std::shared_ptr<ui::View> graphWrapper_;
    std::shared_ptr<healthui::PVGraphViewController> primaryGraphViewController_;
    // The control that timeScopeControl() returns, under another name; radioButtonsDidUpdate()
    // belongs to it.
    std::shared_ptr<VLTimeScopeControl> radioButtons_;
    std::shared_ptr<healthui::PVCurrentTimeView> currentTimeView_;
    std::shared_ptr<VLInteractiveChartCurrentValueView> currentValueView_;
    std::shared_ptr<VLCurrentValueViewDataSource> currentValueViewDataSource_;
    std::shared_ptr<VLSelectedRangeFormatter> selectedRangeFormatter_;
    std::shared_ptr<ui::Label> selectedSeriesLabel_;
    std::shared_ptr<ui::Label> selectedSeriesUnitLabel_;
    std::shared_ptr<healthui::PVUIDateLabel> selectedPointDateLabel_;
    std::shared_ptr<ui::View> topDivider_;
    std::shared_ptr<ui::View> bottomDivider_;
    std::shared_ptr<ui::Label> emptyHeader_;
    std::shared_ptr<ui::Label> emptyDescription_;

    double bannerBottom_ = 0;
    double originY_ = 0;  // the top of the safe area
    gfx::Font majorSelectedPointFont_;
    gfx::Font minorSelectedPointFont_;
    double lastDateValueRangeUpdate_ = 0;
    // 1 means point selection; isInPointSelectionMode() tests for exactly that value, so any other
    // state counts as not selecting.
    int64_t displayState_ = 0;
    bool selectionHasStarted_ = false;
    // Starts empty, so code comparing a new point with the last one must handle the first
    // selection, when there is nothing to compare with.
    std::optional<healthui::PVGraphViewPointSelectionContext> previouslySelectedPointContext_;
    std::shared_ptr<ui::ImpactFeedbackGenerator> feedbackGenerator_;
    std::shared_ptr<ui::GestureRecognizer> deselectionTapRecognizer_;
    std::shared_ptr<VLInteractiveChartAnnotationViewDataSource> annotationDataSource_;
    std::shared_ptr<VLInteractiveChartAnnotationView> annotationView_;
    // Centring can push the view past an edge, and the margins then win. In a root view 400 points
    // wide, a 100-point annotation centred on x = 30 would start at -20 and belongs at 2; centred
    // on 390 it would start at 340 and belongs at 298.
    double annotationViewOriginX_ = 0;
    std::vector<std::shared_ptr<ui::View>> annotationExtensions_;
    // Positions are kept apart from the views, here and in the next vector, so a change in the
    // number of extensions has to be carried through to both.
    std::vector<double> annotationExtensionCenterX_;
    std::vector<double> annotationExtensionBottomY_;
    // Starts at the legend height instead of 0, so the getter gives a usable bottom edge even
    // before any extension has been laid out.
    double annotationExtensionExpectedBottomY_ = healthui::PVDateGraphView::kLegendHeight;
    double annotationExtensionShortBottomY_ = 0;
};
