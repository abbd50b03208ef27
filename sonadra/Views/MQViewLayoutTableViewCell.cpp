/*
 * A table cell whose content is a vertical stack of view layouts: the main one is always first,
 * and expanded ones are pushed and popped beneath it. Both operations run through
 * performStackTransition, which sets up constraints, animates the bottom pin to the last remaining
 * layout and then settles the stack in a final step. A popped layout stays in viewLayouts_ until
 * that step and is listed in viewLayoutsBeingRemoved_ meanwhile. The row height estimate is shared
 * by all cells and measured once from a sample cell, until the text size changes.
 */
#include "MQViewLayoutTableViewCell.h"

#include <algorithm>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "recordings/MQApplicationAdditions.h"
#include "recordings/MQViewAdditions.h"
#include "ui/app/Application.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

constexpr double kStackAnimationDuration = 0.4;
// Just below required, so a cell height imposed from outside can win over the pin without a
// constraint conflict.
constexpr ui::LayoutPriority kPinnedPriority = 999;
// During a transition the pin is much weaker, so stronger constraints on the content's height
// prevail until the final step installs a pin at 999.
constexpr ui::LayoutPriority kAnimatingPinPriority = 51;

// Minus one means not measured yet; anything above zero is a usable height.
double& cachedEstimate() {
    static double estimate = -1;
    return estimate;
}

// Ignores interaction from a transition's set-up to its final step; ends it
// when the final step runs, or when the step is dropped with a cell released
// mid-transition.
class InteractionHold {
  public:
    InteractionHold() {
        if (auto app = ui::Application::shared()) {
            app->beginIgnoringInteractionEvents();
            app_ = app;
        }
    }
    ~InteractionHold() { end(); }
    InteractionHold(const InteractionHold&) = delete;
    InteractionHold& operator=(const InteractionHold&) = delete;
    void end() {
        // Begin and end calls have to balance, so an explicit end followed by the destructor must
        // count once.
        if (ended_)
            return;
        ended_ = true;
        if (auto app = app_.lock())
            app->endIgnoringInteractionEvents();
    }

  private:
    std::weak_ptr<ui::Application> app_;
    bool ended_ = false;
};

}  // namespace

MQViewLayoutTableViewCell::MQViewLayoutTableViewCell(
    std::shared_ptr<MQViewLayout> mainContentViewLayout,
    std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      mainLayout_(std::move(mainContentViewLayout)) {
    // Asks for the cached value without measuring: measuring needs a sample cell, which would run
    // this constructor again. If nothing is cached the result is -1 and the frame is left alone.
    double estimate = estimatedTableRowHeightLoadingIfNecessary(false, nullptr);
    if (estimate > 0)
        setFrame({frame().origin, {frame().width(), estimate}});
}

MQViewLayoutTableViewCell::~MQViewLayoutTableViewCell() = default;

void MQViewLayoutTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    viewLayouts_ = {mainLayout_};
    mainLayout_->setHorizontalContentMargin(horizontalContentMargin_);
    mainLayout_->setHidden(false);
    mainLayout_->setAlpha(1);
    auto content = contentView();
    mainLayout_->insertIntoHostView(content);
    auto guide = mainLayout_->guide();
    MQConstraintList frame = {
        guide->leadingAnchor()->constraintEqualToAnchor(content->leadingAnchor()),
        guide->trailingAnchor()->constraintEqualToAnchor(content->trailingAnchor()),
        guide->topAnchor()->constraintEqualToAnchor(content->topAnchor()),
    };
    // With just the main layout this list is empty; its own position comes from the three
    // constraints above, which stay active for good.
    stackingConstraints_ = constraintsForStackingViewLayouts(viewLayouts_);
    pinningConstraints_ = constraintsForPinningContentBottomToViewLayout(mainLayout_);
    MQConstraintList all = frame;
    all.insert(all.end(), stackingConstraints_.begin(), stackingConstraints_.end());
    all.insert(all.end(), pinningConstraints_.begin(), pinningConstraints_.end());
    ui::LayoutConstraint::activateConstraints(all);
}

