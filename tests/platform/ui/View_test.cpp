/*
 * Checks the behaviour of plain views: geometry, autoresizing, layout passes, tint, safe area,
 * margins, accessibility and the main-thread rule. Centre, bounds and transform are the stored
 * geometry, and the frame is worked out from them. Resizing a view adjusts its subviews at once
 * through their autoresizing masks, whereas layoutSubviews waits until a pass is run with
 * layoutIfNeeded. Safe area and traits start at the screen and pass down through the window, so
 * the tests on them need a window, while the others use loose views.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <thread>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "support/UiTestSupport.h"
#include "ui/controllers/ViewController.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

using namespace ui;
using ui_test::makeWindow;

namespace {

// Compares with a small tolerance because a frame under a rotation is computed with sines and
// cosines and is not exact.
void expectRect(const gfx::Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x(), x, 1e-9);
    EXPECT_NEAR(r.y(), y, 1e-9);
    EXPECT_NEAR(r.width(), w, 1e-9);
    EXPECT_NEAR(r.height(), h, 1e-9);
}

}  // namespace

TEST(View, FrameCenterAndBoundsStayConsistent) {
    auto v = base::make<View>(gfx::Rect{10, 20, 100, 50});
    // The centre is the origin plus half the size: 10 + 50 and 20 + 25.
    EXPECT_EQ(v->center(), gfx::Point(60, 45));
    expectRect(v->bounds(), 0, 0, 100, 50);

    v->setCenter({100, 100});
    // Moving the centre keeps the size, so the origin becomes 100 - 50 and 100 - 25.
    expectRect(v->frame(), 50, 75, 100, 50);

    // Scrolling the bounds origin leaves the frame alone.
    v->setBounds({0, 30, 100, 50});
    expectRect(v->frame(), 50, 75, 100, 50);

    // A size change through the bounds grows about the centre.
    v->setBounds({0, 30, 200, 50});
    // The centre stays at (100, 100) while the width doubles, so the left edge moves from 50 to
    // 100 - 100 = 0.
    expectRect(v->frame(), 0, 75, 200, 50);
}

TEST(View, TransformedFrameIsTheBoundingBox) {
    auto v = base::make<View>(gfx::Rect{0, 0, 100, 50});
    v->setTransform(gfx::AffineTransform::scale(2, 2));
    // Scaling works about the centre (50, 25), so a 200x100 box reaches from -50 and -25.
    expectRect(v->frame(), -50, -25, 200, 100);
    v->setTransform(gfx::AffineTransform::rotation(std::numbers::pi / 2));
    // Setting a transform replaces the one before, so the scale is gone. A quarter turn swaps the
    // sides to 50x100 about the same centre, which puts the origin at 50 - 25 and 25 - 50.
    expectRect(v->frame(), 25, -25, 50, 100);
    // The model values do not change under a transform.
    EXPECT_EQ(v->center(), gfx::Point(50, 25));
    expectRect(v->bounds(), 0, 0, 100, 50);
}

// The parent grows by 100 across and 50 down, and the mask names the parts of each axis that take
// up the growth. A part that is not named keeps its length, except that with nothing named on an
// axis the child stays where it is from the top left.
TEST(View, AutoresizingFollowsTheSuperviewsSize) {
    struct Case {
        const char* name;
        ViewAutoresizing mask;
        gfx::Rect expected;  // child (20, 20, 60, 60) after the parent grows 100x100 -> 200x150
    };
    // With one flexible part it takes the whole growth: the width goes from 60 to 160, or the left
    // margin from 20 to 120. With several, they share it by their old lengths. Width and right
    // margin at 60 : 20 split 100 into 75 and 25, so the width ends at 135.
    const Case cases[] = {
        {"none", ViewAutoresizingNone, {20, 20, 60, 60}},
        {"flexible width", ViewAutoresizingFlexibleWidth, {20, 20, 160, 60}},
        {"flexible height", ViewAutoresizingFlexibleHeight, {20, 20, 60, 110}},
        {"flexible left margin", ViewAutoresizingFlexibleLeftMargin, {120, 20, 60, 60}},
        {"flexible bottom margin", ViewAutoresizingFlexibleBottomMargin, {20, 20, 60, 60}},
        {"flexible top margin", ViewAutoresizingFlexibleTopMargin, {20, 70, 60, 60}},
        // Both margins share the growth in proportion to their lengths (20 : 20).
        {"centred",
         ViewAutoresizingFlexibleLeftMargin | ViewAutoresizingFlexibleRightMargin,
         {70, 20, 60, 60}},
        // Width and right margin in proportion 60 : 20.
        {"width and right",
         ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleRightMargin,
         {20, 20, 135, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New views for each row, because the resize changes the child's frame and would spoil the
        // next row's starting point.
        auto parent = base::make<View>(gfx::Rect{0, 0, 100, 100});
        auto child = base::make<View>(gfx::Rect{20, 20, 60, 60});
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // The child is adjusted inside this call; no layout pass is run before its frame is read.
        parent->setFrame({0, 0, 200, 150});
        expectRect(child->frame(), c.expected.x(), c.expected.y(), c.expected.width(),
                   c.expected.height());
    }

    // autoresizesSubviews = false keeps children still.
    auto parent = base::make<View>(gfx::Rect{0, 0, 100, 100});
    auto child = base::make<View>(gfx::Rect{20, 20, 60, 60});
    child->setAutoresizingMask(ViewAutoresizingFlexibleWidth);
    parent->addSubview(child);
    // This has to be switched off before the resize, since the mask would otherwise widen the
    // child to 160.
    parent->setAutoresizesSubviews(false);
    parent->setFrame({0, 0, 200, 100});
    expectRect(child->frame(), 20, 20, 60, 60);
}

namespace {

// Records the order in which views are laid out, and gives its subviews half its own width so that
// a size change travels down the tree. The order pointer must be set before the first layout,
// because layoutSubviews uses it without a null check.
class LayoutCounter : public View {
  public:
    using View::View;
    void layoutSubviews() override {
        ++layouts;
        order->push_back(name);
        for (auto& sub : subviews())
            sub->setFrame({0, 0, bounds().width() / 2, 10});
    }
    int layouts = 0;
    std::string name;
    std::vector<std::string>* order = nullptr;
};

}  // namespace

TEST(View, LayoutPassRunsOnlyWhereNeededParentsFirst) {
    std::vector<std::string> order;
    auto root = base::make<LayoutCounter>(gfx::Rect{0, 0, 100, 100});
    auto mid = base::make<LayoutCounter>(gfx::Rect{0, 0, 50, 50});
    auto leaf = base::make<LayoutCounter>(gfx::Rect{0, 0, 10, 10});
    // The three views write to one shared list, which is declared before them and so outlives
    // them.
    for (auto [v, n] : {std::pair{root.get(), "root"}, {mid.get(), "mid"}, {leaf.get(), "leaf"}}) {
        v->name = n;
        v->order = &order;
    }
    root->addSubview(mid);
    mid->addSubview(leaf);
    root->layoutIfNeeded();
    // The parent has to come first because its layout sets the size that its child's layout then
    // divides.
    EXPECT_EQ(order, (std::vector<std::string>{"root", "mid", "leaf"}));
    // root set mid to 50x10, mid set leaf to 25x10.
    expectRect(leaf->frame(), 0, 0, 25, 10);

    order.clear();
    root->layoutIfNeeded();
    // The first pass cleared every request, including those raised by the frames that were set
    // during the pass itself.
    EXPECT_TRUE(order.empty()) << "nothing asked for layout";

    leaf->setNeedsLayout();
    root->layoutIfNeeded();
    // root and mid are visited on the way but not laid out, because only leaf was marked.
    EXPECT_EQ(order, (std::vector<std::string>{"leaf"}));

    // A size change asks for layout of the resized view.
    order.clear();
    root->setFrame({0, 0, 300, 100});
    root->layoutIfNeeded();
    // Halving twice turns 300 into 150 for mid and 75 for leaf. Each new size marks the next view
    // while the pass is running, so one call settles the whole chain.
    expectRect(leaf->frame(), 0, 0, 75, 10);
    EXPECT_EQ(order, (std::vector<std::string>{"root", "mid", "leaf"}));

    // Asking a descendant lays out from the topmost ancestor that needs it.
    order.clear();
    root->setFrame({0, 0, 400, 100});
    // Only root was marked by its new size. Starting at leaf alone would find nothing to do and
    // leave its old width of 75.
    leaf->layoutIfNeeded();
    EXPECT_EQ(order, (std::vector<std::string>{"root", "mid", "leaf"}));
    expectRect(leaf->frame(), 0, 0, 100, 10);
}

namespace {

// Answers a fixed size whatever space is offered, so the result of sizeToFit can only have come
// from here.
class FittingView : public View {
  public:
    gfx::Size sizeThatFits(gfx::Size) const override { return {42, 17}; }
    gfx::Size intrinsicContentSize() const override { return {42, 17}; }
};

}  // namespace

TEST(View, SizeToFitKeepsTheOriginAndIntrinsicSizeDefaultsToNone) {
    auto v = base::make<FittingView>();
    v->setFrame({5, 6, 100, 100});
    // The size comes from sizeThatFits. The top-left corner is kept, not the centre, unlike a size
    // change made through the bounds.
    v->sizeToFit();
    expectRect(v->frame(), 5, 6, 42, 17);
    auto plain = base::make<View>();
    // The marker on both axes means that the view has no natural size, which is different from a
    // natural size of zero.
    EXPECT_EQ(plain->intrinsicContentSize(),
              gfx::Size(View::NoIntrinsicMetric, View::NoIntrinsicMetric));
    // The offered 10x10 is not taken up: this view, made without a frame, answers 0x0.
    EXPECT_EQ(plain->sizeThatFits({10, 10}), gfx::Size(0, 0));
}

TEST(View, TintColorIsInheritedAndChangesAreAnnounced) {
    struct TintView : View {
        int changes = 0;
        void tintColorDidChange() override { ++changes; }
    };
    auto parent = base::make<TintView>();
    auto child = base::make<TintView>();
    auto own = base::make<TintView>();
    // Set before the view has a parent, so the one callback counted below belongs to this call,
    // and joining the parent adds none.
    own->setTintColor(gfx::Color::green());
    parent->addSubview(child);
    parent->addSubview(own);
    // With no tint anywhere up the tree, the default tint colour is returned.
    EXPECT_EQ(child->tintColor(), gfx::Color::tintColor());
    EXPECT_EQ(own->changes, 1) << "its own tint changed";
    // Cleared so that the next check sees only what the parent's change causes.
    own->changes = 0;
    parent->setTintColor(gfx::Color::red());
    EXPECT_EQ(child->tintColor(), gfx::Color::red());
    EXPECT_EQ(child->changes, 1);
    EXPECT_EQ(own->changes, 0) << "a view with its own tint does not inherit";
    EXPECT_EQ(own->tintColor(), gfx::Color::green());
}

TEST(View, SafeAreaComesFromTheScreenAndIsClippedByWhereTheViewLies) {
    base::ScopedManualClock clock;
    auto window = makeWindow("390x844");  // top 47, bottom 34
    struct SafeView : View {
        using View::View;
        int changes = 0;
        void safeAreaInsetsDidChange() override { ++changes; }
    };
    // The three frames lie differently against the insets: full touches both, middle lies between
    // them, and top is nested and starts partly inside the upper one.
    auto full = base::make<SafeView>(gfx::Rect{0, 0, 390, 844});
    auto middle = base::make<SafeView>(gfx::Rect{0, 100, 390, 600});
    auto top = base::make<SafeView>(gfx::Rect{0, 20, 100, 100});
    window->addSubview(full);
    window->addSubview(middle);
    full->addSubview(top);
    // The insets and their callbacks are read after a layout pass, here and after each later
    // change.
    window->layoutIfNeeded();

    EXPECT_EQ(window->safeAreaInsets(), gfx::EdgeInsets(47, 0, 34, 0));
    EXPECT_EQ(full->safeAreaInsets(), gfx::EdgeInsets(47, 0, 34, 0));
    // middle spans 100 to 700, below the upper inset that ends at 47 and above the lower one that
    // starts at 844 - 34 = 810, so nothing overlaps it.
    EXPECT_EQ(middle->safeAreaInsets(), gfx::EdgeInsets(0, 0, 0, 0));
    // top starts 20 points down, which leaves 47 - 20 = 27 of the inset over it. Its lower edge at
    // 120 is far from the bottom one.
    EXPECT_EQ(top->safeAreaInsets(), gfx::EdgeInsets(27, 0, 0, 0));
    EXPECT_EQ(full->changes, 1);
    // Its insets were zero and stayed zero, so no callback was sent.
    EXPECT_EQ(middle->changes, 0);

    // Additional insets (a bar of a view controller) add up down the tree.
    full->setAdditionalSafeAreaInsets({10, 0, 0, 0});
    window->layoutIfNeeded();
    EXPECT_EQ(full->safeAreaInsets(), gfx::EdgeInsets(57, 0, 34, 0));
    // The extra 10 on full is inherited: 57 - 20 = 37. The views below full are therefore told as
    // well.
    EXPECT_EQ(top->safeAreaInsets(), gfx::EdgeInsets(37, 0, 0, 0));
    EXPECT_EQ(full->changes, 2);
    EXPECT_EQ(top->changes, 2);

    // Landscape: the sides and the home indicator.
    window->screen()->rotate();
    window->layoutIfNeeded();
    EXPECT_EQ(window->safeAreaInsets(), gfx::EdgeInsets(0, 47, 21, 47));
}

TEST(View, AViewStickingOutWhereTheSuperviewHasNoInsetGainsNone) {
    base::ScopedManualClock clock;
    auto window = makeWindow("390x844");  // top 47, bottom 34, no side insets
    // A screen half slid in from the left during a push.
    auto sliding = base::make<View>(gfx::Rect{-117, 0, 390, 844});
    window->addSubview(sliding);
    window->layoutIfNeeded();
    // The left edge lies 117 points outside the window, but the window's left inset is 0, so that
    // distance is not turned into an inset. Otherwise the content would shift sideways during the
    // slide.
    EXPECT_EQ(sliding->safeAreaInsets(), gfx::EdgeInsets(47, 0, 34, 0));

    // In landscape the sides are insets, so sticking out there still counts.
    window->screen()->rotate();
    sliding->setFrame({-10, 0, 844, 390});
    window->layoutIfNeeded();
    // The window now has 47 on each side. Sticking out by 10 on the left makes that 47 + 10 = 57,
    // and the right edge stops 10 short of the window's, which leaves 47 - 10 = 37.
    EXPECT_EQ(sliding->safeAreaInsets(), gfx::EdgeInsets(0, 57, 21, 37));
}

TEST(View, LayoutMarginsResolveForTheLayoutDirectionAndIncludeTheSafeArea) {
    auto window = makeWindow("390x844");
    auto v = base::make<View>(gfx::Rect{0, 0, 390, 844});
    window->addSubview(v);
    // Directional margins run top, leading, bottom, trailing.
    v->setDirectionalLayoutMargins({1, 20, 3, 4});
    // The safe area is added to the margins: 1 + 47 at the top and 3 + 34 at the bottom. The sides
    // have no inset in portrait, so they stay as set.
    EXPECT_EQ(v->layoutMargins(), gfx::EdgeInsets(48, 20, 37, 4));
    v->setInsetsLayoutMarginsFromSafeArea(false);
    EXPECT_EQ(v->layoutMargins(), gfx::EdgeInsets(1, 20, 3, 4));

    window->screen()->updateSystemTraits(
        TraitCollection::withLayoutDirection(TraitEnvironmentLayoutDirection::RightToLeft));
    EXPECT_EQ(v->effectiveUserInterfaceLayoutDirection(),
              UserInterfaceLayoutDirection::RightToLeft);
    // Only the sides swap. The stored margins are still in leading and trailing terms and are
    // resolved when read.
    EXPECT_EQ(v->layoutMargins(), gfx::EdgeInsets(1, 4, 3, 20)) << "leading is on the right";

    // An attribute on the view outranks the direction inherited from the traits, which is still
    // right to left.
    v->setSemanticContentAttribute(SemanticContentAttribute::ForceLeftToRight);
    EXPECT_EQ(v->effectiveUserInterfaceLayoutDirection(),
              UserInterfaceLayoutDirection::LeftToRight);
    EXPECT_EQ(v->layoutMargins(), gfx::EdgeInsets(1, 20, 3, 4));
    // Playback content keeps running left to right under the same right-to-left trait.
    v->setSemanticContentAttribute(SemanticContentAttribute::Playback);
    EXPECT_EQ(v->effectiveUserInterfaceLayoutDirection(),
              UserInterfaceLayoutDirection::LeftToRight);
}

TEST(View, ClassNameAndDumpTextDefaults) {
    auto v = base::make<View>();
    EXPECT_EQ(v->className(), "View");
    // A plain view has no text of its own to offer, which is reported as no value.
    EXPECT_FALSE(v->dumpText().has_value());
    auto w = makeWindow();
    EXPECT_EQ(w->className(), "Window");
}

TEST(View, AccessibilityPropertiesAndTraits) {
    auto v = base::make<View>();
    EXPECT_FALSE(v->isAccessibilityElement());
    v->setIsAccessibilityElement(true);
    v->setAccessibilityLabel("Heart Rate");
    // Traits are bit flags: they are combined with | and tested one at a time with &.
    v->setAccessibilityTraits(AccessibilityTraitButton | AccessibilityTraitSelected);
    v->setAccessibilityIdentifier("hr");
    EXPECT_TRUE(v->isAccessibilityElement());
    EXPECT_EQ(v->accessibilityLabel(), "Heart Rate");
    EXPECT_TRUE(v->accessibilityTraits() & AccessibilityTraitSelected);
    EXPECT_FALSE(v->accessibilityTraits() & AccessibilityTraitNotEnabled);
    EXPECT_EQ(v->accessibilityIdentifier(), "hr");
}

TEST(View, AutoLayoutStorageDefaults) {
    auto v = base::make<View>();
    EXPECT_TRUE(v->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(v->contentHuggingPriority(LayoutConstraintAxis::Horizontal), 250);
    EXPECT_EQ(v->contentCompressionResistancePriority(LayoutConstraintAxis::Vertical), 750);
    // Priorities are kept for each axis, so the horizontal one still has its default of 250
    // afterwards.
    v->setContentHuggingPriority(251, LayoutConstraintAxis::Vertical);
    EXPECT_EQ(v->contentHuggingPriority(LayoutConstraintAxis::Vertical), 251);
    EXPECT_EQ(v->contentHuggingPriority(LayoutConstraintAxis::Horizontal), 250);
    v->setAlignmentRectInsets({1, 2, 3, 4});
    // The insets are top 1, left 2, bottom 3 and right 4. The origin moves to (2, 1) and the size
    // shrinks to 100 - 6 = 94 by 100 - 4 = 96. The call after this one must undo it exactly.
    expectRect(v->alignmentRectForFrame({0, 0, 100, 100}), 2, 1, 94, 96);
    expectRect(v->frameForAlignmentRect({2, 1, 94, 96}), 0, 0, 100, 100);
}

// Each listed call is made first on a second thread, where it must fail before it changes
// anything, and then on the main thread, where it must work.
TEST(View, DebugBuildsStopTreeWorkOffTheMainThread) {
#ifdef NDEBUG
    GTEST_SKIP() << "release builds do not check the thread";
#else
    auto window = makeWindow();
    auto parent = base::make<View>(gfx::Rect{0, 0, 100, 100});
    auto child = base::make<View>(gfx::Rect{0, 0, 10, 10});
    auto controller = base::make<ViewController>();
    // The calls capture the views by reference and are run twice, so the views have to outlive
    // both loops.
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"addSubview", [&] { parent->addSubview(child); }},
        {"setNeedsLayout", [&] { parent->setNeedsLayout(); }},
        {"layoutIfNeeded", [&] { parent->layoutIfNeeded(); }},
        {"animate", [&] { View::animate(0.3, [] {}); }},
        {"view controller's view", [&] { (void)controller->view(); }},
        {"makeKeyAndVisible", [&] { window->makeKeyAndVisible(); }},
    };
    for (const Case& c : cases) {
        std::string message;
        // An exception that leaves a thread's function ends the program, so it is caught inside
        // and only its text is carried out. The join comes before the text is read, so the two
        // threads do not use the string at the same time.
        std::thread([&] {
            try {
                c.call();
            } catch (const base::AssertionFailure& failure) {
                message = failure.what();
            }
        }).join();
        // If no assertion was thrown the message is empty, so this check fails then too.
        EXPECT_NE(message.find("called off the main thread"), std::string::npos)
            << c.name << ": " << message;
    }
    // Nothing changed, and the main thread may do it all.
    EXPECT_TRUE(parent->subviews().empty());
    // Asking for the view would have loaded it, so the thread check must come before the loading.
    EXPECT_FALSE(controller->isViewLoaded());
    for (const Case& c : cases)
        EXPECT_NO_THROW(c.call()) << c.name;
    // The same call that was refused on the other thread has now taken effect.
    EXPECT_EQ(child->superview().get(), parent.get());
#endif
}
