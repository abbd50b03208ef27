#pragma once
// The view controller of the result display: it owns the DisplayView, hands
// it each value, digit budget and mode text, and adds the display's
// interaction: a sideways swipe (a delete key for its delegate), the edit
// menu with Copy and Paste opened by a long press or a double tap, a dark
// plate behind the digits while the menu shows, the check of the pasteboard
// for Paste, the display style from the screen's shape, and the animated
// resize on rotation. Everything the user asks for goes to its delegate.

#include <memory>
#include <optional>
#include <string>

#include "DisplayView.h"
#include "DisplayViewControllerDelegate.h"
#include "Operand.h"
#include "base/ObserverToken.h"
#include "ui/controllers/ViewController.h"
#include "ui/gestures/GestureRecognizer.h"

class DisplayViewController : public ui::ViewController {
  public:
    DisplayViewController();
    explicit DisplayViewController(base::KeyedUnarchiver& coder);
    ~DisplayViewController() override;

    std::shared_ptr<DisplayViewControllerDelegate> displayViewDelegate() const {
        return displayViewDelegate_.lock();
    }
    void setDisplayViewDelegate(std::weak_ptr<DisplayViewControllerDelegate> delegate) {
        displayViewDelegate_ = std::move(delegate);
    }
    double minimumDisplayHeight() const { return minimumDisplayHeight_; }
    void setMinimumDisplayHeight(double height) { minimumDisplayHeight_ = height; }
    int64_t maximumResultDigits() const { return maximumResultDigits_; }
    void setMaximumResultDigits(int64_t digits);
    const std::optional<std::string>& modeLabelText();
    void setModeLabelText(std::optional<std::string> text);
    // Made on first use.
    const std::shared_ptr<DisplayView>& displayView();
    const std::shared_ptr<ui::View>& highlightOverlayView() const { return highlightOverlayView_; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    void setDisplayedOperand(const Operand& operand);
    void flashDisplay();

    // The gesture handlers.
    void swipe(ui::GestureRecognizer& recognizer);
    void longPress(ui::GestureRecognizer& recognizer);
    void doubleTap(ui::GestureRecognizer& recognizer);
    void menuDidHide();
    void preferredTextSizeDidChange();

    // ui::ViewController:
    std::string className() const override { return "DisplayViewController"; }
    void loadView() override;
    void didMoveToParentViewController(const std::shared_ptr<ui::ViewController>& parent) override;
    void viewWillTransitionToSize(
        gfx::Size size,
        const std::shared_ptr<ui::TransitionCoordinator>& coordinator) override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;
    // ui::Responder:
    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool canPerformAction(const std::string& action, ui::Responder* sender) const override;
    void performEditingAction(const std::string& action, ui::Responder* sender) override;

  private:
    void showCalloutBar();
    // The pasteboard's text read as a number, in plain form; none when it is not one.
    std::optional<std::string> formattedPasteboardValue() const;

    std::weak_ptr<DisplayViewControllerDelegate> displayViewDelegate_;
    double minimumDisplayHeight_ = 0;
    int64_t maximumResultDigits_ = 38;
    std::shared_ptr<DisplayView> displayView_;
    std::shared_ptr<ui::View> highlightOverlayView_;
    bool highlighted_ = false;
    std::shared_ptr<base::ObserverToken> menuObserver_;
};
