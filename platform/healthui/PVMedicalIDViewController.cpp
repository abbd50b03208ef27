/*
 * Shows a medical record read-only or edits it, one class doing both according to a mode set at
 * construction. A view-mode screen presents a second instance as the editor, gives it a copy of
 * the record and acts as its delegate, so changes reach the first screen only after a save or
 * delete. In the editor, pickers write into medicalID_ at once, while typed text stays in the
 * field cells until takeTypedValues collects it, which has to happen before the record is checked
 * or stored. Table sections depend on the mode and the contacts, so the table methods look them up
 * through sections().
 */
#include "healthui/PVMedicalIDViewController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/TimeZone.h"
#include "health/PVBirthDate.h"
#include "health/PVUnit.h"
#include "healthui/PVBodyMeasurementChoices.h"
#include "healthui/PVCharacteristicFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVMedicalIDContactPickerViewController.h"
#include "healthui/PVMedicalIDFieldCell.h"
#include "healthui/PVNavigationController.h"
#include "healthui/PVUIUtilities.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/Window.h"

namespace healthui {

namespace {

std::string text(const char* key) {
    return PVLocalizedStringFromTable(key, PVCorlithStringsTableName);
}

// Row order of the editor. makeEditor fills fieldCells_ in this order, while cellForField indexes
// the same vector by the enum's number, so this order and the enum's values must agree.
constexpr std::array<PVMedicalIDField, 11> kAllFields = {
    PVMedicalIDField::Name,      PVMedicalIDField::Birthday,   PVMedicalIDField::Conditions,
    PVMedicalIDField::Notes,     PVMedicalIDField::Allergies,  PVMedicalIDField::Medications,
    PVMedicalIDField::BloodType, PVMedicalIDField::OrganDonor, PVMedicalIDField::Height,
    PVMedicalIDField::Weight,    PVMedicalIDField::Language};

// The switch has no default, so a compiler with switch warnings on points out a field added
// without a title key.
const char* titleKey(PVMedicalIDField field) {
    switch (field) {
        case PVMedicalIDField::Name:
            return "MEDICAL_ID_NAME";
        case PVMedicalIDField::Birthday:
            return "MEDICAL_ID_BIRTHDAY";
        case PVMedicalIDField::Conditions:
            return "MEDICAL_ID_CONDITIONS";
        case PVMedicalIDField::Notes:
            return "MEDICAL_ID_NOTES";
        case PVMedicalIDField::Allergies:
            return "MEDICAL_ID_ALLERGIES";
        case PVMedicalIDField::Medications:
            return "MEDICAL_ID_MEDICATIONS";
        case PVMedicalIDField::BloodType:
            return "MEDICAL_ID_BLOOD_TYPE";
        case PVMedicalIDField::OrganDonor:
            return "MEDICAL_ID_ORGAN_DONOR";
        case PVMedicalIDField::Height:
            return "MEDICAL_ID_HEIGHT";
        case PVMedicalIDField::Weight:
            return "MEDICAL_ID_WEIGHT";
        case PVMedicalIDField::Language:
            return "MEDICAL_ID_LANGUAGE";
    }
    return "";
}

// Splits the fields into those edited as text and those set by a picker. It has to agree with
// typedValue, which returns a pointer for exactly the fields that are true here.
bool isTyped(PVMedicalIDField field) {
    switch (field) {
        case PVMedicalIDField::Name:
        case PVMedicalIDField::Conditions:
        case PVMedicalIDField::Notes:
        case PVMedicalIDField::Allergies:
        case PVMedicalIDField::Medications:
            return true;
        default:
            return false;
    }
}

// The record's text of a typed field.
std::optional<std::string>* typedValue(health::PVMedicalIDData& data, PVMedicalIDField field) {
    // The pointer leads into the data passed in, so it can be used to write the record and is good
    // only as long as that object lives.
    switch (field) {
        case PVMedicalIDField::Name:
            return &data.name;
        case PVMedicalIDField::Conditions:
            return &data.medicalConditions;
        case PVMedicalIDField::Notes:
            return &data.medicalNotes;
        case PVMedicalIDField::Allergies:
            return &data.allergiesInfo;
        case PVMedicalIDField::Medications:
            return &data.medicationInfo;
        default:
            // Null marks a field that is set by a picker, and takeTypedValues skips it.
            return nullptr;
    }
}

// The index is both the record's bloodType and the picker row: 3 is B+. Entry 0 stands for no
// blood type, so 1 to 8 are the values with a name.
const std::array<const char*, 9> kBloodTypeNames = {"",    "A+",  "A-", "B+", "B-",
                                                    "AB+", "AB-", "O+", "O-"};
// Languages offered, by code; row 0 of the picker is "not set".
const std::array<const char*, 16> kLanguageCodes = {"ar", "de", "en", "es", "fr", "he", "hi", "it",
                                                    "ja", "ko", "nl", "pl", "pt", "ru", "tr", "zh"};

// Birthdays are plain calendar days. Converting them to dates and back in one fixed time zone
// keeps the day from shifting with the device's zone.
base::Calendar gregorianGMT() {
    base::Calendar calendar(base::Calendar::kGregorian);
    calendar.setTimeZone(base::TimeZone::gmt());
    return calendar;
}

}  // namespace

// The mode also fixes the table style, which is handed to the base class here, so editing is done
// in a new instance rather than by switching this one.
PVMedicalIDViewController::PVMedicalIDViewController(bool inEditMode,
                                                     bool inBrevant,
                                                     bool organDonationSignupAvailable)
    : PVTableViewController(inEditMode ? ui::TableViewStyle::Grouped : ui::TableViewStyle::Plain),
      editMode_(inEditMode),
      brevant_(inBrevant),
      organDonationSignup_(organDonationSignupAvailable) {}

void PVMedicalIDViewController::didCreate() {
    PVTableViewController::didCreate();
    setTitle(PVLocalizedStringFromTable("MEDICAL_ID", PVCorlithStringsTableName));
    updateNavigationItem();
}

bool PVMedicalIDViewController::usesUSUnits() {
    return PVBodyMeasurementUsesUSUnits();
}

void PVMedicalIDViewController::setShowsDeleteButton(bool shows) {
    showsDelete_ = shows;
    // The Delete section exists only while the flag is set, so a loaded table must count its
    // sections again. Before the view loads the flag alone is enough.
    if (isViewLoaded())
        tableView()->reloadData();
}

void PVMedicalIDViewController::setAllowsEditing(bool allows) {
    allowsEditing_ = allows;
    // The Edit button is made or removed here, so the change shows at once; in the editor the flag
    // has no effect on the buttons.
    updateNavigationItem();
}

void PVMedicalIDViewController::setShowsHints(bool shows) {
    showsHints_ = shows;
    if (isViewLoaded())
        tableView()->reloadData();
}

void PVMedicalIDViewController::setMedicalID(health::PVMedicalIDData medicalID) {
    medicalID_ = std::move(medicalID);
    // Before the view loads there are no cells or pickers to fill; viewDidLoad builds them from
    // the stored record later.
    if (!isViewLoaded())
        return;
    if (editMode_) {
        // True replaces typed text as well, because a new record makes the old text meaningless.
        // The editor's cells are kept rather than rebuilt, so a table reload alone would leave
        // their old texts.
        updateFieldTexts(true);
        selectPickerRows();
    }
    tableView()->reloadData();
}

// --- Texts --------------------------------------------------------------------------------

std::optional<int64_t> PVMedicalIDViewController::age() const {
    if (!medicalID_.gregorianBirthday)
        return std::nullopt;
    const auto calendar = gregorianGMT();
    // The date itself isn't used further; the conversion only tests that the components form a
    // date.
    auto birth = calendar.dateFromComponents(*medicalID_.gregorianBirthday);
    if (!birth)
        return std::nullopt;
    // Today is taken in the device's own time zone, so the age goes up at local midnight, not at
    // midnight GMT.
    base::Calendar local(base::Calendar::kGregorian);
    local.setTimeZone(base::TimeZone::current());
    const auto today = local.components(
        base::CalendarUnit::Year | base::CalendarUnit::Month | base::CalendarUnit::Day,
        base::Date::now());
    const auto& day = *medicalID_.gregorianBirthday;
    // The difference in years is one too high until this year's birthday is reached. Born 15 June
    // 2000, on 14 June 2024: 24, same month, 14 < 15, so 23; a day later it is 24. Someone born on
    // 29 February turns a year older on 1 March in a common year.
    int64_t years = today.year().value_or(0) - day.year().value_or(0);
    if (today.month().value_or(0) < day.month().value_or(0) ||
        (today.month() == day.month() && today.day().value_or(0) < day.day().value_or(0)))
        --years;
    // A birthday in the future gives no age: one later in the current year comes out as 0 - 1 =
    // -1.
    if (years < 0)
        return std::nullopt;
    return years;
}

// An empty result means there is nothing to show: viewRows leaves the row out, and in the editor
// the text field is left empty.
std::string PVMedicalIDViewController::displayValueForField(PVMedicalIDField field) const {
    switch (field) {
        case PVMedicalIDField::Birthday: {
            if (!medicalID_.gregorianBirthday)
                return {};
            auto date = gregorianGMT().dateFromComponents(*medicalID_.gregorianBirthday);
            if (!date)
                return {};
            // The date is midnight GMT of the birthday, so the formatter needs GMT too. In a zone
            // five hours behind, 15 June would otherwise be printed as 14 June.
            base::DateFormatter formatter;
            formatter.setCalendar(gregorianGMT());
            formatter.setTimeZone(base::TimeZone::gmt());
            formatter.setDateStyle(base::DateFormatter::Style::Medium);
            return formatter.stringFromDate(*date);
        }
        case PVMedicalIDField::BloodType:
            // Guards the array index: 0, negative numbers and numbers from 9 up give an empty
            // text.
            if (medicalID_.bloodType > 0 &&
                medicalID_.bloodType < static_cast<int64_t>(kBloodTypeNames.size()))
                return kBloodTypeNames[static_cast<size_t>(medicalID_.bloodType)];
            return {};
        case PVMedicalIDField::OrganDonor:
            // The record stores 2 for yes and 1 for no; an absent or different value shows
            // nothing.
            if (medicalID_.isOrganDonor == 2)
                return text("MEDICAL_ID_ORGAN_DONOR_YES");
            if (medicalID_.isOrganDonor == 1)
                return text("MEDICAL_ID_ORGAN_DONOR_NO");
            return {};
        case PVMedicalIDField::Height:
            if (!medicalID_.height)
                return {};
            return PVBodyMeasurementText(PVBodyMeasurement::Height, *medicalID_.height);
        case PVMedicalIDField::Weight:
            if (!medicalID_.weight)
                return {};
            return PVBodyMeasurementText(PVBodyMeasurement::Weight, *medicalID_.weight);
        case PVMedicalIDField::Language:
            if (!medicalID_.primaryLanguageCode || medicalID_.primaryLanguageCode->empty())
                return {};
            return base::Locale::current().localizedStringForLanguageCode(
                *medicalID_.primaryLanguageCode);
        default: {
            // typedValue needs a record it may hand out for writing, which this const method can't
            // give, so it works on a copy. The text is returned by value and outlives that copy.
            auto copy = medicalID_;
            auto* value = typedValue(copy, field);
            return value && *value ? **value : std::string();
        }
    }
}

std::vector<PVMedicalIDViewController::ViewRow> PVMedicalIDViewController::viewRows() const {
    std::vector<ViewRow> rows;
    std::string age;
    if (auto years = this->age())
        age = base::format(text("MEDICAL_ID_AGE_FORMAT %@"), std::to_string(*years));
    // The first row is added even when name and age are both empty, because cellForRowAtIndexPath
    // draws row 0 as the name row.
    rows.push_back({medicalID_.name.value_or(""), age});
    for (auto field : kAllFields) {
        // Both are already in the first row, the birthday in the form of the age.
        if (field == PVMedicalIDField::Name || field == PVMedicalIDField::Birthday)
            continue;
        auto value = displayValueForField(field);
        if (!value.empty())
            rows.push_back({text(titleKey(field)), value});
    }
    return rows;
}

// --- Bar buttons ----------------------------------------------------------------------------

void PVMedicalIDViewController::updateNavigationItem() {
    std::weak_ptr<PVMedicalIDViewController> weak = base::sharedFrom(this);
    // Turns a member function into a button handler. The handler holds the controller weakly,
    // since the buttons belong to the controller's own navigation item and a strong capture would
    // form a cycle.
    auto action = [weak](void (PVMedicalIDViewController::*method)()) {
        return [weak, method](ui::BarButtonItem&) {
            if (auto self = weak.lock())
                ((*self).*method)();
        };
    };
    if (!editMode_) {
        // Null takes away an Edit button set earlier, when editing is no longer allowed.
        navigationItem()->setRightBarButtonItem(
            allowsEditing_
                ? std::make_shared<ui::BarButtonItem>(
                      ui::BarButtonSystemItem::Edit, action(&PVMedicalIDViewController::editTapped))
                : nullptr);
        return;
    }
    navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel, action(&PVMedicalIDViewController::cancelTapped)));
    // Next and Done run the same method; what differs is that doneTapped passes brevant_ on to
    // save(), which then lets an empty record through without storing it.
    if (brevant_)
        navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            text("MEDICAL_ID_NEXT"), ui::BarButtonItemStyle::Done,
            action(&PVMedicalIDViewController::doneTapped)));
    else
        navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Done, action(&PVMedicalIDViewController::doneTapped)));
}

