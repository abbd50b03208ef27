/*
 * Shows a title, a message, text fields and actions as a centred alert or as a sheet along the
 * bottom, and runs the handler of the chosen action after the dismissal. rebuildContent() makes
 * the cards, labels and buttons, layoutCards() gives them their frames whenever the root view is
 * laid out, and AlertAnimator then moves or fades those cards, so it forces a layout before it
 * reads them. Button taps and touches beside a sheet meet in chooseAction(), where chosen_ lets
 * the first choice through and drops the rest.
 */
#include "ui/controllers/AlertController.h"

#include <algorithm>

#include "base/Assert.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "ui/controllers/PresentationController.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controllers/ViewControllerTransitioning.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"
#include "ui/text/TextField.h"
#include "ui/views/Screen.h"
#include "ui/views/Touch.h"
#include "ui/views/View.h"
#include "ui/views/VisualEffectView.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

// Alert metrics.
constexpr double kAlertWidth = 270;
// Serves twice in an alert: as the least distance to the sides of the screen and as the inset of
// the text within the card. A card of 270 leaves 238 for text.
constexpr double kAlertPadding = 16;
constexpr double kAlertButtonHeight = 44;
constexpr double kTextFieldHeight = 24;
// Action sheet metrics.
constexpr double kSheetMargin = 8;
// The sheet fills the width up to this cap: 304 points on a 320-point screen, 400 on a wide one.
constexpr double kSheetMaxWidth = 400;
constexpr double kSheetButtonHeight = 57;
constexpr double kCornerRadius = 13;

// The thickness of one device pixel in points, for instance 1/3 at scale 3. A view that is not in
// a window yet uses the scale of the main screen.
double hairline(const View& view) {
    auto window = view.window();
    double scale = window && window->screen() ? window->screen()->scale() : Screen::main()->scale();
    return 1 / scale;
}

gfx::Color separatorColor() {
    return gfx::Color::dynamic(gfx::Color::fromWhite(0, 0.2), gfx::Color::fromWhite(1, 0.2));
}

std::shared_ptr<View> makeCard() {
    auto card =
        base::make<VisualEffectView>(BlurEffect::effectWithStyle(BlurEffectStyle::Prominent));
    card->setCornerRadius(kCornerRadius);
    // The buttons and separators reach the card's edges, so without clipping they would cover its
    // rounded corners.
    card->setClipsToBounds(true);
    return card;
}

// Where a card's subviews go.
std::shared_ptr<View> contentOf(const std::shared_ptr<View>& card) {
    // Subviews of an effect view belong in its content view, not in the effect view itself. A card
    // of another kind takes them directly.
    if (auto effect = std::dynamic_pointer_cast<VisualEffectView>(card))
        return effect->contentView();
    return card;
}

double labelHeight(const std::shared_ptr<Label>& label, double width) {
    // An empty label counts as no height, so a missing title or message takes no room although its
    // label exists.
    if (!label || label->text().empty())
        return 0;
    return label->sizeThatFits({width, 0}).height;
}

// The alert's own view: it covers the container and lays out the cards;
// touches that miss the cards of an action sheet cancel it.
class AlertControllerView final : public View {
  public:
    using View::View;
    std::string className() const override { return "AlertControllerView"; }
    // Weak because the controller owns this view.
    std::weak_ptr<AlertController> controller;
    void layoutSubviews() override {
        if (auto alert = controller.lock())
            alert->layoutCards();
    }
    void touchesEnded(const TouchSet& touches, const Event&) override {
        auto alert = controller.lock();
        // A touch beside an alert does nothing, since an alert has to be answered by a button. A
        // sheet treats it as its cancel action; without one it stays open, and a disabled one is
        // turned down by chooseAction().
        if (!alert || alert->preferredStyle() != AlertControllerStyle::ActionSheet)
            return;
        for (const auto& action : alert->actions()) {
            if (action->style() == AlertActionStyle::Cancel) {
                if (!touches.empty())
                    alert->chooseAction(action);
                return;
            }
        }
    }
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesMoved(const TouchSet&, const Event&) override {}
};

// Dims what lies behind; the alert's view covers the container.
class AlertPresentationController final : public PresentationController {
  public:
    using PresentationController::PresentationController;

