/*
 * Wires the calculator together: a key release or display gesture becomes a model call, and the
 * model answers through its delegate methods, which push the new value, active keys and alternate
 * key faces to the two child controllers. Setup runs in stages: the constructor makes the parts,
 * didCreate connects them, loadView nests their views, and viewDidLoad restores the saved state
 * and pins the layout. Width against height picks the layout, while the vertical size class picks
 * the digit limit and the mode label. Both are settled again on each size transition.
 */
#include "CalculatorController.h"

#include "CalculatorConstants.h"
#include "DisplayStringForToken.h"
#include "KeyboardClicks.h"
#include "TokenReference.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/UserDefaults.h"
#include "ui/app/Application.h"
#include "ui/app/Pasteboard.h"
#include "ui/app/ShortcutItem.h"
#include "ui/app/SystemSound.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/views/Screen.h"
#include "ui/views/View.h"

namespace {

// The digit limit of a typed number by the vertical size class.
constexpr uint64_t kCompactDigitLimit = 16;
// Used whenever the vertical size class is not Compact, so an unspecified class also gets 9
// digits.
constexpr uint64_t kRegularDigitLimit = 9;
// The budget of the copied text and of the quick action's subtitle.
constexpr int64_t kResultTextDigits = 16;

}  // namespace

// Makes the parts only. Connecting them needs a shared pointer to this controller, which does not
// exist until construction has finished, so that work waits for didCreate.
CalculatorController::CalculatorController()
    : ui::ViewController(std::nullopt, std::nullopt),
      displayController_(base::make<DisplayViewController>()),
      keypadController_(base::make<KeypadViewController>()),
      model_(std::make_unique<CalculatorModel>()),
      soundsPreferencesDomain_(kSoundsPreferencesDomain) {}

// Ends both subscriptions before the members go. The handlers hold only weak references, so they
// do not keep the controller alive until this point.
CalculatorController::~CalculatorController() {
    vellocObserver_.stopListeningForSoundPreferenceChanges();
    localeObserver_.reset();
}

// Second stage of construction, run once the object is shared. The delegates are handed over as
// weak pointers because this controller owns the model and both children, and strong ones would
// form a cycle that is never freed.
void CalculatorController::didCreate() {
    ui::ViewController::didCreate();
    auto self = base::sharedFrom(this);
    model_->setDelegate(std::weak_ptr<CalculatorModelDelegate>(self));
    displayController_->setDisplayViewDelegate(std::weak_ptr<DisplayViewControllerDelegate>(self));
    addChildViewController(displayController_);
    keypadController_->setKeypadDelegate(std::weak_ptr<CalculatorKeypadViewDelegate>(self));
    addChildViewController(keypadController_);
    // Reads the setting once now, since soundsEnabled_ starts false and the observer below reports
    // only later changes.
    resetSounds();

    std::weak_ptr<CalculatorController> weak = self;
    localeObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        base::Locale::currentLocaleDidChangeNotification, nullptr, base::DispatchQueue::main(),
        base::weakBlock(weak, [](const auto& controller, const base::Notification&) {
            controller->resetLocale();
        }));
    // The notice carries no value to this handler, so the preference is read afresh each time.
    vellocObserver_.startListeningForSoundPreferenceChangesWithHandler(
        base::weakBlock(weak, [](const auto& controller) { controller->resetSounds(); }));
}

// --- View ------------------------------------------------------------------------------

void CalculatorController::loadView() {
    ui::ViewController::loadView();
    auto root = view();
    // Constraints place both children, so the root must not also resize them by autoresizing
    // masks.
    root->setAutoresizesSubviews(false);
    root->addSubview(displayController_->view());
    root->addSubview(keypadController_->view());
}

// Reads the current traits, so during a rotation the answer depends on when it is asked.
bool CalculatorController::isCompact() const {
    return traitCollection().verticalSizeClass() == ui::UserInterfaceSizeClass::Compact;
}

// The label shows only when the size class is compact and the model is in radians; otherwise
// nullopt is passed. Call it again after either of the two changes.
void CalculatorController::refreshModeLabel() {
    bool radians = isCompact() && model_->isUsingRadians();
    displayController_->setModeLabelText(radians ? std::optional<std::string>(kRadiansModeText)
                                                 : std::nullopt);
}

