#pragma once
// The platform's Medical ID screen. In view mode it lists what the record
// holds (name and age, conditions, notes, allergies, medications, blood type,
// organ donor, height and weight in the user's units, language, emergency
// contacts) with an Edit button when editing is allowed; Edit presents the
// same screen in edit mode. In edit mode every field is editable (typed, or
// picked from its picker), emergency contacts are picked from the address
// book's people with phone numbers or deleted, Done saves the record to the
// store, and Delete removes it after a confirmation. In onboarding the right
// button is Next. The delegate hears each outcome.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "health/PVHealthStore.h"
#include "health/PVMedicalIDData.h"
#include "healthui/PVTableViewController.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/DatePicker.h"
#include "ui/controls/PickerView.h"

namespace healthui {

class PVMedicalIDFieldCell;
class PVMedicalIDViewController;

class PVMedicalIDViewControllerDelegate {
  public:
    virtual ~PVMedicalIDViewControllerDelegate() = default;
    virtual void medicalIDViewControllerDidCancel(PVMedicalIDViewController&) {}
    // The record was saved; the screen's medicalID() is what it saved.
    virtual void medicalIDViewControllerDidSave(PVMedicalIDViewController&) {}
    // The record was deleted from the store.
    virtual void medicalIDViewControllerDidDelete(PVMedicalIDViewController&) {}
    // Onboarding's Next with nothing entered: nothing was saved.
    virtual void medicalIDViewControllerDidFinish(PVMedicalIDViewController&) {}
    virtual void medicalIDViewControllerDidAppear(PVMedicalIDViewController&) {}
};

// The fields, in the editor's order.
enum class PVMedicalIDField : int64_t {
    Name,
    Birthday,
    Conditions,
    Notes,
    Allergies,
    Medications,
    BloodType,
    OrganDonor,
    Height,
    Weight,
    Language,
};

class PVMedicalIDViewController : public PVTableViewController,
                                  public ui::PickerViewDataSource,
                                  public ui::PickerViewDelegate,
                                  public PVMedicalIDViewControllerDelegate {
  public:
    PVMedicalIDViewController(bool inEditMode, bool inBrevant, bool organDonationSignupAvailable);
    void didCreate() override;
    std::string className() const override { return "PVMedicalIDViewController"; }

    bool isInEditMode() const { return editMode_; }
    bool isInBrevant() const { return brevant_; }
    bool isOrganDonationSignupAvailable() const { return organDonationSignup_; }

    const std::shared_ptr<health::PVHealthStore>& healthStore() const { return store_; }
    void setHealthStore(std::shared_ptr<health::PVHealthStore> store) { store_ = std::move(store); }
    std::shared_ptr<PVMedicalIDViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PVMedicalIDViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    bool showsDeleteButton() const { return showsDelete_; }
    void setShowsDeleteButton(bool shows);
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows);
    bool showsHints() const { return showsHints_; }
    void setShowsHints(bool shows);

    const health::PVMedicalIDData& medicalID() const { return medicalID_; }
    // Shows the record (in edit mode, the values the fields start from).
    void setMedicalID(health::PVMedicalIDData medicalID);

    // Whether heights show in feet and inches and weights in pounds: the
    // current locale's measurement system.
    static bool usesUSUnits();
    // The texts the screen shows for a field of the record (empty when unset).
    std::string displayValueForField(PVMedicalIDField field) const;
    // The age in whole years on the current date, or none.
    std::optional<int64_t> age() const;

    // The bar buttons and rows.
    void editTapped();
    void cancelTapped();
    void doneTapped();
    void deleteTapped();
    void addEmergencyContactTapped();
    // Appends a contact (as the picker does) and removes one.
    void addEmergencyContact(const std::string& name,
                             const std::string& phoneNumber,
                             const std::string& relationship = {});
    void removeEmergencyContactAtIndex(size_t index);
    size_t emergencyContactCount() const;

    // The editor's cell of a field (made with the view in edit mode).
    std::shared_ptr<PVMedicalIDFieldCell> cellForField(PVMedicalIDField field) const;
    // The picker of a picked field (birthday answers null: see birthdayPicker).
    std::shared_ptr<ui::PickerView> pickerForField(PVMedicalIDField field) const;
    const std::shared_ptr<ui::DatePicker>& birthdayPicker() const { return birthdayPicker_; }
    // The alert asking to confirm the deletion, while it is up.
    std::shared_ptr<ui::AlertController> deleteConfirmation() const {
        return deleteConfirmation_.lock();
    }
    // The editor this view-mode screen presented, while it is up.
    std::shared_ptr<PVMedicalIDViewController> presentedEditor() const { return editor_.lock(); }

    // ui::ViewController:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    std::optional<std::string> titleForFooterInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
    void commitEditingStyle(ui::TableView& tableView,
                            ui::TableViewCellEditingStyle editingStyle,
                            const ui::IndexPath& indexPath) override;

    // ui::PickerViewDataSource / ui::PickerViewDelegate:
    int64_t numberOfComponentsInPickerView(ui::PickerView& pickerView) override;
    int64_t numberOfRowsInComponent(ui::PickerView& pickerView, int64_t component) override;
    std::optional<std::string> titleForRow(ui::PickerView& pickerView,
                                           int64_t row,
                                           int64_t component) override;
    void didSelectRow(ui::PickerView& pickerView, int64_t row, int64_t component) override;

    // PVMedicalIDViewControllerDelegate, for the editor a view-mode screen presents:
    void medicalIDViewControllerDidCancel(PVMedicalIDViewController& editor) override;
    void medicalIDViewControllerDidSave(PVMedicalIDViewController& editor) override;
    void medicalIDViewControllerDidDelete(PVMedicalIDViewController& editor) override;

  private:
    // What a section of the screen holds.
    enum class Section { Fields, Contacts, Delete };
    struct ViewRow {
        std::string title;
        std::string value;
    };
    std::vector<Section> sections() const;
    std::vector<PVMedicalIDField> fieldsShown() const;
    std::vector<ViewRow> viewRows() const;
    void updateNavigationItem();
    void endEditing();
    void makeEditor();
    void updateFieldTexts(bool typedOnesToo = false);
    void takeTypedValues();
    void selectPickerRows();
    void save(bool finishWhenEmpty);
    void showError(const std::string& message);
    void confirmDelete();
    std::optional<PVMedicalIDField> fieldForPicker(const ui::PickerView& picker) const;
    void birthdayChanged();

    bool editMode_, brevant_, organDonationSignup_;
    bool showsDelete_ = false, allowsEditing_ = false, showsHints_ = false;
    bool saving_ = false;
    health::PVMedicalIDData medicalID_;
    std::shared_ptr<health::PVHealthStore> store_;
    std::weak_ptr<PVMedicalIDViewControllerDelegate> delegate_;
    std::vector<std::shared_ptr<PVMedicalIDFieldCell>> fieldCells_;
    std::shared_ptr<ui::DatePicker> birthdayPicker_;
    std::vector<std::pair<PVMedicalIDField, std::shared_ptr<ui::PickerView>>> pickers_;
    std::weak_ptr<ui::AlertController> deleteConfirmation_;
    std::weak_ptr<PVMedicalIDViewController> editor_;
};

}  // namespace healthui
