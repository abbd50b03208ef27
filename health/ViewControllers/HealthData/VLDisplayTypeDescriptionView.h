#pragma once
// A display type's description: its summary, optionally a picture above it,
// an attribution (which may hold links) and a cautionary note. Style 0 fills
// the last row of a detail page; style 1 sits under a table with a heading
// and smaller grey text. A link to the watch companion app ("spanlow") opens
// on a tap only; other links are left to the text view.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "healthui/PVDisplayType.h"
#include "ui/text/TextView.h"
#include "ui/views/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class VLDisplayTypeDescriptionView : public ui::View, public ui::TextViewDelegate {
  public:
    struct Metrics {
        double P, M, D, A, T;
    };
    static Metrics metricsForStyle(uint64_t style);
    // A fixed figure from the metrics, the rows' estimate: 42 for style 0, 55 for 1.
    static double minimumHeightForStyle(uint64_t style);

    VLDisplayTypeDescriptionView(healthui::PVDisplayTypePtr displayType, uint64_t style);
    void didCreate() override;
    std::string className() const override { return "VLDisplayTypeDescriptionView"; }

    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    uint64_t style() const { return style_; }
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::TextView>& attributionTextView() const {
        return attributionTextView_;
    }
    const std::shared_ptr<ui::Label>& cautionaryLabel() const { return cautionaryLabel_; }

    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

    // ui::TextViewDelegate:
    bool textViewShouldInteractWithURL(ui::TextView& textView,
                                       const base::URL& url,
                                       base::Range range,
                                       int64_t interaction) override;

  private:
    void setupUI();
    void updateFont();
    // Lays the subviews out for a width; answers the height they take.
    double layout(double width, bool apply) const;

    healthui::PVDisplayTypePtr displayType_;
    uint64_t style_;
    std::shared_ptr<ui::Label> headingLabel_;
    std::shared_ptr<ui::Label> descriptionLabel_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::TextView> attributionTextView_;
    std::shared_ptr<ui::Label> cautionaryLabel_;
};
