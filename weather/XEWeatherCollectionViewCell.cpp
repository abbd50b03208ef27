/*
 * Ties a city view and an animated background to one city and keeps both in step with the display
 * mode, scrolling, resizing and swipes. setCityAndMode is the main entry: it moves the city
 * observer, prepares the background for the mode and then passes mode, margin and city to the city
 * view. Backgrounds come from a shared pool and go back to it on reuse or destruction, and both
 * they and the city view can be handed over to another owner, so the methods check for their
 * absence. The swipe methods share the city view's x position and the button width, from which the
 * delete button's frame follows.
 */
#include "XEWeatherCollectionViewCell.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "XEDeleteConfirmationButton.h"
#include "XEWeatherCityView.h"
#include "XEWeatherCityViewLayoutOptions.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "ui/app/Application.h"
#include "ui/views/Screen.h"
#include "weather/City.h"
#include "weatherui/BQXDynamicWeatherBackground.h"
#include "weatherui/BQXWeatherCondition.h"
#include "weatherui/XEUserTemperatureUnit.h"

namespace {

constexpr std::array<int64_t, 12> kPerformanceTestConditions = {3,  4,  19, 20, 25, 26,
                                                                28, 30, 34, 36, 39, 43};

// With no application object this counts as a normal launch.
bool launchedToTest() {
    auto app = ui::Application::shared();
    return app && app->launchedToTest();
}

// Consistency notes go to the plain console and the code goes on.
void consoleLine(const char* text) {
    std::fprintf(stderr, "%s\n", text);
}

}  // namespace

// Gives the cell's place on the screen as a fraction of the screen height, which is read on the
// first call and then kept. For a cell at y 300, a scroll offset of 100 and a height of 700 it is
// (300 + 80 - 100) / 700 = 0.4. The result can lie outside 0 to 1; setParallaxOffset clamps it.
double XEWeatherCellParallaxOffset(const gfx::Rect& frame, double contentOffsetY) {
    static double screenHeight = -1.0;
    if (screenHeight < 0)
        screenHeight = ui::Screen::main()->bounds().size.height;
    return (frame.minY() + 80 - contentOffsetY) / screenHeight;
}

XEWeatherCollectionViewCell::XEWeatherCollectionViewCell() = default;

XEWeatherCollectionViewCell::XEWeatherCollectionViewCell(const gfx::Rect& frame)
    : ui::CollectionViewCell(frame) {}

// A background given away through relinquishBackground is no longer held here, so it is not put
// into the pool by this cell as well.
XEWeatherCollectionViewCell::~XEWeatherCollectionViewCell() {
    // The city holds its observers weakly; nothing to undo but the pool's share.
    if (background_)
        weatherui::BQXDynamicWeatherBackground::enqueueBackground(background_);
}

void XEWeatherCollectionViewCell::didCreate() {
    ui::CollectionViewCell::didCreate();
    setClipsToBounds(true);
    cityView_ = base::make<XEWeatherCityView>(contentView()->bounds());
    cityView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                   ui::ViewAutoresizingFlexibleHeight);
    contentView()->addSubview(cityView_);
    // The notification handler can outlive a use of the cell, so it holds the cell weakly and does
    // nothing once it is gone.
    std::weak_ptr<XEWeatherCollectionViewCell> weak = base::sharedFrom(this);
    unitObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        weatherui::XEUserTemperatureUnitDidUpdateNotification, nullptr, nullptr,
        [weak](const base::Notification&) {
            if (auto self = weak.lock())
                self->refreshForUnitsChange();
        });
}

// The index is static and so shared by the cells: successive calls walk the table wherever they
// come from, and after the twelfth code the first one returns.
int64_t XEWeatherCollectionViewCell::nextPerformanceTestCondition() {
    static size_t index = 0;
    int64_t code = kPerformanceTestConditions[index];
    index = (index + 1) % kPerformanceTestConditions.size();
    return code;
}

