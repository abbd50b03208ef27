/*
 * Turns grid positions into keys, and touches or typed characters into reports to the delegate.
 * The tables give a cell its identity and frameForButton its place; buttons_ links the two by the
 * index row * columns + column, which creation, layout and alternates share, so the vector must
 * keep one entry per cell. Until createButtonsIfNecessary has run, layout and touches find no
 * keys. Touches go through buttonAtPoint and highlight keys on the way, while hardware keys go
 * straight to the delegate's touchUp.
 */
#include "CalculatorKeypadView.h"

#include <cmath>
#include <limits>

#include "CalculationViewStyle.h"
#include "CalculatorButtonTitles.h"
#include "DrawingExtensions.h"
#include "KeyboardImplementation.h"
#include "base/Make.h"
#include "ui/views/Screen.h"
#include "ui/views/Touch.h"
#include "ui/views/Window.h"

namespace {

using B = CalculatorButton;

double floorScaled(double value) {
    return floorToScreenScale(value);
}

}  // namespace

std::optional<CalculatorKeypadType> calculatorKeypadTypeFromRawValue(int64_t rawValue) {
    if (rawValue == 0)
        return CalculatorKeypadType::Basic;
    if (rawValue == 1)
        return CalculatorKeypadType::Scientific;
    return std::nullopt;
}

const std::vector<std::vector<CalculatorButton>>& kBasicButtons() {
    // Built once, on first use. None fills the cell that the wide zero key covers, so that Decimal
    // and Equals keep columns 2 and 3.
    static const std::vector<std::vector<CalculatorButton>> grid = {
        {B::Clear, B::Invert, B::Percent, B::Divide},
        {B::Digit7, B::Digit8, B::Digit9, B::Multiply},
        {B::Digit4, B::Digit5, B::Digit6, B::Subtract},
        {B::Digit1, B::Digit2, B::Digit3, B::Add},
        {B::Digit0, B::None, B::Decimal, B::Equals},
    };
    return grid;
}

const std::vector<std::vector<CalculatorButton>>& kScientificButtons() {
    static const std::vector<std::vector<CalculatorButton>> grid = {
        {B::OpenParenthesis, B::CloseParenthesis, B::MemoryClear, B::MemoryAdd, B::MemorySubtract,
         B::MemoryRecall},
        {B::Shift, B::Square, B::Cube, B::Power, B::Exponential, B::ExponentialBase10},
        {B::Reciprocal, B::SquareRoot, B::CubeRoot, B::Root, B::LogarithmNatural,
         B::LogarithmBase10},
        {B::Factorial, B::Sine, B::Cosine, B::Tangent, B::EulerNumber, B::TimesPowerOfTen},
        {B::Radians, B::HyperbolicSine, B::HyperbolicCosine, B::HyperbolicTangent, B::Pi,
         B::Random},
    };
    return grid;
}

CalculatorKeypadView::CalculatorKeypadView(const gfx::Rect& frame, CalculatorKeypadType type)
    : ui::View(frame),
      keypadType_(type),
      fontConfiguration_(type == CalculatorKeypadType::Scientific
                             ? ButtonFontConfiguration::scientificKeypadFontConfiguration()
                         : isCompactDevice()
                             ? ButtonFontConfiguration::basicCompactKeypadFontConfiguration()
                             : ButtonFontConfiguration::basicKeypadFontConfiguration()) {}

int CalculatorKeypadView::numberOfColumns() const {
    return keypadType_ == CalculatorKeypadType::Basic
               ? kBasicKeypadColumns
               : kScientificKeypadColumns + kBasicKeypadColumns;
}

// --- Geometry --------------------------------------------------------------------------

std::pair<CalculatorKeypadView::Cell, CalculatorKeypadView::Cell>
CalculatorKeypadView::zeroButtonPositions() const {
    // With 4 columns the zero key spans columns 0 and 1 of the last row; with 10 it spans columns
    // 6 and 7.
    int c = numberOfColumns();
    return {{4, c - 4}, {4, c - 3}};
}

bool CalculatorKeypadView::isFirstZeroCell(int row, int column) const {
    auto first = zeroButtonPositions().first;
    return row == first.row && column == first.column;
}

bool CalculatorKeypadView::isSecondZeroCell(int row, int column) const {
    auto second = zeroButtonPositions().second;
    return row == second.row && column == second.column;
}

