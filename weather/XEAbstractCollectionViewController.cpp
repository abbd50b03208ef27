/*
 * Binds a list of cities to a collection view of weather cells and keeps each cell's mode, layout
 * options and scroll offset in step with it. Cities arrive through setCities, which stores them
 * and leaves the reload to the caller. A cell is set up when it is dequeued and again when layout
 * attributes are applied to it, and both paths finish with the transition delegate. Scrolling
 * sends the new offset to the visible cells, with a pan that the current layout works out. During
 * a size change the two set-up paths leave the offsets alone.
 */
#include "XEAbstractCollectionViewController.h"

#include <cmath>
#include <limits>

#include "XECollectionViewCellTransitionDelegate.h"
#include "XECollectionViewTransitionLayout.h"
#include "XEWeatherCityView.h"
#include "XEWeatherCityViewLayoutOptions.h"
#include "XEWeatherCollectionFooterViewCell.h"
#include "base/StringFormat.h"
#include "gfx/Gradient.h"
#include "gfx/ImageContext.h"
#include "ui/app/Application.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/lists/CollectionView.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"
#include "weather/City.h"
#include "weather/KFTemperature.h"
#include "weather/WeatherLog.h"
#include "weatherui/KFTemperatureFormatter.h"
#include "weatherui/XEUserTemperatureUnit.h"

namespace {

// Both the rendered image and the view's frame use this height, so the gradient is stretched
// sideways only.
constexpr double kStatusBarShadowHeight = 64;

gfx::Size measure(const std::string& text, const gfx::Font& font) {
    auto label = base::make<ui::Label>();
    label->setFont(font);
    label->setText(text);
    // A practically unbounded box, so the label reports the natural size of the text and no width
    // forces a wrap.
    constexpr double big = std::numeric_limits<float>::max();
    return label->sizeThatFits({big, big});
}

}  // namespace

XEAbstractCollectionViewController::XEAbstractCollectionViewController(
    std::shared_ptr<ui::CollectionViewLayout> layout)
    : ui::CollectionViewController(std::move(layout)) {}

XEAbstractCollectionViewController::~XEAbstractCollectionViewController() = default;

void XEAbstractCollectionViewController::setCities(
    const std::vector<std::shared_ptr<weather::City>>& cities) {
    // The list is stored first because the stacking test on the next line reads cities_.
    cities_ = cities;
    shouldStackCityInCard_ = shouldStackViewInCardLayout();
}

gfx::Size XEAbstractCollectionViewController::temperatureStringSize() {
    static std::optional<gfx::Size> size;
    // The first call formats and measures the text; later calls return the stored size without
    // building a formatter or a label.
    if (!size) {
        weatherui::KFTemperatureFormatter formatter;
        formatter.setOutputUnit(weatherui::XEUserTemperatureUnit());
        auto text = formatter.stringForTemperature(
            weather::KFTemperature::fromUnit(101, weather::KFTemperatureUnitFahrenheit));
        size = measure(text, gfx::Font::systemFont(60, gfx::FontWeight::Thin));
    }
    return *size;
}

// Decides whether the cards put name and temperature above each other. That takes at least one
// city, an accessibility text size and one name too wide for the room beside the temperature; a
// single such name switches the whole list.
bool XEAbstractCollectionViewController::shouldStackViewInCardLayout() const {
    if (cities_.empty())
        return false;
    auto category = traitCollection().preferredContentSizeCategory();
    if (!category || !ui::isAccessibilityCategory(*category))
        return false;
    auto loaded = viewIfLoaded();
    double width = loaded ? loaded->bounds().size.width : 0;
    // With a width of 375 and a temperature 120 wide, 375 - 120 - 48 leaves 207: a name measuring
    // 206.4 rounds up to 207 and still fits, one of 207.2 becomes 208 and stacks. Before the view
    // is loaded the width counts as 0, so the room is negative.
    double room = width - std::ceil(temperatureStringSize().width) - 48;
    gfx::Font font = gfx::Font::preferred(gfx::TextStyle::Title1, *category);
    for (const auto& city : cities_) {
        if (city && std::ceil(measure(city->name(), font).width) > room)
            return true;
    }
    return false;
}

