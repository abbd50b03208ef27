#pragma once
// Hosts the in-app browser during a news preview: the wrapped controller is
// its child and fills its view; its preview actions are the ones the news
// page gives it.

#include <memory>
#include <string>
#include <vector>

#include "ui/controllers/PreviewAction.h"
#include "ui/controllers/ViewController.h"

class StocksPreviewingWrapperViewController : public ui::ViewController {
  public:
    explicit StocksPreviewingWrapperViewController(
        std::shared_ptr<ui::ViewController> wrappedViewController);
    std::string className() const override { return "StocksPreviewingWrapperViewController"; }

    const std::shared_ptr<ui::ViewController>& wrappedViewController() const {
        return wrappedViewController_;
    }
    void setStocksPreviewActionItems(std::vector<std::shared_ptr<ui::PreviewAction>> items) {
        stocksPreviewActionItems_ = std::move(items);
    }

    // ui::ViewController:
    void viewDidLoad() override;
    std::vector<std::shared_ptr<ui::PreviewAction>> previewActionItems() const override {
        return stocksPreviewActionItems_;
    }

  private:
    std::vector<std::shared_ptr<ui::PreviewAction>> stocksPreviewActionItems_;
    std::shared_ptr<ui::ViewController> wrappedViewController_;
};
