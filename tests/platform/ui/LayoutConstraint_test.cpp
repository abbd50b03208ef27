// Constraints on views through the engine: anchors, activation, right-to-left,
// intrinsic sizes, baselines, autoresizing frames, conflicts, incremental
// changes, ambiguity and fitting sizes.
#include <gtest/gtest.h>

#include <limits>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/Locale.h"
#include "support/LayoutTestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutEngine.h"

using namespace ui;
using layout_test::plain;
using layout_test::sized;

namespace {

#define EXPECT_RECT(actual, x, y, w, h)               \
    do {                                              \
        gfx::Rect r_ = (actual);                      \
        EXPECT_NEAR(r_.minX(), x, 1e-6) << #actual;   \
        EXPECT_NEAR(r_.minY(), y, 1e-6) << #actual;   \
        EXPECT_NEAR(r_.width(), w, 1e-6) << #actual;  \
        EXPECT_NEAR(r_.height(), h, 1e-6) << #actual; \
    } while (false)

TEST(LayoutConstraintTest, AnchorsPlaceNestedViewsInSuperviewCoordinates) {
    auto root = layout_test::root(400, 300);
    auto box = plain();
    auto inner = plain();
    root->addSubview(box);
    box->addSubview(inner);
    LayoutConstraint::activateConstraints({
        box->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor(), 20),
        box->topAnchor()->constraintEqualToAnchor(root->topAnchor(), 30),
        box->trailingAnchor()->constraintEqualToAnchor(root->trailingAnchor(), -20),
        box->heightAnchor()->constraintEqualToConstant(100),
        inner->centerXAnchor()->constraintEqualToAnchor(box->centerXAnchor()),
        inner->centerYAnchor()->constraintEqualToAnchor(box->centerYAnchor()),
        inner->widthAnchor()->constraintEqualToAnchor(box->widthAnchor(), 0.5, 10),
        inner->heightAnchor()->constraintEqualToAnchor(inner->widthAnchor(), 0.25, 0),
    });
    root->layoutIfNeeded();
    EXPECT_RECT(box->frame(), 20, 30, 360, 100);
    EXPECT_RECT(inner->frame(), 85, 26.25, 190, 47.5);
    // The nearest common ancestor holds each constraint.
    EXPECT_EQ(root->constraints().size(), 3u);
    EXPECT_EQ(box->constraints().size(), 4u);
    EXPECT_EQ(inner->constraints().size(), 1u);
}

TEST(LayoutConstraintTest, PositionMultipliersScaleWithinTheHolder) {
    auto root = layout_test::root(400, 300);
    auto box = plain();
    auto dot = plain();
    root->addSubview(box);
    box->addSubview(dot);
    LayoutConstraint::activateConstraints({
        box->leftAnchor()->constraintEqualToAnchor(root->leftAnchor(), 100),
        box->topAnchor()->constraintEqualToAnchor(root->topAnchor(), 50),
        box->widthAnchor()->constraintEqualToConstant(200),
        box->heightAnchor()->constraintEqualToConstant(100),
        dot->widthAnchor()->constraintEqualToConstant(10),
        dot->heightAnchor()->constraintEqualToConstant(10),
        // A quarter of the way across the box, whatever the box's position.
        LayoutConstraint::constraintWithItem(dot, LayoutAttribute::CenterX, LayoutRelation::Equal,
                                             box, LayoutAttribute::CenterX, 0.5, 0),
        LayoutConstraint::constraintWithItem(dot, LayoutAttribute::Bottom, LayoutRelation::Equal,
                                             box, LayoutAttribute::Bottom, 0.5, 0),
    });
    root->layoutIfNeeded();
    EXPECT_RECT(dot->frame(), 45, 40, 10, 10);
}

