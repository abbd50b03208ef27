// Input views of responders that are not text fields: a view that becomes
// first responder shows them at the bottom of its window until it resigns.

#include <gtest/gtest.h>

#include <memory>

#include "base/Make.h"
#include "support/UiTestSupport.h"
#include "ui/text/TextField.h"
#include "ui/views/Window.h"

using namespace ui;

namespace {

class FocusableView : public View {
  public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
};

}  // namespace

TEST(ResponderInputViewsTest, AnyResponderShowsItsInputViewsWhileFirstResponder) {
    auto window = ui_test::makeWindow();
    auto row = base::make<FocusableView>(gfx::Rect{0, 100, 390, 44});
    window->addSubview(row);
    auto picker = base::make<View>(gfx::Rect{0, 0, 10, 0});  // no height: the default
    auto bar = base::make<View>(gfx::Rect{0, 0, 10, 30});
    row->setInputView(picker);
    row->setInputAccessoryView(bar);
    EXPECT_EQ(row->inputView(), picker);

    ASSERT_TRUE(row->becomeFirstResponder());
    EXPECT_EQ(picker->superview(), window);
    EXPECT_EQ(picker->frame(), (gfx::Rect{0, 844 - 216, 390, 216}));
    EXPECT_EQ(bar->frame(), (gfx::Rect{0, 844 - 246, 390, 30}));
    // Becoming first responder again shows them once.
    ASSERT_TRUE(row->becomeFirstResponder());
    EXPECT_EQ(window->subviews().size(), 3u);

    ASSERT_TRUE(row->resignFirstResponder());
    EXPECT_EQ(picker->superview(), nullptr);
    EXPECT_EQ(bar->superview(), nullptr);

    // A text field taking over hides the row's picker and shows its own.
    auto fieldPicker = base::make<View>(gfx::Rect{0, 0, 10, 180});
    auto field = base::make<TextField>(gfx::Rect{20, 200, 300, 34});
    field->setInputView(fieldPicker);
    window->addSubview(field);
    ASSERT_TRUE(row->becomeFirstResponder());
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(picker->superview(), nullptr);
    EXPECT_EQ(fieldPicker->superview(), window);
    ASSERT_TRUE(row->becomeFirstResponder());
    EXPECT_EQ(fieldPicker->superview(), nullptr);
    EXPECT_EQ(picker->superview(), window);
}
