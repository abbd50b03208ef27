/*
 * Builds the cell and keyboard toolbar of a data-entry row and links them to its delegates.
 * Toolbar buttons pass their presses to the toolbar delegate, while a subclass that changes its
 * value calls valueDidChange() to refresh the cell and report the change. Typed rows differ from
 * picked ones in where the toolbar sits and in that their text is not overwritten from
 * displayText().
 */
#include "healthui/PVSimpleDataEntryItem.h"

#include "base/Make.h"
#include "healthui/PVLocalizedStrings.h"
#include "ui/controls/BarButtonItem.h"

namespace healthui {

PVSimpleDataEntryItem::PVSimpleDataEntryItem(std::string title, std::string key)
    : title_(std::move(title)), key_(std::move(key)) {}

// Subclasses must call this before they use cell(). The work depends on virtual methods and a
// shared owner, neither of which the constructor can rely on.
void PVSimpleDataEntryItem::didCreate() {
    cell_ = base::make<PVMedicalIDFieldCell>();
    cell_->setTyped(isTyped());
    cell_->titleLabel()->setText(title_);
    cell_->valueField()->setPlaceholder(
        isTyped() ? std::string()
                  : PVLocalizedStringFromTable("MEDICAL_ID_NOT_SET", PVCorlithStringsTableName));
    std::weak_ptr<PVSimpleDataEntryItem> weak = weak_from_this();
    // Wraps a member function as a button handler. The item owns the toolbar and so its buttons,
    // hence the weak pointer: a strong one would be a cycle.
    auto action = [weak](void (PVSimpleDataEntryItem::*method)()) {
        return [weak, method](ui::BarButtonItem&) {
            if (auto self = weak.lock())
                ((*self).*method)();
        };
    };
    auto text = [](const char* key) {
        return PVLocalizedStringFromTable(key, PVCorlithStringsTableName);
    };
    auto gap = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FixedSpace);
    gap->setWidth(16);
    toolbar_ = base::make<ui::Toolbar>();
    toolbar_->setItems({
        std::make_shared<ui::BarButtonItem>(text("DATA_ENTRY_PREVIOUS"),
                                            ui::BarButtonItemStyle::Plain,
                                            action(&PVSimpleDataEntryItem::prevPressed)),
        gap,
        std::make_shared<ui::BarButtonItem>(text("DATA_ENTRY_NEXT"), ui::BarButtonItemStyle::Plain,
                                            action(&PVSimpleDataEntryItem::nextPressed)),
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace),
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done,
                                            action(&PVSimpleDataEntryItem::donePressed)),
    });
    // The toolbar goes on whichever object takes the input: the text field when typing, the cell
    // itself when a picker is shown.
    if (isTyped())
        cell_->valueField()->setInputAccessoryView(toolbar_);
    else
        cell_->setInputAccessoryView(toolbar_);
    updateCell();
}

// Needs the cell, so it may be called only after didCreate().
void PVSimpleDataEntryItem::beginEditing() {
    cell_->becomeFirstResponder();
}

void PVSimpleDataEntryItem::localeDidChange(const base::Notification&) {
    // The value is unchanged but its text may depend on the locale, so the cell is refreshed
    // without telling the delegate.
    updateCell();
}

void PVSimpleDataEntryItem::prevPressed() {
    if (auto delegate = toolbarDelegate())
        delegate->dataEntryItemPrevPressed(*this);
}

void PVSimpleDataEntryItem::nextPressed() {
    if (auto delegate = toolbarDelegate())
        delegate->dataEntryItemNextPressed(*this);
}

void PVSimpleDataEntryItem::donePressed() {
    if (auto delegate = toolbarDelegate())
        delegate->dataEntryItemDonePressed(*this);
}

void PVSimpleDataEntryItem::updateCell() {
    // Does nothing before the cell exists. In a typed row the field holds the user's own text,
    // which must not be replaced.
    if (cell_ && !isTyped())
        cell_->valueField()->setText(displayText());
}

void PVSimpleDataEntryItem::valueDidChange() {
    // The cell is refreshed first, so the delegate finds it already showing the new value.
    updateCell();
    if (auto delegate = this->delegate())
        delegate->dataEntryItemDidUpdateValue(*this);
}

}  // namespace healthui