void PVMedicalIDViewController::editTapped() {
    // A screen that already presents something is left alone, so a second tap doesn't bring up a
    // second editor.
    if (editMode_ || !allowsEditing_ || presentedViewController())
        return;
    auto editor = base::make<PVMedicalIDViewController>(true, brevant_, organDonationSignup_);
    editor->setHealthStore(store_);
    editor->setDelegate(base::sharedFrom<PVMedicalIDViewControllerDelegate>(this));
    editor->setShowsDeleteButton(true);
    // The editor's view isn't needed for this: a record set before loading is only stored, and
    // makeEditor fills the fields from it. The editor works on its own copy, so cancelling needs
    // no undo here.
    editor->setMedicalID(medicalID_);
    editor_ = editor;
    presentViewController(base::make<PVNavigationController>(editor), true);
}

// Ends text entry or closes a picker by taking the focus from whatever has it in the window.
// Without a view in a window there is nothing to end.
void PVMedicalIDViewController::endEditing() {
    if (!isViewLoaded() || !view()->window())
        return;
    if (auto responder = view()->window()->firstResponder())
        responder->resignFirstResponder();
}

void PVMedicalIDViewController::cancelTapped() {
    endEditing();
    // The controller doesn't dismiss itself; that is left to the delegate, which for an editor
    // opened by editTapped is the view-mode screen.
    if (auto delegate = this->delegate())
        delegate->medicalIDViewControllerDidCancel(*this);
}