// --- Row height estimate ----------------------------------------------------------------------

double MQViewLayoutTableViewCell::estimatedTableRowHeight(const SampleCellFactory& makeSampleCell) {
    return estimatedTableRowHeightLoadingIfNecessary(true, makeSampleCell);
}

double MQViewLayoutTableViewCell::estimatedTableRowHeightLoadingIfNecessary(
    bool measure,
    const SampleCellFactory& makeSampleCell) {
    // Registered once, on the first call, and kept by the static token. A text size change
    // discards the estimate, and the next measuring call computes it afresh.
    static std::shared_ptr<base::ObserverToken> textSizeObserver =
        base::NotificationCenter::defaultCenter().addObserver(
            ui::ContentSizeCategoryDidChangeNotification, nullptr, base::DispatchQueue::main(),
            [](const base::Notification&) { cachedEstimate() = -1; });
    double& cached = cachedEstimate();
    if (cached > 0 || !measure)
        return cached;
    std::shared_ptr<MQViewLayoutTableViewCell> cell = makeSampleCell ? makeSampleCell() : nullptr;
    // Without a sample cell 60 is used, and it is cached like a measured height.
    if (!cell) {
        cached = 60;
        return cached;
    }
    mq_beginDisablingAnimations();
    // Its destructor re-enables animations on the way out, after the return value is computed.
    struct End {
        ~End() { mq_endDisablingAnimations(); }
    } end;
    // The sample cell is measured inside a temporary window, so it sits in a real view hierarchy;
    // the window is released when the function returns.
    auto window = base::make<ui::Window>();
    auto plain = mq_autolayoutView(base::make<ui::View>());
    window->addSubview(plain);
    cell->prepareForEstimatingRowHeight();
    plain->addSubview(cell);
    // The platform measures a cell's content with the width required and the
    // height at the fitting level.
    cached = cell->heightThatFits(1000);
    return cached;
}

// --- The stack --------------------------------------------------------------------------------

std::vector<std::shared_ptr<MQViewLayout>> MQViewLayoutTableViewCell::visibleContentViewLayouts()
    const {
    // Relies on layouts being removed sitting at the end: with three in the stack and one on its
    // way out, the first two are returned. The min keeps the unsigned subtraction from wrapping.
    size_t count =
        viewLayouts_.size() - std::min(viewLayouts_.size(), viewLayoutsBeingRemoved_.size());
    return {viewLayouts_.begin(), viewLayouts_.begin() + static_cast<std::ptrdiff_t>(count)};
}

MQConstraintList MQViewLayoutTableViewCell::constraintsForStackingViewLayouts(
    const std::vector<std::shared_ptr<MQViewLayout>>& layouts) const {
    MQConstraintList constraints;
    // Starts at 1 because each layout hangs from the bottom of the one before it and takes its
    // sides from the first.
    for (size_t i = 1; i < layouts.size(); ++i) {
        auto guide = layouts[i]->guide();
        constraints.push_back(
            guide->topAnchor()->constraintEqualToAnchor(layouts[i - 1]->guide()->bottomAnchor()));
        constraints.push_back(
            guide->leadingAnchor()->constraintEqualToAnchor(layouts[0]->guide()->leadingAnchor()));
        constraints.push_back(guide->trailingAnchor()->constraintEqualToAnchor(
            layouts[0]->guide()->trailingAnchor()));
    }
    return constraints;
}

MQConstraintList MQViewLayoutTableViewCell::constraintsForPinningContentBottomToViewLayout(
    const std::shared_ptr<MQViewLayout>& layout) const {
    auto pin =
        contentView()->bottomAnchor()->constraintEqualToAnchor(layout->guide()->bottomAnchor());
    pin->setPriority(kPinnedPriority);
    return {pin};
}

void MQViewLayoutTableViewCell::setConstraintsForStackingViews(MQConstraintList constraints) {
    // The stored list changes only if the replacement reports success, so it keeps naming the
    // constraints that are in force.
    if (mq_replaceConstraints(stackingConstraints_, constraints))
        stackingConstraints_ = std::move(constraints);
}