TEST(LayoutConstraintTest, ActivationNeedsACommonAncestorAndValidAttributes) {
    auto a = layout_test::root();
    auto b = layout_test::root();
    auto c = a->leadingAnchor()->constraintEqualToAnchor(b->leadingAnchor());
    EXPECT_THROW(c->setActive(true), base::AssertionFailure);
    EXPECT_FALSE(c->isActive());
    // Leading and left do not mix; a position cannot equal a constant.
    EXPECT_THROW(
        LayoutConstraint::constraintWithItem(a, LayoutAttribute::Leading, LayoutRelation::Equal, a,
                                             LayoutAttribute::Left, 1, 0),
        base::AssertionFailure);
    EXPECT_THROW(
        LayoutConstraint::constraintWithItem(a, LayoutAttribute::Top, LayoutRelation::Equal,
                                             nullptr, LayoutAttribute::NotAnAttribute, 1, 10),
        base::AssertionFailure);
    EXPECT_THROW(
        LayoutConstraint::constraintWithItem(a, LayoutAttribute::Top, LayoutRelation::Equal, a,
                                             LayoutAttribute::Width, 1, 10),
        base::AssertionFailure);
    // A view may hold only constraints among its own subtree.
    auto inside = plain();
    a->addSubview(inside);
    auto across = inside->widthAnchor()->constraintEqualToAnchor(b->widthAnchor());
    EXPECT_THROW(a->addConstraint(across), base::AssertionFailure);
}

TEST(LayoutConstraintTest, ActivateDeactivateAndPriorityRules) {
    auto root = layout_test::root(400, 300);
    auto v = plain();
    root->addSubview(v);
    auto left = v->leftAnchor()->constraintEqualToAnchor(root->leftAnchor(), 10);
    auto top = v->topAnchor()->constraintEqualToAnchor(root->topAnchor(), 10);
    auto size = v->widthAnchor()->constraintEqualToConstant(50);
    auto height = v->heightAnchor()->constraintEqualToConstant(50);
    auto wide = v->widthAnchor()->constraintEqualToConstant(150);
    wide->setPriority(500);
    LayoutConstraint::activateConstraints({left, top, height, wide});
    root->layoutIfNeeded();
    EXPECT_RECT(v->frame(), 10, 10, 150, 50);

    size->setPriority(750);
    size->setActive(true);
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame().width(), 50);
    // Optional priorities may move while active, but not across required.
    size->setPriority(250);
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame().width(), 150);
    EXPECT_THROW(size->setPriority(1000), base::AssertionFailure);
    EXPECT_THROW(size->setPriority(0), base::AssertionFailure);

    LayoutConstraint::deactivateConstraints({wide});
    EXPECT_FALSE(wide->isActive());
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame().width(), 50);
    // Once inactive the priority may become required.
    wide->setPriority(1000);
    EXPECT_TRUE(wide->isRequired());
}

// Leading and trailing follow the layout direction: in right-to-left the
// same constraints mirror the row.
TEST(LayoutConstraintTest, RightToLeftLocaleMirrorsLeadingAndTrailing) {
    struct Case {
        const char* locale;
        bool rightToLeft;
        double firstX, secondX;
    } cases[] = {
        {"en_US", false, 10, 118},
        {"he_IL", true, 290, 182},
        {"ar_EG", true, 290, 182},
    };
    for (const auto& c : cases) {
        // The screen takes its layout direction from the locale, as the host sets it.
        auto window = ui_test::makeWindow("390x844");
        bool rightToLeft = base::Locale(c.locale).isRightToLeft();
        ASSERT_EQ(rightToLeft, c.rightToLeft) << c.locale;
        window->screen()->updateSystemTraits(TraitCollection::withLayoutDirection(
            rightToLeft ? TraitEnvironmentLayoutDirection::RightToLeft
                        : TraitEnvironmentLayoutDirection::LeftToRight));
        auto row = base::make<View>(gfx::Rect{0, 100, 400, 50});
        window->addSubview(row);
        auto first = sized(100, 20);
        auto second = sized(100, 20);
        row->addSubview(first);
        row->addSubview(second);
        LayoutConstraint::activateConstraints({
            first->leadingAnchor()->constraintEqualToAnchor(row->leadingAnchor(), 10),
            second->leadingAnchor()->constraintEqualToAnchor(first->trailingAnchor(), 8),
            first->topAnchor()->constraintEqualToAnchor(row->topAnchor()),
            second->topAnchor()->constraintEqualToAnchor(row->topAnchor()),
        });
        window->layoutIfNeeded();
        EXPECT_EQ(first->effectiveUserInterfaceLayoutDirection() ==
                      UserInterfaceLayoutDirection::RightToLeft,
                  c.rightToLeft)
            << c.locale;
        EXPECT_RECT(first->frame(), c.firstX, 0, 100, 20);
        EXPECT_RECT(second->frame(), c.secondX, 0, 100, 20);
    }
}

