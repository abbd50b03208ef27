/*
 * Shows one city's weather as a full page or as a card, and fades between the two. The views of a
 * mode are built the first time setMode needs them and then kept, so many methods test for null
 * first. Page layout runs from top to bottom: the header labels fix the temperature baseline,
 * today's row and the hourly belt hang from it in a pinned container, and the day rows,
 * description and details start at the belt's lower edge. The scroll offset is applied last, by
 * scrollViewDidScroll, which fades the header and moves the pinned container.
 */
#include "XEWeatherCityView.h"

#include <algorithm>
#include <cmath>

#include "CollectionView Cells/HourlyScrollerBeltView.h"
#include "XECityDetailsView.h"
#include "XEDayForecastView.h"
#include "XEWeatherCardView.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "ui/gestures/LongPressGestureRecognizer.h"
#include "ui/gestures/PanGestureRecognizer.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"
#include "ui/views/Touch.h"
#include "weather/WeatherInternalPreferences.h"
#include "weatherui/WeatherUIHelpers.h"

namespace {

// Puts the label's first baseline at the given y. The size is set first with y at 0, because the
// baseline offset can depend on the size the label has been given. With a baseline of 100 and an
// offset of 30, the label ends up at y 70.
void placeOnBaseline(ui::Label& label, double x, double baseline, gfx::Size size) {
    label.setFrame({{x, 0}, size});
    label.setFrame({{x, baseline - label.firstBaselineOffsetFromTop()}, size});
}

// Measures against a practically unlimited area and rounds up, so 41.2 becomes 42 and the text
// isn't cut off by a fraction of a point.
gfx::Size fittingSize(const ui::Label& label) {
    auto s = label.sizeThatFits({1e6, 1e6});
    return {std::ceil(s.width), std::ceil(s.height)};
}

// Measures with a throwaway label, so a font other than the one on screen can be tried without
// touching a visible label. The width is not rounded.
double textWidth(const std::string& text, const gfx::Font& font) {
    ui::Label label;
    label.setFont(font);
    label.setText(text);
    return label.sizeThatFits({1e6, 1e6}).width;
}

}  // namespace

XEWeatherCityView::XEWeatherCityView(const gfx::Rect& frame) {
    setFrame(frame);
}

XEWeatherCityView::~XEWeatherCityView() = default;

// Does the setup that needs a shared pointer to this view. Gesture targets and observers capture
// only a weak pointer and lock it on each call, so they neither keep the view alive nor run on a
// destroyed one.
void XEWeatherCityView::didCreate() {
    weatherui::WeatherView::didCreate();
    isTallDevice_ = weatherui::IsTallDevice();
    deviceHeight_ = weatherui::GetDeviceHeight();
    deviceWidth_ = weatherui::GetDeviceWidth();
    std::weak_ptr<XEWeatherCityView> weak = base::sharedFrom(this);
    // Both recognizers are made here but attached to pageView_ only in createPageModeViews, so
    // they act on the page and not on the card.
    detailedConditionsRecognizer_ = base::make<ui::TapGestureRecognizer>();
    detailedConditionsRecognizer_->addTarget([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            if (recognizer.state() == ui::GestureRecognizer::State::Ended)
                self->tappedCity(recognizer.locationInView(self.get()));
    });
    detailedConditionsRecognizer_->setDelegate(weak);
    longPressGestureRecognizer_ = base::make<ui::LongPressGestureRecognizer>();
    longPressGestureRecognizer_->setMinimumPressDuration(0.1);
    longPressGestureRecognizer_->addTarget([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->longPressedOnCity(recognizer.state());
    });
    longPressGestureRecognizer_->setDelegate(weak);
    auto& centre = base::NotificationCenter::defaultCenter();
    // Only internal installs listen for a forced condition code; elsewhere the notification has no
    // effect on this view.
    if (weather::WeatherInternalPreferences::sharedInternalPreferences()->isInternalInstall()) {
        observers_.push_back(
            centre.addObserver(kForceCityConditionCodeNotification, nullptr, nullptr,
                               [weak](const base::Notification& notification) {
                                   auto self = weak.lock();
                                   // The lookup gives a pointer, and a notification without a
                                   // usable code is ignored.
                                   const auto* code = notification.userInfoValue<int64_t>("code");
                                   if (self && code)
                                       self->forceWeatherDescription(*code);
                               }));
    }
    observers_.push_back(centre.addObserver(XEUpdateClockNotifications, nullptr, nullptr,
                                            [weak](const base::Notification&) {
                                                if (auto self = weak.lock())
                                                    self->updateTimeUI();
                                            }));
    observers_.push_back(centre.addObserver(base::Locale::currentLocaleDidChangeNotification,
                                            nullptr, nullptr, [weak](const base::Notification&) {
                                                if (auto self = weak.lock())
                                                    self->resetLocale();
                                            }));
}

// Replaces the condition text on the page without changing the city's data. It does nothing until
// the page labels exist.
void XEWeatherCityView::forceWeatherDescription(int64_t code) {
    if (!pageConditionDescription_)
        return;
    // The sign is dropped, so -5 and 5 select the same text.
    code = code < 0 ? -code : code;
    // With no city, day wording is used, which matches updateWeatherDisplayForCity treating a
    // missing city as day.
    bool day = city() ? city()->isDay() : true;
    pageConditionDescription_->setText(weatherui::XEConditionsLineStringFromConditionCode(
        weatherui::RemapStringIndexForDayOrNight(code, day)));
    // The new text has another width, and layoutHeader sizes and centres the label from it.
    setNeedsLayout();
}

// --- Structure ------------------------------------------------------------------------

std::shared_ptr<ui::View> XEWeatherCityView::makeDivider() const {
    auto divider = base::make<ui::View>();
    divider->setBackgroundColor(
        gfx::Color::white().withAlpha(weatherui::AlternativeFontColorAlpha));
    return divider;
}

