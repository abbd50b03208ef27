/*
 * Holds both grids from loadView on, while outside a transition just one of them sits in the view
 * tree. showingScientificKeypad_ says which, and activeKeypad(), layout and the height query
 * follow it. The first layout pass chooses by the area's shape; later swaps run through
 * viewWillTransitionToSize, which lines up the basic columns of the two grids, moves and fades
 * them together, then removes the outgoing one. Key states go to both grids, so the hidden one is
 * current when it enters. Before loadView both pointers are null, which is why the setters check
 * them.
 */
#include "KeypadViewController.h"

#include <algorithm>

#include "DrawingExtensions.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "ui/controllers/TransitionCoordinator.h"

KeypadViewController::KeypadViewController() : ui::ViewController(std::nullopt, std::nullopt) {}

KeypadViewController::KeypadViewController(base::KeyedUnarchiver& coder)
    : ui::ViewController(coder) {}

void KeypadViewController::setKeypadDelegate(std::weak_ptr<CalculatorKeypadViewDelegate> delegate) {
    // Kept as well as forwarded, because loadView gives it to grids that do not exist yet.
    keypadDelegate_ = std::move(delegate);
    if (basicKeypad_)
        basicKeypad_->setDelegate(keypadDelegate_);
    if (scientificKeypad_)
        scientificKeypad_->setDelegate(keypadDelegate_);
}

void KeypadViewController::setUsingCommaForDecimal(bool usingComma) {
    usingCommaForDecimal_ = usingComma;
    setShowingAlternate(usingComma, CalculatorButton::Decimal);
}

void KeypadViewController::setKeypadInteractionEnabled(bool enabled) {
    keypadInteractionEnabled_ = enabled;
    if (basicKeypad_)
        basicKeypad_->setUserInteractionEnabled(enabled);
    if (scientificKeypad_)
        scientificKeypad_->setUserInteractionEnabled(enabled);
}

void KeypadViewController::loadView() {
    ui::ViewController::loadView();
    // The grids' frames are set here directly, never by constraints; their
    // masks stay translated (an unconstrained view would otherwise be placed
    // by the layout engine at zero).
    basicKeypad_ = base::make<CalculatorKeypadView>(gfx::Rect::zero(), CalculatorKeypadType::Basic);
    basicKeypad_->setDelegate(keypadDelegate_);
    view()->addSubview(basicKeypad_);
    // Made here but not added to the view: it enters at the first layout pass or in a transition,
    // when the area is wider than tall.
    scientificKeypad_ =
        base::make<CalculatorKeypadView>(gfx::Rect::zero(), CalculatorKeypadType::Scientific);
    scientificKeypad_->setDelegate(keypadDelegate_);
}

void KeypadViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    // The choice waits for layout because the bounds have their real size here. It runs once, and
    // a square area keeps the basic grid.
    if (initialLayout_) {
        gfx::Rect bounds = view()->bounds();
        if (bounds.width() > bounds.height()) {
            showingScientificKeypad_ = true;
            view()->addSubview(scientificKeypad_);
            basicKeypad_->removeFromSuperview();
        }
        initialLayout_ = false;
    }
    activeKeypad()->setFrame(view()->bounds());
    // A grid gets its keys when it is about to be shown, so the hidden one costs no key views
    // until it is needed.
    activeKeypad()->createButtonsIfNecessary();
}

double KeypadViewController::preferredHeight(double width) const {
    const auto& keypad = activeKeypad();
    if (!keypad) {
        // Before the view loads the basic grid's rule still answers.
        auto probe =
            base::make<CalculatorKeypadView>(gfx::Rect::zero(), CalculatorKeypadType::Basic);
        return probe->preferredHeight(width);
    }
    return keypad->preferredHeight(width);
}

gfx::Size KeypadViewController::keypadSizeForAvailableSize(
    gfx::Size available,
    const std::shared_ptr<CalculatorKeypadView>& keypad) const {
    const auto& k = keypad ? keypad : activeKeypad();
    int columns = k ? k->numberOfColumns() : kBasicKeypadColumns;
    int rows = k ? k->numberOfRows() : kBasicKeypadRows;
    double columnWidth = available.width / columns;
    double rowHeight = available.height / rows;
    // The shorter side limits the row height alone; the columns still fill the width. With 4
    // columns and 5 rows in 400 by 600, columns are 100 wide and rows could be 120 tall, so the
    // cell is 100 and the result 400 by 500.
    double cell = std::min(rowHeight, columnWidth);
    return {floorToScreenScale(columnWidth * columns), floorToScreenScale(cell * rows)};
}

gfx::Rect KeypadViewController::scientificKeypadTransitionFrame(gfx::Size basic,
                                                                gfx::Size scientific) {
    constexpr double basicColumns = kBasicKeypadColumns;
    constexpr double scientificColumns = kScientificKeypadColumns + kBasicKeypadColumns;
    double widthOfBasicColumns = basicColumns * scientific.width / scientificColumns;
    // Stretches the scientific grid until its basic columns are as wide as the basic grid. If 4 of
    // 10 columns were basic, sizes 400 and 800 wide would give 320 for those columns, a factor of
    // 1.25, a width of 1000 and an x of -600: the right edges meet and the extra columns hang off
    // the left.
    double factor = basic.width / widthOfBasicColumns;
    double width = factor * scientific.width;
    double height = basic.height;
    return integralToScreenScale({basic.width - width, 0, width, height});
}