uint64_t XEAbstractCollectionViewController::transitionMode() {
    auto d = transitionDelegate();
    return d ? d->transitionModeForCollectionViewController(*this) : XETransitionModeNone;
}

void XEAbstractCollectionViewController::viewDidLoad() {
    ui::CollectionViewController::viewDidLoad();
    // Runs before the shadow exists, so the orderSubviews call inside it can't place the shadow
    // yet.
    configureCollectionView();
    // The image is one point wide because the shade varies only from top to bottom; the view
    // stretches it across the width.
    statusBarShadow_ = base::make<ui::ImageView>(
        gfx::ImageContext::render({1, kStatusBarShadowHeight}, 1, false, [](gfx::Context& context) {
            gfx::Gradient shade({gfx::Color(0, 0, 0, 0.3), gfx::Color(0, 0, 0, 0)});
            context.drawLinearGradient(shade, {0, 0}, {0, kStatusBarShadowHeight});
        }));
    statusBarShadow_->setFrame({0, 0, view()->bounds().size.width, kStatusBarShadowHeight});
    statusBarShadow_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    statusBarShadow_->setUserInteractionEnabled(false);
    // Starts invisible and stays so until showStatusBarShadow raises the alpha.
    statusBarShadow_->setAlpha(0);
    view()->addSubview(statusBarShadow_);
}

void XEAbstractCollectionViewController::configureCollectionView() {
    auto view = collectionView();
    view->setBackgroundColor(gfx::Color::clear());
    view->setShowsHorizontalScrollIndicator(false);
    view->setShowsVerticalScrollIndicator(false);
    view->setDelaysContentTouches(false);
    // Must be the identifier that cellForItemAtIndexPath dequeues with.
    view->registerCellClass<XEWeatherCollectionViewCell>(kCellIdentifier);
    orderSubviews();
}

std::shared_ptr<ui::CollectionReusableView>
XEAbstractCollectionViewController::viewForSupplementaryElementOfKind(
    ui::CollectionView& collectionView,
    const std::string& kind,
    const ui::IndexPath& indexPath) {
    if (kind != ui::CollectionElementKindSectionFooter)
        return nullptr;
    auto footer = std::dynamic_pointer_cast<XEWeatherCollectionFooterViewCell>(
        collectionView.dequeueReusableSupplementaryViewOfKind(kind, kFooterIdentifier, indexPath));
    // Kept so that subclasses can reach the footer's controls through footerCell() while it is on
    // screen.
    footerCell_ = footer;
    return footer;
}

void XEAbstractCollectionViewController::didEndDisplayingSupplementaryView(
    ui::CollectionView&,
    ui::CollectionReusableView& view,
    const std::string& kind,
    const ui::IndexPath&) {
    // Either test is enough, the kind or the identity of the held footer.
    if (kind == ui::CollectionElementKindSectionFooter || &view == footerCell_.get())
        footerCell_.reset();
}

bool XEAbstractCollectionViewController::statusBarIsHidden() const {
    // The app hides the bar itself as well as through the controllers' preference.
    auto app = ui::Application::shared();
    return prefersStatusBarHidden() || (app && app->isStatusBarHidden());
}

void XEAbstractCollectionViewController::showStatusBarShadow(bool show, bool animate) {
    // The shadow is made in viewDidLoad, so earlier calls have nothing to change.
    if (!statusBarShadow_)
        return;
    auto shadow = statusBarShadow_;
    double alpha = show ? 1 : 0;
    if (!animate) {
        // Set directly, so a caller that is already inside an animation, such as the size change
        // below, carries the fade with its own timing.
        shadow->setAlpha(alpha);
        return;
    }
    // Starting from the current state lets a show that interrupts a hide go on from the alpha on
    // screen instead of jumping.
    ui::View::animate(
        0.2, 0,
        ui::ViewAnimationOptionAllowUserInteraction | ui::ViewAnimationOptionBeginFromCurrentState,
        [shadow, alpha] { shadow->setAlpha(alpha); });
}