// Builds the page once; later calls return at the pageView_ test, so setMode can call this on
// every change.
void XEWeatherCityView::createPageModeViews() {
    if (pageView_)
        return;
    pageView_ = base::make<ui::View>();
    pageView_->setFrame(bounds());
    pageView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                   ui::ViewAutoresizingFlexibleHeight);
    pageView_->addGestureRecognizer(detailedConditionsRecognizer_);
    pageView_->addGestureRecognizer(longPressGestureRecognizer_);
    // With this preference set, the page is an empty view that still carries the gestures. The
    // scroll view, labels and belt then stay null although pageView_ exists, so a test of
    // pageView_ alone does not prove that they are there.
    if (weather::WeatherInternalPreferences::sharedInternalPreferences()->boolForKey(
            "ModernUIDebugSuppressForeground")) {
        addSubview(pageView_);
        return;
    }
    pageUpperView_ = base::make<ui::View>();
    pageUpperView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleBottomMargin);
    pageScrollView_ = base::make<ui::ScrollView>();
    // The condition label has not been made yet, so its bottom counts as 0 here. The result is a
    // starting value that layoutContent replaces once the header has been laid out.
    double y = pageScrollViewOriginY();
    // The height is held at 0 or more, because a small view could otherwise give a negative one: a
    // height of 300 with a 44 toolbar and a y of 280 would come to -24.
    pageScrollView_->setFrame(
        {0, y, bounds().size.width, std::max(0.0, bounds().size.height - toolbarHeight_ - y)});
    pageScrollView_->setShowsVerticalScrollIndicator(false);
    pageScrollView_->setShowsHorizontalScrollIndicator(false);
    pageScrollView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(
        std::static_pointer_cast<XEWeatherCityView>(base::sharedFrom(this))));
    pageHeaderView_ = base::make<ui::View>();

    pageCityName_ = weatherui::CreateWeatherLabel(0);
    pageCityName_->setAdjustsFontSizeToFitWidth(true);
    pageCityName_->setMinimumScaleFactor(0.6);
    pageCityName_->setTextAlignment(gfx::TextAlignment::Left);
    pageCityName_->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    pageCityName_->setFont(gfx::Font::preferred(gfx::TextStyle::Title0, contentSizeCategory()));
    pageConditionDescription_ = weatherui::CreateWeatherLabel(0);
    pageConditionDescription_->setAdjustsFontSizeToFitWidth(true);
    pageConditionDescription_->setFont(cappedConditionDescriptionFont());
    pageConditionDescription_->setTextAlignment(gfx::TextAlignment::Center);
    pageTemperature_ = weatherui::CreateWeatherLabel(0);
    pageTemperature_->setTextAlignment(gfx::TextAlignment::Center);
    pageTemperature_->setFont(pageDigitFont(layoutOptions_.pageFontSize));
    pageHeaderView_->addSubview(pageCityName_);
    pageHeaderView_->addSubview(pageConditionDescription_);
    pageUpperView_->addSubview(pageHeaderView_);
    pageHeaderView_->addSubview(pageTemperature_);

    // Must follow the creation of pageScrollView_, since both helpers read its width or add views
    // to it.
    createPinnedContainerViews();
    createContentViewsForPageModeScrollView();
    pageView_->addSubview(pageUpperView_);
    pageView_->addSubview(pageScrollView_);
    addSubview(pageView_);
}

// Builds the part that stays visible above the scrolled rows: today's row, two dividers and the
// hourly belt. Heights start at 0 and are settled in layoutPinnedContainer.
void XEWeatherCityView::createPinnedContainerViews() {
    pinnedContainer_ = base::make<ui::View>();
    pinnedContainer_->setFrame({0, 0, pageScrollView_->frame().size.width, 0});
    // Clipping keeps the container's children from drawing past its bottom edge, which
    // scrollViewDidScroll holds at the top of the toolbar.
    pinnedContainer_->setClipsToBounds(true);
    pageView_->addSubview(pinnedContainer_);
    todayForecastView_ = base::make<XEDayForecastView>(true);
    todayForecastView_->setFrame({0, 0, pinnedContainer_->frame().size.width, 0});
    pinnedContainer_->addSubview(todayForecastView_);
    overDivider_ = makeDivider();
    pinnedContainer_->addSubview(overDivider_);
    hourlyBelt_ = base::make<HourlyScrollerBeltView>();
    hourlyBelt_->setHourlyScrollerDelegate(std::static_pointer_cast<HourlyScrollerBeltDelegate>(
        std::static_pointer_cast<XEWeatherCityView>(base::sharedFrom(this))));
    hourlyBelt_->setLayoutOptions(layoutOptions_);
    pinnedContainer_->addSubview(hourlyBelt_);
    underDivider_ = makeDivider();
    pinnedContainer_->addSubview(underDivider_);
}

// Makes a fixed set of kDayRowCount rows up front. Their order in dayForecastViews_ is their order
// on screen, since layout places row i at the (i + 1)th baseline.
void XEWeatherCityView::createContentViewsForPageModeScrollView() {
    for (size_t i = 0; i < kDayRowCount; ++i) {
        auto row = base::make<XEDayForecastView>(false);
        row->setFrame({0, 0, pageScrollView_->frame().size.width, 0});
        row->setHidden(true);  // until a forecast fills it
        dayForecastViews_.push_back(row);
        pageScrollView_->addSubview(row);
    }
    verticalDivider_ = makeDivider();
    afterDayForecastsDivider_ = makeDivider();
    pageScrollView_->addSubview(verticalDivider_);
    pageScrollView_->addSubview(afterDayForecastsDivider_);
    naturalLanguageDescriptionLabel_ = weatherui::CreateWeatherLabel(0);
    naturalLanguageDescriptionLabel_->setFont(
        gfx::Font::preferred(gfx::TextStyle::Body, contentSizeCategory()));
    naturalLanguageDescriptionLabel_->setNumberOfLines(0);
    naturalLanguageDescriptionLabel_->setTextAlignment(gfx::TextAlignment::Natural);
    pageScrollView_->addSubview(naturalLanguageDescriptionLabel_);
    afterNaturalLanguageDivider_ = makeDivider();
    pageScrollView_->addSubview(afterNaturalLanguageDivider_);
    detailsView_ = base::make<XECityDetailsView>();
    pageScrollView_->addSubview(detailsView_);
}

// Builds the card once, inside a clipping mask. The mask and the card are separate views so that
// setPanOffset can move the clipping edge while the card stays still.
void XEWeatherCityView::createCardModeViews() {
    if (cardView_)
        return;
    auto size = bounds().size;
    cardView_ = base::make<XEWeatherCardView>(shouldStackCardView_);
    // The mask starts textTopMargin_ below the top, so the card is shorter by that amount and ends
    // at the view's bottom edge.
    cardView_->setFrame({0, 0, size.width, size.height - textTopMargin_});
    cardMaskView_ = base::make<ui::View>();
    cardMaskView_->setFrame(bounds());
    cardMaskView_->setClipsToBounds(true);
    cardMaskView_->addSubview(cardView_);
    addSubview(cardMaskView_);
}

