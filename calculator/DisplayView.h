#pragma once
// The black strip above the keypad: the current value in large white digits,
// right-aligned and shrunk to fit, with a small mode label ("Rad") at the
// left on the same baseline. It formats the operand it is given through
// displayStringForToken, picks its value font from the display style, can
// flash the value, and animates a size change by sliding a picture of the
// old text into the place of the new. Its controller is the only code that
// talks to it. Cannot be made from an archive.

#include <memory>
#include <optional>
#include <string>

#include "CalculationViewStyle.h"
#include "Operand.h"
#include "gfx/Geometry.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"
#include "ui/views/View.h"

// The margin between the display's edges, the mode label and the value text.
inline constexpr double kDisplaySidePadding = 16;

class DisplayView : public ui::View {
  public:
    explicit DisplayView(const gfx::Rect& frame);
    DisplayView() = delete;
    void didCreate() override;

    const std::optional<Operand>& operand() const { return operand_; }
    // Always rewrites the text, even to the same value.
    void setOperand(std::optional<Operand> operand);
    const std::optional<std::string>& modeLabelText() const { return modeLabelText_; }
    void setModeLabelText(std::optional<std::string> text);
    int64_t maximumResultDigits() const { return maximumResultDigits_; }
    void setMaximumResultDigits(int64_t digits);
    CalculationViewStyle style() const { return style_; }
    void setStyle(CalculationViewStyle style);

    const std::shared_ptr<ui::Label>& valueLabel() const { return valueLabel_; }
    const std::shared_ptr<ui::Label>& modeLabel() const { return modeLabel_; }
    const std::shared_ptr<ui::ImageView>& resizeSnapshot() const { return resizeSnapshot_; }
    void setResizeSnapshot(std::shared_ptr<ui::ImageView> snapshot) {
        resizeSnapshot_ = std::move(snapshot);
    }

    // Fades the value out and in again, 0.1 s each way.
    virtual void flashValue();
    // Where the value's drawn text is, in this view's coordinates.
    virtual gfx::Rect effectiveValueFrame() const;
    // The value font for the style and the text size.
    virtual void configureValueLabel();
    // Around a rotation: a picture stands in for the label while it moves.
    virtual void prepareForSizeTransition();
    virtual void animateTransitionToSize(gfx::Size size);
    virtual void completeSizeTransition();

    // ui::View:
    std::string className() const override { return "DisplayView"; }
    void layoutSubviews() override;

  private:
    void updateLabelText();
    // The mode label's place beside the value label as it stands now.
    gfx::Rect modeLabelFrame(gfx::Size size) const;
    gfx::Rect labelFrameForSize(gfx::Size size) const;
    bool isLargeTextEnabled() const;

    std::optional<Operand> operand_;
    std::optional<std::string> modeLabelText_;
    int64_t maximumResultDigits_ = 38;
    CalculationViewStyle style_ = CalculationViewStyle::Large;
    std::shared_ptr<ui::Label> valueLabel_;
    std::shared_ptr<ui::Label> modeLabel_;
    std::shared_ptr<ui::ImageView> resizeSnapshot_;
};
