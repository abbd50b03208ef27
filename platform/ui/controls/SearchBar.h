#pragma once
// A search bar: a rounded text field with a magnifying glass and a clear
// button, a placeholder ("Search" unless set), an optional prompt line above
// it, a Cancel button beside it when asked for, and optional scope buttons
// below it. The delegate hears what the user does (editing, each change of the
// text, the keyboard's search key, Cancel, the scope) and may refuse editing
// or a change. It draws the background of its style (default, prominent or
// minimal), tinted or replaced by an image. A search controller drives one
// for its search; the bar also works on its own (a title view, a table
// header). Not a text field itself: searchTextField() is.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Utf16.h"
#include "gfx/Color.h"
#include "gfx/Image.h"
#include "ui/text/TextField.h"
#include "ui/views/View.h"

namespace ui {

class Button;
class Label;
class SearchBar;
class SearchController;
class SegmentedControl;

// The platform's numbers.
enum class SearchBarStyle { Default = 0, Prominent = 1, Minimal = 2 };

// Every operation is optional.
class SearchBarDelegate {
  public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& searchBar) {
        (void)searchBar;
        return true;
    }
    virtual void searchBarTextDidBeginEditing(SearchBar& searchBar) { (void)searchBar; }
    virtual bool searchBarShouldEndEditing(SearchBar& searchBar) {
        (void)searchBar;
        return true;
    }
    virtual void searchBarTextDidEndEditing(SearchBar& searchBar) { (void)searchBar; }
    // After each change the user makes (typing, deleting, pasting, clearing).
    virtual void textDidChange(SearchBar& searchBar, const std::string& searchText) {
        (void)searchBar;
        (void)searchText;
    }
    // Before a change; `range` in UTF-16 units of the current text.
    virtual bool shouldChangeTextInRange(SearchBar& searchBar,
                                         base::Range range,
                                         const std::string& replacementText) {
        (void)searchBar;
        (void)range;
        (void)replacementText;
        return true;
    }
    // The keyboard's search (return) key. Editing goes on unless the delegate ends it.
    virtual void searchBarSearchButtonClicked(SearchBar& searchBar) { (void)searchBar; }
    virtual void searchBarCancelButtonClicked(SearchBar& searchBar) { (void)searchBar; }
    virtual void selectedScopeButtonIndexDidChange(SearchBar& searchBar, int64_t selectedScope) {
        (void)searchBar;
        (void)selectedScope;
    }
};

class SearchBar : public View {
  public:
    // The bar's row; the field inside it; the prompt line; the scope row.
    static constexpr double DefaultHeight = 56;
    static constexpr double FieldHeight = 36;
    static constexpr double PromptHeight = 30;
    static constexpr double ScopeBarHeight = 44;
    static constexpr double Margin = 8;
    // Seconds the Cancel button takes to come and go.
    static constexpr double CancelButtonAnimationDuration = 0.25;

    SearchBar();
    explicit SearchBar(const gfx::Rect& frame);
    ~SearchBar() override;
    void didCreate() override;

    std::string className() const override { return "SearchBar"; }

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- Text ---------------------------------------------------------------------------
    const std::string& text() const;
    // From code: the delegate is not told (a search controller updates its results).
    void setText(std::string text);
    // Absent: the localized "Search".
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(std::optional<std::string> placeholder);
    // A line of text above the field.
    const std::optional<std::string>& prompt() const { return prompt_; }
    void setPrompt(std::optional<std::string> prompt);
    // The field (for its keyboard settings, its font, its editing rectangle).
    const std::shared_ptr<TextField>& searchTextField() const { return field_; }
    // Whether the field is being edited (it is the first responder then).
    bool isEditing() const;

    // Keyboard settings, passed to the field.
    void setAutocapitalizationType(TextAutocapitalizationType type);
    void setAutocorrectionType(TextAutocorrectionType type);
    void setKeyboardType(KeyboardType type);
    void setKeyboardAppearance(KeyboardAppearance appearance);
    void setReturnKeyType(ReturnKeyType type);
    // The kind of text for whoever offers suggestions (stored).
    const std::optional<std::string>& textContentType() const { return textContentType_; }
    void setTextContentType(std::optional<std::string> type) { textContentType_ = std::move(type); }

    // --- Cancel button ---------------------------------------------------------------------
    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows, bool animated = false);
    const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }

    // --- Scope buttons ---------------------------------------------------------------------
    const std::vector<std::string>& scopeButtonTitles() const { return scopeTitles_; }
    void setScopeButtonTitles(std::vector<std::string> titles);
    bool showsScopeBar() const { return showsScopeBar_; }
    void setShowsScopeBar(bool shows);
    int64_t selectedScopeButtonIndex() const { return selectedScope_; }
    void setSelectedScopeButtonIndex(int64_t index);
    const std::shared_ptr<SegmentedControl>& scopeBar() const { return scopeBar_; }

    // --- Appearance ----------------------------------------------------------------------
    SearchBarStyle searchBarStyle() const { return style_; }
    void setSearchBarStyle(SearchBarStyle style);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    // The bar's background colour in the default and prominent styles.
    const std::optional<gfx::Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<gfx::Color> color);
    // Drawn stretched instead of the style's background (an empty image draws nothing).
    const std::shared_ptr<gfx::Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<gfx::Image> image);

    // --- Responder ---------------------------------------------------------------------------
    // The bar stands for its field.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // --- View ------------------------------------------------------------------------------
    gfx::Size sizeThatFits(gfx::Size size) const override;
    gfx::Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    void didMoveToWindow() override;
    void tintColorDidChange() override;

  private:
    class FieldDelegate;
    friend class FieldDelegate;
    friend class SearchController;

    void commonInit();
    double barHeight() const;
    double rowTop() const;
    gfx::Rect fieldFrame(bool withCancel) const;
    gfx::Rect cancelFrame(bool shown) const;
    void textChangedByUser();
    void cancelTapped();
    void scopeChanged();
    void updatePlaceholder();

    std::weak_ptr<SearchBarDelegate> delegate_;
    // The search controller this bar belongs to (it hears the bar's events first).
    std::weak_ptr<SearchController> controller_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    std::shared_ptr<Button> cancelButton_;
    std::shared_ptr<Label> promptLabel_;
    std::shared_ptr<SegmentedControl> scopeBar_;
    std::optional<std::string> placeholder_;
    std::optional<std::string> prompt_;
    std::optional<std::string> textContentType_;
    bool showsCancelButton_ = false;
    std::vector<std::string> scopeTitles_;
    bool showsScopeBar_ = false;
    int64_t selectedScope_ = 0;
    SearchBarStyle style_ = SearchBarStyle::Default;
    bool translucent_ = true;
    std::optional<gfx::Color> barTintColor_;
    std::shared_ptr<gfx::Image> backgroundImage_;
};

}  // namespace ui