bool XEWeatherCollectionViewCell::isRightToLeft() const {
    return effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::RightToLeft;
}

// --- City and mode -------------------------------------------------------------------------

void XEWeatherCollectionViewCell::refreshForUnitsChange() {
    // City and mode stay the same on a unit change, so setCityAndMode would return early; the city
    // view is therefore told directly to show its city again.
    if (!cityView_)
        return;
    cityView_->showCity(city_);
    cityView_->updateExtendedWeather();
}

void XEWeatherCollectionViewCell::setCityAndMode(const std::shared_ptr<weather::City>& city,
                                                 int64_t mode) {
    // Repeated calls with the same city and mode are cheap, except after reuse, when the
    // background has been given up and the full pass must run. The checks inside merely report a
    // mismatch; they do not repair it.
    if (city == city_ && mode == mode_ && !needsUIUpdateAfterReuse_) {
        if (city_ && mode_ == XEWeatherCityViewModeCard && cityView_ && !background_)
            consoleLine(
                "we need a background when in card mode and displaying a city, so something "
                "might have cleared it out without updating the city");
        if (cityView_ && (cityView_->city() != city_ || cityView_->mode() != mode_))
            consoleLine("the requested city or mode is out of sync with the city view");
        return;
    }
    needsUIUpdateAfterReuse_ = false;
    // The observer moves from the old city to the new one, so that updates arrive for the city on
    // show. Either may be null, which leaves the cell without a city to observe.
    if (city_ != city) {
        auto self = base::sharedFrom(this);
        if (city_)
            city_->removeUpdateObserver(self);
        city_ = city;
        if (city_)
            city_->addUpdateObserver(self);
    }
    mode_ = mode;
    switch (mode) {
        case XEWeatherCityViewModePage:
            // In page mode the background is kept but made transparent, so a later return to card
            // mode can use it again. setBackground restores the alpha when such a background
            // leaves the cell.
            if (background_) {
                background_->condition()->setMultiCityMode(false);
                background_->setAlpha(0);
            }
            break;
        case XEWeatherCityViewModeCard:
            // Card mode is the one case here that creates a background when there is none. It must
            // exist before updateBackgroundCondition, which uses it without a check.
            if (!background_)
                createBackground();
            updateBackgroundCondition();
            background_->condition()->setMultiCityMode(true);
            background_->setAlpha(1);
            background_->setCity(city_);
            // Keeps the text above the background, which may have been added or moved in the
            // meantime.
            if (cityView_)
                contentView()->bringSubviewToFront(cityView_);
            break;
        case XEWeatherCityViewModePageToCard:
        case XEWeatherCityViewModeCardToPage:
            // During a transition an existing background is shown at full alpha and set up for the
            // mode being entered: multi-city when going to the card, single when going to the
            // page.
            if (background_) {
                background_->condition()->setMultiCityMode(mode == XEWeatherCityViewModePageToCard);
                background_->setAlpha(1);
                background_->setCity(city_);
            }
            break;
        default:
            break;
    }
    // City and mode are recorded by now even if there is no city view to show them.
    if (!cityView_)
        return;
    // A stagger left from paging would otherwise shift the contents in the new mode;
    // setContentOffset sets it again as the pages scroll.
    if (mode >= XEWeatherCityViewModePage && mode <= XEWeatherCityViewModeCardToPage)
        cityView_->setStaggerOffset(0);
    cityView_->setMode(mode);
    cityView_->setTextTopMargin(textTopMargin_);
    cityView_->showCity(city_);
}

// Needs background_ to be set. A test launch replaces the city's own weather with the next code of
// the fixed table, so that runs can be compared.
void XEWeatherCollectionViewCell::updateBackgroundCondition() {
    if (!launchedToTest()) {
        background_->setCity(city_, true);
        return;
    }
    auto condition = background_->condition();
    condition->setCondition(nextPerformanceTestCondition());
    background_->addSublayer(condition);
}

