/*
 * Turns a firm press on a source view into a preview that follows the force of the finger. A press
 * goes from Idle to Hinting, where the blur deepens, then to Peeking, where the preview shows, and
 * to Pinned if the finger lifts while the action sheet is up. Every force reading goes through
 * pressed(), which picks the next step from the phase. Lifting early, committing and tapping the
 * pinned overlay all end in dismiss(), which empties the shared state before it fades the overlay
 * out.
 */
#include "ui/controllers/PreviewingContext.h"

#include <algorithm>

#include "base/Assert.h"
#include "base/Make.h"
#include "ui/controllers/PreviewAction.h"
#include "ui/controllers/PreviewingDelegate.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controllers/ViewController.h"
#include "ui/gestures/ForcePressGestureRecognizer.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"
#include "ui/views/VisualEffectView.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

constexpr double kPresentDuration = 0.25;
constexpr double kDismissDuration = 0.2;
constexpr double kSideMargin = 14;
constexpr double kCornerRadius = 13;
// Used both to lay out the action rows and to turn a tap's height back into a row index, so the
// two always agree.
constexpr double kActionRowHeight = 57;
constexpr double kSheetGap = 12;

}  // namespace

PreviewingContext::PreviewingContext(std::weak_ptr<PreviewingDelegate> delegate,
                                     std::weak_ptr<View> sourceView)
    : delegate_(std::move(delegate)), sourceView_(std::move(sourceView)) {}

PreviewingContext::~PreviewingContext() {
    if (auto view = recognizer_ ? recognizer_->view() : nullptr)
        view->removeGestureRecognizer(recognizer_);
    if (overlay_)
        overlay_->removeFromSuperview();
}

// Runs after construction because weak_from_this() gives an empty pointer until a shared_ptr owns
// the object. The recognizer's callback holds the context weakly, since the context owns the
// recognizer and a strong capture would keep both alive forever.
void PreviewingContext::didCreate() {
    auto source = sourceView();
    BASE_ASSERT(source != nullptr);
    std::weak_ptr<PreviewingContext> weak = weak_from_this();
    recognizer_ = base::make<ForcePressGestureRecognizer>([weak](GestureRecognizer& r) {
        if (auto self = weak.lock())
            self->handleGesture(r);
    });
    recognizer_->name = "previewing";
    source->addGestureRecognizer(recognizer_);
}

gfx::Rect PreviewingContext::sourceRect() const {
    if (sourceRect_)
        return *sourceRect_;
    auto source = sourceView();
    return source ? source->bounds() : gfx::Rect();
}

std::shared_ptr<GestureRecognizer>
PreviewingContext::previewingGestureRecognizerForFailureRelationship() const {
    return recognizer_;
}

void PreviewingContext::invalidate() {
    if (auto view = recognizer_->view())
        view->removeGestureRecognizer(recognizer_);
    if (overlay_)
        overlay_->removeFromSuperview();
    overlay_ = nullptr;
    preview_ = nullptr;
    phase_ = Phase::Idle;
}

void PreviewingContext::handleGesture(GestureRecognizer& recognizer) {
    using State = GestureRecognizer::State;
    switch (recognizer.state()) {
        case State::Began: {
            // A press that begins while an earlier preview is still pinned is left alone; its
            // later changes and its end match no branch below either.
            if (phase_ != Phase::Idle)
                break;
            auto delegate = this->delegate();
            auto source = sourceView();
            if (!delegate || !source || !source->window()) {
                // Ignoring lasts until this press ends, so the force changes that follow do
                // nothing and the delegate is asked only once per press.
                phase_ = Phase::Ignoring;
                break;
            }
            // Cleared before the delegate is asked, so a rect set for an earlier press does not
            // carry over. Until a new one is set, sourceRect() gives the source view's bounds.
            sourceRect_.reset();
            auto preview = delegate->previewViewControllerForLocation(
                *this, recognizer.locationInView(source.get()));
            if (!preview) {
                phase_ = Phase::Ignoring;
                break;
            }
            beginHint(std::move(preview));
            // The first reading is handled at once, so a press that is already hard enough goes
            // straight from the hint to the peek.
            pressed(recognizer_->force(), recognizer.locationInView(nullptr));
            break;
        }
        case State::Changed:
            pressed(recognizer_->force(), recognizer.locationInView(nullptr));
            break;
        case State::Ended:
        case State::Cancelled:
            if (phase_ == Phase::Ignoring) {
                phase_ = Phase::Idle;
            } else if (phase_ == Phase::Hinting) {
                dismiss();
            } else if (phase_ == Phase::Peeking) {
                // Only a real lift with the actions showing pins the preview. A cancelled gesture
                // dismisses it even then.
                if (actionsShown_ && recognizer.state() == State::Ended) {
                    phase_ = Phase::Pinned;
                } else {
                    dismiss();
                }
            }
            break;
        default:
            break;
    }
}

