#pragma once
// One grid of keys: the basic grid (5 rows of 4) shown in portrait or the
// scientific grid (5 rows of 10: six scientific columns left of the four
// basic ones) shown in landscape. It computes every key's rectangle, creates
// and lays out the key views, shows keys' alternates and active states, and
// turns fingers and typed characters into key presses for its delegate: a
// touch goes to the key whose centre is nearest, highlights it while the
// finger is down, follows the finger and reports the key under it when it
// lifts. It is the window's first responder, so hardware keys reach it.
// Cannot be made from an archive or without a keypad type.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "ButtonFontConfiguration.h"
#include "CalculatorButton.h"
#include "CalculatorKeypadButton.h"
#include "CalculatorKeypadViewDelegate.h"
#include "gfx/Geometry.h"
#include "ui/views/View.h"

enum class CalculatorKeypadType : int { Basic = 0, Scientific = 1 };
std::optional<CalculatorKeypadType> calculatorKeypadTypeFromRawValue(int64_t rawValue);

inline constexpr int kBasicKeypadRows = 5;
inline constexpr int kBasicKeypadColumns = 4;
inline constexpr int kScientificKeypadRows = 5;
inline constexpr int kScientificKeypadColumns = 6;
inline constexpr double kBasicSidePadding = 16;
inline constexpr double kBasicCompactSidePadding = 10;
inline constexpr double kBasicBottomPadding = 16;
inline constexpr double kBasicCompactBottomPadding = 10;
inline constexpr double kBasicInteritemSpacing = 14;
inline constexpr double kBasicCompactInteritemSpacing = 10;
inline constexpr double kScientificSidePadding = 8;
inline constexpr double kScientificBottomPadding = 8;
inline constexpr double kScientificInteritemSpacing = 10;
inline constexpr double kAlternateBasicBottomPadding = 40;
inline constexpr double kAlternateScientificBottomPadding = 0;

// The grids, a row a list.
const std::vector<std::vector<CalculatorButton>>& kBasicButtons();
const std::vector<std::vector<CalculatorButton>>& kScientificButtons();

class CalculatorKeypadView : public ui::View {
  public:
    CalculatorKeypadView(const gfx::Rect& frame, CalculatorKeypadType type);
    CalculatorKeypadView() = delete;

    CalculatorKeypadType keypadType() const { return keypadType_; }
    std::shared_ptr<CalculatorKeypadViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CalculatorKeypadViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // One entry a cell, row by row (the zero key twice).
    const std::vector<std::shared_ptr<CalculatorKeypadButton>>& buttons() const { return buttons_; }
    void setButtons(std::vector<std::shared_ptr<CalculatorKeypadButton>> buttons) {
        buttons_ = std::move(buttons);
    }
    const std::set<std::shared_ptr<CalculatorKeypadButton>>& highlightedButtons() const {
        return highlightedButtons_;
    }
    const std::shared_ptr<CalculatorKeypadButton>& zeroButton() const { return zeroButton_; }
    const std::unordered_set<CalculatorButton>& alternateButtons() const {
        return alternateButtons_;
    }
    const ButtonFontConfiguration& fontConfiguration() const { return fontConfiguration_; }
    double topPadding() const { return topPadding_; }
    void setTopPadding(double padding) { topPadding_ = padding; }

    int numberOfRows() const { return kBasicKeypadRows; }
    int numberOfColumns() const;
    // The height at which the basic keys come out square for the width; 0 for
    // the scientific grid.
    double preferredHeight(double width) const;
    // Creates the keys when there are none (true); otherwise does nothing (false).
    bool createButtonsIfNecessary();
    // Un-highlights, without animation, every key a touch highlighted.
    void restoreButtonsDefaultState();
    // Stores the frame and lays the grid out at once.
    void setFrame(const gfx::Rect& frame);

    void setShowingAlternate(bool showing, CalculatorButton button);
    void setShowingActive(bool active, CalculatorButton button);

    // The key whose centre is nearest (|dx| + |dy|); none only without keys.
    std::shared_ptr<CalculatorKeypadButton> buttonAtPoint(gfx::Point point) const;

    // The key input the platform's text input sends.
    bool hasText() const { return true; }
    void insertText(const std::string& text);
    void deleteBackward();
    void voiceOverStatusChanged();

    // ui::View:
    std::string className() const override { return "CalculatorKeypadView"; }
    void layoutSubviews() override;
    void didMoveToWindow() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
    void pressesBegan(const std::vector<ui::Press>& presses, const ui::Event& event) override;
    // ui::Responder: it keeps the first responder role while on screen.
    bool canBecomeFirstResponder() const override { return true; }
    bool canResignFirstResponder() const override;

  private:
    struct Cell {
        int row;
        int column;
    };
    std::pair<Cell, Cell> zeroButtonPositions() const;
    CalculatorButton buttonIDForRow(int row, int column) const;
    gfx::Rect frameForButton(int row, int column) const;
    double bottomPadding() const;
    bool isSecondZeroCell(int row, int column) const;
    bool isFirstZeroCell(int row, int column) const;
    gfx::Rect cellRect(int row, int column) const;
    void highlightNow(const std::shared_ptr<CalculatorKeypadButton>& button);

    CalculatorKeypadType keypadType_;
    std::weak_ptr<CalculatorKeypadViewDelegate> delegate_;
    std::vector<std::shared_ptr<CalculatorKeypadButton>> buttons_;
    std::set<std::shared_ptr<CalculatorKeypadButton>> highlightedButtons_;
    std::shared_ptr<CalculatorKeypadButton> zeroButton_;
    std::unordered_set<CalculatorButton> alternateButtons_;
    ButtonFontConfiguration fontConfiguration_;
    double topPadding_ = 0;
};