TEST(LayoutConstraintTest, ChangingDirectionRelaysTheSameConstraints) {
    auto root = layout_test::root(400, 100);
    auto v = sized(50, 50);
    root->addSubview(v);
    v->trailingAnchor()->constraintEqualToAnchor(root->trailingAnchor(), -10)->setActive(true);
    v->topAnchor()->constraintEqualToAnchor(root->topAnchor())->setActive(true);
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame().minX(), 340);
    v->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame().minX(), 10);
}

// Two label-like views in a row too narrow for both: the one that resists
// compression less gives way; in a wide row the one that hugs less grows.
TEST(LayoutConstraintTest, HuggingAndCompressionResistanceShareTheRow) {
    struct Case {
        const char* name;
        double rowWidth;
        LayoutPriority firstResistance, secondResistance;
        LayoutPriority firstHugging, secondHugging;
        double firstWidth, secondWidth;
    } cases[] = {
        {"second compressed", 300, 750, 749, 250, 250, 200, 84},
        {"first compressed", 300, 749, 750, 250, 250, 84, 200},
        {"second stretched", 500, 750, 750, 251, 250, 200, 284},
        {"first stretched", 500, 750, 750, 250, 251, 284, 200},
    };
    for (const auto& c : cases) {
        auto root = layout_test::root(c.rowWidth, 100);
        auto first = sized(200, 20);
        auto second = sized(200, 20);
        root->addSubview(first);
        root->addSubview(second);
        first->setContentCompressionResistancePriority(c.firstResistance,
                                                       LayoutConstraintAxis::Horizontal);
        second->setContentCompressionResistancePriority(c.secondResistance,
                                                        LayoutConstraintAxis::Horizontal);
        first->setContentHuggingPriority(c.firstHugging, LayoutConstraintAxis::Horizontal);
        second->setContentHuggingPriority(c.secondHugging, LayoutConstraintAxis::Horizontal);
        LayoutConstraint::activateConstraints({
            first->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor(), 8),
            second->leadingAnchor()->constraintEqualToAnchor(first->trailingAnchor(), 0),
            root->trailingAnchor()->constraintEqualToAnchor(second->trailingAnchor(), 8),
            first->topAnchor()->constraintEqualToAnchor(root->topAnchor()),
            second->topAnchor()->constraintEqualToAnchor(root->topAnchor()),
        });
        root->layoutIfNeeded();
        EXPECT_NEAR(first->frame().width(), c.firstWidth, 1e-6) << c.name;
        EXPECT_NEAR(second->frame().width(), c.secondWidth, 1e-6) << c.name;
        EXPECT_EQ(first->frame().height(), 20) << c.name;
        EXPECT_TRUE(ambiguousViews(root).empty()) << c.name;
    }
}

TEST(LayoutConstraintTest, IntrinsicSizeChangesReachTheFrames) {
    auto root = layout_test::root(400, 100);
    auto label = sized(120, 20);
    root->addSubview(label);
    label->centerXAnchor()->constraintEqualToAnchor(root->centerXAnchor())->setActive(true);
    label->topAnchor()->constraintEqualToAnchor(root->topAnchor())->setActive(true);
    root->layoutIfNeeded();
    EXPECT_RECT(label->frame(), 140, 0, 120, 20);
    label->setSize({200, 30});
    root->layoutIfNeeded();
    EXPECT_RECT(label->frame(), 100, 0, 200, 30);
}

