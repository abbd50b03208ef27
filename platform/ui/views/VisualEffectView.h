#pragma once
// A visual effect view: shows a blur of whatever lies behind it (the window
// rendered up to this view, blurred, with the effect's tint over it), or, for
// a vibrancy effect, draws the content of its content view in the effect's
// vibrant colour. Add subviews to contentView(), never to the effect view
// itself. The effects are small immutable values: BlurEffect by style and
// VibrancyEffect for a blur (meant for a vibrancy view inside a blur view's
// content view).

#include <memory>
#include <string>

#include "gfx/Color.h"
#include "gfx/Image.h"
#include "ui/views/View.h"

namespace ui {

enum class BlurEffectStyle { ExtraLight, Light, Dark, Regular, Prominent };

class VisualEffect {
  public:
    virtual ~VisualEffect() = default;
};

class BlurEffect : public VisualEffect {
  public:
    explicit BlurEffect(BlurEffectStyle style) : style_(style) {}
    static std::shared_ptr<BlurEffect> effectWithStyle(BlurEffectStyle style);

    BlurEffectStyle style() const { return style_; }
    // The blur's standard deviation, in points.
    double blurRadius() const;
    // Laid over the blur; regular and prominent follow the appearance.
    gfx::Color tintColor() const;

  private:
    BlurEffectStyle style_;
};

class VibrancyEffect : public VisualEffect {
  public:
    explicit VibrancyEffect(std::shared_ptr<BlurEffect> blur) : blur_(std::move(blur)) {}
    static std::shared_ptr<VibrancyEffect> effectForBlurEffect(std::shared_ptr<BlurEffect> blur);

    const std::shared_ptr<BlurEffect>& blurEffect() const { return blur_; }
    // What the content is drawn in: dark over light blurs, light over dark ones.
    gfx::Color color() const;

  private:
    std::shared_ptr<BlurEffect> blur_;
};

class VisualEffectView : public View {
  public:
    explicit VisualEffectView(std::shared_ptr<VisualEffect> effect = nullptr);
    void didCreate() override;

    std::string className() const override { return "VisualEffectView"; }

    const std::shared_ptr<VisualEffect>& effect() const { return effect_; }
    void setEffect(std::shared_ptr<VisualEffect> effect);
    // Fills the effect view; where subviews go.
    const std::shared_ptr<View>& contentView() const { return contentView_; }

    // What lies behind this view (in its bounds coordinates, grown by `outset`
    // on every side), rendered at `scale` without blur: the tree from the root
    // down to this view, leaving out this view and all that is drawn after it.
    std::shared_ptr<gfx::Image> backdropImage(double outset, double scale) const;
    // Blurs premultiplied pixels in place: three box blurs that approach a
    // Gaussian of the given standard deviation (in pixels).
    static void blurBitmap(gfx::Bitmap& bitmap, double sigma);

    // --- View ------------------------------------------------------------------------
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;

  private:
    void applyEffect();
    // The blur of the backdrop, reused while the backdrop's pixels stay the same.
    std::shared_ptr<gfx::Bitmap> blurredBackdrop(const gfx::Bitmap& backdrop, double sigma);

    std::shared_ptr<VisualEffect> effect_;
    std::shared_ptr<View> contentView_;
    // Two: a view also draws, at a lower scale, inside another blur's backdrop.
    struct BlurMemo {
        std::shared_ptr<gfx::Bitmap> backdrop, blurred;
        double sigma = -1;
    };
    BlurMemo memos_[2];
    int nextMemo_ = 0;
};

}  // namespace ui