// Row and column must lie inside the grid, as the lookups are unchecked. Scientific column 6 is
// column 0 of the basic table, so row 4, column 6 gives Digit0.
CalculatorButton CalculatorKeypadView::buttonIDForRow(int row, int column) const {
    if (keypadType_ == CalculatorKeypadType::Basic)
        return kBasicButtons()[static_cast<size_t>(row)][static_cast<size_t>(column)];
    if (column <= 5)
        return kScientificButtons()[static_cast<size_t>(row)][static_cast<size_t>(column)];
    return kBasicButtons()[static_cast<size_t>(row)][static_cast<size_t>(column - 6)];
}

double CalculatorKeypadView::bottomPadding() const {
    double screenHeight = ui::Screen::main()->fixedCoordinateSpaceBounds().height();
    bool scientific = keypadType_ == CalculatorKeypadType::Scientific;
    // Tall screens are tested first, so the compact setting has no effect there. A height of 844
    // gives 40 for the basic grid and 0 for the scientific one; exactly 736 still takes the values
    // below.
    if (screenHeight > 736)
        return scientific ? kAlternateScientificBottomPadding : kAlternateBasicBottomPadding;
    if (scientific)
        return kScientificBottomPadding;
    return isCompactDevice() ? kBasicCompactBottomPadding : kBasicBottomPadding;
}

gfx::Rect CalculatorKeypadView::frameForButton(int row, int column) const {
    double W = bounds().width();
    double H = bounds().height();
    int C = numberOfColumns();
    int R = numberOfRows();
    double bp = bottomPadding();
    bool scientific = keypadType_ == CalculatorKeypadType::Scientific;
    double p, g;
    if (scientific) {
        p = kScientificSidePadding;
        g = kScientificInteritemSpacing;
    } else if (isCompactDevice()) {
        p = kBasicCompactSidePadding;
        g = kBasicCompactInteritemSpacing;
    } else {
        p = kBasicSidePadding;
        g = kBasicInteritemSpacing;
    }
    // The space left by padding and gaps is shared equally. A basic grid of 374 by 447 with side
    // and bottom padding 16 and gap 14 gives w = (374 - 32 - 42) / 4 = 75 and h = (447 - 16 - 56)
    // / 5 = 75; the key at row 1, column 2 then starts at x = 2 * 89 + 16 = 194 and y = 89.
    double w = floorScaled((W - 2 * p - (C - 1) * g) / C);
    double h = floorScaled((H - bp - (R - 1) * g) / R);
    double gx = g;
    // Scientific keys are at least 1.16 times as wide as high, and the horizontal gaps shrink to
    // pay for it. With W = 656 and h = 50, w is 55 and the ratio 1.1, so w becomes 58 and gx =
    // (656 - 16 - 580) / 9, about 6.7. Testing h first avoids a division by zero.
    if (scientific && h > 0 && w / h < 1.16) {
        w = 1.16 * h;
        gx = (W - 2 * p - C * w) / (C - 1);
    }
    double x = floorScaled(column * (w + gx) + p);
    double y = floorScaled(row * (h + g));
    return {x, y, w, h};
}

gfx::Rect CalculatorKeypadView::cellRect(int row, int column) const {
    if (isFirstZeroCell(row, column)) {
        auto second = zeroButtonPositions().second;
        // The union takes in the gap as well: two cells of 75 and a gap of 14 make a zero key 164
        // wide.
        return frameForButton(row, column).unionWith(frameForButton(second.row, second.column));
    }
    return frameForButton(row, column);
}

double CalculatorKeypadView::preferredHeight(double width) const {
    if (keypadType_ == CalculatorKeypadType::Scientific)
        return 0;
    double p = isCompactDevice() ? kBasicCompactSidePadding : kBasicSidePadding;
    double g = isCompactDevice() ? kBasicCompactInteritemSpacing : kBasicInteritemSpacing;
    double s = UIScreenScale();
    // The inverse of frameForButton for square keys: width 374 with a bottom padding of 16 gives
    // 16 + 5 * 75 + 4 * 14 = 447. The key size is rounded down before it is multiplied, so that
    // whole rows add up.
    return bottomPadding() + 5 * std::floor((width - 2 * p - 3 * g) * 0.25 * s) / s + 4 * g;
}

// --- Keys ------------------------------------------------------------------------------

