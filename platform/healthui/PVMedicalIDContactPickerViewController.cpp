/*
 * Lists the address book as flat name and number pairs and reports the user's pick through a
 * callback. The list is built once in didCreate, and the table methods then index it directly by
 * row, so rows and choices must stay in step. A tapped row and the Cancel button both end in
 * choose(), which leaves the dismissal to the callback's owner.
 */
#include "healthui/PVMedicalIDContactPickerViewController.h"

#include "base/Locale.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "contacts/CNContactStore.h"
#include "healthui/PVLocalizedStrings.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace healthui {

namespace {
std::string text(const char* key) {
    return PVLocalizedStringFromTable(key, PVCorlithStringsTableName);
}
}  // namespace

PVMedicalIDContactPickerViewController::PVMedicalIDContactPickerViewController(Chooser chooser)
    : PVTableViewController(ui::TableViewStyle::Plain), chooser_(std::move(chooser)) {}

void PVMedicalIDContactPickerViewController::didCreate() {
    PVTableViewController::didCreate();
    setTitle(text("MEDICAL_ID_CHOOSE_CONTACT"));
    auto people = contacts::CNContactStore::unifiedContacts();
    // A failed read leaves choices_ empty, which looks the same as a book without numbers: no
    // rows, and the footer text instead.
    if (people) {
        const auto locale = base::Locale::current().identifier();
        for (const auto& person : *people) {
            auto name =
                contacts::CNContactMediumFullName(person.givenName, person.familyName, locale);
            // The name is repeated for each number: a person with two numbers gives two rows, one
            // with none gives no row.
            for (const auto& number : person.phoneNumbers)
                choices_.push_back({name, number});
        }
    }
    // The button belongs to this controller's navigation item, so a strong capture would form a
    // cycle and keep the controller alive.
    std::weak_ptr<PVMedicalIDContactPickerViewController> weak = base::sharedFrom(this);
    navigationItem()->setLeftBarButtonItem(
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Cancel, [weak](auto&) {
            if (auto self = weak.lock())
                self->choose(std::nullopt);
        }));
}

// An empty choice means cancelled; an empty chooser makes the call do nothing.
void PVMedicalIDContactPickerViewController::choose(std::optional<Choice> choice) {
    if (chooser_)
        chooser_(std::move(choice));
}

int64_t PVMedicalIDContactPickerViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(choices_.size());
}

std::shared_ptr<ui::TableViewCell> PVMedicalIDContactPickerViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    static const std::string kIdentifier = "PVMedicalIDContactPickerCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kIdentifier);
    const auto& choice = choices_[static_cast<size_t>(indexPath.row)];
    cell->textLabel()->setText(choice.name);
    cell->detailTextLabel()->setText(choice.phoneNumber);
    return cell;
}

std::optional<std::string> PVMedicalIDContactPickerViewController::titleForFooterInSection(
    ui::TableView&,
    int64_t) {
    if (choices_.empty())
        return text("MEDICAL_ID_NO_CONTACTS");
    return std::nullopt;
}

void PVMedicalIDContactPickerViewController::didSelectRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    choose(choices_[static_cast<size_t>(indexPath.row)]);
}

}  // namespace healthui