void CalculatorController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The digit limit goes in before loadData, so the model already has it while it restores the
    // saved value. The steps below then copy the restored state to the keys and the display.
    model_->setMaximumDigitCount(isCompact() ? kCompactDigitLimit : kRegularDigitLimit);
    model_->loadData();
    resetLocale();
    keypadController_->setShowingAlternate(model_->isAllClearActive(), CalculatorButton::Clear);
    // The display takes its limit from the model, not from the constants, so the two agree. It is
    // set before updateExpressionView so that the first text is formatted with it.
    displayController_->setMaximumResultDigits(static_cast<int64_t>(model_->maximumDigitCount()));
    refreshModeLabel();
    updateExpressionView(model_->displayValue());
    setupConstraints();
    auto self = shared_from_this();
    // Completes the containment that addChildViewController began in didCreate, now that the child
    // views are in the hierarchy and constrained.
    displayController_->didMoveToParentViewController(self);
    keypadController_->didMoveToParentViewController(self);
}

// Stacks the display on the keypad inside the safe area. The display's bottom is tied to the
// keypad's top, so fixing one height determines the other; fixing both would overconstrain the
// column.
void CalculatorController::setupConstraints() {
    auto keypad = keypadController_->view();
    auto display = displayController_->view();
    keypad->setTranslatesAutoresizingMaskIntoConstraints(false);
    display->setTranslatesAutoresizingMaskIntoConstraints(false);
    gfx::Rect frame = view()->frame();
    // The short side is the width the keypad has when upright, even if the view loads turned: 375
    // x 812 and 812 x 375 both give 375. The keypad height is thus right after a later rotation
    // too.
    double shortSide = frame.width() > frame.height() ? frame.height() : frame.width();
    auto safeArea = view()->safeAreaLayoutGuide();

    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints = {
        keypad->leadingAnchor()->constraintEqualToAnchor(safeArea->leadingAnchor()),
        keypad->trailingAnchor()->constraintEqualToAnchor(safeArea->trailingAnchor()),
        keypad->bottomAnchor()->constraintEqualToAnchor(safeArea->bottomAnchor()),
        display->leadingAnchor()->constraintEqualToAnchor(safeArea->leadingAnchor()),
        display->trailingAnchor()->constraintEqualToAnchor(safeArea->trailingAnchor()),
        display->topAnchor()->constraintEqualToAnchor(safeArea->topAnchor()),
        display->bottomAnchor()->constraintEqualToAnchor(keypad->topAnchor()),
    };
    basicKeypadHeightConstraint_ = keypad->heightAnchor()->constraintEqualToConstant(
        keypadController_->preferredHeight(shortSide));
    displayHeightConstraint_ =
        display->heightAnchor()->constraintEqualToConstant(kLandscapeDisplayHeight);
    // Both height constraints are kept as members but only one is activated here: the display's
    // when wide, the keypad's when upright or square. viewWillTransitionToSize swaps them.
    constraints.push_back(frame.width() > frame.height() ? displayHeightConstraint_
                                                         : basicKeypadHeightConstraint_);
    ui::LayoutConstraint::activateConstraints(constraints);
}

double CalculatorController::basicKeypadHeight(double width) const {
    // Sizes can be asked for before the keypad has been shown, so its view is loaded before the
    // basic keypad is used.
    keypadController_->loadViewIfNeeded();
    return keypadController_->basicKeypad()->preferredHeight(width);
}

gfx::EdgeInsets CalculatorController::safeAreaForSize(gfx::Size size) const {
    const auto& device = ui::Screen::main()->device();
    // Compares the orientation of the asked size with that of the device's portrait size. On a 375
    // x 812 device, 812 x 375 gives true != false, so the landscape insets apply; 375 x 812 gives
    // false != false, so the portrait ones do.
    bool turned =
        (size.width > size.height) != (device.portraitSize.width > device.portraitSize.height);
    return turned ? device.landscapeSafeArea : device.portraitSafeArea;
}