void MQViewLayoutTableViewCell::setConstraintsForPinningContentBottom(
    MQConstraintList constraints) {
    if (mq_replaceConstraints(pinningConstraints_, constraints))
        pinningConstraints_ = std::move(constraints);
}

void MQViewLayoutTableViewCell::pushExpandedContentViewLayout(
    const std::shared_ptr<MQViewLayout>& layout,
    std::function<void()> completion) {
    // Appended before the transition starts, because performStackTransition animates whatever is
    // last in the stack.
    viewLayouts_.push_back(layout);
    std::weak_ptr<MQViewLayoutTableViewCell> weak = base::sharedFrom(this);
    performStackTransition(
        1, 1,
        [weak, layout] {
            auto self = weak.lock();
            if (!self)
                return;
            // Runs as the transition's setup, before the stacking constraints are built, so the
            // layout is already in the content view when they are activated.
            layout->setHidden(false);
            layout->setAlpha(1);
            layout->setHorizontalContentMargin(self->horizontalContentMargin_);
            layout->insertIntoHostView(self->contentView());
        },
        std::move(completion));
}

void MQViewLayoutTableViewCell::popExpandedContentViewLayout(std::function<void()> completion) {
    // Layouts already on their way out don't count, so a second pop during a running one takes the
    // next layout up, and the main layout can never be popped.
    auto visible = visibleContentViewLayouts();
    if (visible.size() < 2)
        BASE_FAIL("Illegal operation: can not remove mainContentViewLayout");
    auto layout = visible.back();
    viewLayoutsBeingRemoved_.push_back(layout);
    std::weak_ptr<MQViewLayoutTableViewCell> weak = base::sharedFrom(this);
    // The alpha falls by just 0.01, say from 1 to 0.99, so the content doesn't fade out; clipping
    // hides it as the row closes. No setup is needed, as the layout is already in place.
    performStackTransition(layout->alpha(), layout->alpha() - 0.01, nullptr,
                           [weak, layout, completion = std::move(completion)] {
                               if (auto self = weak.lock()) {
                                   layout->removeFromHostView();
                                   std::erase(self->viewLayouts_, layout);
                                   std::erase(self->viewLayoutsBeingRemoved_, layout);
                               }
                               // The caller's completion runs even if the cell has been released
                               // in the meantime.
                               if (completion)
                                   completion();
                           });
}