void XEAbstractCollectionViewController::viewWillTransitionToSize(
    gfx::Size size,
    const std::shared_ptr<ui::TransitionCoordinator>& coordinator) {
    ui::CollectionViewController::viewWillTransitionToSize(size, coordinator);
    // While this is set, configuring a cell skips its content offset, which would otherwise be
    // worked out from a half-changed geometry.
    isTransitioningSizes_ = true;
    // The coordinator holds the closures, so they keep only a weak reference and do nothing once
    // the controller is gone.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto self = [weak] {
        return std::dynamic_pointer_cast<XEAbstractCollectionViewController>(weak.lock());
    };
    if (!coordinator) {
        // With no coordinator there is no completion to clear the flag, so it is cleared here;
        // left set, it would keep later cell set-ups from updating offsets.
        isTransitioningSizes_ = false;
        return;
    }
    coordinator->animateAlongsideTransition(
        [self](ui::TransitionCoordinator&) {
            if (auto me = self())
                me->showStatusBarShadow(!me->statusBarIsHidden(), false);
        },
        [self](ui::TransitionCoordinator&) {
            if (auto me = self())
                me->isTransitioningSizes_ = false;
        });
}

void XEAbstractCollectionViewController::reloadData() {
    // Asking for a reload must not itself load the view.
    if (!isViewLoaded())
        return;
    collectionView()->reloadData();
    // The overlays are ordered again once the list has been told to reload.
    orderSubviews();
}

void XEAbstractCollectionViewController::updateUIForCity(
    const std::shared_ptr<weather::City>& city) {
    // A city without a visible cell is skipped; its cell gets its content when it is next
    // configured.
    if (auto cell = visibleCellForCity(city); cell && cell->cityView())
        cell->cityView()->updateUI();
}

std::shared_ptr<XEWeatherCollectionViewCell> XEAbstractCollectionViewController::visibleCellForCity(
    const std::shared_ptr<weather::City>& city) {
    if (!isViewLoaded() || !city)
        return nullptr;
    for (const auto& cell : collectionView()->visibleCells()) {
        auto weatherCell = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(cell);
        // Compares pointers, so another City object for the same place does not match.
        if (weatherCell && weatherCell->city() == city)
            return weatherCell;
    }
    return nullptr;
}

std::shared_ptr<XEWeatherCollectionViewCell>
XEAbstractCollectionViewController::weatherCellForItemAtIndexPath(const ui::IndexPath& indexPath) {
    if (!isViewLoaded())
        return nullptr;
    return std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(
        collectionView()->cellForItemAtIndexPath(indexPath));
}

int64_t XEAbstractCollectionViewController::weatherModeForCellAtIndexPath(const ui::IndexPath&) {
    // A fallback for subclasses that don't override this: it logs an error and goes on in page
    // mode.
    weather::XELogForCategory(weather::kLogCategoryInterface)
        .error(base::format("%@ to be implemented by subclass", "weatherModeForCellAtIndexPath"));
    return XEWeatherCityViewModePage;
}

void XEAbstractCollectionViewController::configureCell(
    const std::shared_ptr<XEWeatherCollectionViewCell>& cell,
    const ui::IndexPath& indexPath) {
    if (!cell)
        return;
    // shared_from_this needs a controller already owned by a shared_ptr, so cells can't be
    // configured from the constructor.
    cell->setLayoutDelegate(
        std::dynamic_pointer_cast<XEWeatherCollectionViewCellLayoutDelegate>(shared_from_this()));
    if (cell->cityView())
        cell->cityView()->setLayoutOptions(
            XEWeatherCityViewLayoutOptions(view()->bounds().size, traitCollection()));
    // An index outside the list ends here, with the layout delegate and options set but no city
    // assigned.
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<int64_t>(cities_.size()))
        return;
    const auto& city = cities_[static_cast<size_t>(indexPath.item())];
    // Called before the city is given to the cell, so the cell is set up from what remains after
    // it.
    city->discardDataIfNeeded();
    cell->setCityAndMode(city, weatherModeForCellAtIndexPath(indexPath));
    if (!isTransitioningSizes_)
        updateContentOffsetForCell(*cell, indexPath);
    // Comes last, when the cell already has its city, mode and, outside a size change, its offset.
    if (auto d = transitionDelegate())
        d->collectionViewControllerConfigureTransitionLayoutForCell(*this, *cell, indexPath);
}