// The progress lives in the city view. Without one it reads as 0 and setting it has no effect.
double XEWeatherCollectionViewCell::transitionProgress() const {
    return cityView_ ? cityView_->transitionProgress() : 0;
}

void XEWeatherCollectionViewCell::setTransitionProgress(double progress) {
    if (cityView_)
        cityView_->setTransitionProgress(progress);
}

// The margin is remembered here as well, so that setCityAndMode can pass it to a city view that
// was adopted later.
void XEWeatherCollectionViewCell::setTextTopMargin(double margin) {
    textTopMargin_ = margin;
    if (cityView_)
        cityView_->setTextTopMargin(margin);
}

// Unlike the text margin this is not remembered, so a city view adopted later does not receive it
// from here.
void XEWeatherCollectionViewCell::setShouldStackView(bool stack) {
    if (cityView_)
        cityView_->setShouldStackView(stack);
}

// --- Size transitions ----------------------------------------------------------------------

void XEWeatherCollectionViewCell::willTransitionToSize(
    gfx::Size size,
    const XEWeatherCityViewLayoutOptions& options) {
    if (cityView_)
        cityView_->willTransitionToSize(size, options);
}

void XEWeatherCollectionViewCell::animateTransitionToSize(
    gfx::Size size,
    const XEWeatherCityViewLayoutOptions& options) {
    // The cell takes its new size and is laid out first, because the content view's bounds are
    // read next for the city view's frame.
    setFrame({frame().origin, size});
    layoutIfNeeded();
    if (cityView_) {
        cityView_->setFrame(contentView()->bounds());
        cityView_->animateTransitionToSize(size, options);
    }
    if (background_)
        background_->animateTransitionToSize(size);
}

void XEWeatherCollectionViewCell::didTransitionToSize(gfx::Size size) {
    if (background_)
        background_->didTransitionToSize(size);
    if (cityView_)
        cityView_->didTransitionToSize(size);
}

// --- Background ----------------------------------------------------------------------------

void XEWeatherCollectionViewCell::createBackground() {
    // Expects background_ to be empty, as its callers check; an old one would be dropped without
    // being detached or pooled.
    auto background = weatherui::BQXDynamicWeatherBackground::dequeueBackgroundForCity(city_);
    background->setFrame(contentView()->bounds());
    background->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                    ui::ViewAutoresizingFlexibleHeight);
    background_ = background;
    // The background goes beneath the city view if that is a direct child of the content view. A
    // city view lent elsewhere cannot serve as the reference for the insertion, so the background
    // is then simply added.
    if (cityView_ && cityView_->superview().get() == contentView().get())
        contentView()->insertSubviewBelow(background, cityView_);
    else
        contentView()->addSubview(background);
}

void XEWeatherCollectionViewCell::setBackground(
    const std::shared_ptr<weatherui::BQXDynamicWeatherBackground>& background) {
    if (background == background_)
        return;
    // Another owner may have moved the old background into its own view already, so it is detached
    // only while it still sits in this cell. Its alpha goes back to 1 because page mode may have
    // left it at 0. It is not pooled here; whoever took it over is responsible for it.
    if (background_ && background_->superview().get() == contentView().get()) {
        background_->removeFromSuperview();
        background_->setAlpha(1);
    }
    background_ = background;
    if (!background_)
        return;
    background_->setFrame(contentView()->bounds());
    // The new background may come from a place of another size, so it is told this cell's size as
    // well as being given the frame.
    background_->animateTransitionToSize(frame().size);
    background_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                     ui::ViewAutoresizingFlexibleHeight);
    if (cityView_ && cityView_->superview().get() == contentView().get())
        contentView()->insertSubviewBelow(background_, cityView_);
    else
        contentView()->addSubview(background_);
}

