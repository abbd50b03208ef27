/*
 * Shows two fixed cells, one per section, and fills them from the store asynchronously. Creation
 * builds both cells and sends one store request for each; the callback puts the answer, or
 * built-in items, into its cell. The table methods do no work of their own: they look the cell up
 * by section, so they depend on creation having run first.
 */
#include "VLAppSwooshDemoViewController.h"

#include "VLProfile.h"
#include "VLStoreDataProvider.h"
#include "base/Make.h"
#include "gfx/Color.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "ui/lists/TableView.h"

namespace {

constexpr int64_t kStepsDisplayType = 85;
constexpr int64_t kFitnessCategory = 2;

}  // namespace

VLAppSwooshDemoViewController::VLAppSwooshDemoViewController(std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped), profile_(std::move(profile)) {}

std::vector<base::Value> VLAppSwooshDemoViewController::demoStoreItems() {
    auto item = [](int64_t id, const char* name, double price, const char* priceText,
                   bool installed) {
        auto offer = base::Value::dictionary({{"price", price}, {"priceFormatted", priceText}});
        auto value =
            base::Value::dictionary({{"id", id},
                                     {"name", name},
                                     {"bundleId", "com.example.demo." + std::to_string(id)},
                                     {"offers", base::Value::array({offer})}});
        // The key is added only for an installed item; for the others it is absent, not false.
        if (installed)
            value.set(VLAppTableViewCellIsInstalledKey, true);
        return value;
    };
    return {item(1, "Stride Log", 1.99, "$1.99", false), item(2, "Calm Minutes", 0, "", false),
            item(3, "Trail Mate with a Long Name", 2.99, "$2.99", true),
            item(4, "Meal Ledger", 0.99, "$0.99", false), item(5, "Night Owl", 0, "", false)};
}

void VLAppSwooshDemoViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    setTitle("VLAppSwooshTableViewCell");
    auto steps = profile_->displayTypeController()->displayTypeWithIdentifier(kStepsDisplayType);
    auto fitness = profile_->displayCategoryController()->categoryWithID(kFitnessCategory);
    // Position is the section number: steps in section 0, fitness in section 1. The count must
    // stay equal to the number of sections the header reports.
    cells_ = {base::make<VLAppSwooshTableViewCell>(steps, "demo"),
              base::make<VLAppSwooshTableViewCell>(fitness, "demo")};
    auto provider = VLStoreDataProvider::sharedInstance();
    for (const auto& cell : cells_) {
        // A pending request must not keep a cell alive, so the callback holds it weakly and does
        // nothing once it is gone.
        std::weak_ptr<VLAppSwooshTableViewCell> weak = cell;
        auto fill = [weak](std::optional<VLStoreDataProvider::StoreItems> items,
                           std::optional<base::Error>) {
            // The error is not looked at: no items and an empty list both lead to the demo items.
            if (auto row = weak.lock())
                row->setStoreItems(items && !items->empty() ? *items : demoStoreItems());
        };
        if (cell->displayMode() == 1)
            provider->storeDataForPVDisplayType(*steps, fill);
        else
            provider->storeDataForPVDisplayCategory(*fitness, fill);
    }
}

std::shared_ptr<ui::TableViewCell> VLAppSwooshDemoViewController::cellForRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    // The row is ignored, as each section has one. A section other than 0 or 1 makes at() throw.
    return cells_.at(static_cast<size_t>(indexPath.section));
}

double VLAppSwooshDemoViewController::heightForRowAtIndexPath(ui::TableView&,
                                                              const ui::IndexPath& indexPath) {
    return cells_.at(static_cast<size_t>(indexPath.section))->contentHeight();
}
