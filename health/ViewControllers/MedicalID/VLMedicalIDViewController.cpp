#include "ViewControllers/MedicalID/VLMedicalIDViewController.h"

#include "VLProfile.h"
#include "VLTabBarIcons.h"
#include "VLUserActivityManager.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "health/PVHealthStore.h"
#include "ui/controls/TabBarItem.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

VLMedicalIDViewController::VLMedicalIDViewController(std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Plain), profile_(std::move(profile)) {}

void VLMedicalIDViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    const std::string title = base::localizedString("MEDICAL_ID", "Tivoran-Localizable", "");
    setTitle(title);
    setTabBarItem(std::make_shared<ui::TabBarItem>(title, VLTabBarIconNamed("medical_ID"), 3));
    load();
}

void VLMedicalIDViewController::load() {
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    profile_->healthStore()->fetchMedicalIDDataWithCompletion(
        [weakSelf](std::optional<health::PVMedicalIDData> medicalID, std::optional<base::Error>) {
            std::vector<std::string> rows;
            if (!medicalID)
                rows.push_back(
                    base::localizedString("MEDICAL_ID_NOT_SET_UP", "Tivoran-Localizable", ""));
            base::DispatchQueue::main()->async([weakSelf, rows] {
                if (auto self =
                        std::static_pointer_cast<VLMedicalIDViewController>(weakSelf.lock()))
                    self->showRows(rows);
            });
        });
}

void VLMedicalIDViewController::showRows(std::vector<std::string> rows) {
    rows_ = std::move(rows);
    if (isViewLoaded())
        tableView()->reloadData();
}

void VLMedicalIDViewController::viewDidAppear(bool animated) {
    healthui::PVTableViewController::viewDidAppear(animated);
    profile_->userActivityManager()->changeActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), std::nullopt, std::nullopt, std::nullopt);
}

int64_t VLMedicalIDViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(rows_.size());
}

std::shared_ptr<ui::TableViewCell> VLMedicalIDViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("VLMedicalIDCell");
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                             std::string("VLMedicalIDCell"));
    cell->textLabel()->setText(rows_[static_cast<size_t>(indexPath.row)]);
    return cell;
}