gfx::Rect KeypadViewController::basicKeypadTransitionFrame(gfx::Size, gfx::Size scientific) {
    constexpr double basicColumns = kBasicKeypadColumns;
    constexpr double basicRows = kBasicKeypadRows;
    constexpr double scientificColumns = kScientificKeypadColumns + kBasicKeypadColumns;
    constexpr double scientificRows = kScientificKeypadRows;
    double columnWidth = scientific.width / scientificColumns;
    // Same cell rule as keypadSizeForAvailableSize, so rows are never taller than the columns are
    // wide. The result is aligned to the right edge, where the basic columns lie.
    double cell = std::min(scientific.height / scientificRows, columnWidth);
    double width = columnWidth * basicColumns;
    double height = cell * basicRows;
    return {scientific.width - width, 0, width, height};
}

void KeypadViewController::setShowingActive(bool active, CalculatorButton button) {
    if (basicKeypad_)
        basicKeypad_->setShowingActive(active, button);
    if (scientificKeypad_)
        scientificKeypad_->setShowingActive(active, button);
}

void KeypadViewController::setShowingAlternate(bool showing, CalculatorButton button) {
    if (basicKeypad_)
        basicKeypad_->setShowingAlternate(showing, button);
    if (scientificKeypad_)
        scientificKeypad_->setShowingAlternate(showing, button);
}

void KeypadViewController::viewWillTransitionToSize(
    gfx::Size size,
    const std::shared_ptr<ui::TransitionCoordinator>& coordinator) {
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
    // Both grids must exist before they are dereferenced below, and a size change may come before
    // the view was loaded.
    loadViewIfNeeded();
    bool landscape = size.width > size.height;
    bool changing = showingScientificKeypad_ != landscape;
    // Read before the transition resizes the view; the start and end frames need the old size.
    gfx::Size current = view()->bounds().size;

    std::shared_ptr<CalculatorKeypadView> incoming = landscape ? scientificKeypad_ : basicKeypad_;
    std::shared_ptr<CalculatorKeypadView> outgoing;
    gfx::Rect incomingStart;
    gfx::Rect outgoingEnd;
    if (changing) {
        if (landscape) {
            outgoing = basicKeypad_;
            incomingStart = scientificKeypadTransitionFrame(current, size);
            outgoingEnd = basicKeypadTransitionFrame(current, size);
            // The basic grid lies on top in both directions: here the scientific one slides in
            // beneath it, and in the other branch the basic one is added last.
            view()->insertSubviewBelow(scientificKeypad_, basicKeypad_);
        } else {
            outgoing = scientificKeypad_;
            // The frame functions take the basic grid's size first, so going to the basic grid the
            // new size comes before the current one.
            incomingStart = basicKeypadTransitionFrame(size, current);
            outgoingEnd = scientificKeypadTransitionFrame(size, current);
            view()->addSubview(basicKeypad_);
        }
        // The starting state must apply at once; inside a running animation these changes would be
        // animated too.
        ui::View::performWithoutAnimation([&] {
            incoming->setFrame({0, 0, size.width, size.height});
            // Newly made keys are laid out at the final size first, before the grid is moved to
            // its starting frame.
            if (incoming->createButtonsIfNecessary())
                incoming->layoutIfNeeded();
            incoming->setFrame(incomingStart);
            basicKeypad_->setAlpha(landscape ? 1.0 : 0.0);
            scientificKeypad_->setAlpha(landscape ? 0.0 : 1.0);
        });
    }

    // The coordinator's blocks hold the controller weakly, so a pending transition does not keep
    // it alive.
    std::weak_ptr<KeypadViewController> weak = base::sharedFrom(this);
    coordinator->animateAlongsideTransition(
        base::weakBlock(weak,
                        [landscape, changing, incoming, outgoing, outgoingEnd](
                            const auto& self, ui::TransitionCoordinator&) {
                            // Until this runs, activeKeypad() is still the outgoing grid;
                            // afterwards a layout pass sizes the incoming one.
                            self->showingScientificKeypad_ = landscape;
                            // The area's laid-out size: the window has turned by now.
                            gfx::Size laidOut = self->view()->bounds().size;
                            incoming->setFrame({0, 0, laidOut.width, laidOut.height});
                            if (changing) {
                                outgoing->setFrame(outgoingEnd);
                                ui::View::animate(0, [&] {
                                    // Reverses the starting alphas, so the outgoing grid ends up
                                    // transparent.
                                    self->basicKeypad_->setAlpha(landscape ? 0.0 : 1.0);
                                    self->scientificKeypad_->setAlpha(landscape ? 1.0 : 0.0);
                                });
                            }
                        }),
        [weak, changing, outgoing](ui::TransitionCoordinator&) {
            auto self = weak.lock();
            if (!self || !changing)
                return;
            // Removed once the movement is over, since it must stay visible while fading; its keys
            // are then reset for its next appearance.
            outgoing->removeFromSuperview();
            outgoing->restoreButtonsDefaultState();
        });
}