void PVMedicalIDViewController::doneTapped() {
    save(brevant_);
}

// Runs in a fixed order: end editing, collect the typed text, handle the empty record, validate,
// then store. A stop at validation or at the missing store leaves saving_ false, so the user can
// correct the record and try again.
void PVMedicalIDViewController::save(bool finishWhenEmpty) {
    // One update at a time: a second tap while the store is still working is ignored.
    if (saving_)
        return;
    endEditing();
    // Has to come before the comparison and the validation, which would otherwise judge the record
    // without the latest typed text.
    takeTypedValues();
    // The strong reference keeps the controller alive through the delegate call below, even if the
    // delegate lets go of it there.
    auto self = base::sharedFrom(this);
    // A record without entries finishes without touching the store. This relies on takeTypedValues
    // turning empty fields into absent values, so that an untouched record equals a new one. With
    // finishWhenEmpty false, an empty record goes on to validation like any other.
    if (finishWhenEmpty && medicalID_ == health::PVMedicalIDData()) {
        if (auto delegate = this->delegate())
            delegate->medicalIDViewControllerDidFinish(*this);
        return;
    }
    if (auto failure = medicalID_.validationFailure()) {
        showError(*failure);
        return;
    }
    if (!store_) {
        showError("No health store");
        return;
    }
    // Set before the store is called, so it holds from the start of the update until its answer
    // has been handled on the main queue.
    saving_ = true;
    std::weak_ptr<PVMedicalIDViewController> weak = self;
    // The outcome is judged by the error alone; the bool isn't read.
    store_->updateMedicalIDData(medicalID_, [weak](bool, std::optional<base::Error> error) {
        // The answer is moved to the main queue because it shows an alert or calls the delegate,
        // both user interface work. The weak reference lets the controller go away while the
        // update runs; the answer is then dropped.
        base::DispatchQueue::main()->async([weak, error] {
            auto self = weak.lock();
            if (!self)
                return;
            // Cleared for success and failure alike, so Done works again after an error.
            self->saving_ = false;
            if (error) {
                self->showError(error->localizedDescription());
                return;
            }
            if (auto delegate = self->delegate())
                delegate->medicalIDViewControllerDidSave(*self);
        });
    });
}