    // The presenter's view stays, as it has to be visible through the dimming.
    bool shouldRemovePresentersView() const override { return false; }
    bool shouldPresentInFullscreen() const override { return true; }

    void presentationTransitionWillBegin() override {
        auto container = containerView();
        auto alert = std::dynamic_pointer_cast<AlertController>(presentedViewController());
        dimming_ = base::make<View>(container->bounds());
        bool sheet = alert && alert->preferredStyle() == AlertControllerStyle::ActionSheet;
        dimming_->setBackgroundColor(gfx::Color::fromWhite(0, sheet ? 0.35 : 0.2));
        dimming_->setAutoresizingMask(ViewAutoresizingFlexibleWidth |
                                      ViewAutoresizingFlexibleHeight);
        // The dimming takes no touches. Those beside the cards belong to the alert's own view,
        // which covers the container and decides whether they cancel.
        dimming_->setUserInteractionEnabled(false);
        dimming_->setAlpha(0);
        // At index 0 it lies behind the alert's view. The alpha of 0 set just before is the
        // starting point for fade(1).
        container->insertSubview(dimming_, 0);
        fade(1);
    }
    void dismissalTransitionWillBegin() override { fade(0); }
    void containerViewWillLayoutSubviews() override {
        if (dimming_ && containerView())
            dimming_->setFrame(containerView()->bounds());
        PresentationController::containerViewWillLayoutSubviews();
    }

  private:
    // Lets the dimming change together with AlertAnimator when a transition is running; otherwise
    // the alpha jumps to its final value. The block keeps the dimming view alive on its own,
    // without holding this controller.
    void fade(double alpha) {
        auto dimming = dimming_;
        auto vc = presentedViewController();
        auto coordinator = vc ? vc->transitionCoordinator() : nullptr;
        if (!coordinator ||
            !coordinator->animateAlongsideTransition(
                [dimming, alpha](TransitionCoordinator&) { dimming->setAlpha(alpha); })) {
            dimming->setAlpha(alpha);
        }
    }
    std::shared_ptr<View> dimming_;
};

// An alert zooms in a little and fades in, and fades out; a sheet slides up and down.
class AlertAnimator final : public ViewControllerAnimatedTransitioning {
  public:
    explicit AlertAnimator(bool presenting) : presenting_(presenting) {}

    double transitionDuration(const ContextTransitioningPtr&) override {
        return presenting_ ? 0.4 : 0.25;
    }