// Predicts the child sizes that the constraints will produce, without laying anything out. In both
// orientations the two heights add up to the parent's height less the vertical insets. With a
// height of 375 and vertical insets of 21, the landscape keypad gets 375 - 21 - 64 = 290 and the
// display 64.
gfx::Size CalculatorController::sizeForChildContentContainer(
    const std::shared_ptr<ui::ViewController>& child,
    gfx::Size parentSize) const {
    double W = parentSize.width;
    double H = parentSize.height;
    bool landscape = W > H;
    // The children sit in the safe area of the root view, which fills the screen.
    gfx::EdgeInsets safe = safeAreaForSize(parentSize);
    double width = W - safe.horizontal();
    // The basic grid's height, whichever grid shows now.
    double keypadHeight = basicKeypadHeight(W);
    if (child == keypadController_) {
        if (landscape)
            return {width, H - safe.vertical() - kLandscapeDisplayHeight};
        return {width, keypadHeight};
    }
    if (child == displayController_) {
        if (landscape)
            return {width, kLandscapeDisplayHeight};
        return {width, H - keypadHeight - safe.vertical()};
    }
    return ui::ViewController::sizeForChildContentContainer(child, parentSize);
}

// Touches are off from here until the completion block, so no key press reaches the model while
// the layout and the digit limit are changing.
void CalculatorController::viewWillTransitionToSize(
    gfx::Size size,
    const std::shared_ptr<ui::TransitionCoordinator>& coordinator) {
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
    auto root = view();
    root->setUserInteractionEnabled(false);
    bool landscape = size.width > size.height;
    // Both are null until setupConstraints has run; it picks the right one itself from the frame.
    if (basicKeypadHeightConstraint_ && displayHeightConstraint_) {
        // Off first, so the two heights are never required at once.
        (landscape ? basicKeypadHeightConstraint_ : displayHeightConstraint_)->setActive(false);
        (landscape ? displayHeightConstraint_ : basicKeypadHeightConstraint_)->setActive(true);
    }
    std::weak_ptr<CalculatorController> weak = base::sharedFrom(this);
    coordinator->animateAlongsideTransition(
        base::weakBlock(
            weak, [](const auto& self, ui::TransitionCoordinator&) { self->refreshModeLabel(); }),
        base::weakBlock(weak, [](const auto& self, ui::TransitionCoordinator&) {
            // Runs after the transition, when isCompact reports the new size class. The model's
            // limit changes first because the display's limit is read back from it, and the value
            // is then shown again to be formatted within the new limit.
            self->model_->setMaximumDigitCount(self->isCompact() ? kCompactDigitLimit
                                                                 : kRegularDigitLimit);
            self->displayController_->setMaximumResultDigits(
                static_cast<int64_t>(self->model_->maximumDigitCount()));
            self->updateExpressionView(self->model_->displayValue());
            self->view()->setUserInteractionEnabled(true);
        }));
}

// --- State -------------------------------------------------------------------------------

void CalculatorController::savePrefs() {
    model_->saveData();
}

void CalculatorController::resetLocale() {
    // Only a comma separator selects the comma key. An empty separator or any other character
    // leaves the point.
    std::string separator = base::Locale::current().decimalSeparator();
    keypadController_->setUsingCommaForDecimal(!separator.empty() &&
                                               separator == kCommaDecimalSeparator);
}

void CalculatorController::resetSounds() {
    // Runs on the main queue only (construction and the change notice): touches read it there.
    auto domain = base::make<base::UserDefaults>(soundsPreferencesDomain_);
    domain->synchronize();
    auto preferences = domain->dictionaryRepresentation();
    // Clicks are on unless a stored value says otherwise. A missing key or a value of another type
    // keeps them on; false, 0 or 0.0 turns them off.
    soundsEnabled_ = true;
    if (!preferences.empty()) {
        auto it = preferences.find(kKeyboardAudioKey);
        if (it != preferences.end()) {
            const base::Value& value = it->second;
            if (value.isBool()) {
                soundsEnabled_ = value.getBool().value_or(true);
            } else if (value.isInteger()) {
                soundsEnabled_ = value.getInt64().value_or(1) != 0;
            } else if (value.isReal()) {
                soundsEnabled_ = value.getDouble().value_or(1) != 0;
            }
        }
    }
    if (soundsEnabled_)
        calc_AudioServicesSetKeyboardClicksEnabled(1);
}

