#include "XEPageCollectionViewController.h"

#include "XEPageCollectionViewControllerDelegate.h"
#include "XEWeatherCollectionViewCell.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "ui/controls/Button.h"
#include "ui/controls/PageControl.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "weather/City.h"
#include "weather/WeatherLocationManager.h"
#include "weather/WeatherLog.h"

XEPageCollectionViewController::XEPageCollectionViewController()
    : XEPageCollectionViewController(XENotFound) {}

XEPageCollectionViewController::XEPageCollectionViewController(int64_t initialActiveCityIndex)
    : XEAbstractCollectionViewController(setupNewPageLayout()),
      initialActiveCityIndex_(initialActiveCityIndex) {}

std::shared_ptr<ui::CollectionViewFlowLayout> XEPageCollectionViewController::setupNewPageLayout() {
    auto layout = base::make<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    return layout;
}

std::shared_ptr<ui::CollectionViewFlowLayout> XEPageCollectionViewController::pageLayout() {
    return std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(collectionViewLayout());
}

void XEPageCollectionViewController::viewDidLoad() {
    XEAbstractCollectionViewController::viewDidLoad();
    auto view = collectionView();
    view->setPagingEnabled(true);
    // Pages run under the status bar and the home indicator.
    view->setContentInsetAdjustmentBehavior(ui::ScrollViewContentInsetAdjustmentBehavior::Never);
    view->setAlwaysBounceHorizontal(true);
    view->setAlwaysBounceVertical(false);
    view->setBackgroundColor(gfx::Color::fromRGB(0.25, 0.35, 0.5));

    tabScrollIndicatorView_ = base::make<ui::PageControl>();
    tabScrollIndicatorView_->setHidesForSinglePage(true);
    tabScrollIndicatorView_->setPageIndicatorTintColor(gfx::Color(1, 1, 1, 0.4));
    tabScrollIndicatorView_->setCurrentPageIndicatorTintColor(gfx::Color::white());
    bottomDivider_ = base::make<ui::View>();
    bottomDivider_->setBackgroundColor(gfx::Color(1, 1, 1, 0.33));
    infoButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
    infoButton_->setTitle(base::localizedString("CITY_LIST_BUTTON", "Localizable"),
                          ui::ControlStateNormal);
    infoButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    infoButton_->addTarget(
        base::weakBlock(this,
                        [](const auto& self, ui::Control&) { self->cityViewPressedInfoButton(); }),
        ui::ControlEventTouchUpInside);
    attributionButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    attributionButton_->setTitle(base::localizedString("DATA_ATTRIBUTION", "Localizable"),
                                 ui::ControlStateNormal);
    attributionButton_->setTitleColor(gfx::Color(1, 1, 1, 0.7), ui::ControlStateNormal);
    attributionButton_->titleLabel()->setFont(gfx::Font::systemFont(12));
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             tabScrollIndicatorView_, bottomDivider_, infoButton_, attributionButton_})
        this->view()->addSubview(v);
}

void XEPageCollectionViewController::viewDidLayoutSubviews() {
    XEAbstractCollectionViewController::viewDidLayoutSubviews();
    auto bounds = view()->bounds();
    layoutChrome();
    if (auto layout = pageLayout()) {
        if (layout->itemSize() != bounds.size)
            layout->setItemSize(bounds.size);
    }
    if (!hasPerformedInitialLayout_ && bounds.size.width > 50 && bounds.size.height > 50) {
        hasPerformedInitialLayout_ = true;
        if (initialActiveCityIndex_ != XENotFound) {
            int64_t index = initialActiveCityIndex_;
            initialActiveCityIndex_ = XENotFound;
            setActiveCityIndex(index);
        } else {
            scrollToActiveCity();
        }
    }
}

std::optional<gfx::Size> XEPageCollectionViewController::sizeForItemAtIndexPath(
    ui::CollectionView& collectionView,
    ui::CollectionViewLayout&,
    const ui::IndexPath&) {
    return collectionView.bounds().size;
}

int64_t XEPageCollectionViewController::weatherModeForCellAtIndexPath(const ui::IndexPath&) {
    return XEWeatherCityViewModePage;
}

double XEPageCollectionViewController::cityViewToolbarHeight() {
    return kToolbarHeight + (isViewLoaded() ? view()->safeAreaInsets().bottom : 0);
}

void XEPageCollectionViewController::setCities(
    const std::vector<std::shared_ptr<weather::City>>& cities) {
    XEAbstractCollectionViewController::setCities(cities);
    updatePageControl();
}

void XEPageCollectionViewController::setActiveCity(const std::shared_ptr<weather::City>& city) {
    setActiveCity(city, true);
}

void XEPageCollectionViewController::setActiveCity(const std::shared_ptr<weather::City>& city,
                                                   bool shouldScroll) {
    if (activeCity_ && activeCity_ != city)
        activeCity_->setAutoUpdate(false);
    activeCity_ = city;
    if (activeCity_)
        activeCity_->setAutoUpdate(true);
    if (!hasPerformedInitialLayout_) {
        // Remembered until the first layout knows the page size.
        initialActiveCityIndex_ = activeCityIndex();
    } else if (shouldScroll) {
        scrollToActiveCity();
    }
    updatePageControl();
}