// --- Modes ----------------------------------------------------------------------------

void XEWeatherCityView::setMode(int64_t mode) {
    // Creates what the mode needs, then sets the view order and alphas. The views of the other
    // mode are detached or made transparent, not destroyed, so switching back is cheap and keeps
    // their state.
    mode_ = mode;
    // Read before the switch because the card case has to hand back the recognizer of a page that
    // may already exist.
    auto pan = pageScrollView_ ? pageScrollView_->panGestureRecognizer() : nullptr;
    switch (mode) {
        case XEWeatherCityViewModePage:
            createPageModeViews();
            addSubview(pageView_);
            if (cardMaskView_)
                cardMaskView_->removeFromSuperview();
            // The labels are missing when the foreground is suppressed, so pageView_ can be there
            // without them.
            if (pageCityName_) {
                pageCityName_->setHidden(false);
                pageTemperature_->setHidden(false);
            }
            pageView_->setAlpha(1);
            if (cardView_)
                cardView_->setAlpha(0);
            // Read again because createPageModeViews may just have made the scroll view, in which
            // case the earlier value is null.
            pan = pageScrollView_ ? pageScrollView_->panGestureRecognizer() : nullptr;
            // The page scrolls wherever it is dragged.
            if (pan)
                addGestureRecognizer(pan);
            break;
        case XEWeatherCityViewModeCard:
            createCardModeViews();
            addSubview(cardMaskView_);
            if (pageView_) {
                pageView_->removeFromSuperview();
                pageView_->setAlpha(0);
            }
            cardView_->setAlpha(1);
            // Returns the pan recognizer to the scroll view, undoing the move to the whole city
            // view made in page mode. Otherwise a drag on a card would scroll the page that is no
            // longer shown.
            if (pan)
                pageScrollView_->addGestureRecognizer(pan);
            break;
        case XEWeatherCityViewModePageToCard:
        case XEWeatherCityViewModeCardToPage:
            // A transition needs both sets of views in the hierarchy, and the card mask is added
            // after the page so that it lies above it.
            createPageModeViews();
            createCardModeViews();
            addSubview(pageView_);
            addSubview(cardMaskView_);
            // These alphas equal what setTransitionProgress computes for progress 0, so the first
            // animated step doesn't jump.
            pageView_->setAlpha(mode == XEWeatherCityViewModePageToCard ? 1 : 0);
            cardView_->setAlpha(mode == XEWeatherCityViewModePageToCard ? 0 : 1);
            break;
        default:
            break;
    }
}

// Crossfades page and card on staggered ramps. It needs both views, which setMode creates on
// entering either transition mode; in other modes the progress is only stored.
void XEWeatherCityView::setTransitionProgress(double progress) {
    transitionProgress_ = progress;
    auto p = static_cast<float>(progress);
    if (mode_ == XEWeatherCityViewModePageToCard) {
        if (textTreatmentView_)
            textTreatmentView_->setAlpha(std::max(1.0f - 4.0f * p, 0.0f));
        // Going to the card, the text treatment is gone at 0.25 and the page at about 0.77, while
        // the card starts to appear at about 0.43. At 0.5 the page has alpha 0.35 and the card
        // 0.125. The clamp at 0 keeps the ramps from going negative.
        pageView_->setAlpha(std::max(1.0f - 1.3f * p, 0.0f));
        cardView_->setAlpha(std::max(1.75f * p - 0.75f, 0.0f));
    } else if (mode_ == XEWeatherCityViewModeCardToPage) {
        if (textTreatmentView_)
            textTreatmentView_->setAlpha(std::max(1.25f * p - 0.25f, 0.0f));
        // Going to the page, the page stays invisible until 0.2 and is opaque at 1, while the card
        // has gone by 0.25.
        pageView_->setAlpha(std::max(1.25f * p - 0.25f, 0.0f));
        cardView_->setAlpha(std::max(1.0f - 4.0f * p, 0.0f));
    }
}

// Shifts the page sideways and its header further still, so the two move at different speeds. At
// 0.5 the header goes to -38 and the page to -16, and as pageUpperView_ sits inside pageView_ it
// moves by both. layoutContent keeps these x values, so a layout pass doesn't undo the shift.
void XEWeatherCityView::setStaggerOffset(double offset) {
    staggerOffset_ = offset;
    auto s = static_cast<float>(offset);
    for (const auto& header : {pageUpperView_, textTreatmentView_}) {
        if (!header)
            continue;
        auto f = header->frame();
        header->setFrame({{std::floor(-75.0f * s), f.origin.y}, f.size});
    }
    if (pageView_) {
        auto f = pageView_->frame();
        pageView_->setFrame({{std::floor(-32.0f * s), f.origin.y}, f.size});
    }
}

// Moves the mask down and the card up inside it by the same amount, so the card stays put while
// its visible part changes. With a margin of 20 and an offset of 10, the mask is at 30 and the
// card at -10 within it, which leaves the card's top at 20.
void XEWeatherCityView::setPanOffset(double offset) {
    panOffset_ = offset;
    if (!cardMaskView_)
        return;
    auto mask = cardMaskView_->frame();
    cardMaskView_->setFrame({{mask.origin.x, offset + textTopMargin_}, mask.size});
    auto card = cardView_->frame();
    cardView_->setFrame({{card.origin.x, -offset}, card.size});
}

void XEWeatherCityView::setTextTopMargin(double margin) {
    if (margin == textTopMargin_)
        return;
    textTopMargin_ = margin;
    if (cardMaskView_)
        cardMaskView_->setFrame({{0, margin}, cardMaskView_->frame().size});
}

// The flag is stored even when there is no card, since createCardModeViews passes it to the one it
// makes later.
void XEWeatherCityView::setShouldStackView(bool stack) {
    shouldStackCardView_ = stack;
    if (cardView_)
        cardView_->setIsViewStacked(stack);
}