void PVMedicalIDViewController::showError(const std::string& message) {
    auto alert = ui::AlertController::alertControllerWithTitle(text("MEDICAL_ID"), message,
                                                               ui::AlertControllerStyle::Alert);
    alert->addAction(
        ui::AlertAction::actionWithTitle(text("MEDICAL_ID_DONE"), ui::AlertActionStyle::Cancel));
    presentViewController(alert, true);
}

// Only asks; the record is deleted in confirmDelete, when the destructive action is chosen. The
// checks keep a call from doing anything in view mode, without the Delete row or while something
// is presented.
void PVMedicalIDViewController::deleteTapped() {
    if (!editMode_ || !showsDelete_ || presentedViewController())
        return;
    std::weak_ptr<PVMedicalIDViewController> weak = base::sharedFrom(this);
    auto alert = ui::AlertController::alertControllerWithTitle(
        text("MEDICAL_ID_DELETE_CONFIRM_TITLE"), text("MEDICAL_ID_DELETE_CONFIRM_MESSAGE"),
        ui::AlertControllerStyle::ActionSheet);
    // The alert can outlive this screen, so the action checks that the controller still exists
    // before deleting.
    alert->addAction(ui::AlertAction::actionWithTitle(
        text("MEDICAL_ID_DELETE"), ui::AlertActionStyle::Destructive, [weak](auto&) {
            if (auto self = weak.lock())
                self->confirmDelete();
        }));
    alert->addAction(
        ui::AlertAction::actionWithTitle(text("MEDICAL_ID_CANCEL"), ui::AlertActionStyle::Cancel));
    deleteConfirmation_ = alert;
    presentViewController(alert, true);
}

// Without a store the record is still emptied and the delegate still told, so the screens behave
// the same way.
void PVMedicalIDViewController::confirmDelete() {
    if (store_)
        store_->deleteMedicalIDData();
    medicalID_ = health::PVMedicalIDData();
    if (auto delegate = this->delegate())
        delegate->medicalIDViewControllerDidDelete(*this);
}

// --- The editor a view-mode screen presents ---------------------------------------------------

void PVMedicalIDViewController::medicalIDViewControllerDidCancel(PVMedicalIDViewController&) {
    // The edits disappear with the editor; this screen's record was never changed.
    dismissViewControllerAnimated(true);
}

void PVMedicalIDViewController::medicalIDViewControllerDidSave(PVMedicalIDViewController& editor) {
    // Copies the editor's record while the editor is still at hand and redraws from it, then
    // closes it. This screen's own delegate is told last and receives this controller, not the
    // editor it never knew of.
    setMedicalID(editor.medicalID());
    dismissViewControllerAnimated(true);
    if (auto delegate = this->delegate())
        delegate->medicalIDViewControllerDidSave(*this);
}

void PVMedicalIDViewController::medicalIDViewControllerDidDelete(PVMedicalIDViewController&) {
    medicalID_ = health::PVMedicalIDData();
    dismissViewControllerAnimated(true);
    if (auto delegate = this->delegate())
        delegate->medicalIDViewControllerDidDelete(*this);
}

// --- Emergency contacts ---------------------------------------------------------------------

size_t PVMedicalIDViewController::emergencyContactCount() const {
    // The contacts are a generic value that may hold something other than an array; that counts as
    // none, so callers can use the result as a bound for indexing.
    return medicalID_.emergencyContacts.isArray() ? medicalID_.emergencyContacts.size() : 0;
}

void PVMedicalIDViewController::addEmergencyContact(const std::string& name,
                                                    const std::string& phoneNumber,
                                                    const std::string& relationship) {
    // Anything that isn't an array is replaced by an empty one, so that the append below has
    // something to add to.
    if (!medicalID_.emergencyContacts.isArray())
        medicalID_.emergencyContacts = base::Value::array();
    medicalID_.emergencyContacts.append(base::Value::dictionary({
        {health::kPVEmergencyContactNameKey, base::Value(name)},
        {health::kPVEmergencyContactPhoneNumberKey, base::Value(phoneNumber)},
        {health::kPVEmergencyContactRelationshipKey, base::Value(relationship)},
    }));
    // The contact is only in memory so far; it reaches the store with the next save. The reload
    // makes its row appear above the Add row.
    if (isViewLoaded())
        tableView()->reloadData();
}

