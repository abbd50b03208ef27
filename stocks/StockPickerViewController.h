#pragma once
// A plain stand-in for symbol search until the real one lands: it only
// keeps the stock the user chose, for the root controller to bring to the
// front side after Done.

#include <memory>
#include <string>

#include "ui/controllers/ViewController.h"

class Stock;

class StockPickerViewController : public ui::ViewController {
  public:
    std::string className() const override { return "StockPickerViewController"; }

    const std::shared_ptr<Stock>& chosenStock() const { return chosenStock_; }
    void setChosenStock(std::shared_ptr<Stock> stock) { chosenStock_ = std::move(stock); }

    // ui::ViewController:
    void loadView() override;

  private:
    std::shared_ptr<Stock> chosenStock_;
};