void MQViewLayoutTableViewCell::performStackTransition(double startingAlpha,
                                                       double finalAlpha,
                                                       std::function<void()> setup,
                                                       std::function<void()> completion) {
    bool animated = mq_canAnimate(*this);
    if (!animated)
        mq_beginDisablingAnimations();
    // Undoes the disabling above on return, and only if it was done.
    struct End {
        bool active;
        ~End() {
            if (active)
                mq_endDisablingAnimations();
        }
    } end{!animated};

    auto last = viewLayouts_.back();
    bool clipped = clipsToBounds();
    double t0 = base::Clock::current().uptime();
    double duration = animated ? kStackAnimationDuration : 0;
    // Held through a shared pointer because the final step may be copied or moved into a delayed
    // block. If that block is dropped without running, the last reference goes and interaction
    // resumes.
    auto hold = std::make_shared<std::optional<InteractionHold>>();
    std::weak_ptr<MQViewLayoutTableViewCell> weak = base::sharedFrom(this);

    auto finalStep = [weak, hold, last, clipped, finalAlpha, completion = std::move(completion)] {
        auto self = weak.lock();
        if (self) {
            self->setClipsToBounds(clipped);
        }
        // Interaction comes back before the completion runs, and also when the cell is gone.
        hold->reset();  // ends ignoring interaction
        if (!self) {
            if (completion)
                completion();
            return;
        }
        last->setAlpha(finalAlpha);
        // Has to precede the rebuilding below: a pop's completion takes the layout out of
        // viewLayouts_, and otherwise the new constraints would refer to a layout that is leaving.
        if (completion)
            completion();
        self->setConstraintsForStackingViews(
            self->constraintsForStackingViewLayouts(self->viewLayouts_));
        // Replaces the weak pin of the animation with one at 999, on whatever is now last.
        auto pins = self->constraintsForPinningContentBottomToViewLayout(self->viewLayouts_.back());
        self->setConstraintsForPinningContentBottom(pins);
        mq_updateConstraintsAndLayoutSubtree(*self);
    };

    // The first two blocks capture locals by reference and so have to run before this function
    // returns. The last one may run later and holds copies.
    mq_performAnimateableChangesWithAnimationDuration(
        duration,
        [&] {
            // Clipping hides content that reaches below the cell while its height is still
            // changing; the final step restores the previous setting.
            setClipsToBounds(true);
            hold->emplace();
            last->setAlpha(startingAlpha);
            if (setup)
                setup();
            setConstraintsForStackingViews(constraintsForStackingViewLayouts(viewLayouts_));
            // Settles the starting positions first, so that the animation begins from them and not
            // from wherever the views were before.
            mq_updateConstraintsAndLayoutSubtree(*this);
        },
        [&] {
            // Moving the pin is what opens or closes the row: after a push it goes to the new
            // layout, during a pop to the one above the layout being removed.
            last->setAlpha(finalAlpha);
            auto pins =
                constraintsForPinningContentBottomToViewLayout(visibleContentViewLayouts().back());
            for (const auto& pin : pins)
                pin->setPriority(kAnimatingPinPriority);
            setConstraintsForPinningContentBottom(pins);
            layoutIfNeeded();
        },
        [animated, duration, t0, finalStep = std::move(finalStep)](bool finished) mutable {
            // The animation may report its end early. If it does so after 0.1 of the 0.4 seconds,
            // the final step waits the other 0.3, multiplied by the drag coefficient when that is
            // positive. Remainders up to 0.01 are ignored, and unanimated transitions finish at
            // once.
            double remaining = duration - (base::Clock::current().uptime() - t0);
            if (animated && remaining > 0.01) {
                auto app = ui::Application::shared();
                double drag = app ? mq_animationDragCoefficient(*app) : 1;
                base::DispatchQueue::main()->asyncAfter(
                    remaining * (drag > 0 ? drag : 1),
                    [finalStep = std::move(finalStep)]() mutable { finalStep(); });
                return;
            }
            (void)finished;
            finalStep();
        });
}

// --- Separator and margin -----------------------------------------------------------------------

void MQViewLayoutTableViewCell::setSeparatorInsetsDrawEndToEnd(bool endToEnd) {
    if (endToEnd == separatorInsetsDrawEndToEnd_)
        return;
    separatorInsetsDrawEndToEnd_ = endToEnd;
    setNeedsUpdateConstraints();
    if (endToEnd) {
        // The inset has to be read before the next line zeroes it: the text keeps the old left
        // inset as its margin while the separator runs the full width.
        horizontalContentMargin_ = separatorInset().value_or(gfx::EdgeInsets{0, 20, 0, 0}).left;
        setSeparatorInset(gfx::EdgeInsets{0, 0, 0, 0});
    } else {
        setSeparatorInset(std::nullopt);  // the table's automatic inset
        auto table = tableView();
        // Outside a table there is no inset to follow, so the margin falls back to 20.
        horizontalContentMargin_ = table ? table->separatorInset().left : 20;
    }
}

void MQViewLayoutTableViewCell::setHorizontalContentMargin(double margin) {
    // An unchanged margin returns early and costs no constraint update.
    if (margin == horizontalContentMargin_)
        return;
    horizontalContentMargin_ = margin;
    setNeedsUpdateConstraints();
}

void MQViewLayoutTableViewCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    // Brings a reused cell back to the table's automatic inset and margin; it does nothing if the
    // separator wasn't end to end.
    setSeparatorInsetsDrawEndToEnd(false);
}
