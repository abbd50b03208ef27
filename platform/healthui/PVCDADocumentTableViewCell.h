#pragma once
// A clinical document's row: its title, then the patient, the author, the
// custodian and the document's date, one line each (empty names are left
// out). Main thread only.

#include <optional>
#include <string>

#include "health/PVCDADocumentSample.h"
#include "ui/lists/TableViewCell.h"

namespace healthui {

class PVCDADocumentTableViewCell : public ui::TableViewCell {
  public:
    explicit PVCDADocumentTableViewCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::optional<std::string> reuseIdentifier = std::nullopt);

    std::string className() const override { return "PVCDADocumentTableViewCell"; }

    void setCellValuesForDocumentSample(const health::PVCDADocumentSample& sample);
};

}  // namespace healthui
