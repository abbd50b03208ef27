#pragma once
// The traits of an interface environment: size classes, display scale, idiom,
// content size category, layout direction, appearance and the accessibility
// settings that change how things look. A value in which every trait may be
// unspecified; collections combine, later ones filling in what they specify.
// Not an observer: TraitEnvironment carries change notices.

#include <optional>
#include <string>
#include <vector>

#include "gfx/Font.h"

namespace ui {

using ContentSizeCategory = gfx::ContentSizeCategory;
using gfx::isAccessibilityCategory;

enum class UserInterfaceSizeClass { Unspecified, Compact, Regular };
enum class UserInterfaceIdiom { Unspecified, Phone, Pad };
enum class UserInterfaceStyle { Unspecified, Light, Dark };
// A trait's layout direction; views answer a plain UserInterfaceLayoutDirection.
enum class TraitEnvironmentLayoutDirection { Unspecified, LeftToRight, RightToLeft };
// Bold is the bold-text accessibility setting.
enum class LegibilityWeight { Unspecified, Regular, Bold };

class TraitCollection {
  public:
    // Every trait unspecified.
    TraitCollection() = default;

    // Collections with one trait specified.
    static TraitCollection withHorizontalSizeClass(UserInterfaceSizeClass sizeClass);
    static TraitCollection withVerticalSizeClass(UserInterfaceSizeClass sizeClass);
    static TraitCollection withDisplayScale(double scale);
    static TraitCollection withUserInterfaceIdiom(UserInterfaceIdiom idiom);
    static TraitCollection withPreferredContentSizeCategory(ContentSizeCategory category);
    static TraitCollection withLayoutDirection(TraitEnvironmentLayoutDirection direction);
    static TraitCollection withUserInterfaceStyle(UserInterfaceStyle style);
    static TraitCollection withLegibilityWeight(LegibilityWeight weight);
    static TraitCollection withReduceMotion(bool enabled);
    static TraitCollection withScreenReader(bool running);

    // Each later collection's specified traits replace earlier ones.
    static TraitCollection traitCollectionWithTraitsFromCollections(
        const std::vector<TraitCollection>& collections);
    // This collection with `other`'s specified traits laid over it.
    TraitCollection merging(const TraitCollection& other) const;

    UserInterfaceSizeClass horizontalSizeClass() const { return horizontalSizeClass_; }
    UserInterfaceSizeClass verticalSizeClass() const { return verticalSizeClass_; }
    // 0 when unspecified.
    double displayScale() const { return displayScale_; }
    UserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    // Absent when unspecified; readers that need a value use
    // effectiveContentSizeCategory() (Large by default).
    std::optional<ContentSizeCategory> preferredContentSizeCategory() const {
        return contentSizeCategory_;
    }
    ContentSizeCategory effectiveContentSizeCategory() const {
        return contentSizeCategory_.value_or(ContentSizeCategory::Large);
    }
    TraitEnvironmentLayoutDirection layoutDirection() const { return layoutDirection_; }
    UserInterfaceStyle userInterfaceStyle() const { return style_; }
    LegibilityWeight legibilityWeight() const { return legibilityWeight_; }
    // Absent when unspecified.
    std::optional<bool> reduceMotion() const { return reduceMotion_; }
    std::optional<bool> screenReader() const { return screenReader_; }

    // Conveniences with the unspecified case read as the default.
    bool isDark() const { return style_ == UserInterfaceStyle::Dark; }
    bool isRightToLeft() const {
        return layoutDirection_ == TraitEnvironmentLayoutDirection::RightToLeft;
    }
    bool isBoldText() const { return legibilityWeight_ == LegibilityWeight::Bold; }
    bool isReduceMotionEnabled() const { return reduceMotion_.value_or(false); }
    bool isScreenReaderRunning() const { return screenReader_.value_or(false); }

    // Whether every trait `other` specifies has the same value here.
    bool containsTraits(const TraitCollection& other) const;
    // Whether the traits that decide layout (size classes) differ.
    bool hasDifferentSizeClasses(const TraitCollection& other) const;
    // Whether dynamic colours would resolve differently (the appearance).
    bool hasDifferentColorAppearance(const TraitCollection& other) const;

    bool operator==(const TraitCollection&) const = default;

    // "horizontal=compact vertical=regular scale=3 …", specified traits only.
    std::string description() const;

  private:
    UserInterfaceSizeClass horizontalSizeClass_ = UserInterfaceSizeClass::Unspecified;
    UserInterfaceSizeClass verticalSizeClass_ = UserInterfaceSizeClass::Unspecified;
    double displayScale_ = 0;
    UserInterfaceIdiom idiom_ = UserInterfaceIdiom::Unspecified;
    std::optional<ContentSizeCategory> contentSizeCategory_;
    TraitEnvironmentLayoutDirection layoutDirection_ = TraitEnvironmentLayoutDirection::Unspecified;
    UserInterfaceStyle style_ = UserInterfaceStyle::Unspecified;
    LegibilityWeight legibilityWeight_ = LegibilityWeight::Unspecified;
    std::optional<bool> reduceMotion_;
    std::optional<bool> screenReader_;
};

}  // namespace ui
