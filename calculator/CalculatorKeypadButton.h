#pragma once
// The view of one key: a filled circle or capsule (the corner radius is half
// the shorter side) with the key's title centred on it, a lighter overlay
// that fades in and out while a finger is on it (highlighted), and a light
// fill with coloured or black text while the key stands for a pending
// operation or a mode (active). Colours follow the key identity alone. It
// handles no touches: the keypad view creates, lays out and tracks its keys.
// Cannot be made from an archive or without a key identity.

#include <memory>
#include <optional>
#include <string>

#include "CalculatorButton.h"
#include "gfx/AttributedText.h"
#include "gfx/Color.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

class CalculatorKeypadButton : public ui::View {
  public:
    // The overlay of a highlighted key: its rounded shape filled black, then in
    // its colour. Takes no touches.
    class HighlightView : public ui::View {
      public:
        HighlightView();
        const std::optional<gfx::Color>& fillColor() const { return fillColor_; }
        void setFillColor(std::optional<gfx::Color> color);
        std::string className() const override { return "CalculatorKeypadButton.HighlightView"; }
        void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;

      private:
        std::optional<gfx::Color> fillColor_;
    };

    CalculatorKeypadButton(const gfx::Rect& frame, CalculatorButton button);
    CalculatorKeypadButton() = delete;
    void didCreate() override;

    // The colours of an identity.
    static gfx::Color fillColor(CalculatorButton button);
    static gfx::Color highlightColor(CalculatorButton button);
    static std::optional<gfx::Color> activeFillColor(CalculatorButton button);
    static gfx::Color labelTextColor(CalculatorButton button, bool active);

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<HighlightView>& highlightView() const { return highlightView_; }

    CalculatorButton calculatorButtonID() const { return calculatorButtonID_; }
    // Changes nothing else: the keypad view sets the title itself.
    void setCalculatorButtonID(CalculatorButton button) { calculatorButtonID_ = button; }

    bool isHighlighted() const { return isHighlighted_; }
    void setIsHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    void setHighlighted(bool highlighted, bool animated);
    bool isActive() const { return isActive_; }
    void setIsActive(bool active);
    void setActive(bool active, bool animated);

    std::optional<std::string> text() const;
    void setText(std::optional<std::string> text);
    std::optional<gfx::AttributedText> attributedText() const;
    void setAttributedText(const std::optional<gfx::AttributedText>& text);

    const std::optional<gfx::Rect>& labelFrame() const { return labelFrame_; }
    void setLabelFrame(std::optional<gfx::Rect> frame);

    // ui::View:
    std::string className() const override { return "CalculatorKeypadButton"; }
    std::optional<std::string> dumpText() const override { return label_->text(); }
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;

  private:
    void updateLabelTextColor();

    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<HighlightView> highlightView_;
    bool isHighlighted_ = false;
    bool isActive_ = false;
    CalculatorButton calculatorButtonID_;
    std::optional<gfx::Rect> labelFrame_;
};
