/*
 * Picks the section header heights for this device's data: 0 for section 0, automatic sizing for
 * the others at accessibility text sizes, and otherwise the parent's height, which allows for the
 * shifted sections.
 */
#include "ViewControllers/Sources/VLLocalDeviceStoredDataViewController.h"

#include "healthui/PVUIFonts.h"
#include "ui/lists/TableView.h"

double VLLocalDeviceStoredDataViewController::privacySectionHeaderHeight(ui::TableView& tableView,
                                                                         int64_t section) {
    if (section == 0)
        return 0;
    if (healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory())
        return ui::TableViewAutomaticDimension;
    return VLSourceStoredDataViewController::privacySectionHeaderHeight(tableView, section);
}
