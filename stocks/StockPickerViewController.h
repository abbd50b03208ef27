#pragma once
// Symbol search: the search bar is the title, typing searches the service
// half a second after the last keystroke (40 results at most), the prompt
// says what is going on, and a pick adds the stock (or chooses the one
// already listed) and closes the screen. Typing comes from the host; there
// is no on-screen keyboard to follow.

#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "stocks/SymbolSearchResult.h"
#include "stocks/SymbolValidatorDelegate.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/SearchBar.h"
#include "ui/lists/TableView.h"

namespace base {
class Reachability;
class Timer;
}  // namespace base

class Stock;
class SymbolValidator;

class StockPickerViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::SearchBarDelegate,
                                  public SymbolValidatorDelegate {
  public:
    static constexpr double kValidationDelay = 0.5;
    static constexpr size_t kMaxResults = 40;

    StockPickerViewController();
    ~StockPickerViewController() override;
    void didCreate() override;
    std::string className() const override { return "StockPickerViewController"; }

    // The stock picked in the last showing (held weakly).
    std::shared_ptr<Stock> chosenStock() const { return chosenStock_.lock(); }
    void setChosenStock(const std::shared_ptr<Stock>& stock) { chosenStock_ = stock; }
    bool isLoading() const { return validating_; }
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
    const std::vector<SymbolSearchResult>& results() const { return results_; }
    std::shared_ptr<ui::TableView> tableView();

    // ui::ViewController:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ui::TableViewDataSource:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    // ui::TableViewDelegate:
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // ui::SearchBarDelegate:
    bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
    void textDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    // SymbolValidatorDelegate:
    void symbolValidatorDidValidateSymbols(SymbolValidator& validator,
                                           const std::vector<SymbolSearchResult>& results) override;
    void symbolValidatorDidFailWithError(SymbolValidator& validator,
                                         const base::Error& error) override;

  private:
    void scheduleValidation();
    void cancelValidation();
    void validateSymbol();
    void setValidating(bool validating);
    void updatePrompt();
    void reachabilityChanged();

    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<base::Timer> validationTimer_;
    std::vector<SymbolSearchResult> results_;
    bool validating_ = false;
    bool showing_ = false;
    bool networkReachable_ = true;
    std::shared_ptr<SymbolValidator> validator_;
    std::weak_ptr<Stock> chosenStock_;
    std::shared_ptr<base::Reachability> reachability_;
    std::shared_ptr<base::ObserverToken> reachabilityToken_;
};