// Equal options return early, which spares a refresh and a layout pass when nothing has changed.
void XEWeatherCityView::setLayoutOptions(const XEWeatherCityViewLayoutOptions& options) {
    if (options == layoutOptions_)
        return;
    layoutOptions_ = options;
    // The belt keeps its own copy of the options, so it has to be told here if it already exists;
    // a later one gets them in createPinnedContainerViews.
    if (hourlyBelt_)
        hourlyBelt_->setLayoutOptions(options);
    if (pageTemperature_)
        updateUIIncludingExtendedWeather(false);
    setNeedsLayout();
}

// --- Window size changes ----------------------------------------------------------------------

void XEWeatherCityView::willTransitionToSize(gfx::Size,
                                             const XEWeatherCityViewLayoutOptions& options) {
    // Saved before the early return, because animateTransitionToSize works out its scale and
    // column change from the options in force before the resize.
    transitionStartOptions_ = layoutOptions_;
    // An existing snapshot means a transition is already under way, and its snapshots must not be
    // replaced while the labels are detached.
    if (!pageHeaderView_ || !pageCityName_ || !pageTemperature_ || pageCityNameSnapshotView_)
        return;
    // Swaps a label for a picture of itself in the same place, so the picture can be scaled and
    // moved while the real label takes its final font and frame out of sight. didTransitionToSize
    // swaps them back.
    auto snapshot = [&](const std::shared_ptr<ui::Label>& label) {
        auto view = base::make<ui::ImageView>(label->snapshotImage());
        view->setFrame(label->frame());
        label->removeFromSuperview();
        pageHeaderView_->addSubview(view);
        return view;
    };
    pageCityNameSnapshotView_ = snapshot(pageCityName_);
    pageTemperatureSnapshotView_ = snapshot(pageTemperature_);
    // Going to two columns, the grid starts beside the day rows at once.
    if (layoutOptions_.columnConfiguration == 0 && options.columnConfiguration == 1 &&
        detailsView_ && !dayForecastViews_.empty()) {
        auto firstDay = dayForecastViews_.front();
        // The row's frame is converted into the grid's coordinate space when both have a parent;
        // without one there is nothing to convert between, so the frame is used as it is.
        gfx::Rect day = firstDay->superview() && detailsView_->superview()
                            ? firstDay->superview()->convertRectToView(
                                  firstDay->frame(), detailsView_->superview().get())
                            : firstDay->frame();
        auto grid = detailsView_->frame();
        // The grid's top left corner goes to the first row's top right. A row from x 20 to 340 at
        // y 150 puts it at (340, 150).
        grid.origin = {day.maxX(), day.minY()};
        detailsView_->setFrame(grid);
    }
}

// Applies the new options and forces a layout first, so the detached labels already have their
// final frames. The snapshots are then aimed at those frames.
void XEWeatherCityView::animateTransitionToSize(gfx::Size,
                                                const XEWeatherCityViewLayoutOptions& options) {
    setLayoutOptions(options);
    updateUI();
    setNeedsLayout();
    layoutIfNeeded();
    if (!pageCityNameSnapshotView_ || !pageTemperatureSnapshotView_)
        return;
    double from = transitionStartOptions_.pageFontSize;
    // The snapshot is a fixed image and is scaled by the ratio of font sizes: from 60 to 90 gives
    // 1.5. A starting size of 0 would divide by zero, so the scale is then 1.
    double scale = from > 0 ? options.pageFontSize / from : 1;
    pageTemperatureSnapshotView_->setTransform(gfx::AffineTransform::scale(scale, scale));
    pageTemperatureSnapshotView_->setCenter(pageTemperature_->center());
    auto name = pageCityName_->frame();
    int64_t before = transitionStartOptions_.columnConfiguration;
    int64_t after = options.columnConfiguration;
    // From one column to two, the name goes from centred to one side, so the snapshot is matched
    // at the left and bottom edges. A name at x 20 ending at y 80 puts a snapshot 30 high at (20,
    // 50). Other changes match the centres.
    if (before == 0 && after == 1) {
        auto frame = pageCityNameSnapshotView_->frame();
        frame.origin = {name.minX(), name.maxY() - frame.height()};
        pageCityNameSnapshotView_->setFrame(frame);
    } else {
        pageCityNameSnapshotView_->setCenter(pageCityName_->center());
    }
}

