#pragma once
// The edit side: the user's stocks in edit mode (drag to reorder, delete),
// the value-column control, the provider's logo link and the add button
// that opens symbol search. The root controller supplies Done, which this
// screen enables only while the list holds stocks.

#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "ui/controllers/ViewController.h"
#include "ui/lists/TableView.h"

class Stock;
class StockPickerViewController;
class StocksBacksideView;

class StocksBackSideViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
  public:
    // An edit row's height when none shows, for the scroll back to the front.
    static constexpr double kFallbackRowHeight = 50;

    StocksBackSideViewController();
    void didCreate() override;
    std::string className() const override { return "StocksBackSideViewController"; }

    // On screen: from its will-appear to its will-disappear.
    bool isShowing() const { return showing_; }
    bool isLoading() const;
    void didRotate();
    int rotationCount() const { return rotations_; }
    // Opens symbol search over the back side; nothing unless it is showing.
    void showStockPickerAnimated(bool animated);
    // Made on first use; kept while the back side lives.
    const std::shared_ptr<StockPickerViewController>& pickerViewController();
    void updateDoneButton();
    std::shared_ptr<StocksBacksideView> backsideView();

    // ui::ViewController:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ui::TableViewDataSource:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool canMoveRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void commitEditingStyle(ui::TableView& tableView,
                            ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& indexPath) override;
    void moveRowAtIndexPath(ui::TableView& tableView,
                            const ui::IndexPath& source,
                            const ui::IndexPath& destination) override;

    // ui::TableViewDelegate:
    ui::IndexPath targetIndexPathForMoveFromRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& source,
                                                           const ui::IndexPath& proposed) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  private:
    void selectedSegmentChanged();
    void logoClicked();
    void stockListChanged();
    void scrollToStock(const std::shared_ptr<Stock>& stock);
    void scrollFrontListBack();

    bool suppressNotifications_ = false;
    bool showing_ = false;
    std::shared_ptr<StockPickerViewController> picker_;
    bool didScroll_ = false;
    int rotations_ = 0;
    std::shared_ptr<base::ObserverToken> listObserver_;
};