// The operand is built from the bare value, so the user-entered flag has to be carried over
// separately.
void CalculatorController::updateExpressionView(const DisplayValue& value) {
    Operand operand(value.value());
    operand.setUserEntered(value.userEntered());
    displayController_->setDisplayedOperand(operand);
}

// The digit budget is fixed at 16 whatever the size class, so a long fraction shown within 9
// digits upright can be copied with more. For typed values the formatter is also asked to match
// the operand's own fraction digits.
std::string CalculatorController::resultText() const {
    const DisplayValue& value = model_->displayValue();
    auto reference = std::make_shared<TokenReference>(std::make_shared<Operand>(value.value()));
    ExpressionDisplayFormatOptions options;
    options.maxDisplayedDigits = kResultTextDigits;
    options.matchOperandFractionDigits = value.userEntered();
    return displayStringForToken(reference, options).string();
}

// The subtitle is the result at the time of the call and does not follow later changes, so a new
// result needs another call.
void CalculatorController::updateShortcutItem() {
    std::string title = base::localizedString("COPY_LAST_RESULT_SHORTCUT_ITEM_TITLE", "Localizable",
                                              std::string("Copy Last Result"));
    ui::ShortcutItem item(kCopyResultShortcutItemType, title, resultText(),
                          ui::ShortcutIcon::iconWithTemplateImageName(kCopyQuickActionIconName));
    ui::Application::shared()->setShortcutItems({item});
}

// --- Keypad ------------------------------------------------------------------------------

void CalculatorController::touchDown(CalculatorKeypadView&) {
    if (soundsEnabled_)
        ui::SystemSound::play(ui::SystemSoundKeyboardClick);
}

void CalculatorController::touchUp(CalculatorKeypadView&, CalculatorButton button) {
    // Nothing is redrawn here. The display and the keys change when the model calls back through
    // its delegate methods.
    model_->buttonPressed(button);
}

// --- Display -----------------------------------------------------------------------------

void CalculatorController::displayViewSwiped(DisplayViewController&) {
    // A swipe takes the same path as the Delete key, so the model needs no separate case for it.
    model_->buttonPressed(CalculatorButton::Delete);
}

void CalculatorController::displayViewCopy(DisplayViewController&) {
    ui::Pasteboard::general().setString(resultText());
}

void CalculatorController::displayViewPaste(DisplayViewController&,
                                            const std::optional<std::string>& text) {
    // Pasting nothing acts as a press of Clear, and only text with content reaches the model's
    // parser.
    if (!text || text->empty()) {
        model_->buttonPressed(CalculatorButton::Clear);
        return;
    }
    model_->setDisplayValueFromPasteboard(*text);
}

// Chosen by shape, not by size class: a view wider than it is high gets Compact, and a square one
// gets Large.
CalculationViewStyle CalculatorController::displayViewPreferredStyle(DisplayViewController&) {
    gfx::Rect bounds = view()->bounds();
    return bounds.width() > bounds.height() ? CalculationViewStyle::Compact
                                            : CalculationViewStyle::Large;
}

// --- Model -------------------------------------------------------------------------------

void CalculatorController::calculatorModelDidUpdateDisplayValue(CalculatorModel&,
                                                                const DisplayValue& displayValue,
                                                                bool shouldFlashDisplay) {
    // The new value is set before the flash, so the flash plays over the updated text.
    updateExpressionView(displayValue);
    if (shouldFlashDisplay)
        displayController_->flashDisplay();
}

void CalculatorController::calculatorModelDidUpdateActiveState(CalculatorModel&,
                                                               bool active,
                                                               CalculatorButton button) {
    keypadController_->setShowingActive(active, button);
}

void CalculatorController::calculatorModelDidUpdateAlternate(CalculatorModel&,
                                                             bool alternate,
                                                             CalculatorButton button) {
    keypadController_->setShowingAlternate(alternate, button);
    // The angle mode shows in two places, the key's face and the mode label, so a change to this
    // key refreshes both.
    if (button == CalculatorButton::Radians)
        refreshModeLabel();
}