void XEWeatherCityView::didTransitionToSize(gfx::Size) {
    // Iterates over the addresses of the members so that reset clears the members themselves.
    // willTransitionToSize refuses to start again while the name snapshot is set.
    for (auto* snapshot : {&pageCityNameSnapshotView_, &pageTemperatureSnapshotView_}) {
        if (*snapshot)
            (*snapshot)->removeFromSuperview();
        snapshot->reset();
    }
    if (detailsView_)
        detailsView_->setHidden(false);
    if (pageHeaderView_ && pageCityName_ && pageTemperature_) {
        // A label is added only if it has no parent, so calling this without a preceding
        // transition leaves the header as it was.
        if (!pageCityName_->superview())
            pageHeaderView_->addSubview(pageCityName_);
        if (!pageTemperature_->superview())
            pageHeaderView_->addSubview(pageTemperature_);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

// Keeps the horizontal position and returns the page to its top.
void XEWeatherCityView::resetVerticalScrollOffset() {
    if (pageScrollView_)
        pageScrollView_->setContentOffset({pageScrollView_->contentOffset().x, 0});
}

// Readies the view for another city by undoing what scrolling changed. The condition label stands
// for the whole page here, as the temperature, belt and scroll view are built along with it.
void XEWeatherCityView::prepareForResuse() {
    if (pageConditionDescription_) {
        pageConditionDescription_->setAlpha(1);
        pageTemperature_->setAlpha(1);
        hourlyBelt_->resetScrollerOffsets();
        hourlyBelt_->prepareForReuse();
        pageScrollView_->setContentOffset({0, 0});
    }
    // Cleared even without a page, so the next drag calls updateExtendedWeather for the new city.
    hasExtendedWeatherData_ = false;
}

// --- Layout ---------------------------------------------------------------------------

gfx::ContentSizeCategory XEWeatherCityView::contentSizeCategory() const {
    return traitCollection().effectiveContentSizeCategory();
}

double XEWeatherCityView::scaled(gfx::TextStyle style, double value) const {
    return gfx::Font::scaledValue(style, value, contentSizeCategory());
}

// Stops growing at AccessibilityMedium, so the condition line can't push the header apart at
// larger text sizes. This relies on the categories being ordered from small to large.
double XEWeatherCityView::scaledCondition(double value) const {
    auto category = std::min(contentSizeCategory(), gfx::ContentSizeCategory::AccessibilityMedium);
    return gfx::Font::scaledValue(gfx::TextStyle::Body, value, category);
}

bool XEWeatherCityView::isRightToLeft() const {
    return effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::RightToLeft;
}

// Gives the scroll view's top: the condition's bottom less the distance the header can collapse,
// but at least the configured origin, plus the belt height. A bottom of 140, a collapse of 40, an
// origin of 90 and a belt of 110 give 210. The condition label must be laid out first, or the
// answer comes from its old frame.
double XEWeatherCityView::pageScrollViewOriginY() const {
    double conditionBottom =
        pageConditionDescription_ ? pageConditionDescription_->frame().maxY() : 0;
    return std::max(conditionBottom - layoutOptions_.headerMaximumScrollOffset,
                    layoutOptions_.pageScrollViewOriginY) +
           HourlyScrollerBeltView::height(contentSizeCategory());
}

// Positions the name, condition and temperature. With basicInfoConfiguration 0 they are centred
// one below another; otherwise name and temperature share one baseline at opposite sides. All x
// and baseline values are worked out first and applied together at the end.
void XEWeatherCityView::layoutHeader() {
    const auto& o = layoutOptions_;
    double W = bounds().size.width;
    double inset = o.pageScrollViewInset, e = o.edgePadding;
    auto temperatureSize = fittingSize(*pageTemperature_);
    auto graded = pageDigitFont(o.temperatureFontSize).withGrade(2);
    std::string shown = pageTemperature_->text();
    if (isNilTemperatureString(shown)) {
        shown = weatherui::NilTemperatureString;
    } else {
        std::string stripped;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == '-')
                continue;
            // The degree sign takes two bytes in UTF-8, so the extra increment skips the second
            // one, which would otherwise be left behind as a broken character.
            if (shown.compare(i, 2, "\u00B0") == 0) {
                ++i;
                continue;
            }
            stripped += shown[i];
        }
        shown = stripped;
    }
    double tw = textWidth(shown, graded);
    // The x where the digits start, leaving 30 points to their right. A width of 375 and digits 60
    // wide give 285, which is both the temperature's x on one line and the limit for the name.
    double nameAvail = (W - 30) - tw;
    bool oneLine = o.basicInfoConfiguration != 0;
    double b1 = scaled(gfx::TextStyle::Title0, o.pageBaselineOffset) +
                scaledCondition(o.conditionBaselineOffset);

    auto nameSize = fittingSize(*pageCityName_);
    double nameX;
    double nameBaseline;
    if (oneLine) {
        // The name ends before the temperature: with 285 available, an inset of 16 and a padding
        // of 8 it gets at most 253. The lower bound of 0 covers narrow views where nothing is
        // left.
        nameSize.width = std::max(0.0, std::min(nameSize.width, nameAvail - inset - 2 * e));
        nameX = inset + e;
        nameBaseline = b1;
    } else {
        nameSize.width = std::min(nameSize.width, W - 2 * e);
        nameX = std::floor(static_cast<float>((W - nameSize.width) / 2));
        nameBaseline = o.pageCityNameBaselineY;
    }
    auto conditionSize = fittingSize(*pageConditionDescription_);
    double conditionX, conditionBaseline;
    if (oneLine) {
        conditionX = weatherui::RoundToPixel(inset + e);
        conditionBaseline = o.conditionBaseline;
    } else {
        conditionSize.width = std::min(conditionSize.width, W - 2 * e);
        conditionBaseline = o.pageCityNameBaselineY + scaledCondition(25);
        conditionX = weatherui::RoundToPixel(W / 2 - conditionSize.width / 2);
    }
    double temperatureX, temperatureBaseline;
    if (oneLine) {
        temperatureX = weatherui::RoundToPixel(nameAvail);
        temperatureBaseline = b1;
    } else {
        temperatureBaseline = conditionBaseline + o.temperatureBaselineOffset;
        std::string text = pageTemperature_->text();
        // The centred temperature is nudged 6 points right, or left when negative, and the
        // direction is reversed for the "arab" numbering system. In a width of 375, a label 95
        // wide goes to 146, or to 134 when negative.
        double n = isNegativeTemperature(text) ? -6 : 6;
        double k = base::Locale::current().numberingSystem() == "arab" ? -1 : 1;
        temperatureX = weatherui::RoundToPixel((W - temperatureSize.width) / 2 + k * n);
    }
    // Only the one-line layout swaps sides, as the centred one has no leading edge. The
    // temperature starts one degree-sign width before the margin, since its label is wider than
    // the bare digits.
    if (isRightToLeft() && oneLine) {
        nameX = (W - 30) - nameSize.width;
        temperatureX = inset + e - textWidth("\u00B0", graded);
        conditionX = W - inset - e - conditionSize.width;
    }
    placeOnBaseline(*pageCityName_, nameX, nameBaseline, nameSize);
    placeOnBaseline(*pageConditionDescription_, conditionX, conditionBaseline, conditionSize);
    placeOnBaseline(*pageTemperature_, temperatureX, temperatureBaseline, temperatureSize);
}

// The flag turns away a layout request that arrives while one is running, so sizing children or
// moving the scroll content can't restart the pass halfway through.
void XEWeatherCityView::layoutSubviews() {
    if (isLayingOut_)
        return;
    isLayingOut_ = true;
    layoutContent();
    isLayingOut_ = false;
}

