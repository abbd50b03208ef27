/*
 * Joins the display view to its delegate: values and mode text are passed down to the view, and
 * gestures and edit actions go up. A swipe is reported at once, while a long press or double tap
 * opens the edit menu, whose copy and paste return through performEditingAction. The highlight
 * plate appears when the controller becomes first responder and goes when the menu hides. The
 * style follows the shape of the container, and on a size change the controller leads the view
 * through its three transition steps.
 */
#include "DisplayViewController.h"

#include "FormattedPasteboardValue.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "ui/app/Pasteboard.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controls/MenuController.h"
#include "ui/gestures/LongPressGestureRecognizer.h"
#include "ui/gestures/SwipeGestureRecognizer.h"
#include "ui/gestures/TapGestureRecognizer.h"

DisplayViewController::DisplayViewController() : ui::ViewController(std::nullopt, std::nullopt) {}

DisplayViewController::DisplayViewController(base::KeyedUnarchiver& coder)
    : ui::ViewController(coder) {}

DisplayViewController::~DisplayViewController() = default;

// Made on first use, so values can be set before loadView runs; loadView then installs the same
// object.
const std::shared_ptr<DisplayView>& DisplayViewController::displayView() {
    if (!displayView_)
        displayView_ = base::make<DisplayView>(gfx::Rect::zero());
    return displayView_;
}

void DisplayViewController::setMaximumResultDigits(int64_t digits) {
    maximumResultDigits_ = digits;
    displayView()->setMaximumResultDigits(digits);
}

const std::optional<std::string>& DisplayViewController::modeLabelText() {
    return displayView()->modeLabelText();
}

void DisplayViewController::setModeLabelText(std::optional<std::string> text) {
    displayView()->setModeLabelText(std::move(text));
}

void DisplayViewController::setDisplayedOperand(const Operand& operand) {
    displayView()->setOperand(operand);
}

void DisplayViewController::flashDisplay() {
    displayView()->flashValue();
}

void DisplayViewController::loadView() {
    auto view = displayView();
    view->setBackgroundColor(gfx::Color::black());
    setView(view);

    auto swipe = base::make<ui::SwipeGestureRecognizer>(
        base::weakBlock(this, [](const auto& self, ui::GestureRecognizer& r) { self->swipe(r); }));
    // One recognizer serves both directions, and the delegate is not told which one it was.
    swipe->setDirection(ui::SwipeGestureRecognizerDirectionLeft |
                        ui::SwipeGestureRecognizerDirectionRight);
    view->addGestureRecognizer(swipe);

    auto longPress = base::make<ui::LongPressGestureRecognizer>(base::weakBlock(
        this, [](const auto& self, ui::GestureRecognizer& r) { self->longPress(r); }));
    longPress->setMinimumPressDuration(0.2);
    longPress->setAllowableMovement(10);
    longPress->setDelaysTouchesBegan(false);
    view->addGestureRecognizer(longPress);

    auto doubleTap = base::make<ui::TapGestureRecognizer>(base::weakBlock(
        this, [](const auto& self, ui::GestureRecognizer& r) { self->doubleTap(r); }));
    doubleTap->setNumberOfTapsRequired(2);
    view->addGestureRecognizer(doubleTap);

    // No sender is named, so the hiding of any menu clears the highlight; without a plate that
    // changes nothing on screen.
    menuObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::MenuController::DidHideMenuNotification, nullptr, nullptr,
        base::weakBlock(this,
                        [](const auto& self, const base::Notification&) { self->menuDidHide(); }));
}

void DisplayViewController::swipe(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizer::State::Recognized)
        return;
    if (auto delegate = displayViewDelegate())
        delegate->displayViewSwiped(*this);
}

void DisplayViewController::longPress(ui::GestureRecognizer& recognizer) {
    // Acts on Began, so the bar opens while the finger is still down; the later states of the same
    // press are ignored and it opens once.
    if (recognizer.state() == ui::GestureRecognizer::State::Began)
        showCalloutBar();
}

void DisplayViewController::doubleTap(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() == ui::GestureRecognizer::State::Recognized)
        showCalloutBar();
}

void DisplayViewController::showCalloutBar() {
    // Must come before the menu is shown, because the menu finds its actions through the first
    // responder.
    becomeFirstResponder();
    auto& menu = ui::MenuController::shared();
    // Aims at the drawn digits rather than the whole strip, in the display view's own coordinates.
    menu.setTargetRect(displayView()->effectiveValueFrame(), displayView());
    menu.setMenuVisible(true, true);
}

bool DisplayViewController::becomeFirstResponder() {
    // Done here rather than in showCalloutBar, so the plate appears whichever way the controller
    // becomes first responder.
    setHighlighted(true);
    return ui::ViewController::becomeFirstResponder();
}

