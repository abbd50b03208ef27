#pragma once
// The My info page's table footer: the Continue button, centred, with room
// below it that grows with the text size.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/controls/Button.h"
#include "ui/views/View.h"

class VLBrevantFlowContinueFooterView : public ui::View {
  public:
    // `action` runs once per tap while `owner` lives.
    VLBrevantFlowContinueFooterView(std::weak_ptr<const void> owner,
                                    std::function<void()> action,
                                    double bottomInset,
                                    double width);
    void didCreate() override;
    std::string className() const override { return "VLBrevantFlowContinueFooterView"; }

    const std::shared_ptr<ui::Button>& continueButton() const { return continueButton_; }

    // ui::View:
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    void updateForCurrentSizeCategory();

    std::weak_ptr<const void> owner_;
    std::function<void()> action_;
    std::shared_ptr<ui::Button> continueButton_;
    double bottomInset_;
    double width_;
    double top_ = 0, bottom_ = 0;
};