void XEWeatherCityView::layoutContent() {
    weatherui::WeatherView::layoutSubviews();
    double W = bounds().size.width, H = bounds().size.height;
    if (cardMaskView_) {
        // The mask and card are put back to their resting frames, and setPanOffset then reapplies
        // the stored pan. Without that call a layout during a pan would make the clipping edge
        // jump.
        cardMaskView_->setFrame({{0, textTopMargin_}, bounds().size});
        cardView_->setFrame({0, 0, W, H - textTopMargin_});
        setPanOffset(panOffset_);
    }
    if (mode_ == XEWeatherCityViewModeCard || !pageScrollView_)
        return;
    // Keeps x because setStaggerOffset stores its shift there; only y and the size are reset.
    pageView_->setFrame({{pageView_->frame().origin.x, 0}, bounds().size});
    // Comes before pageScrollViewOriginY, which reads the condition label's new frame.
    layoutHeader();
    double y = pageScrollViewOriginY();
    // The scroll view ends at the bottom divider if there is one, otherwise at the top of the
    // toolbar.
    double h = bottomDivider_ ? bottomDivider_->frame().origin.y - y : H - toolbarHeight_ - y;
    pageScrollView_->setFrame({0, y, W, std::max(0.0, h)});
    // The container and the header go back to their unscrolled positions here. The next two steps
    // convert points through them, and a leftover scroll shift would be built into the new
    // positions.
    pinnedContainer_->setFrame({0, 0, W, H - toolbarHeight_});
    double overBottom = overDivider_->frame().maxY();
    pageHeaderView_->setFrame({0, 0, W, overBottom / 2});
    pageUpperView_->setFrame({{pageUpperView_->frame().origin.x, 0}, {W, overBottom}});
    layoutPinnedContainer();
    layoutScrollViewContent();
    // Reapplies the current scroll offset, since the lines above have reset the header and the
    // pinned container. It has to come after both layout steps because it reads the divider
    // positions they set.
    scrollViewDidScroll(*pageScrollView_);
}

// Hangs today's row and the hourly belt from the temperature's baseline, so they follow the header
// when fonts or options change.
void XEWeatherCityView::layoutPinnedContainer() {
    const auto& o = layoutOptions_;
    double Wp = pageScrollView_->frame().size.width;
    double inset = o.pageScrollViewInset, e = o.edgePadding;
    double cw = Wp - 2 * inset;
    bool shortDevice = weatherui::XEIsShortDevice();
    auto F = shortDevice ? gfx::TextStyle::Body : gfx::TextStyle::Title3;
    // Converts the temperature's baseline from label to city view coordinates, as the label sits
    // several parents deep.
    double tb = pageTemperature_
                    ->convertPointToView({0, pageTemperature_->firstBaselineOffsetFromTop()}, this)
                    .y;
    // The row needs its width and a finished layout before its baseline offsets can be read.
    todayForecastView_->sizeToFitWidth(cw - 2 * e);
    todayForecastView_->layoutIfNeeded();
    double baselineInCityView = tb + scaled(F, o.temperatureBaselineToFirstDayBaseline);
    double baseline = pinnedContainer_->convertPointFromView({0, baselineInCityView}, this).y;
    auto size = todayForecastView_->frame().size;
    // With the temperature baseline at 180, a scaled gap of 40 and a row offset of 18, the row is
    // placed at y 202.
    todayForecastView_->setFrame(
        {{inset + e, baseline - todayForecastView_->firstBaselineOffsetFromTop()}, size});
    // The belt starts a scaled 17 points, or 9 on short devices, below the row's last baseline.
    // For a single-line row at 202 with offset 18 and no scaling, that is 237.
    double beltTop = todayForecastView_->frame().origin.y +
                     todayForecastView_->lastBaselineOffsetFromTop() +
                     scaled(F, shortDevice ? 9 : 17);
    double beltHeight = HourlyScrollerBeltView::height(contentSizeCategory());
    double hairline = weatherui::HairlineThickness();
    overDivider_->setFrame({inset, beltTop, cw, hairline});
    hourlyBelt_->setFrame({inset, beltTop, cw, beltHeight});
    underDivider_->setFrame({inset, beltTop + beltHeight, cw, hairline});
    // createPageModeViews adds the upper view and the scroll view after this container, so it must
    // be raised or the scrolled content would lie over the belt.
    pageView_->bringSubviewToFront(pinnedContainer_);
}

