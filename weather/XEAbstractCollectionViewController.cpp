#include "XEAbstractCollectionViewController.h"

#include "XEWeatherCityView.h"
#include "XEWeatherCollectionViewCell.h"
#include "base/StringFormat.h"
#include "ui/lists/CollectionView.h"
#include "weather/City.h"
#include "weather/WeatherLog.h"

XEAbstractCollectionViewController::XEAbstractCollectionViewController(
    std::shared_ptr<ui::CollectionViewLayout> layout)
    : ui::CollectionViewController(std::move(layout)) {}

void XEAbstractCollectionViewController::setCities(
    const std::vector<std::shared_ptr<weather::City>>& cities) {
    cities_ = cities;
}

void XEAbstractCollectionViewController::viewDidLoad() {
    ui::CollectionViewController::viewDidLoad();
    configureCollectionView();
}

void XEAbstractCollectionViewController::configureCollectionView() {
    auto view = collectionView();
    view->setBackgroundColor(gfx::Color::clear());
    view->setShowsHorizontalScrollIndicator(false);
    view->setShowsVerticalScrollIndicator(false);
    view->registerCellClass<XEWeatherCollectionViewCell>(kCellIdentifier);
}

void XEAbstractCollectionViewController::reloadData() {
    if (isViewLoaded())
        collectionView()->reloadData();
}

void XEAbstractCollectionViewController::updateUIForCity(
    const std::shared_ptr<weather::City>& city) {
    if (auto cell = visibleCellForCity(city))
        cell->updateUI();
}

std::shared_ptr<XEWeatherCollectionViewCell> XEAbstractCollectionViewController::visibleCellForCity(
    const std::shared_ptr<weather::City>& city) {
    if (!isViewLoaded() || !city)
        return nullptr;
    for (const auto& cell : collectionView()->visibleCells()) {
        auto weatherCell = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(cell);
        if (weatherCell && weatherCell->city() == city)
            return weatherCell;
    }
    return nullptr;
}

int64_t XEAbstractCollectionViewController::weatherModeForCellAtIndexPath(const ui::IndexPath&) {
    weather::XELogForCategory(weather::kLogCategoryInterface)
        .error(base::format("%@ to be implemented by subclass", "weatherModeForCellAtIndexPath"));
    return XEWeatherCityViewModePage;
}

int64_t XEAbstractCollectionViewController::numberOfItemsInSection(ui::CollectionView&, int64_t) {
    return static_cast<int64_t>(cities_.size());
}

std::shared_ptr<ui::CollectionViewCell> XEAbstractCollectionViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView,
    const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath));
    cell->cityView()->setToolbarHeight(cityViewToolbarHeight());
    if (indexPath.item() >= 0 && indexPath.item() < static_cast<int64_t>(cities_.size()))
        cell->setCityAndMode(cities_[indexPath.item()], weatherModeForCellAtIndexPath(indexPath));
    return cell;
}
