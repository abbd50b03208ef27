#pragma once
// The row a table hands out for an index path it has no cell for. It names
// the screen that asked, on the row and in the log, so the slip is found.

#include <string>

#include "ui/lists/TableViewCell.h"

namespace healthui {

class PVErrorTableViewCell : public ui::TableViewCell {
  public:
    explicit PVErrorTableViewCell(std::string reporter);
    void didCreate() override;

    std::string className() const override { return "PVErrorTableViewCell"; }
    const std::string& reporter() const { return reporter_; }

  private:
    std::string reporter_;
};

}  // namespace healthui