void PreviewingContext::beginHint(std::shared_ptr<ViewController> preview) {
    auto window = sourceView()->window();
    preview_ = std::move(preview);
    // Read once per press; the sheet's height, its rows and the tap lookup all rely on this same
    // list until dismiss() clears it.
    actions_ = preview_->previewActionItems();
    actionsShown_ = false;
    phase_ = Phase::Hinting;

    overlay_ = base::make<View>(window->bounds());
    overlay_->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    blur_ = base::make<VisualEffectView>(BlurEffect::effectWithStyle(BlurEffectStyle::Regular));
    blur_->setFrame(overlay_->bounds());
    blur_->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    blur_->setAlpha(0);
    overlay_->addSubview(blur_);
    std::weak_ptr<PreviewingContext> weak = weak_from_this();
    overlay_->addGestureRecognizer(base::make<TapGestureRecognizer>([weak](GestureRecognizer& r) {
        auto self = weak.lock();
        if (self && r.state() == GestureRecognizer::State::Ended)
            self->overlayTapped(r.locationInView(self->overlay_.get()));
    }));
    window->addSubview(overlay_);

    // Made at the hint, before the preview is visible, and left unfinished until the peek
    // animation completes. dismiss() uses that to tell whether the presentation got to its end.
    presentation_ = std::make_shared<TransitionCoordinator>(kPresentDuration, true, overlay_);
    if (auto delegate = this->delegate())
        delegate->willPresentViewController(*this, preview_, *presentation_);
}

void PreviewingContext::pressed(double force, gfx::Point locationInWindow) {
    if (phase_ == Phase::Hinting) {
        double minimum = recognizer_->minimumForce();
        // The blur grows in step with the force: none at the recognizer's minimum, half way
        // between the minimum and PeekForce gives 0.5, and PeekForce gives 1.
        blur_->setAlpha(std::clamp((force - minimum) / (PeekForce - minimum), 0.0, 1.0));
        if (force >= PeekForce) {
            peekLocation_ = locationInWindow;
            showPeek();
        }
        return;
    }
    if (phase_ != Phase::Peeking)
        return;
    double lift = peekLocation_.y - locationInWindow.y;
    // Commit is tested before the drag, so it wins when one reading meets both. Each step returns
    // because commit() ends by clearing container_, which the last line uses. Once the actions
    // show, neither more force nor more dragging has an effect.
    if (!actionsShown_ && force >= CommitForce) {
        commit();
        return;
    }
    if (!actionsShown_ && !actions_.empty() && lift >= ActionsDragDistance) {
        showActions();
        return;
    }
    if (!actionsShown_)
        container_->setFrame(peekFrame(std::max(0.0, lift) / 2));
}

gfx::Rect PreviewingContext::peekFrame(double lift) const {
    gfx::Rect bounds = overlay_->bounds();
    gfx::EdgeInsets safe = overlay_->safeAreaInsets();
    double available = bounds.size.height - safe.top - safe.bottom;
    // At most 80 percent of the safe height, less if the controller prefers it. With a height of
    // 800 and insets of 50 at top and bottom, 700 is available, so the preview is 560 high at y
    // 120; a preferred height of 300 puts it at y 250.
    double height = available * 0.8;
    double preferred = preview_->preferredContentSize().height;
    if (preferred > 0)
        height = std::min(preferred, height);
    double width = bounds.size.width - 2 * kSideMargin;
    double y = safe.top + (available - height) / 2 - lift;
    return {kSideMargin, y, width, height};
}

void PreviewingContext::showPeek() {
    phase_ = Phase::Peeking;
    container_ = base::make<View>(peekFrame(0));
    container_->setCornerRadius(kCornerRadius);
    container_->setClipsToBounds(true);
    auto view = preview_->view();
    view->setFrame(container_->bounds());
    view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    container_->addSubview(view);
    overlay_->addSubview(container_);
    // Opens the appearance transition that either the animation's completion or an early dismiss()
    // must close, exactly once.
    preview_->beginAppearanceTransition(true, true);

    container_->setAlpha(0);
    container_->setTransform(gfx::AffineTransform::scale(0.9, 0.9));
    // Local copies keep these objects reachable for the animation and its completion, since
    // dismiss() may clear the members while it is still running.
    auto coordinator = presentation_;
    auto preview = preview_;
    auto container = container_;
    auto blur = blur_;
    View::animate(
        kPresentDuration, 0, ViewAnimationOptionAllowUserInteraction,
        [&] {
            container->setAlpha(1);
            container->setTransform(gfx::AffineTransform());
            blur->setAlpha(1);
            coordinator->runAlongsideAnimations();
        },
        [coordinator, preview](bool) {
            // An early dismiss() has already run the completions and ended the appearance
            // transition, so doing it here again would unbalance both.
            if (coordinator->isFinished())
                return;
            preview->endAppearanceTransition();
            coordinator->runCompletions(false);
        });
}

