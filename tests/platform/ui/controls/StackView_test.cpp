// Stack views: distributions and alignments laid out through the constraint
// engine, hidden views, margins, right-to-left, baselines and nesting.
#include <gtest/gtest.h>

#include "base/Make.h"
#include "support/UiTestSupport.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/StackView.h"
#include "ui/text/Label.h"

using namespace ui;

namespace {

// A view with a fixed intrinsic size.
class Box : public View {
  public:
    explicit Box(gfx::Size size) : size_(size) {}
    std::string className() const override { return "Box"; }
    gfx::Size intrinsicContentSize() const override { return size_; }
    // Changes the size and reports it. The layout engine asks for intrinsicContentSize when it
    // needs it, so without the invalidation a stack that is already laid out would have no sign
    // that its numbers are stale.
    void setSize(gfx::Size size) {
        size_ = size;
        invalidateIntrinsicContentSize();
    }

  private:
    gfx::Size size_;
};

std::shared_ptr<Box> box(double w, double h) {
    return base::make<Box>(gfx::Size{w, h});
}

struct Frames {
    std::vector<gfx::Rect> rects;
};

// A stack of boxes 40×20, 60×30 and 20×10 in a 300×50 stack placed by frame
// in a root view.
struct StackFixture {
    std::shared_ptr<View> root = base::make<View>(gfx::Rect{0, 0, 400, 400});
    std::shared_ptr<StackView> stack = base::make<StackView>();
    // The order here is the arranged order, and every list of expected frames is indexed by it.
    std::vector<std::shared_ptr<Box>> boxes{box(40, 20), box(60, 30), box(20, 10)};

    // Sets only the frame and leaves axis, spacing, distribution and alignment at their defaults.
    // Tests change those once the boxes are arranged, so the setters have to work on a stack that
    // is already filled.
    StackFixture() {
        stack->setFrame({0, 0, 300, 50});
        root->addSubview(stack);
        for (const auto& b : boxes)
            stack->addArrangedSubview(b);
    }
    // Lays out from the root, then reads the frames in the order of the boxes, in the stack's
    // coordinates. A hidden box keeps its place in the result, so the indexes stay the same
    // whatever is hidden. It can be called again after a change, but it only picks up what has
    // been marked as needing layout.
    std::vector<gfx::Rect> frames() {
        root->layoutIfNeeded();
        std::vector<gfx::Rect> out;
        for (const auto& b : boxes)
            out.push_back(b->frame());
        return out;
    }
};

// Compares edge by edge with a tolerance, because expected values such as 280 / 3 have no exact
// binary form and the solver adds rounding of its own.
void expectFrames(const std::vector<gfx::Rect>& actual, const std::vector<gfx::Rect>& expected) {
    // Guards the indexing of expected below. A fatal failure returns from this helper only, so the
    // calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("view " + std::to_string(i));
        EXPECT_NEAR(actual[i].minX(), expected[i].minX(), 1e-6);
        EXPECT_NEAR(actual[i].minY(), expected[i].minY(), 1e-6);
        EXPECT_NEAR(actual[i].width(), expected[i].width(), 1e-6);
        EXPECT_NEAR(actual[i].height(), expected[i].height(), 1e-6);
    }
}

}  // namespace

