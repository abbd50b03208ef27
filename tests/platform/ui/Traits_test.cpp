/*
 * Checks how sets of traits are merged and compared, and how they flow from a screen through its
 * window down the view tree. A view sees the traits of its parent with its own override laid on
 * top, and passes the result to its descendants. A change to the screen's system traits, a
 * rotation or an override reaches the affected views as one callback that carries the earlier
 * traits. The counting view used here records those callbacks, so the tests can also show where
 * none was sent.
 */
#include <gtest/gtest.h>

#include "base/Make.h"
#include "support/UiTestSupport.h"
#include "ui/views/TraitCollection.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

using namespace ui;
using ui_test::makeWindow;

TEST(TraitCollection, CombiningContainingAndEquality) {
    auto compact = TraitCollection::withHorizontalSizeClass(UserInterfaceSizeClass::Compact);
    auto regular = TraitCollection::withHorizontalSizeClass(UserInterfaceSizeClass::Regular);
    auto dark = TraitCollection::withUserInterfaceStyle(UserInterfaceStyle::Dark);
    auto xl = TraitCollection::withPreferredContentSizeCategory(ContentSizeCategory::ExtraLarge);

    // The order of the list matters: compact and regular set the same trait, and the one further
    // along is kept. Traits that no entry sets, such as the vertical size class, stay unspecified.
    auto combined =
        TraitCollection::traitCollectionWithTraitsFromCollections({compact, dark, regular, xl});
    EXPECT_EQ(combined.horizontalSizeClass(), UserInterfaceSizeClass::Regular) << "later wins";
    EXPECT_EQ(combined.userInterfaceStyle(), UserInterfaceStyle::Dark);
    EXPECT_EQ(combined.verticalSizeClass(), UserInterfaceSizeClass::Unspecified);
    EXPECT_EQ(combined.preferredContentSizeCategory(), ContentSizeCategory::ExtraLarge);

    EXPECT_TRUE(combined.containsTraits(dark));
    EXPECT_TRUE(combined.containsTraits(TraitCollection()));
    // Containment looks only at traits the argument specifies. An empty collection is therefore
    // contained, compact fails on its differing width, and dark cannot contain combined because it
    // lacks the width and text size.
    EXPECT_FALSE(combined.containsTraits(compact));
    EXPECT_FALSE(dark.containsTraits(combined));
    // Equality compares the resulting values, so leaving out the overwritten compact entry gives
    // an equal collection.
    EXPECT_EQ(combined,
              TraitCollection::traitCollectionWithTraitsFromCollections({regular, dark, xl}));
    EXPECT_NE(combined, dark);

    // An unspecified text size stays unspecified in the collection, and this accessor supplies
    // Large in its place.
    EXPECT_EQ(TraitCollection().effectiveContentSizeCategory(), ContentSizeCategory::Large);
    EXPECT_TRUE(isAccessibilityCategory(ContentSizeCategory::AccessibilityMedium));
    EXPECT_FALSE(isAccessibilityCategory(ContentSizeCategory::ExtraExtraExtraLarge));
    EXPECT_FALSE(TraitCollection().isScreenReaderRunning());
    EXPECT_TRUE(TraitCollection::withScreenReader(true).isScreenReaderRunning());
    // Unspecified traits are left out, and the order is fixed by the description: style comes last
    // although it was merged before the text size.
    EXPECT_EQ(combined.description(), "horizontal=regular contentSize=extraLarge style=dark");
}

namespace {

// Counts the callbacks and keeps the traits handed to the latest one, which is how the tests
// compare the state before and after a change.
class TraitCounter : public View {
  public:
    void traitCollectionDidChange(const std::optional<TraitCollection>& previous) override {
        ++changes;
        this->previous = previous;
    }
    int changes = 0;
    std::optional<TraitCollection> previous;
};

}  // namespace

