/*
 * Combines a text field with a Cancel button, an optional prompt and an optional scope bar, and
 * passes their events to the bar's delegate and to a search controller; where both hear of an
 * event, the delegate comes first. Text, focus and keyboard settings live in the inner field, and
 * the bar forwards to it. didCreate() must have run before the bar is used, because most methods
 * reach for field_ and cancelButton_ unchecked. Heights and frames are derived on demand from the
 * bounds and the prompt, Cancel and scope state, so a change to that state has to invalidate
 * layout or apply the frames itself.
 */
#include "ui/controls/SearchBar.h"

#include <algorithm>

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/controllers/SearchController.h"
#include "ui/controls/Button.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

namespace ui {

namespace {

constexpr double kFieldCornerRadius = 10;
// Wider than the 15-point glyph, which is centred in it and so gets 6.5 points of room on each
// side.
constexpr double kGlyphBox = 28;
constexpr double kCancelGap = 8;

std::string toolkitString(const char* text) {
    return base::localizedString(text, "Toolkit", text);
}

// The magnifying glass at the start of the field.
std::shared_ptr<gfx::Image> magnifierGlyph(double scale) {
    // The black only marks the shape: as a template image it takes the tint of the view that shows
    // it. The handle starts at 9.8, just outside the circle's rim at about 9.6 on the diagonal, so
    // the two strokes join.
    auto image = gfx::ImageContext::render({15, 15}, scale, false, [](gfx::Context& c) {
        c.setStrokeColor(gfx::Color::black());
        c.setLineWidth(1.8);
        c.setLineCap(gfx::LineCap::Round);
        c.strokeEllipse({1.5, 1.5, 9.5, 9.5});
        c.strokeLine({9.8, 9.8}, {13.8, 13.8});
    });
    return image->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
}

}  // namespace

// The field's delegate: passes its questions on to the bar's delegate.
class SearchBar::FieldDelegate final : public TextFieldDelegate {
  public:
    // Does not keep the bar alive; ~SearchBar() takes this delegate off the field before the
    // pointer goes stale.
    SearchBar* bar = nullptr;