int64_t XEPageCollectionViewController::activeCityIndex() const {
    if (!activeCity_)
        return XENotFound;
    const auto& list = cities();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == activeCity_)
            return static_cast<int64_t>(i);
    }
    return XENotFound;
}

void XEPageCollectionViewController::setActiveCityIndex(int64_t index) {
    const auto& list = cities();
    if (index < 0 || index >= static_cast<int64_t>(list.size())) {
        setActiveCity(nullptr);
        return;
    }
    setActiveCity(list[index]);
}

int64_t XEPageCollectionViewController::setActiveCityWithCoordinate(double latitude,
                                                                    double longitude,
                                                                    bool localCity) {
    const auto& list = cities();
    for (size_t i = 0; i < list.size(); ++i) {
        bool match = localCity ? list[i]->isLocalWeatherCity()
                               : !list[i]->isLocalWeatherCity() &&
                                     list[i]->containsLatitude(latitude, longitude);
        if (match)
            return static_cast<int64_t>(i);
    }
    return XENotFound;
}

void XEPageCollectionViewController::scrollToActiveCity() {
    int64_t index = activeCityIndex();
    if (!isViewLoaded() || index == XENotFound)
        return;
    auto view = collectionView();
    double width = view->bounds().size.width;
    view->setContentOffset({width * static_cast<double>(index), 0});
}

void XEPageCollectionViewController::layoutChrome() {
    if (!bottomDivider_)
        return;
    // The chrome lives in the scrolling view; it keeps its place on screen.
    auto bounds = view()->bounds();
    double x = bounds.origin.x;
    double bottom = bounds.origin.y + bounds.size.height - view()->safeAreaInsets().bottom;
    double barTop = bottom - kToolbarHeight;
    bottomDivider_->setFrame({x, barTop, bounds.size.width, 0.5});
    attributionButton_->setFrame({x + 12, barTop, bounds.size.width * 0.3 - 12, kToolbarHeight});
    infoButton_->setFrame({x + bounds.size.width - 92, barTop, 80, kToolbarHeight});
    tabScrollIndicatorView_->setFrame(
        {x + bounds.size.width * 0.3, barTop, bounds.size.width * 0.4, kToolbarHeight});
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             tabScrollIndicatorView_, bottomDivider_, infoButton_, attributionButton_})
        view()->bringSubviewToFront(v);
}

void XEPageCollectionViewController::scrollViewDidScroll(ui::ScrollView&) {
    layoutChrome();
}

void XEPageCollectionViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    double width = scrollView.bounds().size.width;
    if (width <= 0)
        return;
    auto page = static_cast<int64_t>(scrollView.contentOffset().x / width + 0.5);
    const auto& list = cities();
    if (page >= 0 && page < static_cast<int64_t>(list.size()) && list[page] != activeCity_)
        setActiveCity(list[page], false);
}

void XEPageCollectionViewController::resetTabScrollIndicator() {
    updatePageControl();
}

void XEPageCollectionViewController::updatePageControl() {
    if (!tabScrollIndicatorView_)
        return;
    tabScrollIndicatorView_->setNumberOfPages(static_cast<int>(cities().size()));
    int64_t index = activeCityIndex();
    tabScrollIndicatorView_->setCurrentPage(index == XENotFound ? 0 : static_cast<int>(index));
}

void XEPageCollectionViewController::reloadData() {
    XEAbstractCollectionViewController::reloadData();
    updatePageControl();
}

void XEPageCollectionViewController::didUpdateWeather() {
    updatePageControl();
}

void XEPageCollectionViewController::prepareForReuse() {
    hasPerformedInitialLayout_ = false;
    if (activeCity_)
        activeCity_->setAutoUpdate(false);
    activeCity_.reset();
    initialActiveCityIndex_ = XENotFound;
}

void XEPageCollectionViewController::cityViewPressedInfoButton() {
    if (auto d = delegate_.lock())
        d->pageCollectionViewControllerShowCardListFromCityAtIndex(*this, activeCityIndex());
}

void XEPageCollectionViewController::_updateDebugDisplay() {
    debugLocation_ = weather::WeatherLocationManager::sharedWeatherLocationManager()->location();
}

void XEPageCollectionViewController::updatePivraDebugMessage(
    int64_t result,
    const std::optional<base::Error>& userCitiesUpdateError,
    const std::optional<base::Error>& localWeatherUpdateError) {
    const char* text = result == 2 ? "Failed" : result == 0 ? "Found New Data" : "No New Data";
    const auto& log = weather::XELogForCategory(weather::kLogCategoryBackground);
    auto describe = [](const std::optional<base::Error>& e) -> std::optional<std::string> {
        if (!e)
            return std::nullopt;
        return e->localizedDescription();
    };
    log.debug(base::format("Pivra Debug status: %@", text));
    log.debug(
        base::format("Pivra Debug: UserCitiesUpdateError %@", describe(userCitiesUpdateError)));
    log.debug(
        base::format("Pivra Debug: localWeatherUpdateError %@", describe(localWeatherUpdateError)));
    pivraDebugMessage_ = base::format("Background Update: %@", text);
    if (userCitiesUpdateError)
        pivraDebugMessage_ +=
            base::format("\nuserCitiesUpdateError: %@", *describe(userCitiesUpdateError));
    if (localWeatherUpdateError)
        pivraDebugMessage_ +=
            base::format("\nlocalWeatherUpdateError: %@", *describe(localWeatherUpdateError));
}
