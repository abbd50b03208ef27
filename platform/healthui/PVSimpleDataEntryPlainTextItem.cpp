/*
 * Keeps the row's text in step with its field: didCreate fills the field and listens for edits,
 * and textChanged stores what was typed and passes it on through valueDidChange.
 */
#include "healthui/PVSimpleDataEntryPlainTextItem.h"

namespace healthui {

PVSimpleDataEntryPlainTextItem::PVSimpleDataEntryPlainTextItem(std::string title,
                                                               std::string key,
                                                               std::optional<std::string> text,
                                                               int64_t intention)
    : PVSimpleDataEntryItem(std::move(title), std::move(key)),
      text_(std::move(text)),
      intention_(intention) {}

void PVSimpleDataEntryPlainTextItem::didCreate() {
    PVSimpleDataEntryItem::didCreate();
    cell()->valueField()->setText(text_.value_or(""));
    // The row owns its cell, so the handler holds the row weakly; a strong pointer could keep both
    // alive. The row must already be owned by a shared_ptr here.
    std::weak_ptr<PVSimpleDataEntryPlainTextItem> weak =
        std::static_pointer_cast<PVSimpleDataEntryPlainTextItem>(shared_from_this());
    cell()->valueField()->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->textChanged();
        },
        ui::ControlEventEditingChanged);
}

void PVSimpleDataEntryPlainTextItem::textChanged() {
    const auto& typed = cell()->valueField()->text();
    // Clearing the field stores no value, so the row reports null instead of an empty string.
    text_ = typed.empty() ? std::nullopt : std::optional<std::string>(typed);
    valueDidChange();
}

base::Value PVSimpleDataEntryPlainTextItem::formattedKeyAndValue() const {
    return base::Value::dictionary({{key(), text_ ? base::Value(*text_) : base::Value()}});
}

}  // namespace healthui
