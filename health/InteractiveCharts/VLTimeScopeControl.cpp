/*
 * Implements the scope picker as two interchangeable controls behind one factory. Each keeps its
 * choice as an index into the shared list of scopes, and the base class translates between index
 * and scope, falling back to the first scope for anything it cannot match. A tap updates the index
 * before value-changed is sent, so a listener can read the new scope from the control.
 */
#include "InteractiveCharts/VLTimeScopeControl.h"

#include <algorithm>
#include <cmath>

#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVUIUtilities.h"
#include "ui/controls/Button.h"
#include "ui/controls/SegmentedControl.h"

namespace {

std::string titleFor(int64_t timeScope, bool shortTextStyle) {
    return VLStringForPVTimeScope(timeScope, shortTextStyle).value_or("");
}

// With scale as pixels per point, the result lies on a whole pixel: at scale 2, 41.7 becomes
// floor(83.4) / 2 = 41.5. A scale of zero or less falls back to whole points, which also avoids
// dividing by zero.
double floorToScale(double value, double scale) {
    return scale > 0 ? std::floor(value * scale) / scale : std::floor(value);
}

double roundToScale(double value, double scale) {
    return scale > 0 ? std::round(value * scale) / scale : std::round(value);
}

// A segmented control across the width.
class VLTimeScopeControlBar : public VLTimeScopeControl {
  public:
    VLTimeScopeControlBar(const gfx::Rect& frame, std::vector<int64_t> timeScopes, bool shortText)
        : VLTimeScopeControl(frame, std::move(timeScopes)), shortText_(shortText) {}
    std::string className() const override { return "VLTimeScopeControlBar"; }

    // segments_ is null until this has run, and the selection and layout methods dereference it
    // without a check.
    void didCreate() override {
        VLTimeScopeControl::didCreate();
        setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        std::vector<std::string> titles;
        for (int64_t scope : timeScopes())
            titles.push_back(titleFor(scope, shortText_));
        segments_ = base::make<ui::SegmentedControl>(titles);
        segments_->setSelectedSegmentIndex(0);
        // The bar owns the segmented control, so a strong reference to the bar in the handler
        // would form a cycle and keep both alive; hence the weak one.
        segments_->addTarget(
            base::weakBlock(this,
                            [](const auto& self, ui::Control&) {
                                self->sendActionsForControlEvents(ui::ControlEventValueChanged);
                            }),
            ui::ControlEventValueChanged);
        addSubview(segments_);
    }

    int64_t selectedTimeScope() const override {
        // A segmented control reports a negative index when nothing is selected; clamping it to 0
        // reads as the first scope.
        return timeScopeForIndex(std::max(0, segments_->selectedSegmentIndex()));
    }
    void setSelectedTimeScope(int64_t timeScope) override {
        segments_->setSelectedSegmentIndex(static_cast<int>(indexForTimeScope(timeScope)));
    }

    gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width, 44}; }

    void layoutSubviews() override {
        VLTimeScopeControl::layoutSubviews();
        const double px = healthui::PVUIOnePixel();
        const double scale = traitCollection().displayScale();
        const gfx::Rect b = bounds();
        // One pixel moves from the bottom margin to the top one, their sum staying 13. In a bar 44
        // high with px 0.5 and scale 2, the segments run from y 11 to 42, so they are 31 high.
        const double top = 10.5 + px;
        const double bottom = 2.5 - px;
        const double x = roundToScale(b.x() + 4, scale);
        const double y = roundToScale(b.y() + top, scale);
        const double right = roundToScale(b.maxX() - 4, scale);
        const double lower = roundToScale(b.maxY() - bottom, scale);
        segments_->setFrame({x, y, right - x, std::max(0.0, lower - y)});
    }

    const std::shared_ptr<ui::SegmentedControl>& segments() const { return segments_; }

  private:
    bool shortText_;
    std::shared_ptr<ui::SegmentedControl> segments_;
};

// Small rounded buttons, the selected one filled in the key colour.
class VLTimeScopeControlPill : public VLTimeScopeControl {
  public:
    VLTimeScopeControlPill(const gfx::Rect& frame, std::vector<int64_t> timeScopes, bool shortText)
        : VLTimeScopeControl(frame, std::move(timeScopes)), shortText_(shortText) {}
    std::string className() const override { return "VLTimeScopeControlPill"; }