// Creates a background if there is none, so the caller gets one in either case. The local pointer
// keeps it alive while setBackground(nullptr) detaches it and clears the member. Afterwards the
// cell has no background until it is given one or a full pass in card mode makes one.
std::shared_ptr<weatherui::BQXDynamicWeatherBackground>
XEWeatherCollectionViewCell::relinquishBackground() {
    if (!background_)
        createBackground();
    auto background = background_;
    setBackground(nullptr);
    return background;
}

// --- City view -----------------------------------------------------------------------------

std::shared_ptr<XEWeatherCityView> XEWeatherCollectionViewCell::relinquishCityView() {
    // The cell stays usable without its city view, but it passes on no city, mode or offset until
    // useCityView supplies another.
    auto view = cityView_;
    if (view)
        view->removeFromSuperview();
    cityView_.reset();
    return view;
}

void XEWeatherCollectionViewCell::useCityView(const std::shared_ptr<XEWeatherCityView>& view) {
    // A null view is ignored rather than clearing the current one; relinquishCityView does that.
    // The adopted view keeps its own city and mode, as neither is pushed into it here, and
    // setCityAndMode with unchanged values would just report the difference.
    if (!view || view == cityView_)
        return;
    if (cityView_)
        cityView_->removeFromSuperview();
    cityView_ = view;
    view->setFrame(bounds());
    if (background_ && background_->superview().get() == contentView().get())
        contentView()->insertSubviewAbove(view, background_);
    else
        contentView()->addSubview(view);
}

void XEWeatherCollectionViewCell::setExtraViews(
    const std::vector<std::shared_ptr<ui::View>>& views) {
    // Compares pointers and their order, so passing the same list again costs nothing. The entries
    // must not be null.
    if (views == extraViews_)
        return;
    for (const auto& view : extraViews_)
        view->removeFromSuperview();
    // Cleared before the new views are attached, so that the city view does not keep a divider
    // that has just been removed. The first of the new views takes over that role below.
    if (cityView_)
        cityView_->setBottomDivider(nullptr);
    extraViews_ = views;
    if (!cityView_ || extraViews_.empty())
        return;
    for (const auto& view : extraViews_)
        cityView_->addSubview(view);
    cityView_->setBottomDivider(extraViews_.front());
}

// --- Offsets -------------------------------------------------------------------------------

void XEWeatherCollectionViewCell::setContentOffset(gfx::Point contentOffset,
                                                   double cityViewPanOffset) {
    if (!cityView_)
        return;
    // A card reacts to vertical scrolling with parallax, and a page to horizontal scrolling with
    // stagger. The two transition modes take neither from here.
    if (mode_ == XEWeatherCityViewModeCard) {
        setParallaxOffset(XEWeatherCellParallaxOffset(frame(), contentOffset.y), false);
        cityView_->setPanOffset(cityViewPanOffset);
        return;
    }
    // A page that has been scrolled down keeps its last stagger.
    if (mode_ != XEWeatherCityViewModePage ||
        contentOffset.y > std::numeric_limits<double>::epsilon())
        return;
    double screenWidth = ui::Screen::main()->bounds().size.width;
    if (screenWidth <= 0)
        return;
    double d = contentOffset.x - frame().minX();
    // With a screen 400 wide and a cell at x 400, an offset of 500 gives a d of 100 and a stagger
    // of 0.25. An offset of 800 gives a d of 400, a whole page, and the check below turns its 1
    // into 0.
    double stagger = d / screenWidth;
    // On a page boundary nothing staggers, whatever rounding left behind.
    if (std::fabs(d - screenWidth * std::floor(stagger)) < 1e-6)
        stagger = 0;
    cityView_->setStaggerOffset(stagger);
}