// Stacks the day rows, description and details inside the scroll view, in one column or two.
// Coordinates are those of the scroll content, in which 0 is the scroll view's top.
void XEWeatherCityView::layoutScrollViewContent() {
    const auto& o = layoutOptions_;
    double W = pageScrollView_->frame().size.width;
    double inset = o.pageScrollViewInset, e = o.edgePadding;
    double pitch = scaled(gfx::TextStyle::Title3, weatherui::XEIsShortDevice() ? 28 : 32);
    // Subtracting the container's own y cancels any scroll shift, leaving the belt's resting
    // bottom. A bottom of 347 with the scroll view at 210 makes the content start at 137.
    double beltBottomInView =
        pinnedContainer_->convertPointToView({0, hourlyBelt_->frame().maxY()}, this).y -
        pinnedContainer_->frame().origin.y;
    double top = beltBottomInView - pageScrollViewOriginY();
    // A city with an air quality index extends the details up to 11; without one they stop at 9.
    bool hasAirQuality = city() && city()->airQualityIdx().has_value();
    detailsView_->setLastDetailToShow(hasAirQuality ? 11 : 9);
    // Spaces the rows by baseline, not by height, so they stay even whatever their size. With top
    // 137, pitch 32 and a baseline offset of 20, the rows go to 149, 181 and so on. Returns the
    // last row's bottom, or top if there are no rows. Hidden rows take up space too.
    auto placeRows = [&](double x, double width) {
        double bottom = top;
        for (size_t i = 0; i < dayForecastViews_.size(); ++i) {
            auto& row = dayForecastViews_[i];
            // Width and inner layout come first because the baseline offset read below depends on
            // them.
            row->setFrame({{x, 0}, row->frame().size});
            row->sizeToFitWidth(width);
            row->layoutIfNeeded();
            double y = top + static_cast<double>(i + 1) * pitch - row->firstBaselineOffsetFromTop();
            row->setFrame({{x, y}, row->frame().size});
            bottom = row->frame().maxY();
        }
        return bottom;
    };
    auto hairline = weatherui::HairlineThickness();
    // Places the description below a divider at g, its first baseline a scaled 30 points down, and
    // the closing divider a scaled 19 points below its last baseline. A label ending at 260 with
    // its last baseline 5 above that puts the divider at 274 when unscaled.
    auto placeDescription = [&](double g) {
        double width = W - 2 * inset - 2 * e;
        // The text wraps at the content width but may be as tall as it needs.
        auto size = naturalLanguageDescriptionLabel_->sizeThatFits({width, 1e6});
        gfx::Size labelSize{std::min(width, std::ceil(size.width)), std::ceil(size.height)};
        double x = isRightToLeft() ? W - inset - e - labelSize.width : inset + e;
        placeOnBaseline(*naturalLanguageDescriptionLabel_, x, g + scaled(gfx::TextStyle::Body, 30),
                        labelSize);
        double dividerY = weatherui::RoundToPixel(
                              naturalLanguageDescriptionLabel_->frame().maxY() -
                              naturalLanguageDescriptionLabel_->lastBaselineOffsetFromBottom()) +
                          scaled(gfx::TextStyle::Body, 19);
        afterNaturalLanguageDivider_->setFrame({inset, dividerY, W - 2 * inset, hairline});
    };
    if (o.columnConfiguration == 0) {
        double columnWidth = W - 2 * inset - 2 * e;
        double g = placeRows(inset + e, columnWidth) + 6;
        afterDayForecastsDivider_->setFrame({inset, g, W - 2 * inset, hairline});
        placeDescription(g);
        // The details get their final width first, keeping the old height, then prepare their
        // subviews; only then is the intrinsic height read, since it can depend on the width.
        detailsView_->setFrame({inset + e, afterNaturalLanguageDivider_->frame().origin.y,
                                columnWidth, detailsView_->frame().size.height});
        detailsView_->prepareLayoutForSubviews();
        detailsView_->setFrame({detailsView_->frame().origin,
                                {columnWidth, detailsView_->intrinsicContentSize().height}});
        detailsView_->setLayoutOptions(o);
    } else {
        double half = W / 2;
        // Each column is half the width less the outer margin and the gap at the middle. For 800
        // with an inset of 20, a padding of 10 and a gap of 15 that is 355, so the columns span 30
        // to 385 and 415 to 770.
        double columnWidth = half - inset - e - o.verticalDividerLateralPadding;
        // In right-to-left layouts the rows take the right half and the details the left.
        double rowsX = isRightToLeft() ? half + o.verticalDividerLateralPadding : inset + e;
        double detailsX = isRightToLeft() ? inset + e : half + o.verticalDividerLateralPadding;
        double rowsBottom = placeRows(rowsX, columnWidth);
        detailsView_->setFrame({detailsX, top, columnWidth, detailsView_->frame().size.height});
        detailsView_->prepareLayoutForSubviews();
        detailsView_->setFrame(
            {{detailsX, top}, {columnWidth, detailsView_->intrinsicContentSize().height}});
        detailsView_->setLayoutOptions(o);
        // The horizontal divider goes below whichever column is longer, and the vertical divider
        // runs down to meet it.
        double g = std::max(rowsBottom + 6, detailsView_->frame().maxY());
        afterDayForecastsDivider_->setFrame({inset, g, W - 2 * inset, hairline});
        verticalDivider_->setFrame({half, top, hairline, g - top});
        placeDescription(g);
    }
    bool extended = shouldShowExtendedWeather();
    verticalDivider_->setHidden(o.columnConfiguration == 0);
    afterDayForecastsDivider_->setHidden(!extended);
    // The closing divider separates the description from the details below it, so it isn't needed
    // in two columns, where the details stand beside the rows.
    afterNaturalLanguageDivider_->setHidden(o.columnConfiguration != 0 || !extended);
    setContentSizeForExtendedWeatherVisible(extended);
}

// Decides how far the page can scroll. With extended weather the content reaches to the lower of
// the details and the closing divider, as in two columns the description can end below the
// details. Without it the content stops right after the day rows.
void XEWeatherCityView::setContentSizeForExtendedWeatherVisible(bool visible) {
    if (!pageScrollView_)
        return;
    double width = bounds().size.width - 2 * layoutOptions_.pageScrollViewInset;
    double height = visible ? std::max(detailsView_->frame().maxY(),
                                       afterNaturalLanguageDivider_->frame().maxY())
                            : afterDayForecastsDivider_->frame().origin.y;
    pageScrollView_->setContentSize({width, height});
}

// --- Scrolling ------------------------------------------------------------------------

void XEWeatherCityView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != pageScrollView_.get())
        return;
    // Turns the offset into a collapse progress from 0 to 1, which drives the fades and the header
    // shift.
    const auto& o = layoutOptions_;
    double offset = scrollView.contentOffset().y;
    // The distance from the scroll view's top to the belt's resting bottom, for example 347 - 210
    // = 137. An offset of 68.5 then gives a progress of 0.5.
    double span = underDivider_->frame().origin.y - scrollView.frame().origin.y;
    // Pulling below the top counts as 0 and scrolling past the span as 1. The test avoids dividing
    // by a span that is still 0 or negative.
    double p = span > 0 ? std::clamp(offset / span, 0.0, 1.0) : 0;
    pageTemperature_->setAlpha(1 - o.pageTemperatureFadeMultiplier * p);
    todayForecastView_->setAlpha(1 - o.pageDayInfoFadeMultiplier * p);
    // Limited by the name's own y, so its top stops at the view's top edge: with y 20 and a
    // maximum of 40, the header moves up by 20 at most.
    double shift = std::min(pageCityName_->frame().origin.y, p * o.headerMaximumScrollOffset);
    pageHeaderView_->setFrame({{0, -shift}, pageHeaderView_->frame().size});
    if (textTreatmentView_)
        textTreatmentView_->setFrame(
            {{textTreatmentView_->frame().origin.x, -shift}, textTreatmentView_->frame().size});
    double H = bounds().size.height;
    // The container follows the content until the belt's bottom meets the scroll view's top, then
    // stays. With the divider at 237, the scroll view at 210 and a belt of 110, it stops at -137.
    // A downward pull gives a positive y, so the container moves down with it.
    double y = std::max(-offset, -(overDivider_->frame().origin.y - scrollView.frame().origin.y) -
                                     HourlyScrollerBeltView::height(contentSizeCategory()));
    // The height changes against y, which keeps the bottom edge at the toolbar's top.
    pinnedContainer_->setFrame({0, y, bounds().size.width, H - toolbarHeight_ - y});
}

void XEWeatherCityView::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    (void)scrollView;
    // Extended weather is fetched for display only when the user starts to drag, and not again
    // while the flag is set. prepareForResuse clears it.
    if (!hasExtendedWeatherData_)
        updateExtendedWeather();
}

void XEWeatherCityView::scrollViewWillEndDragging(ui::ScrollView& scrollView,
                                                  gfx::Point velocity,
                                                  gfx::Point& target) {
    (void)velocity;
    // The same distance that completes the collapse in scrollViewDidScroll. With a limit of 137, a
    // drag due to stop at 60 goes on to 137, while one ending at 0 or beyond 137 is left alone.
    double limit = underDivider_->frame().origin.y - scrollView.frame().origin.y;
    // A drag never rests with the header half collapsed.
    if (target.y > 2.220446049250313e-16 && target.y < limit)
        target.y = limit;
}

