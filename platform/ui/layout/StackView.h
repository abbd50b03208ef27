#pragma once
// A stack view: lays out its arranged subviews in a row or a column with auto
// layout constraints it makes and keeps up to date: along the axis by its
// distribution (fill by hugging and compression resistance, equal sizes,
// sizes in proportion to the intrinsic ones, equal gaps, or equally spaced
// centres) with at least `spacing` between neighbours, and across it by its
// alignment (fill, leading, centre, trailing, first or last baseline). Arranged
// views that are hidden take no space. Their intrinsic sizes are honoured, and
// constraints added to them by hand take part. It draws nothing itself. Not a
// scroll view.

#include <memory>
#include <string>
#include <vector>

#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/views/View.h"

namespace ui {

enum class StackViewDistribution {
    Fill,
    FillEqually,
    FillProportionally,
    EqualSpacing,
    EqualCentering
};

// Top and Bottom are Leading and Trailing of a horizontal stack; the baseline
// alignments apply to horizontal stacks (a vertical one treats them as leading
// and trailing).
enum class StackViewAlignment {
    Fill,
    Leading,
    Top = Leading,
    FirstBaseline,
    Center,
    Trailing,
    Bottom = Trailing,
    LastBaseline,
};

class StackView : public View {
  public:
    StackView();
    explicit StackView(std::vector<std::shared_ptr<View>> arrangedSubviews);
    void didCreate() override;

    std::string className() const override { return "StackView"; }

    // --- Arranged subviews --------------------------------------------------------
    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    // Also adds the view as a subview (when it is not one) and has it use
    // constraints. Adding an arranged view again moves it to the end.
    void addArrangedSubview(const std::shared_ptr<View>& view);
    void insertArrangedSubview(const std::shared_ptr<View>& view, size_t index);
    // The view stays a subview; removing it from the superview also unarranges it.
    void removeArrangedSubview(const std::shared_ptr<View>& view);

    // --- Arrangement ----------------------------------------------------------------
    // Horizontal by default.
    LayoutConstraintAxis axis() const { return axis_; }
    void setAxis(LayoutConstraintAxis axis);
    StackViewDistribution distribution() const { return distribution_; }
    void setDistribution(StackViewDistribution distribution);
    StackViewAlignment alignment() const { return alignment_; }
    void setAlignment(StackViewAlignment alignment);
    // The space between neighbours (the least space for the equal distributions).
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    // Whether the arranged views go inside the layout margins rather than the bounds.
    bool isLayoutMarginsRelativeArrangement() const { return marginsRelative_; }
    // A vertical stack of the fill distributions then measures its spacing
    // from each view's last baseline to the next one's first baseline.
    bool isBaselineRelativeArrangement() const { return baselineRelative_; }
    void setBaselineRelativeArrangement(bool relative);
    void setLayoutMarginsRelativeArrangement(bool relative);

    // The constraints the stack view keeps (for diagnostics).
    const std::vector<std::shared_ptr<LayoutConstraint>>& arrangementConstraints() const {
        return arrangement_;
    }

    // --- View ------------------------------------------------------------------------
    void updateConstraints() override;
    void layoutSubviews() override;
    // The baselines of the first (last) arranged view of a column, of the
    // tallest one of a row, so that stacks nest in baseline layouts.
    double firstBaselineOffsetFromTop() const override;
    double lastBaselineOffsetFromBottom() const override;
    void willRemoveSubview(View* subview) override;
    void layoutMarginsDidChange() override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;

  private:
    // What the arrangement was built from; a change means rebuilding it.
    struct Signature {
        std::vector<const View*> visible;
        std::vector<double> proportions;  // FillProportionally only
        bool operator==(const Signature&) const = default;
    };

    void arrangementDidChange();
    Signature currentSignature() const;
    void rebuildArrangement();
    // Rebuilds when the visible views (or their proportions) changed; answers whether it did.
    bool refreshIfStale();
    // The arranged view whose baseline is the stack's (none when all are hidden).
    const View* baselineView(bool first) const;

    std::vector<std::shared_ptr<View>> arranged_;
    LayoutConstraintAxis axis_ = LayoutConstraintAxis::Horizontal;
    StackViewDistribution distribution_ = StackViewDistribution::Fill;
    StackViewAlignment alignment_ = StackViewAlignment::Fill;
    double spacing_ = 0;
    bool marginsRelative_ = false;
    bool baselineRelative_ = false;
    std::vector<std::shared_ptr<LayoutConstraint>> arrangement_;
    std::vector<std::shared_ptr<LayoutGuide>> spacers_;
    Signature built_;
    bool dirty_ = true;
};

}  // namespace ui