void XEWeatherCollectionViewCell::setParallaxOffset(double fraction, bool isTransitionOffset) {
    auto delegate = layoutDelegate();
    // While the layout delegate runs a transition, offsets that belong to it count strictly
    // between its start and end. Without a delegate, or with no transition mode, they are applied
    // at once.
    if (isTransitionOffset && delegate && delegate->transitionMode() != XETransitionModeNone) {
        double progress = transitionProgress();
        if (!(progress > 0 && progress < 1))
            return;
    }
    if (!background_)
        return;
    // The background moves up by at most 80 or 150, depending on the graphic quality. A fraction
    // of 0.4 puts it at y -32 or -60, and one above 1 stays at the full distance.
    double factor = weatherui::GraphicQuality() > 0 ? -80 : -150;
    gfx::Rect f = background_->frame();
    background_->setFrame(
        {f.origin.x, std::clamp(fraction, 0.0, 1.0) * factor, f.size.width, f.size.height});
}

// --- Swipe to delete -----------------------------------------------------------------------

void XEWeatherCollectionViewCell::beginTracking() {
    // swipeByOffset adds its argument to this starting position, so a swipe that begins with the
    // button already open continues from there instead of jumping back to 0.
    if (cityView_)
        deleteSliderOffset_ = cityView_->frame().origin.x;
}

void XEWeatherCollectionViewCell::swipeByOffset(double x) {
    bool rtl = isRightToLeft();
    // The button is made on the first swipe in the revealing direction, leftwards or, in
    // right-to-left layout, rightwards. It is then kept for later swipes along with its measured
    // width.
    if (!deleteButton_ && (rtl ? x >= 0 : x <= 0)) {
        std::weak_ptr<XEWeatherCollectionViewCell> weak = base::sharedFrom(this);
        deleteButton_ = XEDeleteConfirmationButton::confirmationButtonWithTitle(
            base::localizedString("Delete_City", "Localizable"),
            [weak](ui::Control&) {
                if (auto self = weak.lock())
                    self->deleteAction();
            },
            gfx::Color::systemRed());
        double height = contentView()->bounds().size.height;
        // The width is left practically unlimited, so the result is what the title needs at the
        // cell's height.
        buttonWidth_ =
            deleteButton_->sizeThatFits({std::numeric_limits<float>::max(), height}).width;
        deleteButton_->setIdealWidth(buttonWidth_);
        deleteButton_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin);
    }
    if (deleteButton_) {
        // Added on each call because closing the swipe and reusing the cell both take the button
        // out of the view while keeping the object. The city view is brought to the front after it
        // and so covers it until it slides away.
        contentView()->addSubview(deleteButton_);
        contentView()->bringSubviewToFront(deleteButton_);
    }
    if (!cityView_)
        return;
    contentView()->bringSubviewToFront(cityView_);
    // With a button 90 wide in left-to-right layout, a swipe of -120 from 0 stops at -90. In a
    // cell 375 wide the button then starts at 285 and is 90 wide; at -40 it starts at 335 and is
    // 40 wide.
    double offset = deleteSliderOffset_ + x;
    offset = rtl ? std::clamp(offset, 0.0, buttonWidth_) : std::clamp(offset, -buttonWidth_, 0.0);
    gfx::Rect f = cityView_->frame();
    cityView_->setFrame({offset, f.origin.y, f.size.width, f.size.height});
    if (deleteButton_)
        deleteButton_->setFrame({deleteButtonOriginXForOffset(offset), 0,
                                 deleteButtonWidthForOffset(offset),
                                 contentView()->bounds().size.height});
    // The delete state counts as open at the full button width. The test for a positive width is
    // needed because with a width of 0 a resting offset of 0 would pass as open.
    showingDeleteUI_ = buttonWidth_ > 0 && (rtl ? offset >= buttonWidth_ : offset <= -buttonWidth_);
}

// Together with the width below, this makes the button fill exactly the strip that the city view
// has uncovered. The offset is negative or 0 left to right, and positive or 0 right to left.
double XEWeatherCollectionViewCell::deleteButtonOriginXForOffset(double offset) const {
    return isRightToLeft() ? 0 : contentView()->bounds().size.width + offset;
}

double XEWeatherCollectionViewCell::deleteButtonWidthForOffset(double offset) const {
    return isRightToLeft() ? offset : -offset;
}

