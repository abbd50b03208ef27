#pragma once
// One row of a data-entry table: a title and a value that is typed or
// picked, reported as { key: value } (null when empty) to the delegate after
// each change. While the row edits, a Prev / Next / Done bar sits above its
// keyboard or picker and reports to the toolbar delegate. Subclasses hold the
// value; the texts follow the current locale (localeDidChange).

#include <memory>
#include <optional>
#include <string>

#include "base/Notification.h"
#include "base/Value.h"
#include "healthui/PVMedicalIDFieldCell.h"
#include "ui/controls/Toolbar.h"

namespace healthui {

class PVSimpleDataEntryItem;

class PVSimpleDataEntryItemDelegate {
  public:
    virtual ~PVSimpleDataEntryItemDelegate() = default;
    virtual void dataEntryItemDidUpdateValue(PVSimpleDataEntryItem& item) = 0;
};

class PVSimpleDataEntryItemToolbarDelegate {
  public:
    virtual ~PVSimpleDataEntryItemToolbarDelegate() = default;
    virtual void dataEntryItemDonePressed(PVSimpleDataEntryItem& item) = 0;
    virtual void dataEntryItemPrevPressed(PVSimpleDataEntryItem& item) = 0;
    virtual void dataEntryItemNextPressed(PVSimpleDataEntryItem& item) = 0;
};

class PVSimpleDataEntryItem : public std::enable_shared_from_this<PVSimpleDataEntryItem> {
  public:
    PVSimpleDataEntryItem(std::string title, std::string key);
    virtual ~PVSimpleDataEntryItem() = default;
    // Makes the cell and the bar; overrides call the base first.
    virtual void didCreate();

    const std::string& title() const { return title_; }
    const std::string& key() const { return key_; }
    int64_t placeholderType() const { return placeholderType_; }
    void setPlaceholderType(int64_t type) { placeholderType_ = type; }

    const std::shared_ptr<PVMedicalIDFieldCell>& cell() const { return cell_; }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }

    // { key: value }, the value null when the row is empty.
    virtual base::Value formattedKeyAndValue() const = 0;
    // Gives the row the keyboard or its picker.
    void beginEditing();
    virtual void localeDidChange(const base::Notification& notification);

    std::shared_ptr<PVSimpleDataEntryItemDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PVSimpleDataEntryItemDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<PVSimpleDataEntryItemToolbarDelegate> toolbarDelegate() const {
        return toolbarDelegate_.lock();
    }
    void setToolbarDelegate(std::weak_ptr<PVSimpleDataEntryItemToolbarDelegate> delegate) {
        toolbarDelegate_ = std::move(delegate);
    }

    // What the bar's buttons do.
    void prevPressed();
    void nextPressed();
    void donePressed();

  protected:
    // The value as the cell shows it (empty when none).
    virtual std::string displayText() const = 0;
    virtual bool isTyped() const { return false; }
    // Shows the value and tells the delegate.
    void valueDidChange();
    void updateCell();

  private:
    std::string title_, key_;
    int64_t placeholderType_ = 0;
    std::shared_ptr<PVMedicalIDFieldCell> cell_;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::weak_ptr<PVSimpleDataEntryItemDelegate> delegate_;
    std::weak_ptr<PVSimpleDataEntryItemToolbarDelegate> toolbarDelegate_;
};

}  // namespace healthui
