#pragma once
// The root view controller of the calculator's window. It owns the model, the
// display controller and the keypad controller for the life of the app and
// is the delegate of all three: key touches go to the model (with a click on
// touch-down while keyboard clicks are on), the model's notices go to the
// display and the keys, display gestures go to the model or the pasteboard.
// It lays the display out above the keypad, follows the locale's decimal
// separator, sets the digit limit and the "Rad" label by the vertical size
// class, saves the model and publishes the copy quick action. Cannot be made
// from an archive.

#include <memory>
#include <optional>
#include <string>

#include "CalculatorKeypadViewDelegate.h"
#include "CalculatorModel.h"
#include "CalculatorModelDelegate.h"
#include "DisplayViewController.h"
#include "DisplayViewControllerDelegate.h"
#include "KeypadViewController.h"
#include "VellocNotificationObserver.h"
#include "base/ObserverToken.h"
#include "ui/controllers/ViewController.h"
#include "ui/layout/LayoutConstraint.h"

class CalculatorController : public ui::ViewController,
                             public CalculatorModelDelegate,
                             public DisplayViewControllerDelegate,
                             public CalculatorKeypadViewDelegate {
  public:
    // The display's height in landscape.
    static constexpr double kLandscapeDisplayHeight = 64;
    // The text of the mode label in radians.
    static constexpr const char* kRadiansModeText = "Rad";

    CalculatorController();
    // The controller is never archived.
    explicit CalculatorController(base::KeyedUnarchiver& coder) = delete;
    ~CalculatorController() override;
    void didCreate() override;

    const std::shared_ptr<DisplayViewController>& displayController() const {
        return displayController_;
    }
    const std::shared_ptr<KeypadViewController>& keypadController() const {
        return keypadController_;
    }
    CalculatorModel& model() { return *model_; }
    const std::string& soundsPreferencesDomain() const { return soundsPreferencesDomain_; }
    bool soundsEnabled() const { return soundsEnabled_; }
    VellocNotificationObserver& vellocObserver() { return vellocObserver_; }

    void savePrefs();
    void resetLocale();
    void resetSounds();
    void updateExpressionView(const DisplayValue& value);
    // Replaces the dynamic quick actions by the one that copies the result text.
    void updateShortcutItem();
    // The shown value as the display formats it, within 16 digits.
    std::string resultText() const;

    // ui::ViewController:
    std::string className() const override { return "CalculatorController"; }
    void loadView() override;
    void viewDidLoad() override;
    ui::StatusBarStyle preferredStatusBarStyle() const override {
        return ui::StatusBarStyle::LightContent;
    }
    bool prefersStatusBarHidden() const override { return false; }
    void viewWillTransitionToSize(
        gfx::Size size,
        const std::shared_ptr<ui::TransitionCoordinator>& coordinator) override;
    gfx::Size sizeForChildContentContainer(const std::shared_ptr<ui::ViewController>& child,
                                           gfx::Size parentSize) const override;

    // CalculatorKeypadViewDelegate:
    void touchDown(CalculatorKeypadView& keypad) override;
    void touchUp(CalculatorKeypadView& keypad, CalculatorButton button) override;
    // DisplayViewControllerDelegate:
    void displayViewSwiped(DisplayViewController& controller) override;
    void displayViewCopy(DisplayViewController& controller) override;
    void displayViewPaste(DisplayViewController& controller,
                          const std::optional<std::string>& text) override;
    CalculationViewStyle displayViewPreferredStyle(DisplayViewController& controller) override;
    // CalculatorModelDelegate:
    void calculatorModelDidUpdateDisplayValue(CalculatorModel& model,
                                              const DisplayValue& displayValue,
                                              bool shouldFlashDisplay) override;
    void calculatorModelDidUpdateActiveState(CalculatorModel& model,
                                             bool active,
                                             CalculatorButton button) override;
    void calculatorModelDidUpdateAlternate(CalculatorModel& model,
                                           bool alternate,
                                           CalculatorButton button) override;

  private:
    void setupConstraints();
    bool isCompact() const;
    void refreshModeLabel();
    // The safe-area insets the root view will have at a size (it fills the screen).
    gfx::EdgeInsets safeAreaForSize(gfx::Size size) const;
    double basicKeypadHeight(double width) const;

    std::shared_ptr<DisplayViewController> displayController_;
    std::shared_ptr<KeypadViewController> keypadController_;
    std::unique_ptr<CalculatorModel> model_;
    std::string soundsPreferencesDomain_;
    bool soundsEnabled_ = false;
    VellocNotificationObserver vellocObserver_;
    std::shared_ptr<ui::LayoutConstraint> basicKeypadHeightConstraint_;
    std::shared_ptr<ui::LayoutConstraint> displayHeightConstraint_;
    std::shared_ptr<base::ObserverToken> localeObserver_;
};
