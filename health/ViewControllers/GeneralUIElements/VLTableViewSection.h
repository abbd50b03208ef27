#pragma once
// One section of a section-based table screen: it answers the rows, cells,
// titles and selection of its own table section. The screen owns its
// sections and they never outlive it, so the delegate is a plain pointer.
// Abstract: cellForRow must be overridden.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/lists/IndexPath.h"

namespace ui {
class TableView;
class TableViewCell;
class View;
class ViewController;
}  // namespace ui

class VLProfile;
class VLTableViewController;

// What a section may ask of its screen.
class VLTableViewSectionDelegate {
  public:
    virtual ~VLTableViewSectionDelegate() = default;
    virtual std::optional<ui::IndexPath> indexPathForCell(const ui::TableViewCell& cell) = 0;
    virtual void reloadSection(int64_t section, bool animated) = 0;
    virtual void reloadTable() = 0;
    virtual void pushViewController(const std::shared_ptr<ui::ViewController>& viewController) = 0;
    virtual void sectionAddedChildViewController(
        const std::shared_ptr<ui::ViewController>& viewController) = 0;
    virtual void presentViewController(const std::shared_ptr<ui::ViewController>& viewController,
                                       bool animated,
                                       std::function<void()> completion) = 0;
    virtual void dismissViewControllerAnimated(bool animated, std::function<void()> completion) = 0;
    virtual std::shared_ptr<VLProfile> profile() const = 0;
    virtual std::shared_ptr<ui::TableView> tableView() = 0;
};

class VLTableViewSection {
  public:
    using SelectionCompletion = std::function<void(bool deselect, bool animated)>;

    VLTableViewSection(VLTableViewSectionDelegate* delegate, int64_t section)
        : delegate_(delegate), section_(section) {}
    virtual ~VLTableViewSection() = default;

    VLTableViewSectionDelegate* delegate() const { return delegate_; }
    int64_t section() const { return section_; }

    virtual void setUpWithTableViewController(VLTableViewController&) {}
    virtual void activate() {}
    virtual void deactivate() {}
    virtual void viewWillAppear(bool) {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidEnterBackground() {}
    void reloadAnimated(bool animated) { delegate_->reloadSection(section_, animated); }

    virtual std::shared_ptr<ui::View> viewForHeader() { return nullptr; }
    virtual std::shared_ptr<ui::View> viewForFooter() { return nullptr; }
    virtual std::optional<std::string> titleForHeader() { return std::nullopt; }
    virtual std::optional<std::string> titleForFooter() { return std::nullopt; }
    virtual int64_t numberOfRows() { return 0; }
    virtual double heightForHeader() { return 0; }
    virtual double heightForFooter() { return 0; }
    virtual double estimatedHeightForRow(int64_t row);
    virtual double heightForRow(int64_t row);
    virtual void accessoryButtonTappedForRow(int64_t) {}
    // Must be subclassed: the base stops in an assertion.
    virtual std::shared_ptr<ui::TableViewCell> cellForRow(int64_t row, ui::TableView& table);
    // The row when it may be selected, anything else to refuse.
    virtual std::optional<int64_t> willSelectRow(int64_t row) { return row; }
    virtual void didSelectRow(int64_t,
                              const std::shared_ptr<ui::TableViewCell>&,
                              SelectionCompletion) {}

  private:
    VLTableViewSectionDelegate* delegate_;
    int64_t section_;
};
