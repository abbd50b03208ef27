#pragma once
// A blur with a tint: a plain view in the effect's content view whose
// background colour tints what shows through.

#include <memory>
#include <string>

#include "gfx/Color.h"
#include "ui/views/VisualEffectView.h"

class VLVisualEffectView : public ui::VisualEffectView {
  public:
    explicit VLVisualEffectView(std::shared_ptr<ui::VisualEffect> effect);
    void didCreate() override;

    std::string className() const override { return "VLVisualEffectView"; }

    static std::shared_ptr<VLVisualEffectView> tintViewWithBlurEffectStyle(
        ui::BlurEffectStyle style,
        const gfx::Color& color);
    // A light blur under white at 82 %.
    static std::shared_ptr<VLVisualEffectView> ultraLightTintView();

    const std::shared_ptr<ui::View>& tintView() const { return tintView_; }
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::View> tintView_;
};
