#pragma once
// A panel about the sleep in view: one large figure under its header, then
// rows of small labelled values, the first column of a row hugging its
// content most. Laid out by constraints; made once and not changed after.

#include <memory>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/Sleep/VLChartDetailViewDataSource.h"
#include "ViewControllers/HealthData/Sleep/VLSleepDetailSection.h"
#include "ui/layout/StackView.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

class VLSleepDetailView : public ui::View {
  public:
    using Rows = std::vector<std::vector<VLSleepDetailSection>>;

    VLSleepDetailView(VLSleepDetailSection mainSection, Rows detailSections);
    void didCreate() override;
    std::string className() const override { return "VLSleepDetailView"; }

    // The panel of a data source: its main section and every announced cell
    // (a missing one is a programming error of the source).
    static std::shared_ptr<VLSleepDetailView> viewWithDataSource(
        const VLChartDetailViewDataSource& dataSource);

    // The height the panel needs at a width (its host sets its frame).
    double heightForWidth(double width) const;

    const std::shared_ptr<ui::Label>& mainHeaderLabel() const { return mainHeader_; }
    const std::shared_ptr<ui::Label>& mainDetailLabel() const { return mainDetail_; }
    const std::vector<std::shared_ptr<ui::StackView>>& rowStacks() const { return rowStacks_; }

  private:
    std::shared_ptr<ui::StackView> columnStack(const VLSleepDetailSection& section,
                                               ui::LayoutPriority hugging) const;

    // Held only until the labels are made.
    std::vector<VLSleepDetailSection> pendingMain_;
    Rows pendingRows_;
    std::shared_ptr<ui::Label> mainHeader_;
    std::shared_ptr<ui::Label> mainDetail_;
    std::vector<std::shared_ptr<ui::StackView>> rowStacks_;
    std::shared_ptr<ui::StackView> outer_;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> pins_;
};
