#include "StocksBackSideViewController.h"

#include "StockPickerViewController.h"
#include "base/Make.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StocksBundles.h"
#include "ui/controllers/NavigationController.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

void StocksBackSideViewController::loadView() {
    auto view = base::make<ui::View>();
    view->setBackgroundColor(gfx::Color(0.1, 0.1, 0.1));
    setView(view);
    setTitle(StocksBundles::localizedString("EDIT_SIDE_TITLE"));
}

void StocksBackSideViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    reloadSymbols();
}

void StocksBackSideViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    showing_ = true;
}

void StocksBackSideViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    showing_ = false;
}

void StocksBackSideViewController::reloadSymbols() {
    for (const auto& row : rows_)
        row->removeFromSuperview();
    rows_.clear();
    for (const auto& stock : StockManager::sharedManager().stocksList()) {
        auto row = base::make<ui::Label>();
        row->setText(stock->symbol() + "  " + stock->listName());
        row->setTextColor(gfx::Color(1, 1, 1));
        view()->addSubview(row);
        rows_.push_back(row);
    }
    view()->setNeedsLayout();
}

void StocksBackSideViewController::viewDidLayoutSubviews() {
    double top = view()->safeAreaInsets().top + 12;
    double width = view()->bounds().width();
    for (const auto& row : rows_) {
        row->setFrame(gfx::Rect(20, top, width - 40, 44));
        top += 44;
    }
}

const std::shared_ptr<StockPickerViewController>&
StocksBackSideViewController::pickerViewController() {
    if (!picker_)
        picker_ = base::make<StockPickerViewController>();
    return picker_;
}

void StocksBackSideViewController::showStockPickerAnimated(bool animated) {
    auto host = navigationController();
    if (!host)
        return;
    auto navigation = base::make<ui::NavigationController>(
        std::static_pointer_cast<ui::ViewController>(pickerViewController()));
    host->presentViewController(navigation, animated);
}
