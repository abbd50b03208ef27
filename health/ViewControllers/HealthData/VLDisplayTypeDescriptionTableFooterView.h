#pragma once
// A table footer holding a display type's description in the smaller style,
// 16 points from each side. The table sizes it from sizeThatFits.

#include <memory>
#include <string>

#include "ViewControllers/HealthData/VLDisplayTypeDescriptionView.h"
#include "healthui/PVDisplayType.h"
#include "ui/views/View.h"

class VLDisplayTypeDescriptionTableFooterView : public ui::View {
  public:
    static constexpr double kSideMargin = 16;

    explicit VLDisplayTypeDescriptionTableFooterView(healthui::PVDisplayTypePtr displayType);
    void didCreate() override;
    std::string className() const override { return "VLDisplayTypeDescriptionTableFooterView"; }

    const std::shared_ptr<VLDisplayTypeDescriptionView>& descriptionView() const {
        return descriptionView_;
    }

    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

  private:
    healthui::PVDisplayTypePtr displayType_;
    std::shared_ptr<VLDisplayTypeDescriptionView> descriptionView_;
};