void PVMedicalIDViewController::removeEmergencyContactAtIndex(size_t index) {
    // An index past the last contact is ignored, and so is any index when there are none.
    if (index >= emergencyContactCount())
        return;
    // Builds a new array without the one entry and keeps the order of the rest: removing index 1
    // of three contacts leaves the old 0 and 2, which are now 0 and 1.
    base::Value remaining = base::Value::array();
    for (size_t i = 0; i < emergencyContactCount(); ++i)
        if (i != index)
            remaining.append(medicalID_.emergencyContacts[i]);
    medicalID_.emergencyContacts = remaining;
    if (isViewLoaded())
        tableView()->reloadData();
}

void PVMedicalIDViewController::addEmergencyContactTapped() {
    // Brings the record up to date with the typed fields before the picker covers the editor.
    takeTypedValues();
    std::weak_ptr<PVMedicalIDViewController> weak = base::sharedFrom(this);
    auto picker = base::make<PVMedicalIDContactPickerViewController>(
        [weak](std::optional<PVMedicalIDContactPickerViewController::Choice> choice) {
            auto self = weak.lock();
            if (!self)
                return;
            // Cancel arrives here as an empty choice: nothing is added, but the picker is still
            // dismissed, since it doesn't do that itself.
            if (choice)
                self->addEmergencyContact(choice->name, choice->phoneNumber);
            self->dismissViewControllerAnimated(true);
        });
    presentViewController(base::make<PVNavigationController>(picker), true);
}

// --- Editor fields --------------------------------------------------------------------------

std::shared_ptr<PVMedicalIDFieldCell> PVMedicalIDViewController::cellForField(
    PVMedicalIDField field) const {
    const auto index = static_cast<size_t>(field);
    // The vector is empty in view mode and before the view loads; callers then get null instead of
    // reading past its end.
    return index < fieldCells_.size() ? fieldCells_[index] : nullptr;
}

std::shared_ptr<ui::PickerView> PVMedicalIDViewController::pickerForField(
    PVMedicalIDField field) const {
    // The birthday has a date picker of its own that isn't in this list, so asking for it gives
    // null, as does a typed field.
    for (const auto& [f, picker] : pickers_)
        if (f == field)
            return picker;
    return nullptr;
}

std::optional<PVMedicalIDField> PVMedicalIDViewController::fieldForPicker(
    const ui::PickerView& picker) const {
    // Matches by address, since the pickers share this controller as data source and delegate and
    // the callbacks tell them apart only by the object passed in.
    for (const auto& [f, p] : pickers_)
        if (p.get() == &picker)
            return f;
    return std::nullopt;
}

// Builds the editor's cells first, then the pickers that are attached to them, and fills both from
// the record at the end. It appends to fieldCells_ and pickers_, so it must run only once;
// viewDidLoad is its one caller.
void PVMedicalIDViewController::makeEditor() {
    std::weak_ptr<PVMedicalIDViewController> weak = base::sharedFrom(this);
    for (auto field : kAllFields) {
        // These cells are kept for the life of the editor instead of being recycled, because typed
        // text lives in them until it is collected.
        auto cell = base::make<PVMedicalIDFieldCell>();
        cell->titleLabel()->setText(text(titleKey(field)));
        cell->setTyped(isTyped(field));
        if (field == PVMedicalIDField::Name)
            cell->valueField()->setPlaceholder(text("MEDICAL_ID_NAME_PLACEHOLDER"));
        else if (!isTyped(field))
            cell->valueField()->setPlaceholder(text("MEDICAL_ID_NOT_SET"));
        fieldCells_.push_back(cell);
    }
    birthdayPicker_ = base::make<ui::DatePicker>();
    birthdayPicker_->setDatePickerMode(ui::DatePickerMode::Date);
    // The picker uses the same calendar and zone as the stored components, so the day picked is
    // the day saved.
    birthdayPicker_->setCalendar(gregorianGMT());
    birthdayPicker_->setTimeZone(base::TimeZone::gmt());
    birthdayPicker_->setMinimumDate(health::pv_minimumDateForBirthDateWithCalendar(gregorianGMT()));
    // Keeps birthdays in the future from being picked; the limit is the moment the editor was
    // built.
    birthdayPicker_->setMaximumDate(base::Date::now());
    birthdayPicker_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->birthdayChanged();
        },
        ui::ControlEventValueChanged);
    // As the row's input view, the picker comes up when the row becomes first responder.
    cellForField(PVMedicalIDField::Birthday)->setInputView(birthdayPicker_);
    for (auto field :
         {PVMedicalIDField::BloodType, PVMedicalIDField::OrganDonor, PVMedicalIDField::Height,
          PVMedicalIDField::Weight, PVMedicalIDField::Language}) {
        auto picker = base::make<ui::PickerView>();
        picker->setDataSource(base::sharedFrom<ui::PickerViewDataSource>(this));
        picker->setDelegate(base::sharedFrom<ui::PickerViewDelegate>(this));
        pickers_.emplace_back(field, picker);
        cellForField(field)->setInputView(picker);
    }
    // Needs both the cells and the pickers, so it comes last.
    updateFieldTexts(true);
    selectPickerRows();
}

