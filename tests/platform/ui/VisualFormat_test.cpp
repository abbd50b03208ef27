// The visual format language: a table of formats and the frames they give,
// the constraints a format stands for, and malformed formats.
#include <gtest/gtest.h>

#include "base/Assert.h"
#include "support/LayoutTestSupport.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutEngine.h"
#include "ui/layout/LayoutGuide.h"

using namespace ui;

namespace {

// Expected frames of the three views, in the coordinates of the root view that holds them
// directly.
struct Frames {
    gfx::Rect a, b, c;
};

// The constructor converts from a plain string, so a table row can list bare formats and use
// braces only where options are needed.
struct Format {
    Format(const char* t, LayoutFormatOptions o = 0) : text(t), options(o) {}
    const char* text;
    LayoutFormatOptions options;
};

// One row: the formats are applied together to a 400x300 root, and rightToLeft turns the whole
// tree around before that.
struct Case {
    const char* name;
    std::vector<Format> formats;
    Frames expected;
    bool rightToLeft = false;
};

TEST(VisualFormatTest, FormatsGiveFrames) {
    const double third = 400.0 / 3;
    // The default gap is 20 to the superview and 8 between views. In the first row the two equal
    // widths share 400 - 20 - 20 - 8 = 352, which gives 176 each and puts b at 20 + 176 + 8 = 204.
    // Where priorities conflict the stronger wins: 300@750 beats 100@250, and the required edges
    // of b beat >=500@750. Views with no part in a row are pinned to 1x1, because the check for
    // ambiguity covers them too.
    const Case cases[] = {
        {"standard spacing, equal widths",
         {"H:|-[a]-[b(==a)]-|", "V:|-[a(40)]", "V:|-[b(40)]", "H:|[c(1)]", "V:|[c(1)]"},
         {{20, 20, 176, 40}, {204, 20, 176, 40}, {0, 0, 1, 1}}},
        {"numbers and an inequality",
         {"H:|-10-[a(100)]-(>=0)-[b(50)]-10-|", "V:|[a(30)]", "V:|[b(30)]", "H:|[c(1)]",
          "V:|[c(1)]"},
         {{10, 0, 100, 30}, {340, 0, 50, 30}, {0, 0, 1, 1}}},
        {"metrics",
         {"H:|-(m)-[a]-(m)-|", "V:|-(m)-[a]-(m)-|", "H:|[b(m)]", "V:|[b(m)]", "H:|[c(1)]",
          "V:|[c(1)]"},
         {{30, 30, 340, 240}, {0, 0, 30, 30}, {0, 0, 1, 1}}},
        {"priorities",
         {"H:|[a(==100@250,==300@750)]", "V:|[a(10)]", "H:|[b(>=500@750)]|", "V:|[b(10)]",
          "H:|[c(1)]", "V:|[c(1)]"},
         {{0, 0, 300, 10}, {0, 0, 400, 10}, {0, 0, 1, 1}}},
        {"flush chain of equal widths",
         {"H:|[a][b(==a)][c(==b)]|", "V:|[a(10)]", "V:|[b(10)]", "V:|[c(10)]"},
         {{0, 0, third, 10}, {third, 0, third, 10}, {2 * third, 0, third, 10}}},
        {"vertical standard spacing and bottom edge",
         {"V:|-[a(20)]-[b(20)]-[c]-|", "H:|[a(10)]", "H:|[b(10)]", "H:|[c(10)]"},
         {{0, 20, 10, 20}, {0, 48, 10, 20}, {0, 76, 10, 204}}},
        {"aligned tops and bottoms",
         {{"H:|-[a(50)]-[b(60)]-[c(70)]", LayoutFormatAlignAllTop | LayoutFormatAlignAllBottom},
          {"V:|-(5)-[a(30)]"}},
         {{20, 5, 50, 30}, {78, 5, 60, 30}, {146, 5, 70, 30}}},
        {"aligned centres",
         {{"V:|-[a(50)]-[b(60)]-[c(70)]", LayoutFormatAlignAllCenterX},
          {"H:|-(5)-[a(30)]"},
          {"H:[b(10)]"},
          {"H:[c(20)]"}},
         {{5, 20, 30, 50}, {15, 78, 10, 60}, {10, 146, 20, 70}}},
        {"negative spacing",
         {"H:|-(-10)-[a(50)]", "V:[a(10)]-(-5)-|", "H:|[b(1)]", "V:|[b(1)]", "H:|[c(1)]",
          "V:|[c(1)]"},
         {{-10, 295, 50, 10}, {0, 0, 1, 1}, {0, 0, 1, 1}}},
        {"leading to trailing in right to left",
         {"H:|-10-[a(50)]-[b(60)]", "V:|[a(10)]", "V:|[b(10)]", "H:|[c(1)]", "V:|[c(1)]"},
         {{340, 0, 50, 10}, {272, 0, 60, 10}, {399, 0, 1, 1}},
         true},
        {"left to right whatever the direction",
         {{"H:|-10-[a(50)]-[b(60)]", LayoutFormatDirectionLeftToRight},
          {"V:|[a(10)]"},
          {"V:|[b(10)]"},
          {"H:|[c(1)]"},
          {"V:|[c(1)]"}},
         {{10, 0, 50, 10}, {68, 0, 60, 10}, {399, 0, 1, 1}},
         true},
        {"right to left whatever the direction",
         {{"H:|-10-[a(50)]-[b(60)]", LayoutFormatDirectionRightToLeft},
          {"V:|[a(10)]"},
          {"V:|[b(10)]"},
          {"H:[c(1)]|"},
          {"V:|[c(1)]"}},
         {{340, 0, 50, 10}, {272, 0, 60, 10}, {399, 0, 1, 1}}},
    };
    // Each row gets new views, so no constraint from one row can affect the next.
    for (const Case& c : cases) {
        auto root = layout_test::root(400, 300);
        if (c.rightToLeft)
            root->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
        auto a = layout_test::plain();
        auto b = layout_test::plain();
        auto cc = layout_test::plain();
        for (auto& v : {a, b, cc}) {
            // The direction is copied to each child because it is set on a single view, and the
            // formats resolve leading and trailing against it.
            v->setSemanticContentAttribute(root->semanticContentAttribute());
            // The views must be in the root before the formats are read, since | stands for the
            // superview of the view next to it.
            root->addSubview(v);
        }
        // Formats find views by these keys, so the local cc is known to them as c. The metric m
        // stands for 30 wherever a format names it.
        std::map<std::string, LayoutItem> views{{"a", a}, {"b", b}, {"c", cc}};
        std::map<std::string, double> metrics{{"m", 30}};
        // Each format yields its own list of constraints, which has no effect until it is
        // activated.
        for (const Format& format : c.formats) {
            LayoutConstraint::activateConstraints(LayoutConstraint::constraintsWithVisualFormat(
                format.text, format.options, metrics, views));
        }
        root->layoutIfNeeded();
        SCOPED_TRACE(c.name);
        for (auto [view, expected] :
             {std::pair{a, c.expected.a}, {b, c.expected.b}, {cc, c.expected.c}}) {
            gfx::Rect f = view->frame();
            EXPECT_NEAR(f.minX(), expected.minX(), 1e-6);
            EXPECT_NEAR(f.minY(), expected.minY(), 1e-6);
            EXPECT_NEAR(f.width(), expected.width(), 1e-6);
            EXPECT_NEAR(f.height(), expected.height(), 1e-6);
        }
        // Matching frames could be one of several solutions. An empty list shows that the
        // constraints leave no freedom.
        EXPECT_TRUE(ambiguousViews(root).empty());
    }
}

TEST(VisualFormatTest, ConstraintsCarryRelationsPrioritiesAndItems) {
    auto root = layout_test::root();
    auto a = layout_test::plain();
    auto b = layout_test::plain();
    root->addSubview(a);
    root->addSubview(b);
    // Two conditions in one pair of brackets make two constraints, in the order written.
    auto list = LayoutConstraint::constraintsWithVisualFormat("H:[a]-(>=8@750,<=20)-[b]", 0, {},
                                                              {{"a", a}, {"b", b}});
    ASSERT_EQ(list.size(), 2u);
    // The later view comes first, so the constant is positive: b.leading >= a.trailing + 8.
    EXPECT_EQ(list[0]->firstItem(), LayoutItem(b));
    EXPECT_EQ(list[0]->firstAttribute(), LayoutAttribute::Leading);
    EXPECT_EQ(list[0]->secondItem(), LayoutItem(a));
    EXPECT_EQ(list[0]->secondAttribute(), LayoutAttribute::Trailing);
    EXPECT_EQ(list[0]->relation(), LayoutRelation::GreaterThanOrEqual);
    EXPECT_EQ(list[0]->constant(), 8);
    EXPECT_EQ(list[0]->priority(), 750);
    EXPECT_EQ(list[1]->relation(), LayoutRelation::LessThanOrEqual);
    // A condition without @ is required, whatever priority its neighbour carries.
    EXPECT_TRUE(list[1]->isRequired());
    // Parsing only creates the constraints; activating them is left to the caller.
    EXPECT_FALSE(list[0]->isActive());

    // The superview's trailing edge comes first in "[b]-|".
    list = LayoutConstraint::constraintsWithVisualFormat("H:[b]-|", 0, {}, {{"b", b}});
    ASSERT_EQ(list.size(), 1u);
    // With the superview's edge first, the gap is again a positive number: root.trailing =
    // b.trailing + 20.
    EXPECT_EQ(list[0]->firstItem(), LayoutItem(root));
    EXPECT_EQ(list[0]->constant(), 20);
}

TEST(VisualFormatTest, LayoutGuidesTakePartByName) {
    auto root = layout_test::root(400, 300);
    auto guide = std::make_shared<LayoutGuide>();
    guide->setIdentifier("mainGuide");
    root->addLayoutGuide(guide);
    auto a = layout_test::plain();
    root->addSubview(a);
    // A guide goes into the map the same way as a view, so a format can place it or measure
    // against it without a special case.
    std::map<std::string, LayoutItem> views{{"mainGuide", guide}, {"a", a}};
    for (const char* format :
         {"H:|[mainGuide]|", "V:|-(10)-[mainGuide(100)]-[a(20)]", "H:|[a(==mainGuide)]"}) {
        LayoutConstraint::activateConstraints(
            LayoutConstraint::constraintsWithVisualFormat(format, 0, {}, views));
    }
    root->layoutIfNeeded();
    EXPECT_EQ(guide->layoutFrame(), (gfx::Rect{0, 10, 400, 100}));
    // The guide ends at 10 + 100 = 110 and the default gap adds 8, so a starts at 118. Its width
    // of 400 comes from the guide.
    EXPECT_EQ(a->frame(), (gfx::Rect{0, 118, 400, 20}));
}

// A malformed format raises an assertion whose text names the problem. For errors in the syntax or
// in a name, it also repeats the format with a caret under the faulty column.
TEST(VisualFormatTest, MalformedFormatsPointAtTheError) {
    auto root = layout_test::root();
    auto a = layout_test::plain();
    auto b = layout_test::plain();
    // Left out of the root on purpose, so that | next to it has no superview to refer to.
    auto orphan = layout_test::plain();
    root->addSubview(a);
    root->addSubview(b);
    std::map<std::string, LayoutItem> views{{"a", a}, {"b", b}, {"orphan", orphan}};
    struct Bad {
        const char* format;
        LayoutFormatOptions options;
        const char* message;
        // Columns count from 0: in "H:[nope]" the name starts at 3, and at the missing "]" of
        // "H:|-[a" the caret stands at 6, just past the end. The rows with -1 can be parsed and
        // fail on what they ask for, such as aligning leading edges along a horizontal format.
        int caret;  // column of the caret, or -1 when the message has none
    } bad[] = {
        {"", 0, "Expected a view", 0},
        {"Q:[a]", 0, "Expected 'H:' or 'V:'", 0},
        {"H:|-[a", 0, "Expected ']'", 6},
        {"H:[nope]", 0, "Unknown view 'nope'", 3},
        {"H:[a(>=missing)]", 0, "Unknown metric or view 'missing'", 7},
        {"H:[a]-(==b)-[b]", 0, "Unknown metric 'b'", 9},
        {"H:[a]-(8-[b]", 0, "Expected ')' or ','", 8},
        {"H:[a]-8[b]", 0, "Expected '-' after the spacing", 7},
        {"H:[a]-", 0, "Expected a number or metric name for the spacing", 6},
        {"H:[a]|[b]", 0, "Expected the end of the format", 6},
        {"H:[a(8@2000)]", 0, "priority must be greater than 0", 7},
        {"H:[a][b", 0, "Expected ']'", 7},
        {"H:[a]-[b]", LayoutFormatAlignAllLeading, "align all leading does not fit", -1},
        {"V:[a]-[b]", LayoutFormatAlignAllTop, "align all top does not fit", -1},
        {"H:|[orphan]", 0, "view 'orphan' has no superview", -1},
    };
    for (const Bad& c : bad) {
        try {
            LayoutConstraint::constraintsWithVisualFormat(c.format, c.options, {{"m", 1}}, views);
            // Reached only when nothing was thrown, which means that a bad format was accepted.
            ADD_FAILURE() << "accepted: " << c.format;
        } catch (const base::AssertionFailure& failure) {
            std::string message = failure.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << c.format << "\n" << message;
            if (c.caret >= 0) {
                std::string caretLine = std::string(c.caret, ' ') + "^";
                // The format must stand on a line of its own, directly above the caret line, or
                // the caret would point at the wrong character. The closing " (" makes sure that
                // the caret is followed by further text.
                EXPECT_NE(message.find("\n" + std::string(c.format) + "\n" + caretLine + " ("),
                          std::string::npos)
                    << c.format << "\n"
                    << message;
            }
        }
    }
}

}  // namespace
