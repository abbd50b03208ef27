/*
 * Builds trait collections holding one trait each and layers them into complete ones. Everything
 * rests on each field having an unspecified state, which is an Unspecified enumerator, a scale of
 * 0 or an empty optional. merging() copies only the fields that are specified, and both the list
 * merge and containsTraits() are built on it.
 */
#include "ui/views/TraitCollection.h"

#include <sstream>

namespace ui {

TraitCollection TraitCollection::withHorizontalSizeClass(UserInterfaceSizeClass sizeClass) {
    TraitCollection t;
    t.horizontalSizeClass_ = sizeClass;
    return t;
}

TraitCollection TraitCollection::withVerticalSizeClass(UserInterfaceSizeClass sizeClass) {
    TraitCollection t;
    t.verticalSizeClass_ = sizeClass;
    return t;
}

TraitCollection TraitCollection::withDisplayScale(double scale) {
    TraitCollection t;
    t.displayScale_ = scale;
    return t;
}

TraitCollection TraitCollection::withUserInterfaceIdiom(UserInterfaceIdiom idiom) {
    TraitCollection t;
    t.idiom_ = idiom;
    return t;
}

TraitCollection TraitCollection::withPreferredContentSizeCategory(ContentSizeCategory category) {
    TraitCollection t;
    t.contentSizeCategory_ = category;
    return t;
}

TraitCollection TraitCollection::withLayoutDirection(TraitEnvironmentLayoutDirection direction) {
    TraitCollection t;
    t.layoutDirection_ = direction;
    return t;
}

TraitCollection TraitCollection::withUserInterfaceStyle(UserInterfaceStyle style) {
    TraitCollection t;
    t.style_ = style;
    return t;
}

TraitCollection TraitCollection::withLegibilityWeight(LegibilityWeight weight) {
    TraitCollection t;
    t.legibilityWeight_ = weight;
    return t;
}

TraitCollection TraitCollection::withReduceMotion(bool enabled) {
    TraitCollection t;
    t.reduceMotion_ = enabled;
    return t;
}

TraitCollection TraitCollection::withScreenReader(bool running) {
    TraitCollection t;
    t.screenReader_ = running;
    return t;
}

// Folds the list from the front, starting with nothing specified, so order matters: light followed
// by dark gives dark. An empty list gives a collection with every trait unspecified.
TraitCollection TraitCollection::traitCollectionWithTraitsFromCollections(
    const std::vector<TraitCollection>& collections) {
    TraitCollection result;
    for (const auto& c : collections)
        result = result.merging(c);
    return result;
}

// Works field by field on a copy, and an unspecified field in `o` leaves the copy's value alone.
// Laying {style dark} over {scale 3, style light} gives {scale 3, style dark}. A field added to
// the class needs a test here too, or it is lost in merging and ignored by containsTraits().
TraitCollection TraitCollection::merging(const TraitCollection& o) const {
    TraitCollection r = *this;
    if (o.horizontalSizeClass_ != UserInterfaceSizeClass::Unspecified) {
        r.horizontalSizeClass_ = o.horizontalSizeClass_;
    }
    if (o.verticalSizeClass_ != UserInterfaceSizeClass::Unspecified) {
        r.verticalSizeClass_ = o.verticalSizeClass_;
    }
    if (o.displayScale_ > 0)
        r.displayScale_ = o.displayScale_;
    if (o.idiom_ != UserInterfaceIdiom::Unspecified)
        r.idiom_ = o.idiom_;
    if (o.contentSizeCategory_)
        r.contentSizeCategory_ = o.contentSizeCategory_;
    if (o.layoutDirection_ != TraitEnvironmentLayoutDirection::Unspecified) {
        r.layoutDirection_ = o.layoutDirection_;
    }
    if (o.style_ != UserInterfaceStyle::Unspecified)
        r.style_ = o.style_;
    if (o.legibilityWeight_ != LegibilityWeight::Unspecified) {
        r.legibilityWeight_ = o.legibilityWeight_;
    }
    // This tests whether the optional is present, not the bool inside it, so an explicit false
    // still overrides an earlier true.
    if (o.reduceMotion_)
        r.reduceMotion_ = o.reduceMotion_;
    if (o.screenReader_)
        r.screenReader_ = o.screenReader_;
    return r;
}

// If laying `o` over this collection changes nothing, every trait it specifies already matches.
// {scale 3, dark} contains {dark} but not {light}, and any collection contains the empty one.
bool TraitCollection::containsTraits(const TraitCollection& o) const {
    return merging(o) == *this;
}

bool TraitCollection::hasDifferentSizeClasses(const TraitCollection& o) const {
    return horizontalSizeClass_ != o.horizontalSizeClass_ ||
           verticalSizeClass_ != o.verticalSizeClass_;
}

// Compares through isDark(), so going from unspecified to light does not count as a change.
bool TraitCollection::hasDifferentColorAppearance(const TraitCollection& o) const {
    return isDark() != o.isDark();
}

namespace {

// Has no word for Unspecified and would call it "regular", so description() checks for that case
// first.
const char* sizeClassName(UserInterfaceSizeClass c) {
    return c == UserInterfaceSizeClass::Compact ? "compact" : "regular";
}

}  // namespace

std::string TraitCollection::description() const {
    std::ostringstream out;
    // Empty for the first item and a space afterwards, so the text has no leading or trailing
    // blank.
    const char* sep = "";
    auto item = [&](const std::string& text) {
        out << sep << text;
        sep = " ";
    };
    if (horizontalSizeClass_ != UserInterfaceSizeClass::Unspecified) {
        item(std::string("horizontal=") + sizeClassName(horizontalSizeClass_));
    }
    if (verticalSizeClass_ != UserInterfaceSizeClass::Unspecified) {
        item(std::string("vertical=") + sizeClassName(verticalSizeClass_));
    }
    if (displayScale_ > 0) {
        // Stream formatting prints a scale of 3 as "3", where std::to_string would give
        // "3.000000".
        std::ostringstream s;
        s << "scale=" << displayScale_;
        item(s.str());
    }
    if (idiom_ != UserInterfaceIdiom::Unspecified) {
        item(idiom_ == UserInterfaceIdiom::Phone ? "idiom=phone" : "idiom=pad");
    }
    if (contentSizeCategory_) {
        item(std::string("contentSize=") + gfx::contentSizeCategoryName(*contentSizeCategory_));
    }
    if (layoutDirection_ != TraitEnvironmentLayoutDirection::Unspecified) {
        item(isRightToLeft() ? "direction=rtl" : "direction=ltr");
    }
    if (style_ != UserInterfaceStyle::Unspecified)
        item(isDark() ? "style=dark" : "style=light");
    if (legibilityWeight_ != LegibilityWeight::Unspecified) {
        item(isBoldText() ? "legibility=bold" : "legibility=regular");
    }
    if (reduceMotion_)
        item(*reduceMotion_ ? "reduceMotion=on" : "reduceMotion=off");
    if (screenReader_)
        item(*screenReader_ ? "screenReader=on" : "screenReader=off");
    return out.str();
}

}  // namespace ui