// Refreshes the shown values from the record. After a picker changes, typed fields have to be left
// out: the record doesn't have their latest text yet and would overwrite it.
void PVMedicalIDViewController::updateFieldTexts(bool typedOnesToo) {
    for (auto field : kAllFields) {
        if (isTyped(field) && !typedOnesToo)
            continue;  // what the user is typing stays
        if (auto cell = cellForField(field))
            cell->valueField()->setText(displayValueForField(field));
    }
}

// Empty typed fields leave the record's value absent.
void PVMedicalIDViewController::takeTypedValues() {
    // Copies the text fields into the record. Picked fields have no typed value and are skipped;
    // they are already up to date.
    for (auto field : kAllFields) {
        auto cell = cellForField(field);
        auto* value = typedValue(medicalID_, field);
        if (!cell || !value)
            continue;
        const auto& typed = cell->valueField()->text();
        // Absent rather than empty, so that clearing a field again gives a record equal to one
        // where it was never filled.
        if (typed.empty())
            value->reset();
        else
            *value = typed;
    }
}

// Moves the pickers to the record's values, the reverse of didSelectRow and birthdayChanged. It
// reads the record and never writes it.
void PVMedicalIDViewController::selectPickerRows() {
    for (const auto& [field, picker] : pickers_) {
        int64_t row = 0;
        switch (field) {
            case PVMedicalIDField::BloodType:
                row = medicalID_.bloodType;
                break;
            case PVMedicalIDField::OrganDonor:
                // The rows run not set, yes, no, while the record has 2 for yes and 1 for no: 2
                // becomes row 1, 1 becomes row 2, anything else row 0.
                row = medicalID_.isOrganDonor == 2 ? 1 : medicalID_.isOrganDonor == 1 ? 2 : 0;
                break;
            case PVMedicalIDField::Height:
                row = PVBodyMeasurementRowForQuantity(PVBodyMeasurement::Height, medicalID_.height);
                break;
            case PVMedicalIDField::Weight:
                row = PVBodyMeasurementRowForQuantity(PVBodyMeasurement::Weight, medicalID_.weight);
                break;
            case PVMedicalIDField::Language:
                // Rows are one ahead of the array because row 0 is "not set": "en" at index 2 is
                // row 3. A code outside the list, such as "sv", leaves the picker at row 0 while
                // the record keeps it.
                for (size_t i = 0; i < kLanguageCodes.size(); ++i)
                    if (medicalID_.primaryLanguageCode == kLanguageCodes[i])
                        row = static_cast<int64_t>(i) + 1;
                break;
            default:
                break;
        }
        picker->selectRow(row, 0, false);
    }
    if (birthdayPicker_) {
        // The default only gives the picker a place to start; the record stays without a birthday
        // until the user turns the picker.
        auto day = medicalID_.gregorianBirthday.value_or(PVUIDefaultGregorianBirthday());
        if (auto date = gregorianGMT().dateFromComponents(day))
            birthdayPicker_->setDate(*date);
    }
}

void PVMedicalIDViewController::birthdayChanged() {
    // Reads the picked date back in the GMT calendar the picker works in, so the components are
    // those of the day on display.
    medicalID_.gregorianBirthday =
        health::pv_dateOfBirthDateComponentsWithDate(gregorianGMT(), birthdayPicker_->date());
    updateFieldTexts();
}

int64_t PVMedicalIDViewController::numberOfComponentsInPickerView(ui::PickerView&) {
    return 1;
}

int64_t PVMedicalIDViewController::numberOfRowsInComponent(ui::PickerView& picker, int64_t) {
    // An unknown picker is treated as Name, which has no case here and so ends in the default with
    // no rows. titleForRow and didSelectRow use the same device.
    switch (fieldForPicker(picker).value_or(PVMedicalIDField::Name)) {
        case PVMedicalIDField::BloodType:
            return static_cast<int64_t>(kBloodTypeNames.size());
        case PVMedicalIDField::OrganDonor:
            // Not set, yes and no.
            return 3;
        case PVMedicalIDField::Height:
            return PVBodyMeasurementRowCount(PVBodyMeasurement::Height);
        case PVMedicalIDField::Weight:
            return PVBodyMeasurementRowCount(PVBodyMeasurement::Weight);
        case PVMedicalIDField::Language:
            // One more than the 16 codes, for the "not set" row.
            return 1 + static_cast<int64_t>(kLanguageCodes.size());
        default:
            return 0;
    }
}

std::optional<std::string> PVMedicalIDViewController::titleForRow(ui::PickerView& picker,
                                                                  int64_t row,
                                                                  int64_t) {
    // Row 0 reads the same in each picker. Answering it first also keeps the empty blood type name
    // from being shown and row - 1 below from going under zero.
    if (row == 0)
        return text("MEDICAL_ID_NOT_SET");
    switch (fieldForPicker(picker).value_or(PVMedicalIDField::Name)) {
        case PVMedicalIDField::BloodType:
            return std::string(kBloodTypeNames[static_cast<size_t>(row)]);
        case PVMedicalIDField::OrganDonor:
            return text(row == 1 ? "MEDICAL_ID_ORGAN_DONOR_YES" : "MEDICAL_ID_ORGAN_DONOR_NO");
        case PVMedicalIDField::Height:
            return PVBodyMeasurementTitleForRow(PVBodyMeasurement::Height, row);
        case PVMedicalIDField::Weight:
            return PVBodyMeasurementTitleForRow(PVBodyMeasurement::Weight, row);
        case PVMedicalIDField::Language:
            // Undoes the shift by one: row 1 is index 0, "ar". The name is given in the current
            // locale's language.
            return base::Locale::current().localizedStringForLanguageCode(
                kLanguageCodes[static_cast<size_t>(row - 1)]);
        default:
            return std::nullopt;
    }
}