// The layout-driven counterpart of configureCell: it repeats the city, mode and offset for a cell
// that already exists and also passes on the stacking choice.
void XEAbstractCollectionViewController::configureCellWithLayoutAttributes(
    XEWeatherCollectionViewCell& cell,
    const ui::CollectionViewLayoutAttributes& attributes) {
    const ui::IndexPath& indexPath = attributes.indexPath();
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<int64_t>(cities_.size()))
        return;
    if (cell.cityView()) {
        cell.cityView()->setLayoutOptions(
            XEWeatherCityViewLayoutOptions(view()->bounds().size, traitCollection()));
        cell.setShouldStackView(shouldStackCityInCard_);
    }
    cell.setCityAndMode(cities_[static_cast<size_t>(indexPath.item())],
                        weatherModeForCellAtIndexPath(indexPath));
    // With unchanged values this only runs the cell's consistency checks.
    cell.setCityAndMode(cell.city(), weatherModeForCellAtIndexPath(indexPath));
    // The pan offset follows the cell's frame as much as the scrolling: a
    // frame from a new layout (the end of a change between cards and pages)
    // must not keep the one worked out for the old frame.
    if (!isTransitioningSizes_)
        updateContentOffsetForCell(cell, indexPath);
    if (auto d = transitionDelegate())
        d->collectionViewControllerConfigureTransitionLayoutForCell(*this, cell, indexPath);
}

void XEAbstractCollectionViewController::updateContentOffsetForCell(
    XEWeatherCollectionViewCell& cell,
    const ui::IndexPath& indexPath) {
    auto view = collectionView();
    gfx::Point offset = view->contentOffset();
    double pan = 0;
    // A layout that doesn't implement the protocol gives no pan, and the cell gets the plain
    // offset with 0.
    if (auto layout =
            std::dynamic_pointer_cast<XECollectionViewLayoutProtocol>(view->collectionViewLayout()))
        pan = layout->cityViewPanOffsetForCell(cell, indexPath, offset);
    cell.setContentOffset(offset, pan);
}

void XEAbstractCollectionViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (!isViewLoaded())
        return;
    auto view = collectionView();
    // Only items on screen are touched; others get their offset when they are configured.
    for (const auto& indexPath : view->indexPathsForVisibleItems()) {
        if (auto cell = weatherCellForItemAtIndexPath(indexPath))
            updateContentOffsetForCell(*cell, indexPath);
    }
}

std::shared_ptr<ui::CollectionViewTransitionLayout>
XEAbstractCollectionViewController::transitionLayoutForOldLayout(
    ui::CollectionView&,
    const std::shared_ptr<ui::CollectionViewLayout>& fromLayout,
    const std::shared_ptr<ui::CollectionViewLayout>& toLayout) {
    return base::make<XECollectionViewTransitionLayout>(fromLayout, toLayout);
}

std::optional<ui::IndexPath> XEAbstractCollectionViewController::pivotIndexPathForLayoutTransition(
    ui::CollectionView&,
    const std::shared_ptr<ui::CollectionViewLayout>&,
    const std::shared_ptr<ui::CollectionViewLayout>&) {
    // Without a delegate there is no pivot, and the list is told so with an empty value.
    if (auto d = transitionDelegate())
        return d->transitionPivotIndexPathForCollectionViewController(*this);
    return std::nullopt;
}

int64_t XEAbstractCollectionViewController::numberOfItemsInSection(ui::CollectionView&, int64_t) {
    // The section is ignored, since item numbers index cities_ directly.
    return static_cast<int64_t>(cities_.size());
}

std::shared_ptr<ui::CollectionViewCell> XEAbstractCollectionViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView,
    const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath));
    // The toolbar height and stacking are set before configureCell assigns the city and mode, so
    // they are already in place by then.
    if (cell->cityView())
        cell->cityView()->setToolbarHeight(cityViewToolbarHeight());
    cell->setShouldStackView(shouldStackCityInCard_);
    configureCell(cell, indexPath);
    // A reused cell may still carry a stagger from its last use, so it is put back to 0.
    if (cell->cityView())
        cell->cityView()->setStaggerOffset(0);
    return cell;
}
