/*
 * Checks how views are added, moved, ordered and removed, and what depends on the tree: window
 * membership, first responder, responder chain and window order. Callback tests let views write
 * into one shared list and compare the whole sequence, clearing the list after set-up. Ordering
 * tests compare the subview list after each step, so each expectation builds on the one before.
 * The window tests touch state shared by all windows, which they restore or filter by screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Assert.h"
#include "base/Make.h"
#include "support/UiTestSupport.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

using namespace ui;
using ui_test::makeWindow;

namespace {

// Logs its hierarchy callbacks into a shared list as "name.callback".
class LoggingView : public View {
  public:
    // The list is borrowed and must outlive the view, since callbacks write to it.
    LoggingView(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {}
    void willMoveToSuperview(View* s) override {
        add(s ? "willMoveToSuperview" : "willMoveToSuperview(null)");
    }
    // Logs the same text for adding and removing; the willMoveToSuperview entry before it tells
    // the two apart.
    void didMoveToSuperview() override { add("didMoveToSuperview"); }
    void willMoveToWindow(Window* w) override {
        add(w ? "willMoveToWindow" : "willMoveToWindow(null)");
    }
    // Asks window() during the callback, so the entry also shows that the new window, or none, is
    // already in place by then.
    void didMoveToWindow() override { add(window() ? "didMoveToWindow" : "didMoveToWindow(null)"); }
    void didAddSubview(View*) override { add("didAddSubview"); }
    void willRemoveSubview(View*) override { add("willRemoveSubview"); }

  private:
    void add(const std::string& what) { log_->push_back(name_ + "." + what); }
    std::string name_;
    std::vector<std::string>* log_;
};

// Plain pointers for comparing order and identity. They own nothing, so the views must stay alive
// elsewhere.
std::vector<View*> raw(const std::vector<std::shared_ptr<View>>& views) {
    std::vector<View*> r;
    for (auto& v : views)
        r.push_back(v.get());
    return r;
}

}  // namespace

TEST(Hierarchy, CallbacksComeInOrderForAddAndRemove) {
    std::vector<std::string> log;
    auto window = makeWindow();
    auto parent = base::make<LoggingView>("parent", &log);
    window->addSubview(parent);
    auto child = base::make<LoggingView>("child", &log);
    auto grandchild = base::make<LoggingView>("grandchild", &log);
    child->addSubview(grandchild);
    // Drops the entries from building the tree, so that the next list holds the effects of one
    // call.
    log.clear();

    parent->addSubview(child);
    // The superview callbacks enclose the window callbacks. Both window rounds cover the whole
    // subtree, parent before child, and the second starts only when the first is finished. The new
    // superview is told last.
    EXPECT_EQ(log, (std::vector<std::string>{"child.willMoveToSuperview", "child.willMoveToWindow",
                                             "grandchild.willMoveToWindow", "child.didMoveToWindow",
                                             "grandchild.didMoveToWindow",
                                             "child.didMoveToSuperview", "parent.didAddSubview"}));
    EXPECT_EQ(grandchild->window(), window);

    log.clear();
    child->removeFromSuperview();
    // On removal the superview is told first, while the child is still in place.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "parent.willRemoveSubview", "child.willMoveToSuperview(null)",
                       "child.willMoveToWindow(null)", "grandchild.willMoveToWindow(null)",
                       "child.didMoveToWindow(null)", "grandchild.didMoveToWindow(null)",
                       "child.didMoveToSuperview"}));
    EXPECT_EQ(grandchild->window(), nullptr);
    EXPECT_EQ(child->superview(), nullptr);

    // Outside a window there are no window callbacks.
    log.clear();
    auto loose = base::make<LoggingView>("loose", &log);
    loose->addSubview(child);
    EXPECT_EQ(log, (std::vector<std::string>{"child.willMoveToSuperview",
                                             "child.didMoveToSuperview", "loose.didAddSubview"}));
}

TEST(Hierarchy, MovingBetweenSuperviewsRemovesFromTheOldOne) {
    std::vector<std::string> log;
    auto a = base::make<LoggingView>("a", &log);
    auto b = base::make<LoggingView>("b", &log);
    // A plain view, so the list holds just what the two superviews see.
    auto v = base::make<View>();
    a->addSubview(v);
    log.clear();
    // No explicit removal: adding to a new superview takes the view out of the old one, which is
    // told before the new one.
    b->addSubview(v);
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(v->superview(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"a.willRemoveSubview", "b.didAddSubview"}));
}

TEST(Hierarchy, OrderingOperations) {
    auto p = base::make<View>();
    auto a = base::make<View>(), b = base::make<View>(), c = base::make<View>(),
         d = base::make<View>();
    p->addSubview(a);
    p->addSubview(b);
    p->addSubview(c);
    // Index 0 is the back; later subviews lie in front of earlier ones.
    EXPECT_EQ(raw(p->subviews()), (std::vector<View*>{a.get(), b.get(), c.get()}));

    // The subviews from index 1 on move up by one.
    p->insertSubview(d, 1);
    EXPECT_EQ(raw(p->subviews()), (std::vector<View*>{a.get(), d.get(), b.get(), c.get()}));
    p->bringSubviewToFront(a);
    EXPECT_EQ(raw(p->subviews()), (std::vector<View*>{d.get(), b.get(), c.get(), a.get()}));
    p->sendSubviewToBack(c);
    EXPECT_EQ(raw(p->subviews()), (std::vector<View*>{c.get(), d.get(), b.get(), a.get()}));
    // Swaps the first and last entries and leaves the two between them alone.
    p->exchangeSubviewAtIndex(0, 3);
    EXPECT_EQ(raw(p->subviews()), (std::vector<View*>{a.get(), d.get(), b.get(), c.get()}));
    // Moving a subview that already is one: above a later sibling, below an earlier one.
    p->insertSubviewAbove(a, b);
    // The position must be found after a is taken out: that leaves d, b, c with b at 1, so a goes
    // to 2. Counting before the removal would give 3 and put a above c.
    EXPECT_EQ(raw(p->subviews()), (std::vector<View*>{d.get(), b.get(), a.get(), c.get()}));
    p->insertSubviewBelow(c, d);
    EXPECT_EQ(raw(p->subviews()), (std::vector<View*>{c.get(), d.get(), b.get(), a.get()}));
    // Adding again brings it to the top.
    p->addSubview(c);
    EXPECT_EQ(raw(p->subviews()), (std::vector<View*>{d.get(), b.get(), a.get(), c.get()}));
}

TEST(Hierarchy, CyclesAndWindowsAreRefused) {
    auto p = base::make<View>();
    auto c = base::make<View>();
    p->addSubview(c);
    // p already contains c, so this would close a loop.
    EXPECT_THROW(c->addSubview(p), base::AssertionFailure);
    EXPECT_THROW(p->addSubview(p), base::AssertionFailure);
    // A window is a view by type, but it may not be put inside another view.
    EXPECT_THROW(p->addSubview(makeWindow()), base::AssertionFailure);
}

TEST(Hierarchy, TagsDescendantsAndOwnership) {
    auto p = base::make<View>();
    auto c = base::make<View>();
    auto g = base::make<View>();
    g->setTag(7);
    p->addSubview(c);
    c->addSubview(g);
    // Found two levels down, so the search covers all descendants and not just direct subviews.
    EXPECT_EQ(p->viewWithTag(7), g);
    EXPECT_EQ(p->viewWithTag(8), nullptr);
    EXPECT_TRUE(g->isDescendantOfView(p.get()));
    EXPECT_FALSE(p->isDescendantOfView(g.get()));

    // Subviews are owned; the superview is not.
    std::weak_ptr<View> weakChild = c;
    // The test lets go of c and g, and from here p alone keeps c alive, which in turn keeps g.
    c.reset();
    g.reset();
    ASSERT_FALSE(weakChild.expired());
    // Frees the child as well. If it owned its superview, the two would keep each other alive and
    // the check below would fail.
    p.reset();
    EXPECT_TRUE(weakChild.expired());
}

namespace {

// Opts in to being first responder, which a plain view refuses.
class FocusView : public View {
  public:
    bool canBecomeFirstResponder() const override { return true; }
};

}  // namespace

TEST(Hierarchy, FirstResponderNeedsAWindowAndResignsWhenItsViewLeaves) {
    auto window = makeWindow();
    auto container = base::make<View>();
    auto field = base::make<FocusView>();
    auto other = base::make<FocusView>();
    container->addSubview(field);
    EXPECT_FALSE(field->becomeFirstResponder()) << "not in a window";

    window->addSubview(container);
    window->addSubview(other);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(window->firstResponder(), field);

    // A window has one first responder, so taking the role ends it for the previous holder.
    ASSERT_TRUE(other->becomeFirstResponder());
    EXPECT_FALSE(field->isFirstResponder());

    ASSERT_TRUE(field->becomeFirstResponder());
    // The field stays in its container; losing the window through an ancestor is enough to make it
    // resign.
    container->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(base::make<View>()->becomeFirstResponder()) << "plain views refuse";
}

TEST(Hierarchy, ResponderChainRunsThroughOwnerSuperviewsAndWindow) {
    // Both the owner of a view and a link in the responder chain. It must be held by a shared_ptr
    // for shared_from_this to work, and it holds the next responder weakly so that it does not
    // keep the window alive.
    struct Owner : ViewOwner, Responder {
        std::shared_ptr<Responder> ownerResponder() override { return shared_from_this(); }
        std::shared_ptr<Responder> nextResponder() const override { return next.lock(); }
        std::weak_ptr<Responder> next;
    };
    auto window = makeWindow();
    auto root = base::make<View>();
    auto leaf = base::make<View>();
    root->addSubview(leaf);
    window->addSubview(root);
    auto owner = std::make_shared<Owner>();
    owner->next = window;
    root->setOwner(owner);

    EXPECT_EQ(leaf->nextResponder(), root);
    // The owner is put between its view and what comes after it; without one, as with the leaf,
    // the superview is next.
    EXPECT_EQ(root->nextResponder(), owner);
    EXPECT_EQ(owner->nextResponder(), window);
    EXPECT_EQ(window->nextResponder(), nullptr);
    auto app = std::make_shared<Owner>();
    Window::setNextResponderForWindows(app);
    EXPECT_EQ(window->nextResponder(), app);
    // The setting is shared by all windows, so it has to be cleared or it would reach into later
    // tests.
    Window::setNextResponderForWindows({});
}

TEST(Hierarchy, WindowsAreListedByLevelAndOneIsKey) {
    // A screen of its own, so that windows left by other tests can be filtered out of the global
    // list below.
    auto screen = std::make_shared<Screen>(*Screen::deviceNamed("375x667"));
    auto normal = base::make<Window>(screen);
    auto alert = base::make<Window>(screen);
    auto second = base::make<Window>(screen);
    // Raises the level but does not show the window; it stays hidden until the end of the test.
    alert->setWindowLevel(WindowLevelAlert);
    normal->makeKeyAndVisible();
    second->makeKeyAndVisible();
    EXPECT_TRUE(second->isKeyWindow());
    EXPECT_FALSE(normal->isKeyWindow());
    EXPECT_EQ(Window::keyWindow(), second);

    std::vector<Window*> mine;
    for (auto& w : Window::windows()) {
        if (w->screen() == screen)
            mine.push_back(w.get());
    }
    // Level comes before creation order: the alert was made second but is last. Hidden windows are
    // listed too.
    EXPECT_EQ(mine, (std::vector<Window*>{normal.get(), second.get(), alert.get()}));
    // Hidden windows get no touches; the highest visible one does.
    EXPECT_EQ(Window::windowForTouchAt({10, 10}, screen.get()), second);
    // Showing it is enough to receive touches. It was not made key, so level and visibility decide
    // here.
    alert->setHidden(false);
    EXPECT_EQ(Window::windowForTouchAt({10, 10}, screen.get()), alert);
}