// Writes the choice straight into the record and then shows it in the row's field; nothing is
// stored until Done.
void PVMedicalIDViewController::didSelectRow(ui::PickerView& picker, int64_t row, int64_t) {
    switch (fieldForPicker(picker).value_or(PVMedicalIDField::Name)) {
        case PVMedicalIDField::BloodType:
            medicalID_.bloodType = row;
            break;
        case PVMedicalIDField::OrganDonor:
            if (row == 0)
                medicalID_.isOrganDonor.reset();
            else
                medicalID_.isOrganDonor = row == 1 ? 2 : 1;
            break;
        case PVMedicalIDField::Height:
            medicalID_.height = PVBodyMeasurementQuantityForRow(PVBodyMeasurement::Height, row);
            break;
        case PVMedicalIDField::Weight:
            medicalID_.weight = PVBodyMeasurementQuantityForRow(PVBodyMeasurement::Weight, row);
            break;
        case PVMedicalIDField::Language:
            // Row 0 makes the code absent, and the field falls back to its "not set" placeholder.
            if (row == 0)
                medicalID_.primaryLanguageCode.reset();
            else
                medicalID_.primaryLanguageCode = kLanguageCodes[static_cast<size_t>(row - 1)];
            break;
        default:
            break;
    }
    updateFieldTexts();
}

// --- View -------------------------------------------------------------------------------------

void PVMedicalIDViewController::viewDidLoad() {
    PVTableViewController::viewDidLoad();
    view()->setTintColor(PVHealthKeyColor());
    // Row heights come from the cells, since titles and values can wrap; 60 is only an estimate.
    tableView()->setRowHeight(ui::TableViewAutomaticDimension);
    tableView()->setEstimatedRowHeight(60);
    if (editMode_) {
        // The cells must exist before the table asks for rows, because cellForRowAtIndexPath reads
        // fieldCells_ without a check.
        makeEditor();
        // The editor's table stays in editing mode, which is what brings up the insert and delete
        // controls on the contact rows.
        tableView()->setEditing(true);
    }
}

void PVMedicalIDViewController::viewDidAppear(bool animated) {
    PVTableViewController::viewDidAppear(animated);
    if (auto delegate = this->delegate())
        delegate->medicalIDViewControllerDidAppear(*this);
}

// Decides which sections exist right now, in order. A section number is a position in this list:
// Delete is 2 in the editor, and a view without contacts has Fields alone. Changes to the contacts
// or the Delete flag can alter the list, so they are followed by a reload.
std::vector<PVMedicalIDViewController::Section> PVMedicalIDViewController::sections() const {
    std::vector<Section> sections = {Section::Fields};
    if (editMode_ || emergencyContactCount() > 0)
        sections.push_back(Section::Contacts);
    if (editMode_ && showsDelete_)
        sections.push_back(Section::Delete);
    return sections;
}

int64_t PVMedicalIDViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int64_t>(sections().size());
}

int64_t PVMedicalIDViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    const auto all = sections();
    if (section < 0 || section >= static_cast<int64_t>(all.size()))
        return 0;
    switch (all[static_cast<size_t>(section)]) {
        case Section::Fields:
            return editMode_ ? static_cast<int64_t>(kAllFields.size())
                             : static_cast<int64_t>(viewRows().size());
        case Section::Contacts:
            // The editor has one extra row at the end for adding a contact: two contacts make
            // three rows there and two in view mode.
            return static_cast<int64_t>(emergencyContactCount()) + (editMode_ ? 1 : 0);
        case Section::Delete:
            return 1;
    }
    return 0;
}

