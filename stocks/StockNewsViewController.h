#pragma once
// The news page's controller: the table's rows, a tap that opens the link
// outside the app, and a long press's sheet (Open, Add to Reading List,
// Add All to Reading List, Cancel), and a firm press's preview of the link in
// the in-app browser.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stocks/StockNewsItem.h"
#include "ui/controllers/PreviewingDelegate.h"
#include "ui/controllers/ViewController.h"
#include "ui/lists/TableView.h"

namespace ui {
class GestureRecognizer;
class PreviewingContext;
class TableViewCell;
}  // namespace ui

class StockNewsView;

class StockNewsViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::PreviewingDelegate {
  public:
    static constexpr const char* kTappedNewsItemsCounter = "com.quenvar.Zurozi.tappedNewsItems";

    StockNewsViewController();
    std::string className() const override { return "StockNewsViewController"; }

    // Loads the view first.
    std::shared_ptr<StockNewsView> newsView();
    // Newest entry first, so the list reads in the page's order: last to first.
    static void addNewsItemsToReadingList(const std::vector<StockNewsItem>& items);

    // How many sheets the long presses asked for (tests).
    int sheetCount() const { return sheetCount_; }
    // The link a preview is showing, and the row tinted for it (tests).
    const std::optional<base::URL>& previewingLink() const { return previewingLink_; }
    const std::shared_ptr<ui::TableViewCell>& previewingCell() const { return previewingCell_; }
    const std::shared_ptr<ui::PreviewingContext>& previewing() const { return previewing_; }

    // ui::ViewController:
    void loadView() override;

    // ui::TableViewDataSource:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    // ui::TableViewDelegate:
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // ui::PreviewingDelegate:
    std::shared_ptr<ui::ViewController> previewViewControllerForLocation(
        ui::PreviewingContext& context,
        gfx::Point location) override;
    void commitViewController(ui::PreviewingContext& context,
                              const std::shared_ptr<ui::ViewController>& viewController) override;
    void willPresentViewController(ui::PreviewingContext& context,
                                   const std::shared_ptr<ui::ViewController>& viewController,
                                   ui::TransitionCoordinator& coordinator) override;
    void willDismissViewController(ui::PreviewingContext& context,
                                   const std::shared_ptr<ui::ViewController>& viewController,
                                   ui::TransitionCoordinator& coordinator) override;

  private:
    std::shared_ptr<ui::ViewController> previewViewControllerForRowAtIndexPath(
        const std::optional<ui::IndexPath>& indexPath);
    void newsCellLongPress(ui::GestureRecognizer& recognizer);
    void showSheetForItem(const StockNewsItem& item);
    void alertControllerDidDismiss();
    static void open(const std::optional<base::URL>& url);

    int sheetCount_ = 0;
    std::shared_ptr<ui::PreviewingContext> previewing_;
    std::optional<base::URL> previewingLink_;
    std::shared_ptr<ui::TableViewCell> previewingCell_;
};