    void didCreate() override {
        VLTimeScopeControl::didCreate();
        for (size_t i = 0; i < timeScopes().size(); ++i) {
            auto button = base::make<ui::Button>(ui::ButtonType::Custom);
            button->setTitle(titleFor(timeScopes()[i], shortText_), ui::ControlStateNormal);
            button->setTitleColor(gfx::Color::systemGray(), ui::ControlStateNormal);
            button->setTitleColor(gfx::Color::white(), ui::ControlStateSelected);
            button->setBackgroundColor(gfx::Color::clear());
            button->titleLabel()->setFont(gfx::Font::systemFont(12));
            button->setCornerRadius(12);
            button->setTag(static_cast<int64_t>(i));
            button->addTarget(
                base::weakBlock(this,
                                [](const auto& self, ui::Control& sender) {
                                    // Marking comes before sending, since listeners that ask for
                                    // the selected scope get it from selectedIndex_. The tag is
                                    // the button's position in the row.
                                    self->markButton(sender.tag());
                                    self->sendActionsForControlEvents(ui::ControlEventValueChanged);
                                }),
                ui::ControlEventTouchUpInside);
            addSubview(button);
            buttons_.push_back(button);
        }
        markButton(0);
    }

    int64_t selectedTimeScope() const override { return timeScopeForIndex(selectedIndex_); }
    void setSelectedTimeScope(int64_t timeScope) override {
        markButton(indexForTimeScope(timeScope));
    }

    void layoutSubviews() override {
        VLTimeScopeControl::layoutSubviews();
        if (buttons_.empty())
            return;
        const double scale = traitCollection().displayScale();
        const gfx::Rect b = bounds();
        // Each button is centred in an equal share of the width. With 4 buttons in 320 points a
        // share is 80, and button 1 is centred at 80 + 40 = 120.
        const double share = b.width() / static_cast<double>(buttons_.size());
        for (size_t i = 0; i < buttons_.size(); ++i) {
            const auto& button = buttons_[i];
            const double fitted = button->sizeThatFits({share, b.height()}).width;
            // The text gets 24 points of padding, with 55 as the least total: text 20 wide gives
            // 55, text 40 wide gives 64.
            const double width = std::max(fitted + 24, 55.0);
            const double left = static_cast<double>(i) * share;
            const double cx = floorToScale((left + (left + share)) / 2, scale);
            const double cy = floorToScale(b.height() / 2, scale);
            // The height of 24 is twice the corner radius set in didCreate, which makes the ends
            // half circles; change the two together.
            button->setFrame({cx - width / 2, cy - 12, width, 24});
        }
    }

    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }

  private:
    // All buttons are cleared first, so at most one is filled afterwards. An index outside the row
    // leaves none filled, though it is still stored, and selectedTimeScope then reads it as the
    // first scope.
    void markButton(int64_t index) {
        selectedIndex_ = index;
        for (const auto& button : buttons_) {
            button->setSelected(false);
            button->setBackgroundColor(gfx::Color::clear());
        }
        if (index >= 0 && index < static_cast<int64_t>(buttons_.size())) {
            const auto& chosen = buttons_[static_cast<size_t>(index)];
            chosen->setSelected(true);
            chosen->setBackgroundColor(healthui::PVHealthKeyColor());
        }
    }

    bool shortText_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    int64_t selectedIndex_ = 0;
};

}  // namespace

VLTimeScopeControl::VLTimeScopeControl(const gfx::Rect& frame, std::vector<int64_t> timeScopes)
    : ui::Control(frame), timeScopes_(std::move(timeScopes)) {}

std::shared_ptr<VLTimeScopeControl> VLTimeScopeControl::controlWithFrame(
    const gfx::Rect& frame,
    int64_t style,
    std::vector<int64_t> timeScopes,
    bool shortTextStyle) {
    if (style == 1)
        return base::make<VLTimeScopeControlPill>(frame, std::move(timeScopes), shortTextStyle);
    return base::make<VLTimeScopeControlBar>(frame, std::move(timeScopes), shortTextStyle);
}

// Out-of-range indexes give the first scope and an empty list gives 0, so callers need no range
// check of their own.
int64_t VLTimeScopeControl::timeScopeForIndex(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(timeScopes_.size()))
        return timeScopes_.empty() ? 0 : timeScopes_.front();
    return timeScopes_[static_cast<size_t>(index)];
}

int64_t VLTimeScopeControl::indexForTimeScope(int64_t timeScope) const {
    // If a scope is listed twice, the first position wins. A result of 0 can mean either the first
    // scope or a missing one, so it is no test of membership.
    const auto it = std::find(timeScopes_.begin(), timeScopes_.end(), timeScope);
    return it == timeScopes_.end() ? 0 : static_cast<int64_t>(it - timeScopes_.begin());
}
