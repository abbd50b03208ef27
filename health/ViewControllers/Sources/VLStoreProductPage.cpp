/*
 * Starts the load and presents at once, without waiting for the product: the load gets a null
 * completion, and the caller receives the page while it may still be loading.
 */
#include "ViewControllers/Sources/VLStoreProductPage.h"

#include <string>

#include "VLRuntimeClasses.h"

std::shared_ptr<storepage::SPProductViewController> VLPresentStoreProductPage(
    ui::ViewController& presenter,
    std::weak_ptr<storepage::SPProductViewControllerDelegate> delegate,
    int64_t storeID) {
    auto page = VLProductViewControllerClass().make();
    page->setDelegate(std::move(delegate));
    page->setShowsStoreButton(false);
    // The number travels as decimal text, so 42 is sent as "42".
    page->loadProductWithParameters(
        {{VLProductParameterItemIdentifierKey(), std::to_string(storeID)}}, nullptr);
    presenter.presentViewController(page, true);
    return page;
}
