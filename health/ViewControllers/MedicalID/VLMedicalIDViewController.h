#pragma once
// The Medical ID tab. Without a record it offers to create one (and, where
// the device can call, to register as an organ donor); with one it pushes the
// platform's Medical ID screen in view mode above its own table. Creating
// presents the same screen in edit mode. It loads the record again whenever
// the store announces, across processes, that the record changed, and hands
// the new record to the view-mode screen already on the stack.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "VLUserActivityResponder.h"
#include "base/ObserverToken.h"
#include "health/PVMedicalIDData.h"
#include "healthui/PVMedicalIDViewController.h"
#include "healthui/PVNavigationController.h"
#include "healthui/PVTableViewController.h"

class VLProfile;

class VLMedicalIDViewController : public healthui::PVTableViewController,
                                  public healthui::PVMedicalIDViewControllerDelegate,
                                  public VLUserActivityResponder {
  public:
    using LoadCompletion = std::function<void(std::optional<health::PVMedicalIDData>)>;

    explicit VLMedicalIDViewController(std::shared_ptr<VLProfile> profile);
    ~VLMedicalIDViewController() override;
    void didCreate() override;

    std::string className() const override { return "VLMedicalIDViewController"; }

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    bool shouldReloadMedicalIDData() const { return shouldReloadMedicalIDData_; }
    void setShouldReloadMedicalIDData(bool reload) { shouldReloadMedicalIDData_ = reload; }
    std::shared_ptr<healthui::PVMedicalIDViewController> currentMedicalIDViewController() const {
        return currentMedicalIDViewController_.lock();
    }
    void setCurrentMedicalIDViewController(
        std::weak_ptr<healthui::PVMedicalIDViewController> controller) {
        currentMedicalIDViewController_ = std::move(controller);
    }
    const std::optional<health::PVMedicalIDData>& medicalIDData() const { return medicalIDData_; }
    bool medicalIDIsNew() const { return medicalIDIsNew_; }
    bool isLoadingMedicalID() const { return loadingMedicalID_; }
    const std::shared_ptr<healthui::PVNavigationController>& medicalIDEditor() const {
        return medicalIDEditor_;
    }

    // A configured platform screen in view or edit mode.
    std::shared_ptr<healthui::PVMedicalIDViewController> medicalIDViewControllerInEditMode(
        bool editMode);
    // Loads the record unless it is known; see the .cpp.
    void loadMedicalIDDataIfNecessary(LoadCompletion completion = nullptr);
    // What the table's buttons do.
    void createMedicalIDTapped();
    void organDonationSignupButtonTapped();

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override {
        return ui::StatusBarStyle::LightContent;
    }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return false;
    }
    void willDisplayCell(ui::TableView& tableView,
                         ui::TableViewCell& cell,
                         const ui::IndexPath& indexPath) override;

    // healthui::PVMedicalIDViewControllerDelegate:
    void medicalIDViewControllerDidCancel(healthui::PVMedicalIDViewController& editor) override;
    void medicalIDViewControllerDidSave(healthui::PVMedicalIDViewController& editor) override;
    void medicalIDViewControllerDidDelete(healthui::PVMedicalIDViewController& editor) override;
    void medicalIDViewControllerDidAppear(healthui::PVMedicalIDViewController& screen) override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value&) override { recordUserActivity(); }
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(const base::Value&) override {
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    }

  private:
    void handleFetchedMedicalIDData(std::optional<health::PVMedicalIDData> medicalID);
    health::PVMedicalIDData createMedicalIDDataFromMeCardAndVessra();
    void showMedicalIDEditor();
    void dismissMedicalIDEditor();
    void showMedicalIDView();
    void pushMedicalIDView(std::shared_ptr<healthui::PVMedicalIDViewController> screen);
    void popToTab();
    void assertViewStateWhenViewDidAppear();
    void updateNavigationBar();
    void recordUserActivity();

    std::shared_ptr<VLProfile> profile_;
    std::optional<health::PVMedicalIDData> medicalIDData_;
    bool medicalIDIsNew_ = false;
    bool loadingMedicalID_ = false;
    std::shared_ptr<base::ObserverToken> medicalIDChangedToken_;
    std::shared_ptr<healthui::PVNavigationController> medicalIDEditor_;
    bool shouldReloadMedicalIDData_ = false;
    std::weak_ptr<healthui::PVMedicalIDViewController> currentMedicalIDViewController_;
};