std::shared_ptr<ui::TableViewCell> PVMedicalIDViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    const auto section = sections()[static_cast<size_t>(indexPath.section)];
    const auto row = static_cast<size_t>(indexPath.row);
    // Fetches a recycled cell or makes one. Each identifier goes with one style, because a
    // recycled cell keeps the style it was made with.
    auto standard = [&](ui::TableViewCellStyle style, const std::string& identifier) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
        if (!cell)
            cell = base::make<ui::TableViewCell>(style, identifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->textLabel()->setNumberOfLines(0);
        return cell;
    };
    if (section == Section::Fields && editMode_)
        return fieldCells_[row];
    if (section == Section::Fields) {
        // Built anew for each cell from the current record; row counts come from the same method,
        // so the index fits as long as the table was reloaded after a change.
        const auto rows = viewRows();
        auto cell = standard(ui::TableViewCellStyle::Subtitle, "PVMedicalIDValueCell");
        if (row == 0) {
            // The name row: the name large, the age below it.
            cell->textLabel()->setFont(
                gfx::Font::preferred(gfx::TextStyle::Title1).withWeight(gfx::FontWeight::Bold));
            cell->textLabel()->setTextColor(gfx::Color::label());
            cell->textLabel()->setText(rows[0].title);
            cell->detailTextLabel()->setFont(gfx::Font::preferred(gfx::TextStyle::Body));
            cell->detailTextLabel()->setText(rows[0].value);
        } else {
            // Shares its identifier with the name row, so font and colour are set again here; a
            // recycled name cell would otherwise keep its large bold title.
            cell->textLabel()->setFont(gfx::Font::preferred(gfx::TextStyle::Subheadline));
            cell->textLabel()->setTextColor(PVHealthKeyColor());
            cell->textLabel()->setText(rows[row].title);
            cell->detailTextLabel()->setFont(gfx::Font::preferred(gfx::TextStyle::Body));
            cell->detailTextLabel()->setTextColor(gfx::Color::label());
            cell->detailTextLabel()->setNumberOfLines(0);
            cell->detailTextLabel()->setText(rows[row].value);
        }
        return cell;
    }
    if (section == Section::Contacts) {
        // The row after the last contact is the Add row. View mode reports no such row, so it
        // appears only in the editor.
        if (row >= emergencyContactCount()) {
            auto cell = standard(ui::TableViewCellStyle::Default, "PVMedicalIDAddContactCell");
            cell->textLabel()->setText(text("MEDICAL_ID_ADD_EMERGENCY_CONTACT"));
            cell->textLabel()->setTextColor(PVHealthKeyColor());
            return cell;
        }
        const auto& contact = medicalID_.emergencyContacts[row];
        auto cell = standard(ui::TableViewCellStyle::Subtitle, "PVMedicalIDContactCell");
        // Entries are generic values, so each part is checked to be a string before it is read; a
        // missing name or number is shown as empty text.
        std::string title = contact[health::kPVEmergencyContactNameKey].isString()
                                ? contact[health::kPVEmergencyContactNameKey].asString()
                                : std::string();
        const auto& relationship = contact[health::kPVEmergencyContactRelationshipKey];
        // An empty relationship is left out, so the title doesn't end in empty brackets; with one
        // it reads like "Name (Mother)".
        if (relationship.isString() && !relationship.asString().empty())
            title += " (" + relationship.asString() + ")";
        cell->textLabel()->setText(title);
        const auto& phone = contact[health::kPVEmergencyContactPhoneNumberKey];
        cell->detailTextLabel()->setText(phone.isString() ? phone.asString() : std::string());
        return cell;
    }
    // Fields and contacts have returned by now, so what remains is the Delete row.
    auto cell = standard(ui::TableViewCellStyle::Default, "PVMedicalIDDeleteCell");
    cell->textLabel()->setText(text("MEDICAL_ID_DELETE"));
    cell->textLabel()->setTextColor(gfx::Color::systemRed());
    cell->textLabel()->setTextAlignment(gfx::TextAlignment::Center);
    return cell;
}

std::optional<std::string> PVMedicalIDViewController::titleForHeaderInSection(ui::TableView&,
                                                                              int64_t section) {
    if (sections()[static_cast<size_t>(section)] == Section::Contacts)
        return text("MEDICAL_ID_EMERGENCY_CONTACTS");
    return std::nullopt;
}

std::optional<std::string> PVMedicalIDViewController::titleForFooterInSection(ui::TableView&,
                                                                              int64_t section) {
    // The hint goes under whichever section is last at the moment: the fields, the contacts or
    // Delete.
    if (showsHints_ && section == static_cast<int64_t>(sections().size()) - 1)
        return text("MEDICAL_ID_HINT");
    return std::nullopt;
}

void PVMedicalIDViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (!editMode_)
        return;
    const auto section = sections()[static_cast<size_t>(indexPath.section)];
    const auto row = static_cast<size_t>(indexPath.row);
    // A typed row brings up the keyboard, a picked one its picker. Tapping an existing contact
    // does nothing; contacts are only added or removed.
    if (section == Section::Fields)
        fieldCells_[row]->becomeFirstResponder();
    else if (section == Section::Contacts && row >= emergencyContactCount())
        addEmergencyContactTapped();
    else if (section == Section::Delete)
        deleteTapped();
}

// Includes the Add row, which needs to be editable to show its insert control.
bool PVMedicalIDViewController::canEditRowAtIndexPath(ui::TableView&,
                                                      const ui::IndexPath& indexPath) {
    return editMode_ && sections()[static_cast<size_t>(indexPath.section)] == Section::Contacts;
}

ui::TableViewCellEditingStyle PVMedicalIDViewController::editingStyleForRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    if (!editMode_ || sections()[static_cast<size_t>(indexPath.section)] != Section::Contacts)
        return ui::TableViewCellEditingStyle::None;
    // With two contacts, rows 0 and 1 offer deletion and row 2, the Add row, insertion.
    return static_cast<size_t>(indexPath.row) < emergencyContactCount()
               ? ui::TableViewCellEditingStyle::Delete
               : ui::TableViewCellEditingStyle::Insert;
}

bool PVMedicalIDViewController::shouldIndentWhileEditingRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    // Only rows with an editing control make room for it; field and Delete rows keep their full
    // width.
    return canEditRowAtIndexPath(tableView, indexPath);
}

void PVMedicalIDViewController::commitEditingStyle(ui::TableView&,
                                                   ui::TableViewCellEditingStyle style,
                                                   const ui::IndexPath& indexPath) {
    // Contacts come first in their section, so the row number is the contact's index. The insert
    // control does the same as a tap on the Add row.
    if (style == ui::TableViewCellEditingStyle::Delete)
        removeEmergencyContactAtIndex(static_cast<size_t>(indexPath.row));
    else if (style == ui::TableViewCellEditingStyle::Insert)
        addEmergencyContactTapped();
}

}  // namespace healthui
