#pragma once
// A report view sized by constraints: a width and a height that stay off
// until they are set.

#include <memory>
#include <string>

#include "Reports/PVReportView.h"

namespace ui {
class LayoutConstraint;
}

class PVReportContentView : public PVReportView {
  public:
    PVReportContentView();
    void didCreate() override;

    void setWidth(double width);
    void setHeight(double height);
    // Lays the view out now. A view of its own (no superview) first takes the
    // size its constraints ask for, keeping its width unless one was set.
    void fitContents();

    const std::shared_ptr<ui::LayoutConstraint>& widthConstraint() const {
        return widthConstraint_;
    }
    const std::shared_ptr<ui::LayoutConstraint>& heightConstraint() const {
        return heightConstraint_;
    }

    std::string className() const override { return "PVReportContentView"; }

  private:
    std::shared_ptr<ui::LayoutConstraint> widthConstraint_;
    std::shared_ptr<ui::LayoutConstraint> heightConstraint_;
};