// Runs one set of boxes through each distribution. Proportional filling shares 280 by intrinsic
// width: 280 * 40 / 120 = 93.33, 280 * 60 / 120 = 140 and 280 * 20 / 120 = 46.67. Plain filling
// leaves the second and third at 60 and 20, so the first gets 280 - 80 = 200. Equal centering
// gives unequal gaps, 85 and 95, since it is the centres that are evenly spaced.
TEST(StackView, DistributionsAlongTheAxis) {
    struct Case {
        const char* name;
        StackViewDistribution distribution;
        std::vector<gfx::Rect> expected;  // alignment fill: every box 50 tall
    };
    // 300 wide, spacing 10: 280 for the boxes, whose intrinsic widths sum to 120.
    const Case cases[] = {
        // The first of the equally hugging boxes takes the slack.
        {"fill",
         StackViewDistribution::Fill,
         {{0, 0, 200, 50}, {210, 0, 60, 50}, {280, 0, 20, 50}}},
        {"fill equally",
         StackViewDistribution::FillEqually,
         {{0, 0, 280.0 / 3, 50}, {310.0 / 3, 0, 280.0 / 3, 50}, {620.0 / 3, 0, 280.0 / 3, 50}}},
        {"fill proportionally",
         StackViewDistribution::FillProportionally,
         {{0, 0, 280.0 / 3, 50},
          {280.0 / 3 + 10, 0, 140, 50},
          {280.0 / 3 + 160, 0, 140.0 / 3, 50}}},
        // Boxes keep their widths; the 180 left over is split into two equal gaps.
        {"equal spacing",
         StackViewDistribution::EqualSpacing,
         {{0, 0, 40, 50}, {130, 0, 60, 50}, {280, 0, 20, 50}}},
        // Centres at 20, 155 and 290: equally far apart.
        {"equal centering",
         StackViewDistribution::EqualCentering,
         {{0, 0, 40, 50}, {125, 0, 60, 50}, {280, 0, 20, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case keeps constraints made for one distribution from reaching
        // the next.
        StackFixture f;
        f.stack->setSpacing(10);
        f.stack->setDistribution(c.distribution);
        expectFrames(f.frames(), c.expected);
        // Under-determined constraints could still happen to give the expected frames, so the
        // solution must also be the only one. This is asked after frames(), when the constraints
        // have been built and solved.
        EXPECT_FALSE(f.stack->hasAmbiguousLayout());
    }
}

// Checks the cross axis, which is the height of 50 for a horizontal stack, so leading means top
// and trailing means bottom. Centred boxes start at (50 - 20) / 2 = 15, (50 - 30) / 2 = 10 and (50
// - 10) / 2 = 20; trailing ones at 50 - 20 = 30, 50 - 30 = 20 and 50 - 10 = 40.
TEST(StackView, AlignmentsAcrossTheAxis) {
    struct Case {
        const char* name;
        StackViewAlignment alignment;
        std::vector<double> ys;  // of the three boxes; heights stay intrinsic
    };
    const Case cases[] = {
        {"leading", StackViewAlignment::Leading, {0, 0, 0}},
        {"centre", StackViewAlignment::Center, {15, 10, 20}},
        {"trailing", StackViewAlignment::Trailing, {30, 20, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StackFixture f;
        f.stack->setDistribution(StackViewDistribution::EqualSpacing);
        f.stack->setAlignment(c.alignment);
        auto frames = f.frames();
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(frames[i].minY(), c.ys[i], 1e-6) << i;
            // Unlike the fill alignment, these must not stretch the boxes to the stack's 50.
            EXPECT_NEAR(frames[i].height(), f.boxes[i]->intrinsicContentSize().height, 1e-6) << i;
        }
    }
}

// A hidden box gives up its spacing as well as its width. Two boxes share 300 - 10 = 290, so each
// is 145 wide and the last starts at 145 + 10 = 155. Were both gaps still counted, the widths
// would be 140.
TEST(StackView, HiddenViewsTakeNoSpace) {
    StackFixture f;
    f.stack->setSpacing(10);
    f.stack->setDistribution(StackViewDistribution::FillEqually);
    // Lays out with all three boxes showing first, so that hiding has to undo an arrangement
    // already in force.
    f.frames();
    f.boxes[1]->setHidden(true);
    // Marks the stack by hand, because frames() only asks for layout where it is needed.
    f.stack->setNeedsLayout();
    auto frames = f.frames();
    EXPECT_NEAR(frames[0].width(), 145, 1e-6);
    EXPECT_NEAR(frames[2].minX(), 155, 1e-6);
    f.boxes[1]->setHidden(false);
    f.stack->setNeedsLayout();
    // Showing the box again restores the three equal parts: it stayed arranged while hidden and
    // did not have to be added again.
    EXPECT_NEAR(f.frames()[2].width(), 280.0 / 3, 1e-6);
}

TEST(StackView, HidingIsCaughtWhenTheWindowDraws) {
    auto window = ui_test::makeWindow();
    auto stack =
        base::make<StackView>(std::vector<std::shared_ptr<View>>{box(100, 20), box(100, 20)});
    stack->setDistribution(StackViewDistribution::FillEqually);
    stack->setFrame({0, 100, 200, 20});
    window->addSubview(stack);
    window->layoutIfNeeded();
    auto second = stack->arrangedSubviews()[1];
    // No setNeedsLayout follows here. Drawing the window has to notice the change by itself and
    // lay the stack out before the frames are read.
    stack->arrangedSubviews()[0]->setHidden(true);
    window->snapshot();
    // The remaining box moves from the right half of the stack to its whole width of 200.
    EXPECT_NEAR(second->frame().minX(), 0, 1e-6);
    EXPECT_NEAR(second->frame().width(), 200, 1e-6);
}

// Covers a vertical stack, where the cross axis is horizontal and so the one that right-to-left
// mirrors. With margins the first box starts at 5, the second at 5 + 20 + 65 = 90 and the third at
// 90 + 30 + 65 = 185, ending at 195, which is 5 short of the bottom.
TEST(StackView, VerticalWithMarginsAndRightToLeft) {
    StackFixture f;
    f.stack->setAxis(LayoutConstraintAxis::Vertical);
    f.stack->setFrame({0, 0, 100, 200});
    f.stack->setAlignment(StackViewAlignment::Leading);
    // The margins move the boxes only while this is on.
    f.stack->setLayoutMarginsRelativeArrangement(true);
    f.stack->setLayoutMargins({5, 10, 5, 10});
    f.stack->setDistribution(StackViewDistribution::EqualSpacing);
    // 190 tall inside the margins, boxes 60 in all: two gaps of 65.
    expectFrames(f.frames(), {{10, 5, 40, 20}, {10, 90, 60, 30}, {10, 185, 20, 10}});

    f.stack->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    for (const auto& b : f.boxes)
        b->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    // Asks for a new pass explicitly after the direction has changed on a stack that has already
    // been laid out.
    f.stack->setNeedsLayout();
    auto frames = f.frames();
    EXPECT_NEAR(frames[0].maxX(), 90, 1e-6);  // leading is the right margin
    EXPECT_NEAR(frames[1].maxX(), 90, 1e-6);

    // Horizontal right-to-left: the first arranged view is on the right.
    StackFixture h;
    // A second fixture with the default axis, because the first is now vertical and has margins.
    h.stack->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    for (const auto& b : h.boxes)
        b->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    h.stack->setDistribution(StackViewDistribution::EqualSpacing);
    auto hf = h.frames();
    // The order along the axis is mirrored while the arranged order is not: index 0 ends at the
    // right edge of 300 and index 2 starts at 0.
    EXPECT_NEAR(hf[0].maxX(), 300, 1e-6);
    EXPECT_NEAR(hf[2].minX(), 0, 1e-6);
}

TEST(StackView, FirstBaselineAlignsLabelsOfDifferentSizes) {
    auto root = base::make<View>(gfx::Rect{0, 0, 400, 400});
    auto stack = base::make<StackView>();
    stack->setFrame({0, 0, 400, 100});
    root->addSubview(stack);
    auto small = base::make<Label>("small");
    small->setFont(gfx::Font::systemFont(12));
    auto big = base::make<Label>("Big");
    big->setFont(gfx::Font::systemFont(40));
    stack->addArrangedSubview(small);
    stack->addArrangedSubview(big);
    stack->setAlignment(StackViewAlignment::FirstBaseline);
    stack->setDistribution(StackViewDistribution::EqualSpacing);
    root->layoutIfNeeded();
    // Both labels have the stack as superview, so the top edge plus the offset to the baseline
    // gives positions that can be compared directly.
    double smallBaseline = small->frame().minY() + small->firstBaselineOffsetFromTop();
    double bigBaseline = big->frame().minY() + big->firstBaselineOffsetFromTop();
    EXPECT_NEAR(smallBaseline, bigBaseline, 0.01);
    EXPECT_NEAR(big->frame().minY(), 0, 1e-6);  // the tallest keeps to the top
    // The 12 point label has much less height above its baseline than the 40 point one, so it must
    // be pushed down to meet it.
    EXPECT_GT(small->frame().minY(), 10);
    // Baseline alignment moves a label but does not stretch it to the stack's height of 100.
    EXPECT_NEAR(small->frame().height(), small->intrinsicContentSize().height, 1e-6);
}

// The 45 of spacing is measured from the last baseline of the upper label to the first baseline of
// the lower one. Edge to edge, the baselines would be further apart by the part of the header
// below its baseline and the part of the figure above its own.
TEST(StackView, BaselineRelativeSpacingRunsFromBaselineToBaseline) {
    auto root = base::make<View>(gfx::Rect{0, 0, 400, 400});
    auto stack = base::make<StackView>();
    stack->setAxis(LayoutConstraintAxis::Vertical);
    stack->setSpacing(45);
    stack->setBaselineRelativeArrangement(true);
    // The anchors below place the stack and its content sizes it. Constraints derived from its own
    // frame would compete with both.
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(stack);
    stack->topAnchor()->constraintEqualToAnchor(root->topAnchor())->setActive(true);
    stack->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor())->setActive(true);
    auto header = base::make<Label>("Header");
    header->setFont(gfx::Font::systemFont(13));
    auto figure = base::make<Label>("7 hr");
    figure->setFont(gfx::Font::systemFont(45));
    stack->addArrangedSubview(header);
    stack->addArrangedSubview(figure);
    root->layoutIfNeeded();
    // The upper label is measured up from its bottom edge and the lower one down from its top, as
    // those are the two baselines that face each other.
    const double headerBaseline = header->frame().maxY() - header->lastBaselineOffsetFromBottom();
    const double figureBaseline = figure->frame().minY() + figure->firstBaselineOffsetFromTop();
    EXPECT_NEAR(figureBaseline - headerBaseline, 45, 0.01);
    // A horizontal stack keeps edge-to-edge spacing.
    stack->setAxis(LayoutConstraintAxis::Horizontal);
    // Changing the axis must by itself cause a new layout, with the baseline setting still on.
    root->layoutIfNeeded();
    EXPECT_NEAR(figure->frame().minX() - header->frame().maxX(), 45, 0.01);
}

// A row aligned by first baselines needs one from each child, and a nested column has to supply it
// from its own labels. The offsets depend on where those labels lie, so they are read only after
// layout.
TEST(StackView, NestedStacksTakeTheBaselinesOfTheirViews) {
    auto root = base::make<View>(gfx::Rect{0, 0, 400, 400});
    auto column = base::make<StackView>();
    column->setAxis(LayoutConstraintAxis::Vertical);
    column->setSpacing(10);
    auto top = base::make<Label>("Top");
    auto bottom = base::make<Label>("Bottom");
    column->addArrangedSubview(top);
    column->addArrangedSubview(bottom);
    auto row = base::make<StackView>();
    auto side = base::make<Label>("Side");
    side->setFont(gfx::Font::systemFont(30));
    row->addArrangedSubview(column);
    row->addArrangedSubview(side);
    row->setAlignment(StackViewAlignment::FirstBaseline);
    row->setFrame({0, 0, 400, 200});
    root->addSubview(row);
    root->layoutIfNeeded();
    // A column's first baseline is its first view's, its last its last view's.
    const double topBaseline =
        column->frame().minY() + top->frame().minY() + top->firstBaselineOffsetFromTop();
    EXPECT_NEAR(column->firstBaselineOffsetFromTop(),
                top->frame().minY() + top->firstBaselineOffsetFromTop(), 1e-9);
    // The offset is measured upwards from the column's bottom edge: the space below the bottom
    // label plus that label's own offset.
    EXPECT_NEAR(
        column->lastBaselineOffsetFromBottom(),
        column->bounds().height() - bottom->frame().maxY() + bottom->lastBaselineOffsetFromBottom(),
        1e-9);
    // The label in the row lines up with the column's top label, two levels down, which is why
    // topBaseline adds the column's own position.
    EXPECT_NEAR(side->frame().minY() + side->firstBaselineOffsetFromTop(), topBaseline, 0.01);
}

TEST(StackView, SizesToItsContentAndFollowsIntrinsicChanges) {
    auto root = base::make<View>(gfx::Rect{0, 0, 400, 400});
    auto stack = base::make<StackView>();
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(stack);
    auto a = box(40, 20), b = box(60, 30);
    stack->addArrangedSubview(a);
    stack->addArrangedSubview(b);
    stack->setSpacing(8);
    stack->setAlignment(StackViewAlignment::Center);
    // Only the position is pinned. The size has to come from the arranged boxes.
    LayoutConstraint::activateConstraints({
        stack->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor(), 10),
        stack->topAnchor()->constraintEqualToAnchor(root->topAnchor(), 10),
    });
    root->layoutIfNeeded();
    // The width is 40 + 8 + 60 = 108 and the height is that of the taller box, 30.
    EXPECT_EQ(stack->frame(), gfx::Rect(10, 10, 108, 30));
    EXPECT_EQ(stack->systemLayoutSizeFittingSize(View::LayoutFittingCompressedSize),
              (gfx::Size{108, 30}));

    // The new size has to travel from the box to the stack around it: 40 + 8 + 100 = 148 wide and
    // 50 tall, with the first box centred again at (50 - 20) / 2 = 15.
    b->setSize({100, 50});
    root->layoutIfNeeded();
    EXPECT_EQ(stack->frame(), gfx::Rect(10, 10, 148, 50));
    EXPECT_EQ(a->frame(), gfx::Rect(0, 15, 40, 20));

    // Nested: a vertical stack of the horizontal one and a label.
    auto outer = base::make<StackView>();
    outer->setAxis(LayoutConstraintAxis::Vertical);
    outer->setFrame({0, 100, 300, 200});
    root->addSubview(outer);
    // Leaves the root before joining the other stack. The anchors held it at 10, 10, and the frame
    // at 0, 0 expected below shows that they no longer apply.
    stack->removeFromSuperview();
    stack->setTranslatesAutoresizingMaskIntoConstraints(true);
    outer->addArrangedSubview(stack);
    auto label = base::make<Label>("Below");
    outer->addArrangedSubview(label);
    outer->setAlignment(StackViewAlignment::Leading);
    outer->setDistribution(StackViewDistribution::EqualSpacing);
    root->layoutIfNeeded();
    EXPECT_EQ(stack->frame(), gfx::Rect(0, 0, 148, 50));
    // Equal spacing puts all the free height between the two views, so the label ends at the
    // bottom of the 200.
    EXPECT_NEAR(label->frame().maxY(), 200, 1e-6);
    EXPECT_NEAR(label->frame().height(), label->intrinsicContentSize().height, 1e-6);

    // Removing an arranged view from its superview unarranges it.
    label->removeFromSuperview();
    EXPECT_EQ(outer->arrangedSubviews().size(), 1u);
    // The reverse does not hold: unarranging a view leaves it a subview, so a caller who wants it
    // gone must also remove it from its superview.
    outer->removeArrangedSubview(stack);
    EXPECT_TRUE(outer->arrangedSubviews().empty());
    EXPECT_EQ(stack->superview(), outer);
}

TEST(StackView, MultiLineLabelWrapsAtTheWidthItIsGiven) {
    auto root = base::make<View>(gfx::Rect{0, 0, 400, 400});
    auto stack = base::make<StackView>();
    stack->setAxis(LayoutConstraintAxis::Vertical);
    stack->setAlignment(StackViewAlignment::Fill);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(stack);
    auto label = base::make<Label>("A label long enough to need several lines at this width");
    // Zero means no limit on the number of lines, so the width alone decides how many there are.
    label->setNumberOfLines(0);
    stack->addArrangedSubview(label);
    LayoutConstraint::activateConstraints({
        stack->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor()),
        stack->topAnchor()->constraintEqualToAnchor(root->topAnchor()),
        stack->widthAnchor()->constraintEqualToConstant(120),
    });
    // The first pass gives the label its width; its intrinsic height follows
    // that width on the next pass (a window's next frame).
    root->layoutIfNeeded();
    root->layoutIfNeeded();
    EXPECT_EQ(label->frame().width(), 120);
    // The zero height in the argument sets no limit; the label answers with the height its text
    // needs at a width of 120.
    EXPECT_EQ(label->frame().height(), label->sizeThatFits({120, 0}).height);
    EXPECT_GT(label->currentLayout()->lineCount(), 2);
    // The stack has no height constraint, so it takes the height of the wrapped label.
    EXPECT_EQ(stack->frame().height(), label->frame().height());
}
