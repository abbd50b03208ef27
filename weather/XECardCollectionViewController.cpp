#include "XECardCollectionViewController.h"

#include "XECardCollectionViewControllerDelegate.h"
#include "XEWeatherCollectionFooterViewCell.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "ui/app/Application.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "weather/WeatherConstants.h"

namespace {

std::shared_ptr<ui::CollectionViewFlowLayout> makeCardLayout() {
    auto layout = base::make<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    return layout;
}

}  // namespace

XECardCollectionViewController::XECardCollectionViewController()
    : XEAbstractCollectionViewController(makeCardLayout()) {}

void XECardCollectionViewController::configureCollectionView() {
    XEAbstractCollectionViewController::configureCollectionView();
    auto view = collectionView();
    view->setBackgroundColor(gfx::Color::black());
    view->setAlwaysBounceVertical(true);
    view->setAlwaysBounceHorizontal(false);
    view->setPagingEnabled(false);
    view->registerSupplementaryViewClass<XEWeatherCollectionFooterViewCell>(
        ui::CollectionElementKindSectionFooter, kFooterIdentifier);
}

void XECardCollectionViewController::setCities(
    const std::vector<std::shared_ptr<weather::City>>& cities) {
    bool countChanged = cities.size() != this->cities().size();
    XEAbstractCollectionViewController::setCities(cities);
    if (countChanged)
        updateAddButtonState();
    if (isViewLoaded()) {
        // With no city the list starts below the status bar.
        double top = cities.empty() ? ui::Application::shared()->statusBarFrame().size.height : 0;
        collectionView()->setContentInset({top, 0, 0, 0});
    }
}

void XECardCollectionViewController::updateAddButtonState() {
    if (auto footer = footer_.lock())
        footer->setAddButtonEnabled(static_cast<int64_t>(cities().size()) <
                                    weather::kMaximumCityCount);
}

int64_t XECardCollectionViewController::weatherModeForCellAtIndexPath(const ui::IndexPath&) {
    return XEWeatherCityViewModeCard;
}

std::shared_ptr<ui::CollectionReusableView>
XECardCollectionViewController::viewForSupplementaryElementOfKind(
    ui::CollectionView& collectionView,
    const std::string& kind,
    const ui::IndexPath& indexPath) {
    if (kind != ui::CollectionElementKindSectionFooter)
        return nullptr;
    auto footer = std::dynamic_pointer_cast<XEWeatherCollectionFooterViewCell>(
        collectionView.dequeueReusableSupplementaryViewOfKind(kind, kFooterIdentifier, indexPath));
    if (!footer)
        return nullptr;
    footer->setAddAction(base::weakBlock(this, [](const auto& self) {
        if (auto d = self->delegate_.lock())
            d->cardCollectionViewControllerShowCityPickerAnimated(*self, true);
    }));
    footer_ = footer;
    updateAddButtonState();
    return footer;
}

std::optional<gfx::Size> XECardCollectionViewController::sizeForItemAtIndexPath(
    ui::CollectionView& collectionView,
    ui::CollectionViewLayout&,
    const ui::IndexPath&) {
    return gfx::Size{collectionView.bounds().size.width, kCardHeight};
}

std::optional<gfx::Size> XECardCollectionViewController::referenceSizeForFooterInSection(
    ui::CollectionView& collectionView,
    ui::CollectionViewLayout&,
    int64_t) {
    return gfx::Size{collectionView.bounds().size.width,
                     XEWeatherCollectionFooterViewCell::kPreferredHeight};
}

void XECardCollectionViewController::didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                              const ui::IndexPath& indexPath) {
    collectionView.deselectItemAtIndexPath(indexPath, false);
    if (auto d = delegate_.lock())
        d->cardCollectionViewControllerShowCityAtIndex(*this, indexPath.item());
}