bool DisplayViewController::canPerformAction(const std::string& action,
                                             ui::Responder* sender) const {
    // Paste is offered only while the pasteboard yields a non-empty formatted value, read afresh
    // at each question; copy is offered unconditionally.
    if (action == ui::EditingActionPaste) {
        auto value = formattedPasteboardValue();
        return value && !value->empty();
    }
    if (action == ui::EditingActionCopy)
        return true;
    return ui::ViewController::canPerformAction(action, sender);
}

void DisplayViewController::performEditingAction(const std::string& action, ui::Responder* sender) {
    auto delegate = displayViewDelegate();
    if (action == ui::EditingActionCopy) {
        if (delegate)
            delegate->displayViewCopy(*this);
    } else if (action == ui::EditingActionPaste) {
        // The pasteboard is read again, as it may have changed since the menu asked. The delegate
        // must therefore accept an empty optional.
        if (delegate)
            delegate->displayViewPaste(*this, formattedPasteboardValue());
    } else {
        ui::ViewController::performEditingAction(action, sender);
    }
}

void DisplayViewController::menuDidHide() {
    setHighlighted(false);
}

void DisplayViewController::preferredTextSizeDidChange() {
    displayView()->configureValueLabel();
}

void DisplayViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::ViewController::traitCollectionDidChange(previous);
    // The first call, with no previous traits, and changes to other traits leave the font alone.
    if (previous && previous->preferredContentSizeCategory() !=
                        traitCollection().preferredContentSizeCategory())
        preferredTextSizeDidChange();
}

// The plate exists only while highlighted, so repeated calls with the same value neither stack
// plates nor remove one twice. Its place is taken once, when it is made.
void DisplayViewController::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    auto view = displayView();
    if (highlighted_ && !highlightOverlayView_) {
        bool compact = view->style() == CalculationViewStyle::Compact;
        double widen = compact ? 10 : 14;
        gfx::Rect value = view->convertRectToView(view->effectiveValueFrame(), view.get());
        // Widens the text's frame equally on both sides: with 14, text at x 100 and 200 wide gets
        // a plate at 86 that is 228 wide.
        auto plate = base::make<ui::View>(
            gfx::Rect{value.x() - widen, value.y(), value.width() + 2 * widen, value.height()});
        plate->setCornerRadius(compact ? 9 : 13);
        plate->setBackgroundColor(gfx::Color::fromWhite(0.13));
        plate->setAlpha(1);
        // Index 0 puts the plate behind the labels, so the digits stay readable.
        view->insertSubview(plate, 0);
        highlightOverlayView_ = plate;
    } else if (!highlighted_ && highlightOverlayView_) {
        highlightOverlayView_->removeFromSuperview();
        highlightOverlayView_.reset();
    }
}

std::optional<std::string> DisplayViewController::formattedPasteboardValue() const {
    // The leading :: reaches the free function; without it the name would find this member, which
    // takes no argument.
    return ::formattedPasteboardValue(ui::Pasteboard::general().string());
}

void DisplayViewController::didMoveToParentViewController(
    const std::shared_ptr<ui::ViewController>& parent) {
    ui::ViewController::didMoveToParentViewController(parent);
    // No parent means the controller was removed, so there is no shape to judge.
    if (!parent)
        return;
    gfx::Rect frame = parent->view()->frame();
    // Wider than tall is Compact; a square counts as Large.
    displayView()->setStyle(frame.height() < frame.width() ? CalculationViewStyle::Compact
                                                           : CalculationViewStyle::Large);
}

void DisplayViewController::viewWillTransitionToSize(
    gfx::Size size,
    const std::shared_ptr<ui::TransitionCoordinator>& coordinator) {
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
    // Must run before the style changes, so that the picture still shows the old font and place.
    displayView()->prepareForSizeTransition();
    coordinator->animateAlongsideTransition(
        base::weakBlock(
            this,
            [size](const auto& self, ui::TransitionCoordinator& context) {
                auto container = context.containerView();
                // Without a container the target size itself decides the style.
                gfx::Rect frame = container ? container->frame() : gfx::Rect{{0, 0}, size};
                self->displayView()->setStyle(frame.height() < frame.width()
                                                  ? CalculationViewStyle::Compact
                                                  : CalculationViewStyle::Large);
                // Comes after setStyle, because the new frame is fitted to the new font.
                self->displayView()->animateTransitionToSize(size);
            }),
        base::weakBlock(this, [](const auto& self, ui::TransitionCoordinator&) {
            // Shows the label again and drops the picture, ending what prepareForSizeTransition
            // began.
            self->displayView()->completeSizeTransition();
        }));
}