bool CalculatorKeypadView::createButtonsIfNecessary() {
    if (!buttons_.empty())
        return false;
    int columns = numberOfColumns();
    for (int row = 0; row < numberOfRows(); ++row) {
        for (int column = 0; column < columns; ++column) {
            if (isSecondZeroCell(row, column))
                continue;
            CalculatorButton id = buttonIDForRow(row, column);
            // Alternates switched on before the keys existed were just recorded in the set; they
            // take effect here.
            if (alternateButtons_.count(id))
                id = id.alternateButton();
            auto key = base::make<CalculatorKeypadButton>(cellRect(row, column), id);
            key->setAttributedText(attributedStringValue(id, fontConfiguration_));
            addSubview(key);
            buttons_.push_back(key);
            if (isFirstZeroCell(row, column)) {
                gfx::Rect cell = frameForButton(row, column);
                // Centres the title over the first cell instead of the double width, in line with
                // the column above.
                key->setLabelFrame(gfx::Rect{0, 0, cell.width(), cell.height()});
                zeroButton_ = key;
                // The second entry stands for the skipped cell; without it Decimal and Equals
                // would sit one index too low.
                buttons_.push_back(key);
            }
        }
    }
    setNeedsLayout();
    return true;
}

void CalculatorKeypadView::setFrame(const gfx::Rect& frame) {
    ui::View::setFrame(frame);
    setNeedsLayout();
    layoutIfNeeded();
}

void CalculatorKeypadView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (buttons_.empty())
        return;
    int columns = numberOfColumns();
    for (int row = 0; row < numberOfRows(); ++row) {
        for (int column = 0; column < columns; ++column) {
            if (isSecondZeroCell(row, column))
                continue;
            const auto& key = buttons_[static_cast<size_t>(row * columns + column)];
            key->setFrame(cellRect(row, column));
            if (isFirstZeroCell(row, column)) {
                gfx::Rect cell = frameForButton(row, column);
                key->setLabelFrame(gfx::Rect{0, 0, cell.width(), cell.height()});
            }
            key->setNeedsLayout();
        }
    }
}

void CalculatorKeypadView::restoreButtonsDefaultState() {
    for (const auto& key : highlightedButtons_)
        key->setHighlighted(false, false);
    highlightedButtons_.clear();
}

// Expects the identity from the table, not the alternate: cells are matched by the table, so a key
// can be found and turned back while it shows its alternate. Title and identity change together,
// so a press reports what the key displays.
void CalculatorKeypadView::setShowingAlternate(bool showing, CalculatorButton button) {
    if (showing) {
        alternateButtons_.insert(button);
    } else {
        alternateButtons_.erase(button);
    }
    if (buttons_.empty())
        return;
    CalculatorButton shown = showing ? button.alternateButton() : button;
    auto title = attributedStringValue(shown, fontConfiguration_);
    int columns = numberOfColumns();
    for (int row = 0; row < numberOfRows(); ++row) {
        for (int column = 0; column < columns; ++column) {
            if (buttonIDForRow(row, column) != button)
                continue;
            const auto& key = buttons_[static_cast<size_t>(row * columns + column)];
            key->setAttributedText(title);
            key->setCalculatorButtonID(shown);
            break;
        }
    }
}

void CalculatorKeypadView::setShowingActive(bool active, CalculatorButton button) {
    for (const auto& key : buttons_) {
        CalculatorButton id = key->calculatorButtonID();
        // A key matches by the identity it shows or by that identity's alternate. The zero key is
        // visited twice, but its second setActive sees no change and returns.
        if (button == id || button == id.alternateButton())
            key->setActive(active, true);
    }
}

// --- Touches ---------------------------------------------------------------------------

std::shared_ptr<CalculatorKeypadButton> CalculatorKeypadView::buttonAtPoint(
    gfx::Point point) const {
    std::shared_ptr<CalculatorKeypadButton> nearest;
    double best = std::numeric_limits<double>::infinity();
    for (const auto& key : buttons_) {
        gfx::Point c = key->center();
        double distance = std::fabs(point.x - c.x) + std::fabs(point.y - c.y);
        // The nearest centre decides, not containment, so a touch in a gap still finds a key. In
        // the 374 by 447 grid, x = 185 at mid-height of row 1 is 42.5 from the centre of Digit8
        // and 46.5 from that of Digit9, so Digit8 wins. On a tie the earlier key stays.
        if (distance < best) {
            best = distance;
            nearest = key;
        }
    }
    return nearest;
}

void CalculatorKeypadView::highlightNow(const std::shared_ptr<CalculatorKeypadButton>& button) {
    if (!button->isHighlighted())
        button->setHighlighted(true, false);
}

