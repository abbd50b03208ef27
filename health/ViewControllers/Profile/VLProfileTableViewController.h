#pragma once
// The profile screen, shown from the profile button: the user's picture and
// name over birth date (with age), sex, blood type, skin type and wheelchair
// use. Edit adds the name rows (in the locale's name order) and makes each
// row take its picker; Done saves the names to the key-value domain and the
// characteristics to the store, putting back any row whose write failed. A
// characteristic row opens its sharing screen; the last row exports all data.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "VLUserActivityResponder.h"
#include "base/DateComponents.h"
#include "base/ObserverToken.h"
#include "health/PVCharacteristicValues.h"
#include "health/PVDemographicsInformationWrapper.h"
#include "healthui/PVTableViewController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/DatePicker.h"
#include "ui/controls/PickerView.h"

namespace health {
class PVHealthStore;
}
class VLProfile;
class VLProfileAvatarView;
class VLProfileEditableTableViewCell;
class VLProfileHeaderView;
class VLProfileTableViewCell;

// Rows of section 0: the two names only while editing.
enum VLProfileRow : int64_t {
    VLProfileRowFirstName = 0,
    VLProfileRowLastName = 1,
    VLProfileRowBirthDate = 2,
    VLProfileRowBiologicalSex = 3,
    VLProfileRowBloodType = 4,
    VLProfileRowSkinType = 5,
    VLProfileRowWheelchairUse = 6,
};

class VLProfileTableViewController : public healthui::PVTableViewController,
                                     public VLUserActivityResponder,
                                     public ui::PickerViewDataSource,
                                     public ui::PickerViewDelegate,
                                     public ui::NavigationControllerDelegate {
  public:
    explicit VLProfileTableViewController(std::shared_ptr<VLProfile> profile);
    void didCreate() override;

    std::string className() const override { return "VLProfileTableViewController"; }

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const std::shared_ptr<VLProfileHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<VLProfileEditableTableViewCell>& firstNameCell() const {
        return firstNameCell_;
    }
    const std::shared_ptr<VLProfileEditableTableViewCell>& lastNameCell() const {
        return lastNameCell_;
    }
    // The row's cell (VLProfileRow…), made with the view.
    std::shared_ptr<VLProfileTableViewCell> cellForRow(VLProfileRow row) const;
    const std::shared_ptr<ui::DatePicker>& birthdatePicker() const { return birthdatePicker_; }
    // The picker of a coded row (sex, blood type, skin type, wheelchair use).
    std::shared_ptr<ui::PickerView> pickerForRow(VLProfileRow row) const;
    const std::optional<base::DateComponents>& birthdateDisplayValue() const {
        return birthdateDisplayValue_;
    }

    // The row at a table index of section 0.
    VLProfileRow profileRowIdentifierForIndex(int64_t index) const;
    // "Not set", or the medium date and the age in whole years: "Jul 9, 1984 (42)".
    static std::string displayStringForBirthDate(const std::optional<base::DateComponents>& date);
    // What the birth-date row offers when it is empty: the Me card's complete
    // birthday within the allowed range, else the default birthday.
    static base::DateComponents initialBirthdayValue();

    // What the bar buttons, the date picker and the clear button do.
    void cancelButtonTapped();
    void dismissButtonTapped();
    void birthdateChanged();
    void didClearBirthdate();
    // What the export row does.
    void exportHealthData();

    // ui::ViewController:
    void viewDidLoad() override;
    void didMoveToParentViewController(const std::shared_ptr<ui::ViewController>& parent) override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void setEditing(bool editing, bool animated) override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForFooterInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;

    // ui::PickerViewDataSource / ui::PickerViewDelegate:
    int64_t numberOfComponentsInPickerView(ui::PickerView& pickerView) override;
    int64_t numberOfRowsInComponent(ui::PickerView& pickerView, int64_t component) override;
    std::optional<std::string> titleForRow(ui::PickerView& pickerView,
                                           int64_t row,
                                           int64_t component) override;
    void didSelectRow(ui::PickerView& pickerView, int64_t row, int64_t component) override;

    // ui::NavigationControllerDelegate: the bar's hairline is hidden only
    // while this screen shows.
    void willShowViewController(ui::NavigationController& navigationController,
                                const std::shared_ptr<ui::ViewController>& viewController,
                                bool animated) override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value&) override {}
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(const base::Value&) override {
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    }

  private:
    void adoptNavigationController();
    // The coded row a picker edits, and that row's shown value.
    std::optional<VLProfileRow> rowForPicker(const ui::PickerView& picker) const;
    int64_t* displayValueForRow(VLProfileRow row);
    void makePickers();
    void makeCells();
    void makeHeader();
    void readNames();
    void fetchDataFromHealthStore();
    void applyDemographics(const health::PVDemographicsInformationWrapper& information);
    void updatePickersToDisplayValues();
    void updateCells();
    void resetSelectedCell();
    void adjustHeaderFrame();
    void saveEdits();
    void showNamesInHeader(const std::string& first, const std::string& last);

    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<health::PVHealthStore> healthStore_;

    // Stored values as last read or saved, and the values shown and edited.
    std::optional<base::DateComponents> birthdate_;
    std::optional<base::DateComponents> birthdateDisplayValue_;
    int64_t biologicalSex_ = 0, biologicalSexDisplayValue_ = 0;
    int64_t bloodType_ = 0, bloodTypeDisplayValue_ = 0;
    int64_t skinType_ = 0, skinTypeDisplayValue_ = 0;
    int64_t wheelchairUse_ = 0, wheelchairUseDisplayValue_ = 0;
    std::optional<std::string> firstName_, lastName_;

    std::shared_ptr<ui::DatePicker> birthdatePicker_;
    std::shared_ptr<ui::PickerView> biologicalSexPicker_, bloodTypePicker_, skinTypePicker_,
        wheelchairUsePicker_;
    std::shared_ptr<ui::BarButtonItem> cancelButtonItem_, dismissButtonItem_;
    std::shared_ptr<VLProfileHeaderView> headerView_;
    std::shared_ptr<VLProfileAvatarView> avatarView_;
    std::shared_ptr<VLProfileEditableTableViewCell> firstNameCell_, lastNameCell_;
    std::shared_ptr<VLProfileTableViewCell> birthdateCell_, biologicalSexCell_, bloodTypeCell_,
        skinTypeCell_, wheelchairUseCell_;
    std::shared_ptr<VLProfileTableViewCell> selectedCell_;
    bool isCancelling_ = false;
    std::shared_ptr<base::ObserverToken> localeObserver_, timeZoneObserver_;
};