TEST(LayoutConstraintTest, BaselinesUseTheViewsBaselineHooks) {
    auto root = layout_test::root(400, 200);
    auto big = sized(100, 40, 30);  // baseline 30 below its top, 30 above its bottom
    auto small = sized(60, 16, 12);
    root->addSubview(big);
    root->addSubview(small);
    auto firstBaselines =
        small->firstBaselineAnchor()->constraintEqualToAnchor(big->firstBaselineAnchor());
    LayoutConstraint::activateConstraints({
        big->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor()),
        big->firstBaselineAnchor()->constraintEqualToAnchor(root->topAnchor(), 50),
        small->leadingAnchor()->constraintEqualToAnchor(big->trailingAnchor(), 8),
        firstBaselines,
    });
    root->layoutIfNeeded();
    EXPECT_RECT(big->frame(), 0, 20, 100, 40);
    EXPECT_RECT(small->frame(), 108, 38, 60, 16);

    // Last baselines: 12 above the small view's bottom is 30 above the big one's.
    firstBaselines->setActive(false);
    small->lastBaselineAnchor()
        ->constraintEqualToAnchor(big->lastBaselineAnchor())
        ->setActive(true);
    root->layoutIfNeeded();
    EXPECT_RECT(small->frame(), 108, 26, 60, 16);
}

TEST(LayoutConstraintTest, FramesSetByHandStayAndAutoresizingFollowsTheSuperview) {
    auto root = layout_test::root(400, 300);
    // A view that keeps its frame, with a constrained neighbour.
    auto manual = base::make<View>(gfx::Rect{10, 10, 50, 50});
    auto neighbour = plain();
    root->addSubview(manual);
    root->addSubview(neighbour);
    LayoutConstraint::activateConstraints({
        neighbour->leadingAnchor()->constraintEqualToAnchor(manual->trailingAnchor(), 5),
        neighbour->topAnchor()->constraintEqualToAnchor(manual->bottomAnchor()),
        neighbour->widthAnchor()->constraintEqualToAnchor(manual->widthAnchor()),
        neighbour->heightAnchor()->constraintEqualToConstant(20),
    });
    root->layoutIfNeeded();
    EXPECT_RECT(manual->frame(), 10, 10, 50, 50);
    EXPECT_RECT(neighbour->frame(), 65, 60, 50, 20);
    manual->setFrame({100, 100, 80, 40});
    root->layoutIfNeeded();
    EXPECT_RECT(neighbour->frame(), 185, 140, 80, 20);

    // An autoresizing child inside a constraint-sized container stretches with it.
    auto container = plain();
    root->addSubview(container);
    auto container_width = container->widthAnchor()->constraintEqualToConstant(200);
    LayoutConstraint::activateConstraints({
        container->leftAnchor()->constraintEqualToAnchor(root->leftAnchor()),
        container->topAnchor()->constraintEqualToAnchor(root->topAnchor(), 200),
        container_width,
        container->heightAnchor()->constraintEqualToConstant(50),
    });
    root->layoutIfNeeded();
    auto strip = base::make<View>(gfx::Rect{10, 5, 180, 40});
    strip->setAutoresizingMask(ViewAutoresizingFlexibleWidth);
    container->addSubview(strip);
    auto badge = plain();
    container->addSubview(badge);
    LayoutConstraint::activateConstraints({
        badge->trailingAnchor()->constraintEqualToAnchor(strip->trailingAnchor()),
        badge->topAnchor()->constraintEqualToAnchor(strip->bottomAnchor()),
        badge->widthAnchor()->constraintEqualToConstant(10),
        badge->heightAnchor()->constraintEqualToConstant(5),
    });
    root->layoutIfNeeded();
    EXPECT_RECT(badge->frame(), 180, 45, 10, 5);
    container_width->setConstant(300);
    root->layoutIfNeeded();
    EXPECT_RECT(strip->frame(), 10, 5, 280, 40);
    EXPECT_RECT(badge->frame(), 280, 45, 10, 5);
}