// Moves the views to the fully open or fully closed position without touching showingDeleteUI_, so
// it can run inside an animation as well as directly on reuse.
void XEWeatherCollectionViewCell::layoutForShowingDeleteUI(bool show) {
    double offset = show ? -buttonWidth_ : 0;
    if (isRightToLeft())
        offset = -offset;
    if (cityView_) {
        gfx::Rect f = cityView_->frame();
        cityView_->setFrame({offset, f.origin.y, f.size.width, f.size.height});
    }
    if (deleteButton_)
        deleteButton_->setFrame({deleteButtonOriginXForOffset(offset), 0,
                                 deleteButtonWidthForOffset(offset),
                                 contentView()->bounds().size.height});
}

// Without animation the same steps run with a duration of 0. The blocks hold the cell weakly,
// since it may be gone before the animation ends.
void XEWeatherCollectionViewCell::showDeleteUI(bool show, bool animated) {
    std::weak_ptr<XEWeatherCollectionViewCell> weak = base::sharedFrom(this);
    ui::View::animate(
        animated ? kDeleteAnimationDuration : 0,
        [weak, show] {
            if (auto self = weak.lock())
                self->layoutForShowingDeleteUI(show);
        },
        [weak, show](bool) {
            auto self = weak.lock();
            if (!self || show)
                return;
            // Removed after the animation rather than before it, so that the button stays visible
            // while the strip closes.
            if (self->deleteButton_)
                self->deleteButton_->removeFromSuperview();
            self->showingDeleteUI_ = false;
        });
}

// The cell removes nothing itself. It passes itself to the delegate, which carries out the
// deletion; without a delegate the tap has no effect.
void XEWeatherCollectionViewCell::deleteAction() {
    if (auto d = delegate())
        d->animateDeletionOfRowWithCell(*this);
}

// --- Reuse and layout ----------------------------------------------------------------------

void XEWeatherCollectionViewCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    // Makes the next setCityAndMode run in full even for the same city and mode, which it must
    // because the background is given up below. The city and its observer stay in place until
    // then.
    needsUIUpdateAfterReuse_ = true;
    if (deleteButton_)
        deleteButton_->removeFromSuperview();
    if (cityView_)
        cityView_->prepareForResuse();
    if (background_) {
        weatherui::BQXDynamicWeatherBackground::enqueueBackground(background_);
        // Cleared right after pooling, so that the destructor does not put the same background
        // into the pool a second time.
        background_.reset();
    }
    layoutDelegate_.reset();
    showingDeleteUI_ = false;
    // Puts the city view back at x 0 without animation, so that the next city does not appear half
    // swiped.
    layoutForShowingDeleteUI(false);
    if (cityView_)
        cityView_->setNeedsLayout();
}

void XEWeatherCollectionViewCell::applyLayoutAttributes(
    const ui::CollectionViewLayoutAttributes& attributes) {
    ui::CollectionViewCell::applyLayoutAttributes(attributes);
    // Reuse drops the layout delegate, so until a new one is set just the base class applies the
    // attributes.
    if (auto d = layoutDelegate())
        d->configureCellWithLayoutAttributes(*this, attributes);
}

// --- Updates -------------------------------------------------------------------------------

void XEWeatherCollectionViewCell::cityDidStartWeatherUpdate(weather::City& city) {
    // Compares addresses, so that an update from a city the cell no longer shows is ignored.
    if (&city != city_.get() || !cityView_)
        return;
    cityView_->cityDidStartWeatherUpdate(city);
}

void XEWeatherCollectionViewCell::cityDidFinishWeatherUpdate(weather::City& city) {
    if (&city != city_.get())
        return;
    // The city object is the same with new data in it, so setCityAndMode would return early;
    // background and city view are refreshed directly, whichever of them is present.
    if (background_)
        background_->setCity(city_, true);
    if (cityView_)
        cityView_->updateWeatherDisplayForCity(city_);
}
