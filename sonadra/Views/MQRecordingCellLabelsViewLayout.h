#pragma once
// The main layout of a recording row: the title (up to two lines), and under
// it the date with the duration on the same line at the trailing edge, or on
// a line of its own when the two do not fit side by side. Spacings follow the
// user's text size.

#include <memory>
#include <optional>
#include <string>

#include "MQViewLayout.h"

namespace ui {
class Label;
}
class MQContentSizeLayoutConstraint;
class MQRecordingCellTextView;

class MQRecordingCellLabelsViewLayout : public MQViewLayout {
  public:
    std::string className() const override { return "MQRecordingCellLabelsViewLayout"; }

    const std::shared_ptr<MQRecordingCellTextView>& titleView() const { return titleView_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<ui::Label>& durationLabel() const { return durationLabel_; }

    // Stored less one hairline, as the first baseline's distance from the top.
    double titleFieldBodyTopSpacing() const { return titleFieldBodyTopSpacing_; }
    void setTitleFieldBodyTopSpacing(double spacing);
    // Whether the duration sits on its own line under the date.
    bool usesAlternateDateDurationArrangement() const { return alternate_; }

    // MQAbstractViewLayout:
    void setHorizontalContentMargin(double margin) override;
    // MQConcreteViewLayout:
    std::optional<MQViewList> loadViews() override;
    std::optional<MQConstraintList> loadGuideConstraints() override;
    void prepareViewsForDisplay() override;
    void prepareViewsForReuse() override;

  private:
    std::shared_ptr<MQContentSizeLayoutConstraint> titleFieldBodyTopSpacingCn_;
    MQConstraintList horizontalContentMarginCns_;
    MQConstraintList altDateDurationCns_;
    MQConstraintList stdDateDurationCns_;
    std::shared_ptr<MQContentSizeLayoutConstraint> durationToBottomCn_;
    std::shared_ptr<MQContentSizeLayoutConstraint> altBaselineCn_;
    double titleFieldBodyTopSpacing_ = 0;
    bool alternate_ = false;
    std::shared_ptr<MQRecordingCellTextView> titleView_;
    std::shared_ptr<ui::Label> dateLabel_;
    std::shared_ptr<ui::Label> durationLabel_;
};