TEST(LayoutConstraintTest, ConstantChangesAreIncremental) {
    auto root = layout_test::root(400, 300);
    auto a = plain();
    auto b = plain();
    root->addSubview(a);
    root->addSubview(b);
    auto gap = b->leadingAnchor()->constraintEqualToAnchor(a->trailingAnchor(), 8);
    LayoutConstraint::activateConstraints({
        a->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor()),
        a->topAnchor()->constraintEqualToAnchor(root->topAnchor()),
        a->widthAnchor()->constraintEqualToConstant(100),
        a->heightAnchor()->constraintEqualToConstant(40),
        gap,
        b->topAnchor()->constraintEqualToAnchor(a->topAnchor()),
        b->trailingAnchor()->constraintEqualToAnchor(root->trailingAnchor()),
        b->heightAnchor()->constraintEqualToAnchor(a->heightAnchor()),
    });
    root->layoutIfNeeded();
    EXPECT_RECT(b->frame(), 108, 0, 292, 40);
    auto& engine = layout::LayoutEngine::engineFor(*root);
    size_t constraints = engine.solver().constraintCount();
    for (double constant : {20.0, 0.0, 50.0}) {
        gap->setConstant(constant);
        EXPECT_FALSE(engine.needsSync()) << "taken without looking at the tree again";
        root->layoutIfNeeded();
        EXPECT_RECT(b->frame(), 100 + constant, 0, 300 - constant, 40);
    }
    EXPECT_EQ(engine.solver().constraintCount(), constraints);
}

TEST(LayoutConstraintTest, LayoutInsideAnAnimationBlockAnimatesTheNewFrames) {
    base::ScopedManualClock clock;
    auto root = layout_test::root(400, 300);
    auto v = plain();
    root->addSubview(v);
    auto left = v->leftAnchor()->constraintEqualToAnchor(root->leftAnchor(), 0);
    LayoutConstraint::activateConstraints({
        left,
        v->topAnchor()->constraintEqualToAnchor(root->topAnchor()),
        v->widthAnchor()->constraintEqualToConstant(100),
        v->heightAnchor()->constraintEqualToConstant(100),
    });
    root->layoutIfNeeded();
    View::animate(1.0, 0, ViewAnimationOptionCurveLinear, [&] {
        left->setConstant(200);
        root->layoutIfNeeded();
    });
    EXPECT_EQ(v->frame().minX(), 200) << "model value";
    clock->advance(0.5);
    EXPECT_NEAR(v->presentationFrame().minX(), 100, 1e-9);
    clock->advance(0.5);
    EXPECT_EQ(v->presentationFrame().minX(), 200);
}

// Required constraints that cannot all hold: one gives way (the lowest
// priority; on a tie the newest), the conflict is logged, nothing crashes.
TEST(LayoutConstraintTest, AConflictThatTheSameLayoutResolvesIsNotLogged) {
    // A reused cell: its frame (set by hand) and a constant inside it change
    // together; in between they contradict each other.
    auto root = layout_test::root(400, 300);
    auto cell = base::make<View>(gfx::Rect{0, 0, 100, 40});
    auto content = plain();
    root->addSubview(cell);
    cell->addSubview(content);
    auto width = content->widthAnchor()->constraintEqualToConstant(80);
    LayoutConstraint::activateConstraints({
        content->leadingAnchor()->constraintEqualToAnchor(cell->leadingAnchor(), 10),
        content->trailingAnchor()->constraintEqualToAnchor(cell->trailingAnchor(), -10),
        content->topAnchor()->constraintEqualToAnchor(cell->topAnchor()),
        content->bottomAnchor()->constraintEqualToAnchor(cell->bottomAnchor()),
        width,
    });
    root->layoutIfNeeded();
    ASSERT_EQ(content->frame().width(), 80);

    layout_test::LogCatcher log;
    width->setConstant(180);
    cell->setFrame({0, 0, 200, 40});
    root->layoutIfNeeded();
    EXPECT_EQ(content->frame().width(), 180);
    EXPECT_TRUE(log.lines().empty()) << log.all();
    EXPECT_EQ(layout::LayoutEngine::engineFor(*root).brokenConstraintCount(), 0u);
}