    void animateTransition(const ContextTransitioningPtr& context) override {
        // The alert is the arriving side of a presentation and the departing side of a dismissal,
        // so the same object is found under different keys.
        auto key = presenting_ ? TransitionContextViewControllerKey::To
                               : TransitionContextViewControllerKey::From;
        auto alert = std::dynamic_pointer_cast<AlertController>(context->viewControllerForKey(key));
        auto view = context->viewForKey(presenting_ ? TransitionContextViewKey::To
                                                    : TransitionContextViewKey::From);
        auto container = context->containerView();
        if (presenting_) {
            // The cards get their frames from layoutCards(), so the layout is forced here: the
            // code below measures those frames. It runs without animation so that the cards do not
            // grow out of empty frames.
            View::performWithoutAnimation([&] {
                view->setFrame(context->finalFrameForViewController(*alert));
                container->addSubview(view);
                view->layoutIfNeeded();
            });
        }
        bool sheet = alert->preferredStyle() == AlertControllerStyle::ActionSheet;
        auto cards = alert->cards();
        // Ends as the distance from the top of the highest card to the bottom of the container.
        // With a height of 844 and the highest card at 600 it is 244; moved down by that much, the
        // cards are just out of sight and keep their spacing.
        double drop = container->bounds().height();
        for (const auto& card : cards)
            drop = std::min(drop, card->frame().minY());
        drop = container->bounds().height() - drop;
        // Without animation the layout above is already the final state, and a dismissal just
        // hides the view. The transition still has to be completed, or it would stay open.
        if (!context->isAnimated()) {
            if (!presenting_)
                view->setAlpha(0);
            context->completeTransition(true);
            return;
        }
        std::function<void()> change;
        if (presenting_) {
            // Puts the cards in their starting state without animating it: a sheet below the
            // bottom edge, an alert transparent and enlarged, so that a card of 270 starts 324
            // wide.
            View::performWithoutAnimation([&] {
                for (const auto& card : cards) {
                    if (sheet) {
                        card->setFrame(card->frame().offsetBy(0, drop));
                    } else {
                        card->setAlpha(0);
                        card->setTransform(gfx::AffineTransform::scale(1.2, 1.2));
                    }
                }
            });
            // Moves the cards back by the same distance, which returns them to the frames
            // layoutCards() gave them. The captures are copies, as the block does not run inside
            // this method's own control flow.
            change = [cards, sheet, drop] {
                for (const auto& card : cards) {
                    if (sheet) {
                        card->setFrame(card->frame().offsetBy(0, -drop));
                    } else {
                        card->setAlpha(1);
                        card->setTransform({});
                    }
                }
            };
        } else {
            // An alert fades as a whole through its root view, while a sheet slides out without
            // fading.
            change = [cards, sheet, drop, view] {
                if (!sheet)
                    view->setAlpha(0);
                for (const auto& card : cards) {
                    if (sheet)
                        card->setFrame(card->frame().offsetBy(0, drop));
                }
            };
        }
        View::animate(
            transitionDuration(context), 0,
            presenting_ ? ViewAnimationOptionCurveEaseOut : ViewAnimationOptionCurveEaseIn, change,
            [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
    }

  private:
    bool presenting_;
};

}  // namespace

// The alert's own transitioning delegate: its presentation and its animations.
class AlertController::Transitioning final : public ViewControllerTransitioningDelegate {
  public:
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForPresentedController(
        const std::shared_ptr<ViewController>&,
        const std::shared_ptr<ViewController>&,
        const std::shared_ptr<ViewController>&) override {
        // The flag picks the direction: true for the way in, false in the method below for the way
        // out.
        return std::make_shared<AlertAnimator>(true);
    }
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForDismissedController(
        const std::shared_ptr<ViewController>&) override {
        return std::make_shared<AlertAnimator>(false);
    }
    std::shared_ptr<PresentationController> presentationControllerForPresentedViewController(
        const std::shared_ptr<ViewController>& presented,
        const std::shared_ptr<ViewController>& presenting,
        const std::shared_ptr<ViewController>&) override {
        return base::make<AlertPresentationController>(presented, presenting);
    }
};

// --- Creation -------------------------------------------------------------------------------

AlertController::AlertController(std::optional<std::string> title,
                                 std::optional<std::string> message,
                                 AlertControllerStyle preferredStyle)
    : message_(std::move(message)), style_(preferredStyle) {
    // The base class stores the title. There is no label to update yet; rebuildContent() reads the
    // title when it makes one.
    ViewController::setTitle(std::move(title));
}

// An action can be held by others and outlive this controller, so its observer is taken off. The
// two lists run in parallel: entry i of one belongs to entry i of the other, which addAction()
// keeps up by appending to both.
AlertController::~AlertController() {
    for (size_t i = 0; i < actions_.size() && i < actionObservers_.size(); ++i)
        actions_[i]->removeChangeObserver(actionObservers_[i]);
}

void AlertController::didCreate() {
    ViewController::didCreate();
    // Kept in a member so that the delegate lives as long as the controller, which needs it again
    // for the dismissal.
    transitioning_ = std::make_shared<Transitioning>();
    setModalPresentationStyle(ModalPresentationStyle::Custom);
    setTransitioningDelegate(transitioning_);
}

std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(
    std::optional<std::string> title,
    std::optional<std::string> message,
    AlertControllerStyle preferredStyle) {
    return base::make<AlertController>(std::move(title), std::move(message), preferredStyle);
}

void AlertController::setTitle(std::optional<std::string> title) {
    ViewController::setTitle(std::move(title));
    // The label exists once the content has been built; before that, storing the title is enough.
    // A layout is needed even for a small change, since the height of the card depends on the
    // text.
    if (titleLabel_) {
        titleLabel_->setText(this->title().value_or(""));
        if (auto view = viewIfLoaded())
            view->setNeedsLayout();
    }
}

void AlertController::setMessage(std::optional<std::string> message) {
    message_ = std::move(message);
    if (messageLabel_) {
        messageLabel_->setText(message_.value_or(""));
        if (auto view = viewIfLoaded())
            view->setNeedsLayout();
    }
}

void AlertController::addAction(const std::shared_ptr<AlertAction>& action) {
    BASE_ASSERT(action != nullptr);
    // Checked before the action is added, so the search does not find the new action itself.
    BASE_ASSERT(action->style() != AlertActionStyle::Cancel || !cancelAction(),
                "an alert controller can have only one action with the cancel style");
    actions_.push_back(action);
    // Both references are weak. The observer is registered with the action, so a strong reference
    // to the action would make it hold itself, and one to the controller would close a ring
    // through actions_.
    std::weak_ptr<AlertController> weakSelf = base::sharedFrom(this);
    std::weak_ptr<AlertAction> weakAction = action;
    actionObservers_.push_back(action->addChangeObserver([weakSelf, weakAction] {
        auto self = weakSelf.lock();
        auto changed = weakAction.lock();
        if (self && changed)
            self->updateButton(changed);
    }));
    // A new action needs a button and may change the arrangement, so the content is built anew.
    // Before loading there is nothing to do, as loadView() builds from the full list.
    if (isViewLoaded())
        rebuildContent();
}

std::shared_ptr<AlertAction> AlertController::cancelAction() const {
    // Returning the first match is enough, because addAction() asserts that there is at most one.
    for (const auto& action : actions_) {
        if (action->style() == AlertActionStyle::Cancel)
            return action;
    }
    return nullptr;
}

void AlertController::setPreferredAction(std::shared_ptr<AlertAction> action) {
    // The action has to be added before it can be preferred; null takes the preference back. The
    // buttons are then updated together, since the former preferred one, or the cancel one, may
    // lose its bold title.
    BASE_ASSERT(!action || std::find(actions_.begin(), actions_.end(), action) != actions_.end());
    preferredAction_ = std::move(action);
    for (const auto& a : actions_)
        updateButton(a);
}

void AlertController::addTextFieldWithConfigurationHandler(
    std::function<void(TextField&)> configurationHandler) {
    BASE_ASSERT(style_ == AlertControllerStyle::Alert,
                "text fields can only be added to an alert controller of the alert style");
    auto field = base::make<TextField>();
    field->setFont(gfx::Font::systemFont(13));
    field->setBorderStyle(TextFieldBorderStyle::Line);
    field->setBackgroundColor(gfx::Color::systemBackground());
    // Runs after the defaults, so the handler can override the font, border and background, and
    // before the field is shown.
    if (configurationHandler)
        configurationHandler(*field);
    textFields_.push_back(field);
    if (isViewLoaded())
        rebuildContent();
}

// --- The view ---------------------------------------------------------------------------------

void AlertController::loadView() {
    auto root = base::make<AlertControllerView>(Screen::main()->bounds());
    root->controller = base::sharedFrom(this);
    root->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    // The view has to be set first, since rebuildContent() returns early when no view is loaded.
    setView(root);
    rebuildContent();
}

// At most one action is bold. A sheet ignores the preferred action and stresses cancel; an alert
// stresses the preferred one, so cancel is plain there unless it is the preferred one, and falls
// back to cancel when none is set.
bool AlertController::isBold(const std::shared_ptr<AlertAction>& action) const {
    if (style_ == AlertControllerStyle::ActionSheet)
        return action->style() == AlertActionStyle::Cancel;
    if (preferredAction_)
        return action == preferredAction_;
    return action->style() == AlertActionStyle::Cancel;
}

std::shared_ptr<Button> AlertController::makeButton(const std::shared_ptr<AlertAction>& action,
                                                    bool sheet) {
    auto button = Button::buttonWithType(ButtonType::System);
    button->setTitle(action->title(), ControlStateNormal);
    button->titleLabel()->setLineBreakMode(LineBreakMode::TruncateMiddle);
    // The controller holds the button in buttons_, so the tap block refers to it weakly. A tap
    // that comes after either object is gone does nothing.
    std::weak_ptr<AlertController> weakSelf = base::sharedFrom(this);
    std::weak_ptr<AlertAction> weakAction = action;
    button->addTarget(
        [weakSelf, weakAction](Control&) {
            auto self = weakSelf.lock();
            auto chosen = weakAction.lock();
            if (self && chosen)
                self->chooseAction(chosen);
        },
        ControlEventTouchUpInside);
    (void)sheet;
    // The entry has to be in buttons_ before updateButton(), which finds the button by searching
    // that list.
    buttons_.emplace_back(action, button);
    updateButton(action);
    return button;
}

// Brings the look of a button in line with its action. It is called when the button is made, when
// the action reports a change and when the preferred action changes, and does nothing for an
// action that has no button yet.
void AlertController::updateButton(const std::shared_ptr<AlertAction>& action) {
    auto button = buttonForAction(action);
    if (!button)
        return;
    bool sheet = style_ == AlertControllerStyle::ActionSheet;
    double size = sheet ? 20 : 17;
    button->titleLabel()->setFont(gfx::Font::systemFont(
        size, isBold(action) ? gfx::FontWeight::Semibold : gfx::FontWeight::Regular));
    if (action->style() == AlertActionStyle::Destructive)
        button->setTintColor(gfx::Color::systemRed());
    else
        button->setTintColor(std::nullopt);
    button->setEnabled(action->isEnabled());
    button->setTitleColor(gfx::Color::systemGray(), ControlStateDisabled);
}

std::shared_ptr<Button> AlertController::buttonForAction(
    const std::shared_ptr<AlertAction>& action) const {
    for (const auto& [weakAction, button] : buttons_) {
        if (weakAction.lock() == action)
            return button;
    }
    return nullptr;
}

void AlertController::rebuildContent() {
    auto root = viewIfLoaded();
    if (!root)
        return;
    // The old cards are removed while card_ and cancelCard_ still name them. The separators sat in
    // the old main card, so their list is emptied as well and layoutCards() makes new ones.
    for (const auto& card : cards())
        card->removeFromSuperview();
    buttons_.clear();
    separators_.clear();
    card_ = makeCard();
    root->addSubview(card_);
    bool sheet = style_ == AlertControllerStyle::ActionSheet;
    auto content = contentOf(card_);

    // Both labels are made even without text, so that a title or message set later has a label to
    // go to. layoutCards() gives an empty one no height.
    titleLabel_ = base::make<Label>(title().value_or(""));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_ = base::make<Label>(message_.value_or(""));
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setTextAlignment(TextAlignment::Center);
    if (sheet) {
        titleLabel_->setFont(gfx::Font::systemFont(13, gfx::FontWeight::Semibold));
        titleLabel_->setTextColor(gfx::Color::secondaryLabel());
        messageLabel_->setFont(gfx::Font::systemFont(13));
        messageLabel_->setTextColor(gfx::Color::secondaryLabel());
    } else {
        titleLabel_->setFont(gfx::Font::systemFont(17, gfx::FontWeight::Semibold));
        messageLabel_->setFont(gfx::Font::systemFont(13));
    }
    content->addSubview(titleLabel_);
    content->addSubview(messageLabel_);
    // The fields are kept from one build to the next and just move to the new card, so what the
    // user has typed is not lost when an action is added later.
    for (const auto& field : textFields_)
        content->addSubview(field);

    auto cancel = cancelAction();
    for (const auto& action : actions_) {
        // In a sheet the cancel action gets a card of its own below; in an alert it shares the
        // main card with the others.
        if (sheet && action == cancel)
            continue;
        content->addSubview(makeButton(action, sheet));
    }
    // Cleared first, so that a card from an earlier build does not remain in the result of
    // cards().
    cancelCard_ = nullptr;
    if (sheet && cancel) {
        cancelCard_ = makeCard();
        root->addSubview(cancelCard_);
        contentOf(cancelCard_)->addSubview(makeButton(cancel, true));
    }
    root->setNeedsLayout();
}

// The cards that exist now, the main one first. AlertAnimator moves them together, and
// rebuildContent() uses the list to take them down.
std::vector<std::shared_ptr<View>> AlertController::cards() const {
    std::vector<std::shared_ptr<View>> result;
    if (card_)
        result.push_back(card_);
    if (cancelCard_)
        result.push_back(cancelCard_);
    return result;
}

void AlertController::layoutCards() {
    auto root = viewIfLoaded();
    if (!root || !card_)
        return;
    gfx::Rect bounds = root->bounds();
    gfx::EdgeInsets safe = root->safeAreaInsets();
    double line = hairline(*root);
    bool sheet = style_ == AlertControllerStyle::ActionSheet;
    bool hasTitle = titleLabel_ && !titleLabel_->text().empty();
    bool hasMessage = messageLabel_ && !messageLabel_->text().empty();
    auto cancel = cancelAction();
    // Separators are kept from one layout to the next; the unused ones hide.
    size_t used = 0;
    // Hands out the separators in turn and makes a new one when they run out. A new one is added
    // after the buttons and so lies above them.
    auto placeSeparator = [&](const gfx::Rect& frame) {
        if (used == separators_.size()) {
            auto separator = base::make<View>();
            separator->setBackgroundColor(separatorColor());
            separator->setUserInteractionEnabled(false);
            contentOf(card_)->addSubview(separator);
            separators_.push_back(separator);
        }
        separators_[used]->setHidden(false);
        separators_[used++]->setFrame(frame);
    };
    // Its destructor hides the leftovers at whichever return ends the layout. It refers to used
    // and does not copy it, so it sees the final count: if three separators exist and this pass
    // placed two, the third is hidden.
    struct HideRest {
        std::vector<std::shared_ptr<View>>& separators;
        size_t& used;
        ~HideRest() {
            for (size_t i = used; i < separators.size(); ++i)
                separators[i]->setHidden(true);
        }
    } hideRest{separators_, used};

    if (!sheet) {
        double width = std::min(kAlertWidth, bounds.width() - 2 * kAlertPadding);
        double inner = width - 2 * kAlertPadding;
        double y = 0;
        // The top margin is there when something stands above the buttons. Without text and fields
        // y stays 0, so the bottom margin is left out as well and the buttons fill the card.
        if (hasTitle || hasMessage || !textFields_.empty())
            y = 20;
        double h = labelHeight(titleLabel_, inner);
        titleLabel_->setFrame({kAlertPadding, y, inner, h});
        y += h;
        if (hasTitle && hasMessage)
            y += 2;
        h = labelHeight(messageLabel_, inner);
        messageLabel_->setFrame({kAlertPadding, y, inner, h});
        y += h;
        for (size_t i = 0; i < textFields_.size(); ++i) {
            // The first field stands 16 below the text, or directly under the top margin when
            // there is none; later fields follow at 4.
            y += i == 0 && (hasTitle || hasMessage) ? 16 : (i == 0 ? 0 : 4);
            textFields_[i]->setFrame({kAlertPadding, y, inner, kTextFieldHeight});
            y += kTextFieldHeight;
        }
        // Adds the margin below the content. A title of 20, a message of 16 and two fields give 20
        // + 20 + 2 + 16 + 16 + 24 + 4 + 24 + 20 = 146, where the buttons begin.
        if (y > 0)
            y += 20;
        // Two short actions sit side by side (the cancel one leading); others stack.
        std::vector<std::shared_ptr<AlertAction>> order;
        for (const auto& action : actions_) {
            if (action != cancel)
                order.push_back(action);
        }
        bool sideBySide = false;
        if (actions_.size() == 2) {
            sideBySide = true;
            for (const auto& action : actions_) {
                auto button = buttonForAction(action);
                // Half of the card less 16: in a card of 270 a title wider than 119 makes both
                // buttons stack.
                if (button && button->titleLabel()->sizeThatFits({0, 0}).width > width / 2 - 16)
                    sideBySide = false;
            }
        }
        if (cancel) {
            // Cancel comes first in a row and last in a stack, wherever it was added among the
            // actions.
            if (sideBySide)
                order.insert(order.begin(), cancel);
            else
                order.push_back(cancel);
        }
        if (sideBySide) {
            // One line runs above the pair and one stands between the buttons. The second button
            // starts at width / 2, so at 135 in a card of 270.
            placeSeparator({0, y, width, line});
            placeSeparator({width / 2, y, line, kAlertButtonHeight});
            for (size_t i = 0; i < order.size(); ++i) {
                buttonForAction(order[i])->setFrame(
                    {width / 2 * static_cast<double>(i), y, width / 2, kAlertButtonHeight});
            }
            y += kAlertButtonHeight;
        } else {
            for (const auto& action : order) {
                placeSeparator({0, y, width, line});
                buttonForAction(action)->setFrame({0, y, width, kAlertButtonHeight});
                y += kAlertButtonHeight;
            }
        }
        // y is now the full height of the card, which is why the frame is set last. A card of 270
        // x 190 in a view of 390 x 844 lands at {60, 327}.
        card_->setFrame({bounds.midX() - width / 2, bounds.midY() - y / 2, width, y});
        return;
    }

    // Action sheet: cards along the bottom.
    double width = std::min(kSheetMaxWidth, bounds.width() - 2 * kSheetMargin);
    double x = bounds.midX() - width / 2;
    // The larger of the two and not their sum: an inset of 34 is used as it is, and without one
    // the margin of 8 applies. The sheet is then stacked from the bottom upwards.
    double bottom = bounds.maxY() - std::max(safe.bottom, kSheetMargin);
    if (cancelCard_) {
        cancelCard_->setFrame({x, bottom - kSheetButtonHeight, width, kSheetButtonHeight});
        buttonForAction(cancel)->setFrame({0, 0, width, kSheetButtonHeight});
        // The main card ends one margin above the cancel card. With a view ending at 844 and an
        // inset of 34, cancel runs from 753 to 810 and the main card ends at 745.
        bottom -= kSheetButtonHeight + kSheetMargin;
    }
    double inner = width - 2 * kAlertPadding;
    double y = 0;
    if (hasTitle || hasMessage) {
        y = 14;
        double h = labelHeight(titleLabel_, inner);
        titleLabel_->setFrame({kAlertPadding, y, inner, h});
        y += h;
        if (hasTitle && hasMessage)
            y += 12;
        h = labelHeight(messageLabel_, inner);
        messageLabel_->setFrame({kAlertPadding, y, inner, h});
        y += h + 14;
    } else {
        // Clears the frames an earlier layout may have set while there was still text.
        titleLabel_->setFrame({});
        messageLabel_->setFrame({});
    }
    bool first = true;
    for (const auto& action : actions_) {
        if (action == cancel)
            continue;
        // A line separates an action from what stands above it, so the first one has none when
        // there is no title or message.
        if (!first || y > 0)
            placeSeparator({0, y, width, line});
        first = false;
        buttonForAction(action)->setFrame({0, y, width, kSheetButtonHeight});
        y += kSheetButtonHeight;
    }
    // The height is known after the rows are placed, so the card is positioned last, growing
    // upwards from bottom. With cancel as the sole action and no text y is 0, and the empty card
    // is hidden.
    card_->setFrame({x, bottom - y, width, y});
    card_->setHidden(y <= 0);
}

void AlertController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Done after the appearance, when the view is on screen, so that the user can type in the
    // first field at once.
    if (!textFields_.empty())
        textFields_.front()->becomeFirstResponder();
}

// --- Choosing -----------------------------------------------------------------------------------

void AlertController::chooseAction(const std::shared_ptr<AlertAction>& action) {
    // A disabled action is turned down without using up the choice, so another one can still be
    // taken. This also covers a touch beside a sheet whose cancel action is disabled.
    if (chosen_ || !action || !action->isEnabled())
        return;
    // An action that was not added to this controller is ignored, also before chosen_ is set.
    if (std::find(actions_.begin(), actions_.end(), action) == actions_.end())
        return;
    chosen_ = true;
    auto handler = action->handler();
    // Holds the action and a copy of its handler, so both last until the dismissal has ended,
    // whatever happens to the controller.
    auto run = [action, handler] {
        if (handler)
            handler(*action);
    };
    // The handler runs after the dismissal, so it can present something else without this alert in
    // the way. A controller that is not presented has nothing to wait for and runs it at once.
    if (presentingViewController())
        dismissViewControllerAnimated(true, run);
    else
        run();
}

}  // namespace ui
