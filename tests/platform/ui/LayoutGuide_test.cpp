// Layout guides: free guides solved like views, and the layout-margins,
// safe-area and readable-content guides that follow their view.
#include <gtest/gtest.h>

#include "support/LayoutTestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutEngine.h"
#include "ui/layout/LayoutGuide.h"

using namespace ui;

namespace {

void pinEdges(const std::shared_ptr<View>& view, const std::shared_ptr<LayoutGuide>& guide) {
    LayoutConstraint::activateConstraints({
        view->leadingAnchor()->constraintEqualToAnchor(guide->leadingAnchor()),
        view->trailingAnchor()->constraintEqualToAnchor(guide->trailingAnchor()),
        view->topAnchor()->constraintEqualToAnchor(guide->topAnchor()),
        view->bottomAnchor()->constraintEqualToAnchor(guide->bottomAnchor()),
    });
}

TEST(LayoutGuideTest, FreeGuidesAreSolvedAndSpaceViews) {
    auto root = layout_test::root(400, 100);
    auto a = layout_test::sized(100, 20);
    auto b = layout_test::sized(60, 20);
    root->addSubview(a);
    root->addSubview(b);
    // Equal gaps on both sides of a centred view, made of two guides.
    auto left = std::make_shared<LayoutGuide>();
    auto right = std::make_shared<LayoutGuide>();
    left->setIdentifier("left");
    root->addLayoutGuide(left);
    root->addLayoutGuide(right);
    EXPECT_EQ(left->owningView(), root);
    LayoutConstraint::activateConstraints({
        left->leadingAnchor()->constraintEqualToAnchor(a->trailingAnchor()),
        b->leadingAnchor()->constraintEqualToAnchor(left->trailingAnchor()),
        right->leadingAnchor()->constraintEqualToAnchor(b->trailingAnchor()),
        right->trailingAnchor()->constraintEqualToAnchor(root->trailingAnchor()),
        left->widthAnchor()->constraintEqualToAnchor(right->widthAnchor()),
        a->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor()),
        a->topAnchor()->constraintEqualToAnchor(root->topAnchor()),
        b->topAnchor()->constraintEqualToAnchor(root->topAnchor()),
        left->topAnchor()->constraintEqualToAnchor(root->topAnchor()),
        left->heightAnchor()->constraintEqualToConstant(5),
        right->topAnchor()->constraintEqualToAnchor(left->topAnchor()),
        right->heightAnchor()->constraintEqualToAnchor(left->heightAnchor()),
    });
    root->layoutIfNeeded();
    EXPECT_EQ(left->layoutFrame(), (gfx::Rect{100, 0, 120, 5}));
    EXPECT_EQ(right->layoutFrame(), (gfx::Rect{280, 0, 120, 5}));
    EXPECT_EQ(b->frame().minX(), 220);
    EXPECT_TRUE(ambiguousViews(root).empty());

    // A guide taken away takes its constraints along.
    root->removeLayoutGuide(right);
    EXPECT_EQ(right->owningView(), nullptr);
    for (const auto& c : root->constraints()) {
        EXPECT_NE(c->firstItem(), LayoutItem(right));
        EXPECT_NE(c->secondItem(), LayoutItem(right));
    }
}

TEST(LayoutGuideTest, MarginsGuideFollowsTheLayoutMargins) {
    auto root = layout_test::root(400, 300);
    auto box = layout_test::plain();
    root->addSubview(box);
    auto guide = root->layoutMarginsGuide();
    EXPECT_EQ(guide, root->layoutMarginsGuide());
    EXPECT_EQ(guide->identifier(), "ViewLayoutMarginsGuide");
    EXPECT_EQ(guide->layoutFrame(), (gfx::Rect{8, 8, 384, 284}));
    pinEdges(box, guide);
    root->layoutIfNeeded();
    EXPECT_EQ(box->frame(), (gfx::Rect{8, 8, 384, 284}));

    root->setDirectionalLayoutMargins({10, 30, 20, 5});
    root->layoutIfNeeded();
    EXPECT_EQ(box->frame(), (gfx::Rect{30, 10, 365, 270}));
    // Directional margins swap sides in right to left.
    root->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    box->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    root->layoutIfNeeded();
    EXPECT_EQ(box->frame(), (gfx::Rect{5, 10, 365, 270}));
}

TEST(LayoutGuideTest, SafeAreaGuideFollowsTheSafeAreaInsets) {
    auto window = ui_test::makeWindow("390x844");
    gfx::EdgeInsets insets = window->safeAreaInsets();
    ASSERT_GT(insets.top, 0);
    ASSERT_GT(insets.bottom, 0);
    auto content = layout_test::plain();
    window->addSubview(content);
    pinEdges(content, window->safeAreaLayoutGuide());
    window->layoutIfNeeded();
    EXPECT_EQ(content->frame(), window->bounds().insetBy(insets));
    EXPECT_EQ(window->safeAreaLayoutGuide()->layoutFrame(), window->bounds().insetBy(insets));

    // A view under the status bar: its own safe area guide starts below it.
    auto header = layout_test::plain();
    auto title = layout_test::sized(100, 20);
    window->addSubview(header);
    header->addSubview(title);
    LayoutConstraint::activateConstraints({
        header->leadingAnchor()->constraintEqualToAnchor(window->leadingAnchor()),
        header->trailingAnchor()->constraintEqualToAnchor(window->trailingAnchor()),
        header->topAnchor()->constraintEqualToAnchor(window->topAnchor()),
        header->heightAnchor()->constraintEqualToConstant(120),
        title->topAnchor()->constraintEqualToAnchor(header->safeAreaLayoutGuide()->topAnchor(), 4),
        title->leadingAnchor()->constraintEqualToAnchor(
            header->safeAreaLayoutGuide()->leadingAnchor()),
    });
    window->layoutIfNeeded();
    EXPECT_EQ(header->frame(), (gfx::Rect{0, 0, 390, 120}));
    EXPECT_EQ(title->frame().minY(), insets.top + 4);
}

TEST(LayoutGuideTest, ReadableContentGuideCapsItsWidth) {
    auto root = layout_test::root(1024, 400);
    auto text = layout_test::plain();
    root->addSubview(text);
    pinEdges(text, root->readableContentGuide());
    root->layoutIfNeeded();
    EXPECT_EQ(text->frame(), (gfx::Rect{176, 8, 672, 384}));
    EXPECT_EQ(root->readableContentGuide()->layoutFrame(), text->frame());
    root->setFrame({0, 0, 300, 400});
    root->layoutIfNeeded();
    EXPECT_EQ(text->frame(), (gfx::Rect{8, 8, 284, 384}));
}

}  // namespace