void CalculatorKeypadView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty())
        return;
    // The first touch of the set decides, here and in the other touch handlers. The touchDown call
    // carries no identity; that is reported when the finger lifts.
    auto key = buttonAtPoint(touches.front()->locationInView(this));
    if (!key)
        return;
    highlightNow(key);
    if (auto d = delegate())
        d->touchDown(*this);
    highlightedButtons_.insert(key);
}

void CalculatorKeypadView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty())
        return;
    auto key = buttonAtPoint(touches.front()->locationInView(this));
    for (const auto& other : highlightedButtons_) {
        if (other != key)
            other->setHighlighted(false, true);
    }
    // Cleared after the loop, because erasing inside it would invalidate the iteration; the key
    // under the finger goes back in.
    highlightedButtons_.clear();
    if (key) {
        highlightNow(key);
        highlightedButtons_.insert(key);
    }
}

void CalculatorKeypadView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty())
        return;
    auto key = buttonAtPoint(touches.front()->locationInView(this));
    auto d = delegate();
    if (key) {
        key->setHighlighted(false, true);
        // The identity is read when the finger lifts, so a finger that slid reports the key it
        // ended on. A grid without keys still sends a touchUp, with None.
        if (d)
            d->touchUp(*this, key->calculatorButtonID());
        highlightedButtons_.erase(key);
    } else if (d) {
        d->touchUp(*this, CalculatorButton::None);
    }
}

void CalculatorKeypadView::touchesCancelled(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty())
        return;
    auto key = buttonAtPoint(touches.front()->locationInView(this));
    if (!key)
        return;
    // A cancelled touch fades the highlight but sends the delegate nothing, so it does not count
    // as a press.
    key->setHighlighted(false, true);
    highlightedButtons_.erase(key);
}

// --- Hardware keys and the screen reader ----------------------------------------------

void CalculatorKeypadView::insertText(const std::string& text) {
    // Text that matches no key is dropped. Typed input skips touchDown and the highlight and
    // arrives as a finished press.
    auto button = CalculatorButton::fromString(text);
    if (!button)
        return;
    if (auto d = delegate())
        d->touchUp(*this, *button);
}

void CalculatorKeypadView::deleteBackward() {
    if (auto d = delegate())
        d->touchUp(*this, CalculatorButton::AllClear);
}

void CalculatorKeypadView::pressesBegan(const std::vector<ui::Press>& presses,
                                        const ui::Event& event) {
    std::vector<ui::Press> unhandled;
    for (const ui::Press& press : presses) {
        const ui::Key& key = press.key;
        // Shortcuts belong to the responders behind.
        if (key.modifierFlags & (ui::KeyModifierCommand | ui::KeyModifierControl)) {
            // Tested before the key code, so Command with Delete is passed on and does not clear.
            unhandled.push_back(press);
            continue;
        }
        if (key.keyCode == ui::KeyboardHIDUsage::DeleteOrBackspace) {
            deleteBackward();
        } else if (key.keyCode == ui::KeyboardHIDUsage::ReturnOrEnter ||
                   key.keyCode == ui::KeyboardHIDUsage::KeypadEnter) {
            // The text input system types a line feed for the return key.
            insertText("\n");
        } else if (!key.characters.empty()) {
            insertText(key.characters);
        }
    }
    // A key without characters that fits none of the cases above is neither typed nor passed on.
    if (!unhandled.empty())
        ui::View::pressesBegan(unhandled, event);
}

bool CalculatorKeypadView::canResignFirstResponder() const {
    return window() == nullptr;
}

void CalculatorKeypadView::didMoveToWindow() {
    ui::View::didMoveToWindow();
    auto w = window();
    if (!w)
        return;
    // The grid on screen takes the keyboard, also from the grid it replaces.
    auto self = shared_from_this();
    if (!becomeFirstResponder()) {
        auto current = w->firstResponder();
        // Setting the role directly gets past another grid that refuses to resign while it is in
        // the window. A responder of another kind, such as a text field, keeps the role.
        if (!current || dynamic_cast<CalculatorKeypadView*>(current.get()))
            w->setFirstResponder(self);
    }
    KeyboardImplementation::setDelegate(self);
}

void CalculatorKeypadView::voiceOverStatusChanged() {
    // Off screen nothing is done; didMoveToWindow registers the view when it enters a window.
    if (window())
        KeyboardImplementation::setDelegate(shared_from_this());
}

void CalculatorKeypadView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::View::traitCollectionDidChange(previous);
    // Without previous traits there is nothing to compare, so such a call is not taken as a
    // change.
    if (previous && previous->isScreenReaderRunning() != traitCollection().isScreenReaderRunning())
        voiceOverStatusChanged();
}