// --- Gestures -------------------------------------------------------------------------

bool XEWeatherCityView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                                            const ui::Touch& touch) {
    (void)recognizer;
    // Touches in the bottom 75 points are refused for the recognizers that have this view as
    // delegate: in a view 667 high, y may be at most 592.
    return touch.locationInView(this).y <= bounds().size.height - 75;
}

bool XEWeatherCityView::gestureRecognizerShouldRecognizeSimultaneouslyWith(
    ui::GestureRecognizer& recognizer,
    ui::GestureRecognizer& other) {
    (void)recognizer;
    // Lets the short long press run alongside scrolling and tapping; otherwise it could hold up a
    // drag that starts with a brief rest.
    return dynamic_cast<ui::PanGestureRecognizer*>(&other) != nullptr ||
           &other == detailedConditionsRecognizer_.get();
}

// A tap in the upper half of an unscrolled page that has more to show gives a short bounce as a
// hint. Any other tap posts a notification chosen by side: in a width of 375, x of 187.5 or more
// means next.
void XEWeatherCityView::tappedCity(gfx::Point location) {
    auto size = bounds().size;
    if (pageScrollView_ && location.y <= size.height / 2 &&
        pageScrollView_->contentOffset().y == 0 &&
        pageScrollView_->contentSize().height > pageScrollView_->bounds().size.height) {
        bounceScrollView();
        return;
    }
    base::NotificationCenter::defaultCenter().post(location.x >= size.width / 2
                                                       ? kXEDebugNextQuilletCondition
                                                       : kXEDebugPreviousQuilletCondition);
}

// Moves the content up by 30 points and lets it settle back. isBouncing_ stays set through both
// animations, so further taps or presses can't start another one in between.
void XEWeatherCityView::bounceScrollView() {
    if (isBouncing_ || !pageScrollView_)
        return;
    isBouncing_ = true;
    std::weak_ptr<XEWeatherCityView> weak = base::sharedFrom(this);
    // The animations hold the scroll view itself but only a weak pointer to this view, so a
    // pending bounce doesn't keep the city view alive.
    auto scroll = pageScrollView_;
    ui::View::animateWithSpring(
        0.8, 0, 0.6, 0, ui::ViewAnimationOptionAllowUserInteraction,
        [scroll] {
            scroll->setContentOffset({0, 30});
        },
        [weak, scroll](bool finished) {
            auto self = weak.lock();
            if (!self)
                return;
            // If the user has taken hold of the scroll view, or the first animation was cut short,
            // the way back is skipped so that it doesn't pull against the finger. The flag must
            // still be cleared, or no later bounce could start.
            if (!finished || scroll->isDragging()) {
                self->isBouncing_ = false;
                return;
            }
            ui::View::animate(
                0.3, 0.2, ui::ViewAnimationOptionAllowUserInteraction,
                [scroll] {
                    scroll->setContentOffset({0, 0});
                },
                [weak](bool) {
                    if (auto self = weak.lock())
                        self->isBouncing_ = false;
                });
        });
}

// Works like bounceScrollView, but the content stays raised for as long as the press lasts: Began
// lifts it and Ended lets it down.
void XEWeatherCityView::longPressedOnCity(ui::GestureRecognizer::State state) {
    if (!pageScrollView_)
        return;
    auto scroll = pageScrollView_;
    std::weak_ptr<XEWeatherCityView> weak = base::sharedFrom(this);
    if (state == ui::GestureRecognizer::State::Began) {
        // Starts only from rest at the top, since setting an offset of 30 on a scrolled page would
        // make it jump.
        if (isBouncing_ || scroll->contentOffset().y != 0)
            return;
        // Left set when the lift finishes, as Ended reads it to know that there is something to
        // lower.
        isBouncing_ = true;
        ui::View::animateWithSpring(0.8, 0, 0.6, 0, ui::ViewAnimationOptionAllowUserInteraction,
                                    [scroll] {
                                        scroll->setContentOffset({0, 30});
                                    });
    } else if (state == ui::GestureRecognizer::State::Ended) {
        if (isBouncing_ && !scroll->isDragging()) {
            ui::View::animate(
                0.3, 0, ui::ViewAnimationOptionAllowUserInteraction,
                [scroll] {
                    scroll->setContentOffset({0, 0});
                },
                [weak](bool) {
                    if (auto self = weak.lock())
                        self->isBouncing_ = false;
                });
        } else {
            // Reached when the press has turned into a drag or lifted nothing. The offset is left
            // to the scroll view.
            isBouncing_ = false;
        }
    }
}

// --- Day and night ----------------------------------------------------------------------

bool XEWeatherCityView::updateWeatherDisplayForCity(const std::shared_ptr<weather::City>& c) {
    // Selects day or night display and returns whether it changed. The display is refreshed either
    // way, because the weather itself may be new.
    bool changed;
    if (!c || c->isDay()) {
        // A missing city is shown as day and reported as a change even if day was already showing.
        // A daytime city is a change only when night was showing.
        changed = !(c && showingDay());
        setShowingDay(true);
    } else if (!showingDay()) {
        changed = false;
    } else {
        setShowingDay(false);
        changed = true;
    }
    updateUIIncludingExtendedWeather(true);
    return changed;
}

void XEWeatherCityView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    // Fonts are picked for the text size in force when the labels are made, so they have to be
    // picked again when it changes. With no previous traits the size is taken as changed.
    weatherui::WeatherView::traitCollectionDidChange(previous);
    // Text-size changes reach the view as trait changes.
    if (pageConditionDescription_ &&
        (!previous || previous->effectiveContentSizeCategory() != contentSizeCategory())) {
        pageConditionDescription_->setFont(cappedConditionDescriptionFont());
        pageCityName_->setFont(gfx::Font::preferred(gfx::TextStyle::Title0, contentSizeCategory()));
        naturalLanguageDescriptionLabel_->setFont(
            gfx::Font::preferred(gfx::TextStyle::Body, contentSizeCategory()));
        // Row pitch, belt height and baseline gaps are also scaled by text size, and a new layout
        // pass recomputes them.
        setNeedsLayout();
    }
}
