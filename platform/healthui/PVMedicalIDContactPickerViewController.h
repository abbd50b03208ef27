#pragma once
// Picks an emergency contact: one row per phone number of each person of the
// address book that has one. Choosing a row hands its name and number to the
// chooser; Cancel hands nothing. The presenter dismisses the picker.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "healthui/PVTableViewController.h"

namespace healthui {

class PVMedicalIDContactPickerViewController : public PVTableViewController {
  public:
    struct Choice {
        std::string name;
        std::string phoneNumber;
    };
    using Chooser = std::function<void(std::optional<Choice>)>;

    explicit PVMedicalIDContactPickerViewController(Chooser chooser);
    void didCreate() override;
    std::string className() const override { return "PVMedicalIDContactPickerViewController"; }

    // The people of the address book with phone numbers, read when made (an
    // unreadable book offers nobody).
    const std::vector<Choice>& choices() const { return choices_; }
    void choose(std::optional<Choice> choice);

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForFooterInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    Chooser chooser_;
    std::vector<Choice> choices_;
};

}  // namespace healthui