TEST(Traits, ChangesReachEachDescendantOnce) {
    auto window = makeWindow("390x844");
    auto a = base::make<TraitCounter>();
    auto b = base::make<TraitCounter>();
    auto c = base::make<TraitCounter>();
    window->addSubview(a);
    a->addSubview(b);
    b->addSubview(c);
    EXPECT_EQ(c->traitCollection().displayScale(), 3);
    EXPECT_EQ(c->traitCollection().horizontalSizeClass(), UserInterfaceSizeClass::Compact);
    // Later counts are measured from this one, so whatever joining the window announced does not
    // matter. The same base is used for a and b, which must have been told equally often.
    int before = c->changes;

    window->screen()->updateSystemTraits(
        TraitCollection::withUserInterfaceStyle(UserInterfaceStyle::Dark));
    for (auto* v : {a.get(), b.get(), c.get()}) {
        EXPECT_EQ(v->changes, before + 1);
        EXPECT_TRUE(v->traitCollection().isDark());
        ASSERT_TRUE(v->previous.has_value());
        // By the time of the callback the view already reports the new style, and the old one is
        // available only through the argument.
        EXPECT_FALSE(v->previous->isDark());
    }
    // Telling the same again changes nothing.
    window->screen()->updateSystemTraits(
        TraitCollection::withUserInterfaceStyle(UserInterfaceStyle::Dark));
    EXPECT_EQ(c->changes, before + 1);

    // Rotation changes the size classes.
    window->screen()->rotate();
    // Width was compact in portrait and the height was regular, so it is the height class that
    // changes here, with one callback for the whole rotation.
    EXPECT_EQ(c->traitCollection().verticalSizeClass(), UserInterfaceSizeClass::Compact);
    EXPECT_EQ(c->changes, before + 2);
}

TEST(Traits, OverridesApplyToTheViewAndItsDescendantsOnly) {
    auto window = makeWindow("390x844");
    auto a = base::make<TraitCounter>();
    auto b = base::make<TraitCounter>();
    auto c = base::make<TraitCounter>();
    auto sibling = base::make<TraitCounter>();
    window->addSubview(a);
    a->addSubview(b);
    a->addSubview(sibling);
    b->addSubview(c);

    // The override sets just two traits. The rest stay unspecified in it, which lets them come
    // through from the parent.
    b->setOverrideTraitCollection(TraitCollection::traitCollectionWithTraitsFromCollections(
        {TraitCollection::withHorizontalSizeClass(UserInterfaceSizeClass::Regular),
         TraitCollection::withPreferredContentSizeCategory(
             ContentSizeCategory::AccessibilityLarge)}));
    EXPECT_EQ(a->traitCollection().horizontalSizeClass(), UserInterfaceSizeClass::Compact);
    // An override on b must not reach a view beside it. Zero also shows that joining the tree sent
    // no callback.
    EXPECT_EQ(sibling->changes, 0);
    EXPECT_EQ(b->traitCollection().horizontalSizeClass(), UserInterfaceSizeClass::Regular);
    EXPECT_EQ(c->traitCollection().horizontalSizeClass(), UserInterfaceSizeClass::Regular);
    EXPECT_EQ(c->traitCollection().preferredContentSizeCategory(),
              ContentSizeCategory::AccessibilityLarge);
    EXPECT_EQ(c->traitCollection().displayScale(), 3) << "other traits still inherited";
    // Two traits changed together, yet c was told once.
    EXPECT_EQ(c->changes, 1);

    // The override survives a change above it, and wins over it.
    window->screen()->updateSystemTraits(
        TraitCollection::withPreferredContentSizeCategory(ContentSizeCategory::ExtraSmall));
    EXPECT_EQ(a->traitCollection().preferredContentSizeCategory(), ContentSizeCategory::ExtraSmall);
    EXPECT_EQ(c->traitCollection().preferredContentSizeCategory(),
              ContentSizeCategory::AccessibilityLarge);
    EXPECT_EQ(c->changes, 1) << "nothing c sees changed";

    // Removing the override uncovers the text size that was set on the screen while the override
    // hid it.
    b->setOverrideTraitCollection(std::nullopt);
    EXPECT_EQ(c->traitCollection().preferredContentSizeCategory(), ContentSizeCategory::ExtraSmall);

    // Moving a subtree to another screen's window gives it that screen's traits.
    auto tablet = makeWindow("1024x1366");
    // b still belongs to a in the first window, so adding it here moves it, and c comes along as
    // its child.
    tablet->addSubview(b);
    EXPECT_EQ(c->traitCollection().horizontalSizeClass(), UserInterfaceSizeClass::Regular);
    EXPECT_EQ(c->traitCollection().displayScale(), 2);
    EXPECT_EQ(c->traitCollection().userInterfaceIdiom(), UserInterfaceIdiom::Pad);
}
