/*
 * Declares a controller with two roles: the table asks it for rows and reports taps to it, and its
 * sections call it through VLTableViewSectionDelegate. Those sections hold it as a plain pointer,
 * which works because it owns them and they are destroyed with it. A concrete screen overrides
 * tableViewSectionClasses; the list is read when the view loads, so whatever the factories depend
 * on must be set by then.
 */
#pragma once
// A table screen built from section objects: each table section is one
// VLTableViewSection, made once when the view loads from the list that
// tableViewSectionClasses gives, and asked every data-source and delegate
// question of its section. Not a section: subclasses list theirs.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/GeneralUIElements/VLTableViewSection.h"
#include "base/ObserverToken.h"
#include "healthui/PVTableViewController.h"

class VLProfile;

class VLTableViewController : public healthui::PVTableViewController,
                              public VLTableViewSectionDelegate {
  public:
    using SectionFactory =
        std::function<std::unique_ptr<VLTableViewSection>(VLTableViewSectionDelegate* delegate,
                                                          int64_t section)>;

    explicit VLTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    // An override has to call this one, or the sections miss the app's foreground and background
    // notifications.
    void didCreate() override;

    std::string className() const override { return "VLTableViewController"; }

    // The screen's sections in order; none in the base.
    virtual std::vector<SectionFactory> tableViewSectionClasses() const { return {}; }
    // Empty until the view has loaded; after that an entry's place is its table section number.
    const std::vector<std::unique_ptr<VLTableViewSection>>& tableSections() const {
        return sections_;
    }

    std::shared_ptr<VLProfile> profile() const override { return profile_; }
    // Replaces the pointer and nothing more: the sections are not told and the table is not
    // reloaded. Set it before the view loads if sections read it while being made or set up.
    void setProfile(std::shared_ptr<VLProfile> profile) { profile_ = std::move(profile); }

    // VLTableViewSectionDelegate:
    std::optional<ui::IndexPath> indexPathForCell(const ui::TableViewCell& cell) override;
    // The flag sets whether view animations are enabled during the reload; the row animation
    // passed to the table is None either way.
    void reloadSection(int64_t section, bool animated) override;
    void reloadTable() override;
    // Pushes with animation, and has an effect only inside a navigation controller.
    void pushViewController(const std::shared_ptr<ui::ViewController>& viewController) override;
    void sectionAddedChildViewController(
        const std::shared_ptr<ui::ViewController>& viewController) override;
    void presentViewController(const std::shared_ptr<ui::ViewController>& viewController,
                               bool animated,
                               std::function<void()> completion) override;
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion) override;
    std::shared_ptr<ui::TableView> tableView() override;

    // ui::ViewController:
    void viewDidLoad() override;
    // Overrides must call this one, since it is what passes the appearance on to the sections.
    void viewWillAppear(bool animated) override;

    // ui::TableViewDataSource:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    std::optional<std::string> titleForFooterInSection(ui::TableView& tableView,
                                                       int64_t section) override;

    // ui::TableViewDelegate:
    double heightForRowAtIndexPath(ui::TableView& tableView,
                                   const ui::IndexPath& indexPath) override;
    double estimatedHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    // Returns either the very path it was asked about or none, never another row.
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    // The vector keeps ownership of the result. Callers must check for null.
    VLTableViewSection* sectionAt(int64_t index) const;

    // Null until setProfile is called; sections read it through their delegate.
    std::shared_ptr<VLProfile> profile_;
    // Filled in viewDidLoad and not changed elsewhere in this class. The sections are separate
    // heap objects, so a pointer to one stays valid while the vector grows.
    std::vector<std::unique_ptr<VLTableViewSection>> sections_;
    // The tokens of the two observers added in didCreate, held as long as the controller lives.
    std::vector<std::shared_ptr<base::ObserverToken>> observers_;
};

// A section-based screen made with its profile.
class VLHealthTableViewController : public VLTableViewController {
  public:
    // The profile is set during construction, before didCreate and viewDidLoad, so the section
    // factories and their setup can already read it.
    VLHealthTableViewController(ui::TableViewStyle style, std::shared_ptr<VLProfile> profile)
        : VLTableViewController(style) {
        setProfile(std::move(profile));
    }
    std::string className() const override { return "VLHealthTableViewController"; }
};
