#pragma once
// Opening a tapped recommended app's store page: a product page of the store
// library with its store button hidden, loading the item and presented,
// animated, by the screen, which is its delegate and dismisses it.

#include <cstdint>
#include <memory>

#include "storepage/SPProductViewController.h"
#include "ui/controllers/ViewController.h"

std::shared_ptr<storepage::SPProductViewController> VLPresentStoreProductPage(
    ui::ViewController& presenter,
    std::weak_ptr<storepage::SPProductViewControllerDelegate> delegate,
    int64_t storeID);