    // Without a delegate the answer is yes, as for the other questions that are passed on.
    bool textFieldShouldBeginEditing(TextField&) override {
        auto d = bar->delegate();
        return !d || d->searchBarShouldBeginEditing(*bar);
    }
    void textFieldDidBeginEditing(TextField&) override {
        // The delegate may drop the last reference to the bar, and controller_ is still read after
        // that call.
        std::shared_ptr<View> keep = bar->shared_from_this();
        if (auto d = bar->delegate())
            d->searchBarTextDidBeginEditing(*bar);
        if (auto controller = bar->controller_.lock())
            controller->searchBarDidBeginEditing();
    }
    bool textFieldShouldEndEditing(TextField&) override {
        auto d = bar->delegate();
        return !d || d->searchBarShouldEndEditing(*bar);
    }
    void textFieldDidEndEditing(TextField&) override {
        if (auto d = bar->delegate())
            d->searchBarTextDidEndEditing(*bar);
    }
    bool textFieldShouldChangeCharactersInRange(TextField&,
                                                base::Range range,
                                                const std::string& replacement) override {
        auto d = bar->delegate();
        return !d || d->shouldChangeTextInRange(*bar, range, replacement);
    }
    // Return means search here, so the field's own handling is declined whether or not a delegate
    // is set.
    bool textFieldShouldReturn(TextField&) override {
        if (auto d = bar->delegate())
            d->searchBarSearchButtonClicked(*bar);
        return false;
    }
};

SearchBar::SearchBar() : View(gfx::Rect{0, 0, 320, DefaultHeight}) {
    commonInit();
}

SearchBar::SearchBar(const gfx::Rect& frame) : View(frame) {
    commonInit();
}

SearchBar::~SearchBar() {
    // The field can outlive the bar if someone else holds it. It is null when didCreate() never
    // ran.
    if (field_)
        field_->setDelegate({});
}

// The subviews have to wait for didCreate(): during construction no shared_ptr owns the bar yet,
// so weak_from_this() would give an empty pointer.
void SearchBar::commonInit() {
    setOpaque(false);
}

void SearchBar::didCreate() {
    View::didCreate();
    fieldDelegate_ = std::make_shared<FieldDelegate>();
    fieldDelegate_->bar = this;

    field_ = base::make<TextField>();
    field_->setBorderStyle(TextFieldBorderStyle::None);
    field_->setBackgroundColor(gfx::Color::tertiarySystemFill());
    field_->setCornerRadius(kFieldCornerRadius);
    field_->setClipsToBounds(true);
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setDelegate(fieldDelegate_);
    auto glyph = base::make<ImageView>(gfx::Rect{0, 0, kGlyphBox, FieldHeight});
    glyph->setContentMode(ViewContentMode::Center);
    glyph->setTintColor(gfx::Color::secondaryLabel());
    // A display scale that is not positive falls back to 3.
    glyph->setImage(magnifierGlyph(
        traitCollection().displayScale() > 0 ? traitCollection().displayScale() : 3));
    field_->setLeftView(glyph);
    field_->setLeftViewMode(TextFieldViewMode::Always);
    // The bar owns the controls that store these lambdas, so capturing a shared_ptr to the bar
    // would form a cycle; a weak handle is passed beside the raw this instead.
    std::weak_ptr<View> weak = weak_from_this();
    field_->addTarget(
        weak, [this](Control&) { textChangedByUser(); }, ControlEventEditingChanged);
    addSubview(field_);
    updatePlaceholder();

    cancelButton_ = base::make<Button>(ButtonType::System);
    cancelButton_->setTitle(toolkitString("Cancel"), ControlStateNormal);
    cancelButton_->titleLabel()->setFont(gfx::Font::systemFont(17));
    cancelButton_->sizeToFit();
    cancelButton_->addTarget(
        weak, [this](Control&) { cancelTapped(); }, ControlEventTouchUpInside);
    // Hidden as well as transparent: setShowsCancelButton() lifts the hiding before it fades the
    // button in.
    cancelButton_->setHidden(true);
    cancelButton_->setAlpha(0);
    addSubview(cancelButton_);
}

// --- Text ------------------------------------------------------------------------------------

const std::string& SearchBar::text() const {
    return field_->text();
}

void SearchBar::setText(std::string text) {
    // Setting the same text again stops here, so a controller that writes the text back does not
    // set off an endless round. A real change is reported from here to the controller only, not to
    // the delegate.
    if (text == field_->text())
        return;
    field_->setText(std::move(text));
    if (auto controller = controller_.lock())
        controller->searchBarTextDidChange();
}

void SearchBar::textChangedByUser() {
    // Held because the delegate's handler may release the bar before controller_ is read.
    std::shared_ptr<View> keep = shared_from_this();
    if (auto d = delegate())
        d->textDidChange(*this, field_->text());
    if (auto controller = controller_.lock())
        controller->searchBarTextDidChange();
}

void SearchBar::setPlaceholder(std::optional<std::string> placeholder) {
    placeholder_ = std::move(placeholder);
    updatePlaceholder();
}

void SearchBar::updatePlaceholder() {
    // Only a missing placeholder gets the default; an empty string is kept and shows nothing.
    field_->setPlaceholder(placeholder_.value_or(toolkitString("Search")));
}

void SearchBar::setPrompt(std::optional<std::string> prompt) {
    if (prompt == prompt_)
        return;
    prompt_ = std::move(prompt);
    // The label is made for the first prompt and then kept, merely hidden when the prompt is taken
    // away. An empty string still counts as a prompt and takes up PromptHeight.
    if (prompt_ && !promptLabel_) {
        promptLabel_ = base::make<Label>();
        promptLabel_->setFont(gfx::Font::systemFont(13));
        promptLabel_->setTextColor(gfx::Color::secondaryLabel());
        promptLabel_->setTextAlignment(TextAlignment::Center);
        addSubview(promptLabel_);
    }
    if (promptLabel_) {
        promptLabel_->setText(prompt_.value_or(""));
        promptLabel_->setHidden(!prompt_);
    }
    // The prompt changes the bar's own height and pushes down the rows beneath it, so both the
    // size and the layout are out of date.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

bool SearchBar::isEditing() const {
    return field_->isEditing();
}

void SearchBar::setAutocapitalizationType(TextAutocapitalizationType type) {
    field_->setAutocapitalizationType(type);
}

void SearchBar::setAutocorrectionType(TextAutocorrectionType type) {
    field_->setAutocorrectionType(type);
}

void SearchBar::setKeyboardType(KeyboardType type) {
    field_->setKeyboardType(type);
}

void SearchBar::setKeyboardAppearance(KeyboardAppearance appearance) {
    field_->setKeyboardAppearance(appearance);
}

void SearchBar::setReturnKeyType(ReturnKeyType type) {
    field_->setReturnKeyType(type);
}

// --- Cancel ---------------------------------------------------------------------------------

void SearchBar::setShowsCancelButton(bool shows, bool animated) {
    if (shows == showsCancelButton_)
        return;
    // Must be set before the closures below run, as they read the flag rather than the argument.
    showsCancelButton_ = shows;
    std::weak_ptr<SearchBar> weak = base::sharedFrom(this);
    auto apply = [this] {
        field_->setFrame(fieldFrame(showsCancelButton_));
        cancelButton_->setFrame(cancelFrame(showsCancelButton_));
        cancelButton_->setAlpha(showsCancelButton_ ? 1 : 0);
    };
    if (shows) {
        // The button is first put just outside the trailing edge without animation, so that it
        // slides in from there and not from an older frame.
        View::performWithoutAnimation([&] {
            cancelButton_->setHidden(false);
            cancelButton_->setFrame(cancelFrame(false));
        });
    }
    // May run after the bar is gone, hence the weak pointer. The flag is checked again because a
    // hide can be followed by a show before the animation ends, and the late completion must then
    // leave the button visible.
    auto done = [weak](bool) {
        if (auto bar = weak.lock(); bar && !bar->showsCancelButton_)
            bar->cancelButton_->setHidden(true);
    };
    // Outside a window the end state is applied at once, including the hiding that normally waits
    // for the animation.
    if (animated && window()) {
        View::animate(CancelButtonAnimationDuration, 0, ViewAnimationOptionCurveEaseInOut, apply,
                      done);
    } else {
        View::performWithoutAnimation(apply);
        done(true);
    }
}

// Neither clears the text nor hides the button here; both are left to the delegate and the
// controller, who are told in that order.
void SearchBar::cancelTapped() {
    std::shared_ptr<View> keep = shared_from_this();
    if (auto d = delegate())
        d->searchBarCancelButtonClicked(*this);
    if (auto controller = controller_.lock())
        controller->searchBarCancelButtonClicked();
}

// --- Scope ----------------------------------------------------------------------------------

void SearchBar::setScopeButtonTitles(std::vector<std::string> titles) {
    scopeTitles_ = std::move(titles);
    // Created on the first call, even for an empty list, so other methods have to check scopeBar_
    // for null.
    if (!scopeBar_) {
        scopeBar_ = base::make<SegmentedControl>();
        std::weak_ptr<View> weak = weak_from_this();
        scopeBar_->addTarget(
            weak, [this](Control&) { scopeChanged(); }, ControlEventValueChanged);
        addSubview(scopeBar_);
    }
    scopeBar_->removeAllSegments();
    for (size_t i = 0; i < scopeTitles_.size(); ++i)
        scopeBar_->insertSegmentWithTitle(scopeTitles_[i], static_cast<int>(i));
    // Keeps the selection within the new titles: index 2 becomes 1 when only two are left. For an
    // empty list the inner max turns -1 into 0, so the clamp bounds stay in order; the cast to
    // signed comes before the subtraction because an unsigned 0 - 1 would wrap.
    selectedScope_ = std::clamp<int64_t>(
        selectedScope_, 0, std::max<int64_t>(0, static_cast<int64_t>(scopeTitles_.size()) - 1));
    if (!scopeTitles_.empty())
        scopeBar_->setSelectedSegmentIndex(static_cast<int>(selectedScope_));
    // The same condition as in setShowsScopeBar() and barHeight(). They have to agree, or the bar
    // would reserve room for a hidden control or show one without room.
    scopeBar_->setHidden(!showsScopeBar_ || scopeTitles_.empty());
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void SearchBar::setShowsScopeBar(bool shows) {
    if (shows == showsScopeBar_)
        return;
    showsScopeBar_ = shows;
    if (scopeBar_)
        scopeBar_->setHidden(!showsScopeBar_ || scopeTitles_.empty());
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void SearchBar::setSelectedScopeButtonIndex(int64_t index) {
    // Out of range is ignored, not clamped, so an index set before its titles has no effect.
    if (index < 0 || index >= static_cast<int64_t>(scopeTitles_.size()))
        return;
    selectedScope_ = index;
    if (scopeBar_)
        scopeBar_->setSelectedSegmentIndex(static_cast<int>(index));
}

void SearchBar::scopeChanged() {
    std::shared_ptr<View> keep = shared_from_this();
    // The control already holds the user's choice, so it is copied before anyone is told. The
    // controller hears of a new scope through the same call as a change of text.
    selectedScope_ = scopeBar_->selectedSegmentIndex();
    if (auto d = delegate())
        d->selectedScopeButtonIndexDidChange(*this, selectedScope_);
    if (auto controller = controller_.lock())
        controller->searchBarTextDidChange();
}

// --- Appearance -------------------------------------------------------------------------------

void SearchBar::setSearchBarStyle(SearchBarStyle style) {
    // Style, translucency, tint and background image only affect draw(), so a repaint is enough
    // and no layout is needed.
    style_ = style;
    setNeedsDisplay();
}

void SearchBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    setNeedsDisplay();
}

void SearchBar::setBarTintColor(std::optional<gfx::Color> color) {
    barTintColor_ = std::move(color);
    setNeedsDisplay();
}

void SearchBar::setBackgroundImage(std::shared_ptr<gfx::Image> image) {
    backgroundImage_ = std::move(image);
    setNeedsDisplay();
}

void SearchBar::tintColorDidChange() {
    setNeedsDisplay();
}

void SearchBar::draw(gfx::Context& context, const gfx::Rect& dirtyRect) {
    (void)dirtyRect;
    gfx::Rect b = bounds();
    // An image replaces the fill and the hairline together, stretched over the bounds. One with an
    // empty size draws nothing but still suppresses them.
    if (backgroundImage_) {
        gfx::Size s = backgroundImage_->size();
        if (s.width > 0 && s.height > 0)
            context.drawImage(*backgroundImage_, b);
        return;
    }
    // Leaves the bar clear, even with a bar tint set, so whatever lies behind the non-opaque view
    // shows through.
    if (style_ == SearchBarStyle::Minimal)
        return;
    // An explicit bar tint wins over the colour of the style.
    gfx::Color fill = barTintColor_ ? *barTintColor_
                                    : (style_ == SearchBarStyle::Prominent
                                           ? gfx::Color::systemBackground()
                                           : gfx::Color::secondarySystemBackground());
    // Confines the reduced alpha to the fill; the hairline below is drawn after the restore, at
    // full strength.
    context.save();
    if (translucent_)
        context.setAlpha(0.92);
    context.setFillColor(fill);
    context.fillRect(b);
    context.restore();
    // A hairline along the bottom edge.
    double scale = traitCollection().displayScale() > 0 ? traitCollection().displayScale() : 1;
    context.setFillColor(gfx::Color::separator());
    // One device pixel tall, just inside the bottom edge: a third of a point at scale 3.
    context.fillRect({b.minX(), b.maxY() - 1 / scale, b.width(), 1 / scale});
}

// --- Responder --------------------------------------------------------------------------------

bool SearchBar::canBecomeFirstResponder() const {
    return field_->canBecomeFirstResponder();
}

bool SearchBar::becomeFirstResponder() {
    // Focus goes to the inner field, so the bar itself does not become first responder.
    return field_->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder() {
    // With nothing to give up the request counts as granted.
    if (!field_->isFirstResponder())
        return true;
    return field_->resignFirstResponder();
}

// --- Layout -----------------------------------------------------------------------------------

double SearchBar::barHeight() const {
    // Up to three stacked parts: the prompt, the field's row and the scope bar. rowTop() and
    // layoutSubviews() place them in that order, so a new part has to be added in all three.
    double h = DefaultHeight;
    if (prompt_)
        h += PromptHeight;
    if (showsScopeBar_ && !scopeTitles_.empty())
        h += ScopeBarHeight;
    return h;
}

double SearchBar::rowTop() const {
    return bounds().minY() + (prompt_ ? PromptHeight : 0);
}

gfx::Rect SearchBar::cancelFrame(bool shown) const {
    gfx::Rect b = bounds();
    // The huge width lets the button report the natural width of its title, which varies with the
    // language.
    gfx::Size size = cancelButton_->sizeThatFits({1e6, FieldHeight});
    double y = rowTop() + (DefaultHeight - FieldHeight) / 2;
    bool rtl = effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    // Not shown means fully outside the trailing edge: a 60-point button in a 320-point bar at
    // origin 0 waits at x = 320, or at x = -60 when laid out right to left.
    double x;
    if (rtl)
        x = shown ? b.minX() + Margin : b.minX() - size.width;
    else
        x = shown ? b.maxX() - Margin - size.width : b.maxX();
    return {x, y, size.width, FieldHeight};
}

gfx::Rect SearchBar::fieldFrame(bool withCancel) const {
    gfx::Rect b = bounds();
    double y = rowTop() + (DefaultHeight - FieldHeight) / 2;
    double width = b.width() - 2 * Margin;
    // Measured from the shown frame, so the field makes room for the button's final place: a
    // 54-point button takes 62 points with the gap.
    if (withCancel)
        width -= cancelFrame(true).width() + kCancelGap;
    bool rtl = effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    // Right to left, the field keeps its right edge at the margin and gives way on the left, where
    // Cancel comes in. Counting a negative width as 0 keeps x from passing that margin in a very
    // narrow bar.
    double x = rtl ? b.maxX() - Margin - std::max(0.0, width) : b.minX() + Margin;
    return {x, y, std::max(0.0, width), FieldHeight};
}

gfx::Size SearchBar::sizeThatFits(gfx::Size size) const {
    // A width of zero or less means none was offered, so the current one is kept. The offered
    // height is ignored, as the parts alone decide it.
    return {size.width > 0 ? size.width : bounds().size.width, barHeight()};
}

gfx::Size SearchBar::intrinsicContentSize() const {
    // Only the height is fixed by the content; the width is left to the container.
    return {NoIntrinsicMetric, barHeight()};
}

void SearchBar::layoutSubviews() {
    View::layoutSubviews();
    gfx::Rect b = bounds();
    if (promptLabel_)
        promptLabel_->setFrame({b.minX() + Margin, b.minY(), b.width() - 2 * Margin, PromptHeight});
    // Uses the same frame functions as the Cancel animation, so a layout pass agrees with where
    // that animation ends.
    field_->setFrame(fieldFrame(showsCancelButton_));
    cancelButton_->setFrame(cancelFrame(showsCancelButton_));
    if (scopeBar_) {
        // Directly below the field's row, with the control centred in the ScopeBarHeight strip. It
        // is placed even while hidden, so it is ready when shown.
        double y = rowTop() + DefaultHeight;
        scopeBar_->setFrame({b.minX() + Margin,
                             y + (ScopeBarHeight - SegmentedControl::DefaultHeight) / 2,
                             b.width() - 2 * Margin, SegmentedControl::DefaultHeight});
    }
    // Told last, when the frames it may want to read are final.
    if (auto controller = controller_.lock())
        controller->searchBarDidLayout();
}

void SearchBar::didMoveToWindow() {
    View::didMoveToWindow();
    if (auto controller = controller_.lock())
        controller->searchBarDidMoveToWindow();
}

}  // namespace ui