TEST(LayoutConstraintTest, UnsatisfiableConstraintsBreakOneAndLogIt) {
    auto root = layout_test::root(400, 300);
    auto v = plain();
    root->addSubview(v);
    auto narrow = v->widthAnchor()->constraintEqualToConstant(100);
    narrow->setIdentifier("narrow");
    auto wide = v->widthAnchor()->constraintEqualToConstant(200);
    wide->setIdentifier("wide");
    LayoutConstraint::activateConstraints({
        v->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor()),
        v->topAnchor()->constraintEqualToAnchor(root->topAnchor()),
        v->heightAnchor()->constraintEqualToConstant(10),
        narrow,
        wide,
    });
    layout_test::LogCatcher log;
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame().width(), 100);
    ASSERT_EQ(log.lines().size(), 1u) << log.all();
    EXPECT_NE(log.all().find("breaking <LayoutConstraint 'wide'"), std::string::npos) << log.all();
    EXPECT_NE(log.all().find("'narrow'"), std::string::npos) << log.all();
    EXPECT_EQ(layout::LayoutEngine::engineFor(*root).brokenConstraintCount(), 1u);

    // A constant change that cannot hold breaks the constraint it was made on,
    // which lets the one broken before back in.
    auto edge = v->trailingAnchor()->constraintLessThanOrEqualToAnchor(root->trailingAnchor());
    edge->setIdentifier("edge");
    edge->setActive(true);
    root->layoutIfNeeded();
    narrow->setConstant(500);
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame().width(), 200);
    EXPECT_NE(log.all().find("'edge'"), std::string::npos) << log.all();

    // Removing the obstacle lets a broken constraint back in.
    LayoutConstraint::deactivateConstraints({narrow, edge});
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame().width(), 200);
    EXPECT_EQ(layout::LayoutEngine::engineFor(*root).brokenConstraintCount(), 0u);
}

TEST(LayoutConstraintTest, AppConstraintsGiveWayToAutoresizingFrames) {
    auto root = layout_test::root(400, 300);
    auto framed = base::make<View>(gfx::Rect{0, 0, 120, 30});
    root->addSubview(framed);
    // The classic mistake: constraints on a view that keeps its frame.
    auto width = framed->widthAnchor()->constraintEqualToConstant(200);
    layout_test::LogCatcher log;
    width->setActive(true);
    root->layoutIfNeeded();
    EXPECT_RECT(framed->frame(), 0, 0, 120, 30);
    EXPECT_NE(log.all().find("breaking <LayoutConstraint"), std::string::npos) << log.all();
}

TEST(LayoutConstraintTest, NonFiniteIntrinsicSizesAreLeftOut) {
    auto root = layout_test::root(400, 300);
    auto odd = layout_test::sized(std::numeric_limits<double>::infinity(), 20);
    root->addSubview(odd);
    LayoutConstraint::activateConstraints({
        odd->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor()),
        odd->topAnchor()->constraintEqualToAnchor(root->topAnchor()),
        odd->widthAnchor()->constraintEqualToConstant(50),
    });
    layout_test::LogCatcher log;
    root->layoutIfNeeded();
    EXPECT_RECT(odd->frame(), 0, 0, 50, 20);
    EXPECT_NE(log.all().find("non-finite"), std::string::npos) << log.all();
}

