#pragma once
// A table cell whose content is a vertical stack of view layouts: the main
// layout, given at construction and never removed, and expanded layouts
// pushed under it and popped again with a 0.4 s animation (the row grows and
// shrinks with them). The content view's bottom is pinned to the last
// layout's guide. The cell family shares one row-height estimate measured on
// a throw-away sample cell (60 points when none can be made), forgotten when
// the text size changes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MQViewLayout.h"
#include "ui/lists/TableViewCell.h"

class MQViewLayoutTableViewCell : public ui::TableViewCell {
  public:
    using SampleCellFactory = std::function<std::shared_ptr<MQViewLayoutTableViewCell>()>;

    MQViewLayoutTableViewCell(std::shared_ptr<MQViewLayout> mainContentViewLayout,
                              std::optional<std::string> reuseIdentifier);
    ~MQViewLayoutTableViewCell() override;
    void didCreate() override;
    std::string className() const override { return "MQViewLayoutTableViewCell"; }

    // The family's estimate, measured on a sample cell from `makeSampleCell`
    // when none is cached (without `measure`, the cached value as it is).
    static double estimatedTableRowHeight(const SampleCellFactory& makeSampleCell);
    static double estimatedTableRowHeightLoadingIfNecessary(
        bool measure,
        const SampleCellFactory& makeSampleCell);
    // Makes a fresh cell a typical row before it is measured; nothing here.
    virtual void prepareForEstimatingRowHeight() {}

    const std::shared_ptr<MQViewLayout>& mainContentViewLayout() const { return mainLayout_; }
    const std::vector<std::shared_ptr<MQViewLayout>>& viewLayouts() const { return viewLayouts_; }
    // The stack without the layouts whose pop has begun.
    std::vector<std::shared_ptr<MQViewLayout>> visibleContentViewLayouts() const;

    // Each completion runs once, when its transition has finished.
    void pushExpandedContentViewLayout(const std::shared_ptr<MQViewLayout>& layout,
                                       std::function<void()> completion = nullptr);
    // Refused (an assertion) while only the main layout is visible.
    void popExpandedContentViewLayout(std::function<void()> completion = nullptr);

    bool separatorInsetsDrawEndToEnd() const { return separatorInsetsDrawEndToEnd_; }
    void setSeparatorInsetsDrawEndToEnd(bool endToEnd);
    // 20 after construction; layouts installed later take it.
    double horizontalContentMargin() const { return horizontalContentMargin_; }
    virtual void setHorizontalContentMargin(double margin);

    const MQConstraintList& constraintsForStackingViews() const { return stackingConstraints_; }
    void setConstraintsForStackingViews(MQConstraintList constraints);
    const MQConstraintList& constraintsForPinningContentBottom() const {
        return pinningConstraints_;
    }
    void setConstraintsForPinningContentBottom(MQConstraintList constraints);

    MQConstraintList constraintsForStackingViewLayouts(
        const std::vector<std::shared_ptr<MQViewLayout>>& layouts) const;
    MQConstraintList constraintsForPinningContentBottomToViewLayout(
        const std::shared_ptr<MQViewLayout>& layout) const;

    // ui::TableViewCell:
    void prepareForReuse() override;

  private:
    void performStackTransition(double startingAlpha,
                                double finalAlpha,
                                std::function<void()> setup,
                                std::function<void()> completion);

    std::shared_ptr<MQViewLayout> mainLayout_;
    std::vector<std::shared_ptr<MQViewLayout>> viewLayouts_;
    std::vector<std::shared_ptr<MQViewLayout>> viewLayoutsBeingRemoved_;
    MQConstraintList stackingConstraints_;
    MQConstraintList pinningConstraints_;
    double horizontalContentMargin_ = 20;
    bool separatorInsetsDrawEndToEnd_ = false;
};