void PreviewingContext::showActions() {
    actionsShown_ = true;
    gfx::Rect bounds = overlay_->bounds();
    gfx::EdgeInsets safe = overlay_->safeAreaInsets();
    double width = bounds.size.width - 2 * kSideMargin;
    double height = kActionRowHeight * static_cast<double>(actions_.size());
    double bottom = bounds.size.height - std::max(safe.bottom, 8.0);
    sheet_ = base::make<View>(gfx::Rect{kSideMargin, bottom - height, width, height});
    sheet_->setBackgroundColor(gfx::Color::tertiarySystemBackground());
    sheet_->setCornerRadius(kCornerRadius);
    sheet_->setClipsToBounds(true);
    for (size_t i = 0; i < actions_.size(); ++i) {
        double y = kActionRowHeight * static_cast<double>(i);
        if (i > 0) {
            auto line = base::make<View>(gfx::Rect{0, y, width, 0.5});
            line->setBackgroundColor(gfx::Color::separator());
            sheet_->addSubview(line);
        }
        auto label = base::make<Label>(actions_[i]->title());
        label->setFrame({0, y, width, kActionRowHeight});
        label->setTextAlignment(TextAlignment::Center);
        bool destructive = actions_[i]->style() == PreviewAction::Style::Destructive;
        bool selected = actions_[i]->style() == PreviewAction::Style::Selected;
        label->setFont(selected ? gfx::Font::systemFont(20, gfx::FontWeight::Semibold)
                                : gfx::Font::systemFont(20));
        label->setTextColor(destructive ? gfx::Color::systemRed() : gfx::Color::systemBlue());
        sheet_->addSubview(label);
    }
    overlay_->addSubview(sheet_);

    gfx::Rect peek = container_->frame();
    double top = std::max(safe.top, 8.0);
    // Moves the peek to sit 12 above the sheet, and shortens it if that would push it past the
    // top. With a height of 800, insets of 50 and three actions, the sheet is 171 high and starts
    // at 579. A 560 high peek would land at y 7, so it becomes 517 high at y 50.
    peek.origin.y = sheet_->frame().minY() - kSheetGap - peek.size.height;
    if (peek.origin.y < top) {
        peek.size.height -= top - peek.origin.y;
        peek.origin.y = top;
    }
    // Set only after the sheet's frame has been read above, because a transform shifts the frame
    // and the peek must be placed against the sheet's final position.
    sheet_->setTransform(gfx::AffineTransform::translation(0, height + 20));
    auto sheet = sheet_;
    auto container = container_;
    View::animateWithSpring(0.35, 0, 1, 0, ViewAnimationOptionAllowUserInteraction, [&] {
        container->setFrame(peek);
        sheet->setTransform(gfx::AffineTransform());
    });
}

void PreviewingContext::commit() {
    auto preview = preview_;
    if (auto delegate = this->delegate())
        delegate->commitViewController(*this, preview);
    dismiss();
}

void PreviewingContext::overlayTapped(gfx::Point location) {
    if (phase_ != Phase::Pinned)
        return;
    std::shared_ptr<PreviewAction> chosen;
    if (sheet_ && sheet_->frame().contains(location)) {
        // A tap 130 below the sheet's top gives 130 / 57, cut down to row 2, the third action. The
        // size check covers a tap on the very edge.
        auto row = static_cast<size_t>((location.y - sheet_->frame().minY()) / kActionRowHeight);
        if (row < actions_.size())
            chosen = actions_[row];
    }
    // The action and the preview are kept in locals because dismiss() clears both members. The
    // handler runs after that, with the context already idle; a tap outside the sheet just
    // dismisses.
    auto preview = preview_;
    dismiss();
    if (chosen && chosen->handler())
        chosen->handler()(*chosen, *preview);
}

void PreviewingContext::dismiss() {
    // Taking the state out first leaves the context idle before any delegate or completion code
    // runs, so a repeated call finds no overlay and returns. The locals keep the views alive
    // through the fade.
    auto preview = std::move(preview_);
    auto overlay = std::move(overlay_);
    auto presentation = std::move(presentation_);
    bool peeked = phase_ == Phase::Peeking || phase_ == Phase::Pinned;
    phase_ = Phase::Idle;
    actionsShown_ = false;
    container_ = nullptr;
    sheet_ = nullptr;
    blur_ = nullptr;
    actions_.clear();
    if (!overlay)
        return;
    // Lifted before the peek finished showing: the presentation never happened.
    if (presentation && !presentation->isFinished()) {
        presentation->runCompletions(true);
        // Appearance calls begin only in showPeek(), so a press that never got past the hint has
        // no transition to end. An open one must end here, before the disappearance begins below.
        if (peeked)
            preview->endAppearanceTransition();
    }
    auto dismissal = std::make_shared<TransitionCoordinator>(kDismissDuration, true, overlay);
    if (auto delegate = this->delegate())
        delegate->willDismissViewController(*this, preview, *dismissal);
    if (peeked)
        preview->beginAppearanceTransition(false, true);
    View::animate(
        kDismissDuration, 0, ViewAnimationOptionNone,
        [&] {
            overlay->setAlpha(0);
            // Run inside the animation block so that changes the delegate registered are animated
            // together with the fade.
            dismissal->runAlongsideAnimations();
        },
        [overlay, preview, dismissal, peeked](bool) {
            overlay->removeFromSuperview();
            if (peeked) {
                preview->view()->removeFromSuperview();
                preview->endAppearanceTransition();
            }
            dismissal->runCompletions(false);
        });
}

}  // namespace ui