TEST(LayoutConstraintTest, AmbiguousLayoutIsReported) {
    auto root = layout_test::root(400, 300);
    auto pinned = plain();
    auto loose = plain();
    root->addSubview(pinned);
    root->addSubview(loose);
    LayoutConstraint::activateConstraints({
        pinned->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor()),
        pinned->topAnchor()->constraintEqualToAnchor(root->topAnchor()),
        pinned->widthAnchor()->constraintEqualToConstant(10),
        pinned->heightAnchor()->constraintEqualToConstant(10),
        // Only a width and a vertical position: x and height are free.
        loose->topAnchor()->constraintEqualToAnchor(pinned->bottomAnchor()),
        loose->widthAnchor()->constraintEqualToConstant(50),
    });
    root->layoutIfNeeded();
    EXPECT_FALSE(pinned->hasAmbiguousLayout());
    EXPECT_TRUE(loose->hasAmbiguousLayout());
    auto views = ambiguousViews(root);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0], loose);
    gfx::Rect before = loose->frame();

    LayoutConstraint::activateConstraints({
        loose->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor()),
        loose->heightAnchor()->constraintGreaterThanOrEqualToConstant(5),
    });
    // A lower bound alone leaves the height free above it.
    EXPECT_TRUE(loose->hasAmbiguousLayout());
    loose->heightAnchor()->constraintEqualToConstant(5)->setActive(true);
    EXPECT_FALSE(loose->hasAmbiguousLayout());
    EXPECT_TRUE(ambiguousViews(root).empty());
    (void)before;
    // Views without constraints keep their frames and are never ambiguous.
    auto manual = base::make<View>(gfx::Rect{1, 2, 3, 4});
    root->addSubview(manual);
    EXPECT_FALSE(manual->hasAmbiguousLayout());
}

TEST(LayoutConstraintTest, AmbiguousVariablesAreNamedAndCanBeExercised) {
    auto root = layout_test::root(400, 300);
    auto pinned = plain();
    auto loose = plain();
    root->addSubview(pinned);
    root->addSubview(loose);
    LayoutConstraint::activateConstraints({
        pinned->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor()),
        pinned->topAnchor()->constraintEqualToAnchor(root->topAnchor()),
        pinned->widthAnchor()->constraintEqualToConstant(10),
        pinned->heightAnchor()->constraintEqualToConstant(10),
        // A width, a top and a leading edge within a range: the height and x are free.
        loose->topAnchor()->constraintEqualToAnchor(pinned->bottomAnchor()),
        loose->widthAnchor()->constraintEqualToConstant(50),
        loose->leadingAnchor()->constraintGreaterThanOrEqualToAnchor(root->leadingAnchor(), 20),
        loose->leadingAnchor()->constraintLessThanOrEqualToAnchor(root->leadingAnchor(), 200),
    });
    root->layoutIfNeeded();
    EXPECT_TRUE(pinned->ambiguousLayoutVariables().empty());
    EXPECT_FALSE(pinned->exerciseAmbiguityInLayout());
    EXPECT_EQ(
        loose->ambiguousLayoutVariables(),
        (std::vector<LayoutVariableKind>{LayoutVariableKind::Height, LayoutVariableKind::MinX}));
    EXPECT_STREQ(layoutVariableKindName(LayoutVariableKind::ContentHeight), ".contentHeight");

    // Exercising moves the view to another frame its constraints allow, and
    // that frame stays.
    gfx::Rect before = loose->frame();
    EXPECT_TRUE(loose->exerciseAmbiguityInLayout());
    gfx::Rect after = loose->frame();
    EXPECT_NE(after.minX(), before.minX());
    EXPECT_GE(after.minX(), 20);
    EXPECT_LE(after.minX(), 200);
    EXPECT_EQ(after.minY(), 10);
    EXPECT_EQ(after.width(), 50);
    root->layoutIfNeeded();
    EXPECT_EQ(loose->frame(), after);
}

