#pragma once
// The date navigator above a chart: the name of the period shown (tapping it
// opens a picker), buttons to the previous and the next period, and one back
// to the current period. It only shows what its owner tells it and reports
// the taps; it knows nothing of dates.

#include <memory>
#include <string>

#include "ui/controls/Button.h"
#include "ui/views/View.h"

namespace healthui {

class PVCurrentTimeView;

class PVCurrentTimeViewDelegate {
  public:
    virtual ~PVCurrentTimeViewDelegate() = default;
    virtual void currentTimeViewDidTapOnDateSelector(PVCurrentTimeView& view) = 0;
    virtual void currentTimeViewDidTapOnPreviousTimeButton(PVCurrentTimeView& view) = 0;
    virtual void currentTimeViewDidTapOnNextTimeButton(PVCurrentTimeView& view) = 0;
    virtual void currentTimeViewDidTapOnCurrentTimeButton(PVCurrentTimeView&) {}
};

class PVCurrentTimeView : public ui::View {
  public:
    // A wide margin insets the buttons 16 points from the edges, else 0.
    explicit PVCurrentTimeView(bool wideHorizontalMargin);
    void didCreate() override;
    std::string className() const override { return "PVCurrentTimeView"; }

    void setDelegate(std::weak_ptr<PVCurrentTimeViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::string& currentTimeString() const { return currentTimeString_; }
    void setCurrentTimeString(const std::string& text);
    // Disables every control at once (the per-button flags are kept).
    void setDisableControls(bool disable);
    void setCurrentTimeButtonEnabled(bool enabled);
    void setNextTimeButtonEnabled(bool enabled);
    void setPreviousTimeButtonEnabled(bool enabled);
    bool controlsDisabled() const { return disableControls_; }

    const std::shared_ptr<ui::Button>& dateSelectorButton() const { return dateSelector_; }
    const std::shared_ptr<ui::Button>& previousTimeButton() const { return previous_; }
    const std::shared_ptr<ui::Button>& nextTimeButton() const { return next_; }
    const std::shared_ptr<ui::Button>& currentTimeButton() const { return current_; }

    // View:
    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;

  private:
    void updateEnabledStates();
    std::shared_ptr<ui::Button> makeButton(const std::string& title, double fontSize);

    double margin_;
    std::weak_ptr<PVCurrentTimeViewDelegate> delegate_;
    std::string currentTimeString_;
    bool disableControls_ = false;
    bool currentEnabled_ = true;
    bool nextEnabled_ = true;
    bool previousEnabled_ = true;
    std::shared_ptr<ui::Button> dateSelector_;
    std::shared_ptr<ui::Button> previous_;
    std::shared_ptr<ui::Button> next_;
    std::shared_ptr<ui::Button> current_;
};

}  // namespace healthui