TEST(LayoutConstraintTest, RemovingAViewTakesItsConstraintsAlong) {
    auto root = layout_test::root(400, 300);
    auto a = plain();
    auto b = plain();
    root->addSubview(a);
    a->addSubview(b);
    auto reach = b->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor(), 10);
    auto inside = b->widthAnchor()->constraintEqualToAnchor(a->widthAnchor());
    LayoutConstraint::activateConstraints({reach, inside});
    EXPECT_EQ(reach->holder(), root);
    a->removeFromSuperview();
    EXPECT_FALSE(reach->isActive());
    EXPECT_TRUE(root->constraints().empty());
    EXPECT_TRUE(inside->isActive());
}

TEST(LayoutConstraintTest, FittingSizeWithFittingPriorities) {
    // A cell's content: a label 10 points inside each edge.
    auto content = plain();
    auto label = sized(120, 20);
    content->addSubview(label);
    LayoutConstraint::activateConstraints({
        label->leadingAnchor()->constraintEqualToAnchor(content->leadingAnchor(), 10),
        content->trailingAnchor()->constraintGreaterThanOrEqualToAnchor(label->trailingAnchor(),
                                                                        10),
        label->topAnchor()->constraintEqualToAnchor(content->topAnchor(), 10),
        content->bottomAnchor()->constraintEqualToAnchor(label->bottomAnchor(), 10),
    });
    struct Case {
        const char* name;
        gfx::Size target;
        LayoutPriority horizontal, vertical;
        gfx::Size expected;
    } cases[] = {
        {"compressed",
         View::LayoutFittingCompressedSize,
         LayoutPriorityFittingSizeLevel,
         LayoutPriorityFittingSizeLevel,
         {140, 40}},
        {"width required",
         {300, 0},
         LayoutPriorityRequired,
         LayoutPriorityFittingSizeLevel,
         {300, 40}},
        {"expanded height stays",
         {0, 1000},
         LayoutPriorityFittingSizeLevel,
         LayoutPriorityFittingSizeLevel,
         {140, 40}},
    };
    for (const auto& c : cases) {
        gfx::Size size = content->systemLayoutSizeFittingSize(c.target, c.horizontal, c.vertical);
        EXPECT_NEAR(size.width, c.expected.width, 1e-6) << c.name;
        EXPECT_NEAR(size.height, c.expected.height, 1e-6) << c.name;
    }
    // Measuring moves nothing.
    EXPECT_EQ(content->frame(), gfx::Rect());
}

TEST(LayoutConstraintTest, AlignmentRectsAreWhatConstraintsPlace) {
    auto root = layout_test::root(400, 300);
    auto badge = sized(40, 40);
    badge->setAlignmentRectInsets({2, 4, 6, 8});
    root->addSubview(badge);
    LayoutConstraint::activateConstraints({
        badge->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor(), 10),
        badge->topAnchor()->constraintEqualToAnchor(root->topAnchor(), 10),
    });
    root->layoutIfNeeded();
    EXPECT_RECT(badge->frame(), 6, 8, 52, 48);
    EXPECT_RECT(badge->alignmentRectForFrame(badge->frame()), 10, 10, 40, 40);
}

TEST(LayoutConstraintTest, DescriptionsNameItemsAttributesAndPriority) {
    auto root = layout_test::root();
    auto c = LayoutConstraint::constraintWithItem(root, LayoutAttribute::Width,
                                                  LayoutRelation::GreaterThanOrEqual, root,
                                                  LayoutAttribute::Height, 2, -4);
    c->setPriority(750);
    c->setIdentifier("ratio");
    std::string text = c->description();
    EXPECT_NE(text.find("'ratio'"), std::string::npos) << text;
    EXPECT_NE(text.find(".width >= 2*View:"), std::string::npos) << text;
    EXPECT_NE(text.find(".height - 4 @750>"), std::string::npos) << text;
}

}  // namespace
