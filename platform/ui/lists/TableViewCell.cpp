/*
 * Builds one table row: labels and an image in a content view, surrounded by an accessory,
 * selection background, separators and editing controls. Setters store a value and, if it changed,
 * swap subviews or request layout, and layoutSubviews then places everything from the stored
 * state. One function computes the room left for content, and both layout and height measurement
 * use it, so they have to stay in step. Several parts are made on first use and kept after
 * removal, so a part's superview, not its pointer, tells whether it is showing. Taps and drags on
 * the controls are passed on to the table.
 */
#include "ui/lists/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Font.h"
#include "gfx/Path.h"
#include "ui/controls/Control.h"
#include "ui/gestures/PanGestureRecognizer.h"
#include "ui/layout/LayoutPriority.h"
#include "ui/lists/TableView.h"

namespace ui {

namespace {

// The standard layout's margins.
constexpr double kMargin = 16;
// Used only when measuring a row's height; the layout itself centres the views or lets them fill
// the height.
constexpr double kVerticalPadding = 11;
constexpr double kImageTextGap = 16;
constexpr double kAccessoryGap = 8;
constexpr double kDetailGap = 8;
constexpr double kValue2TextWidth = 67;
constexpr double kValue2Gap = 6;

// Thickness of one device pixel in points: a scale of 3 gives 1/3, and a scale of 0 or less falls
// back to 0.5 instead of dividing by zero.
double hairline(const View& view) {
    double scale = view.traitCollection().displayScale();
    return scale > 0 ? 1 / scale : 0.5;
}

// The drawn accessories: chevron, checkmark, and a detail button (a circled "i").
class AccessoryGlyph : public View {
  public:
    explicit AccessoryGlyph(TableViewCellAccessoryType type) : type_(type) {
        setOpaque(false);
        setUserInteractionEnabled(false);
        // The size is fixed here and sizeThatFits returns it from the bounds, so the cell's layout
        // must keep giving the glyph exactly this size or later measurements change.
        gfx::Size size =
            type == TableViewCellAccessoryType::Checkmark ? gfx::Size{14, 12} : gfx::Size{8, 13};
        setFrame({0, 0, size.width, size.height});
    }

    std::string className() const override {
        return type_ == TableViewCellAccessoryType::Checkmark ? "TableViewCellCheckmark"
                                                              : "TableViewCellDisclosureIndicator";
    }
    gfx::Size sizeThatFits(gfx::Size) const override { return bounds().size; }
    // Only the checkmark is drawn in the tint color; the chevron keeps its grey, so for it this
    // redraw changes nothing.
    void tintColorDidChange() override { setNeedsDisplay(); }

    void draw(gfx::Context& context, const gfx::Rect&) override {
        gfx::Rect b = bounds();
        gfx::Path path;
        if (type_ == TableViewCellAccessoryType::Checkmark) {
            // Every point lies at least 1 inside the bounds because the stroke is 2 wide and
            // reaches 1 to each side of the path. In a 14 by 12 box the points are (1, 6), (5.32,
            // 10.5) and (13, 1).
            path.moveTo({b.minX() + 1, b.midY()});
            path.lineTo({b.minX() + b.width() * 0.38, b.maxY() - 1.5});
            path.lineTo({b.maxX() - 1, b.minY() + 1});
            context.setStrokeColor(tintColor());
        } else {
            path.moveTo({b.minX() + 1.5, b.minY() + 1});
            path.lineTo({b.maxX() - 1.5, b.midY()});
            path.lineTo({b.minX() + 1.5, b.maxY() - 1});
            context.setStrokeColor(gfx::Color::tertiaryLabel());
        }
        context.setLineWidth(2);
        context.setLineCap(gfx::LineCap::Round);
        context.setLineJoin(gfx::LineJoin::Round);
        context.strokePath(path);
    }

  private:
    TableViewCellAccessoryType type_;
};

class DetailButton : public Control {
  public:
    DetailButton() : Control(gfx::Rect{0, 0, 22, 22}) { setOpaque(false); }
    std::string className() const override { return "TableViewCellDetailButton"; }
    gfx::Size sizeThatFits(gfx::Size) const override { return {22, 22}; }
    void tintColorDidChange() override { setNeedsDisplay(); }
    // draw dims the tint while highlighted, so the change has to trigger a redraw to become
    // visible.
    void setHighlighted(bool highlighted) override {
        Control::setHighlighted(highlighted);
        setNeedsDisplay();
    }

    void draw(gfx::Context& context, const gfx::Rect&) override {
        // Insetting by 1.5 keeps the outer half of the 1.5-wide ring inside the view. At 22 by 22
        // this leaves a 19-wide circle from 1.5 to 20.5.
        gfx::Rect b = bounds().insetBy(1.5, 1.5);
        gfx::Color tint = tintColor();
        if (isHighlighted())
            tint = tint.withAlpha(0.3);
        context.setStrokeColor(tint);
        context.setFillColor(tint);
        context.setLineWidth(1.5);
        context.strokeEllipse(b);
        double cx = b.midX();
        // The dot and stem are placed as fractions of the ring's height: with a height of 19 the
        // dot starts at 5.68 and the stem runs from 9.1 to about 16.3.
        context.fillEllipse({cx - 1.2, b.minY() + b.height() * 0.22, 2.4, 2.4});
        context.fillRect({cx - 0.9, b.minY() + b.height() * 0.40, 1.8, b.height() * 0.38});
    }

    // Taps on the button are its own, even inside a scrolling table.
    std::shared_ptr<View> hitTest(gfx::Point point, const Event* event) override {
        // A finger is bigger than the glyph.
        if (isHidden() || !isUserInteractionEnabled() || alpha() < 0.01)
            return nullptr;
        // Widens the 22-point square by 11 on each side to a 44-point target, running from -11 to
        // 33 on both axes. The checks above come first so that a hidden, disabled or nearly
        // transparent button doesn't claim these touches.
        if (bounds().insetBy(-11, -11).contains(point))
            return shared_from_this();
        return Control::hitTest(point, event);
    }
};

// A detail button beside a chevron.
class DetailDisclosure : public View {
  public:
    // The button arrives with its tap target already attached, so this view only has to place it
    // and needs no link to the cell.
    explicit DetailDisclosure(std::shared_ptr<DetailButton> button)
        : View(gfx::Rect{0, 0, 44, 22}), button_(std::move(button)) {
        setOpaque(false);
    }
    void didCreate() override {
        View::didCreate();
        addSubview(button_);
        chevron_ = base::make<AccessoryGlyph>(TableViewCellAccessoryType::DisclosureIndicator);
        addSubview(chevron_);
    }
    std::string className() const override { return "TableViewCellDetailDisclosure"; }
    gfx::Size sizeThatFits(gfx::Size) const override { return {44, 22}; }
    void layoutSubviews() override {
        button_->setFrame({0, 0, 22, 22});
        // The chevron ends flush with the 44-wide view (36 + 8), and 4.5 centres its height of 13
        // in the 22 available. These numbers have to change together with the sizes reported by
        // sizeThatFits.
        chevron_->setFrame({36, 4.5, 8, 13});
    }

  private:
    std::shared_ptr<DetailButton> button_;
    std::shared_ptr<View> chevron_;
};

}  // namespace

// --- Private parts -------------------------------------------------------------------------

class TableViewCell::Separator : public View {
  public:
    Separator() { setUserInteractionEnabled(false); }
    std::string className() const override { return "TableViewCellSeparatorView"; }
};

// The round control at the leading edge while editing: a red minus for
// deletable rows, a green plus for insertable ones.
class TableViewCell::EditControl : public Control {
  public:
    // The cell owns this control, so the link back is weak; a shared_ptr here would form a cycle
    // and neither object would ever be freed.
    explicit EditControl(std::weak_ptr<TableViewCell> cell) : cell_(std::move(cell)) {
        setOpaque(false);
    }
    void didCreate() override {
        Control::didCreate();
        addTarget(
            [this](Control&) {
                if (auto cell = cell_.lock())
                    cell->editControlTapped();
            },
            ControlEventTouchUpInside);
    }
    std::string className() const override { return "TableViewCellEditControl"; }
    void setEditingStyle(TableViewCellEditingStyle style) {
        style_ = style;
        setNeedsDisplay();
    }
    void draw(gfx::Context& context, const gfx::Rect&) override {
        gfx::Rect b = bounds();
        double d = 22;
        // The 22-point disc is centred vertically but shifted 3 points toward the content from the
        // horizontal centre.
        gfx::Rect circle = {b.midX() - d / 2 + 3, b.midY() - d / 2, d, d};
        context.setFillColor(style_ == TableViewCellEditingStyle::Insert ? gfx::Color::systemGreen()
                                                                         : gfx::Color::systemRed());
        context.fillEllipse(circle);
        context.setFillColor(gfx::Color(1, 1, 1));
        // This horizontal bar is the minus for both styles; inserting adds the vertical bar below
        // to turn it into a plus. Both are 12 long, leaving 5 points to the edge of the disc.
        context.fillRect({circle.minX() + 5, circle.midY() - 1, d - 10, 2});
        if (style_ == TableViewCellEditingStyle::Insert)
            context.fillRect({circle.midX() - 1, circle.minY() + 5, 2, d - 10});
    }

  private:
    std::weak_ptr<TableViewCell> cell_;
    TableViewCellEditingStyle style_ = TableViewCellEditingStyle::Delete;
};

// Three lines at the trailing edge while editing; dragging it moves the row.
class TableViewCell::ReorderControl : public View {
  public:
    explicit ReorderControl(std::weak_ptr<TableViewCell> cell) : cell_(std::move(cell)) {
        setOpaque(false);
    }
    void didCreate() override {
        View::didCreate();
        // The cast is valid because this handler is given to this pan recognizer alone. If the
        // cell is already gone the drag is ignored.
        auto pan = base::make<PanGestureRecognizer>([this](GestureRecognizer& recognizer) {
            if (auto cell = cell_.lock())
                cell->reorderControlPanned(static_cast<PanGestureRecognizer&>(recognizer));
        });
        // Limited to one finger, so a second touch can't join in and move the row's drag position.
        pan->setMaximumNumberOfTouches(1);
        pan->name = "reorder";
        addGestureRecognizer(pan);
    }
    std::string className() const override { return "TableViewCellReorderControl"; }
    void draw(gfx::Context& context, const gfx::Rect&) override {
        gfx::Rect b = bounds();
        context.setFillColor(gfx::Color::tertiaryLabel());
        // Draws bars centred at -5.5, 0 and +5.5 from the middle; subtracting 0.75 centres each
        // 1.5-thick bar on its offset.
        for (int i = -1; i <= 1; ++i)
            context.fillRect({b.midX() - 9, b.midY() + i * 5.5 - 0.75, 18, 1.5});
    }

  private:
    std::weak_ptr<TableViewCell> cell_;
};

// --- TableViewCell -------------------------------------------------------------------------

TableViewCell::TableViewCell(TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : View(gfx::Rect{0, 0, 320, TableView::DefaultRowHeight}),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)) {}

TableViewCell::~TableViewCell() = default;

// Subviews are created here, not in the constructor, because no shared_ptr owns an object while
// its constructor runs. The rest of the class uses contentView_ and separator_ without null
// checks, so this has to run before anything else.
void TableViewCell::didCreate() {
    View::didCreate();
    setBackgroundColor(gfx::Color::systemBackground());
    contentView_ = base::make<View>(bounds());
    addSubview(contentView_);
    // The view is prepared but not added; updateSelectionBackground inserts it when the cell is
    // first selected or highlighted.
    auto selected = base::make<View>();
    selected->setBackgroundColor(gfx::Color::systemGray4());
    selectedBackgroundView_ = selected;
    separator_ = base::make<Separator>();
    addSubview(separator_);
}

// Clears transient state only, and without animation so that the next row doesn't show the
// previous row's fade. Text, images, accessories and the editing state stay, so whoever fills the
// cell has to set everything its rows vary. An override should call this one to keep the reset.
void TableViewCell::prepareForReuse() {
    setHighlighted(false, false);
    setSelected(false, false);
    setShowingDeleteConfirmation(false);
    setAlpha(1);
}

// Creates the label on first request, so merely reading it adds a subview. Layout and measuring
// therefore test the pointer instead of calling this.
std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = base::make<Label>();
        if (style_ == TableViewCellStyle::Value2) {
            textLabel_->setFont(gfx::Font::systemFont(12, gfx::FontWeight::Semibold));
            textLabel_->setTextColor(gfx::Color::systemBlue());
            textLabel_->setTextAlignment(TextAlignment::Right);
        }
        contentView_->addSubview(textLabel_);
        // The cell may already be selected or highlighted when the label is created, and the new
        // label has to pick that state up.
        updateLabelHighlight();
        setNeedsLayout();
    }
    return textLabel_;
}

// The default style has no detail label and returns null, so callers have to check before using
// the result.
std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    if (style_ == TableViewCellStyle::Default)
        return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = base::make<Label>();
        switch (style_) {
            case TableViewCellStyle::Value1:
                detailTextLabel_->setTextColor(gfx::Color::secondaryLabel());
                detailTextLabel_->setTextAlignment(TextAlignment::Right);
                break;
            case TableViewCellStyle::Value2:
                detailTextLabel_->setFont(gfx::Font::systemFont(12, gfx::FontWeight::Semibold));
                break;
            case TableViewCellStyle::Subtitle:
                detailTextLabel_->setFont(gfx::Font::systemFont(12));
                detailTextLabel_->setTextColor(gfx::Color::secondaryLabel());
                break;
            // Not reached, since this style returned above; it keeps the switch complete over all
            // styles.
            case TableViewCellStyle::Default:
                break;
        }
        contentView_->addSubview(detailTextLabel_);
        updateLabelHighlight();
        setNeedsLayout();
    }
    return detailTextLabel_;
}

// Null for the Value2 style, whose layout gives its leading space to the fixed-width text column.
std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (style_ == TableViewCellStyle::Value2)
        return nullptr;
    if (!imageView_) {
        imageView_ = base::make<ImageView>();
        // Goes to the back of the content view, so the labels are drawn over the image wherever
        // they overlap.
        contentView_->insertSubview(imageView_, 0);
        updateLabelHighlight();
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_)
        return;
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts it behind everything, including a selection background that is already showing,
    // which moves up to index 1.
    if (backgroundView_)
        insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (view == selectedBackgroundView_)
        return;
    if (selectedBackgroundView_ && selectedBackgroundShown_)
        selectedBackgroundView_->removeFromSuperview();
    // The flag describes the old view. Clearing it makes the update below insert the new view if
    // the cell is selected, and leaves no stale flag if the new view is null. An old view that is
    // still fading out is removed by its own completion block.
    selectedBackgroundShown_ = false;
    selectedBackgroundView_ = std::move(view);
    updateSelectionBackground(false);
}

// --- Accessory -----------------------------------------------------------------------------

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    if (type == accessoryType_)
        return;
    accessoryType_ = type;
    updateAccessory();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (view == accessoryView_)
        return;
    accessoryView_ = std::move(view);
    updateAccessory();
}

void TableViewCell::setEditingAccessoryType(TableViewCellAccessoryType type) {
    if (type == editingAccessoryType_)
        return;
    editingAccessoryType_ = type;
    updateAccessory();
}

void TableViewCell::setEditingAccessoryView(std::shared_ptr<View> view) {
    if (view == editingAccessoryView_)
        return;
    editingAccessoryView_ = std::move(view);
    updateAccessory();
}

// Returns a fresh view on each call, or null for None. Both detail types share the same button
// setup, so a tap reaches accessoryButtonTapped either way, while the chevron and checkmark take
// no touches.
std::shared_ptr<View> TableViewCell::makeAccessory(TableViewCellAccessoryType type) {
    auto detailButton = [&] {
        auto button = base::make<DetailButton>();
        button->addTarget(base::weakBlock(this, [](const auto& cell,
                                                   Control&) { cell->accessoryButtonTapped(); }),
                          ControlEventTouchUpInside);
        return button;
    };
    switch (type) {
        case TableViewCellAccessoryType::None:
            return nullptr;
        case TableViewCellAccessoryType::DisclosureIndicator:
        case TableViewCellAccessoryType::Checkmark:
            return base::make<AccessoryGlyph>(type);
        case TableViewCellAccessoryType::DetailButton:
            return detailButton();
        case TableViewCellAccessoryType::DetailDisclosureButton:
            return base::make<DetailDisclosure>(detailButton());
    }
    return nullptr;
}

void TableViewCell::updateAccessory() {
    // Editing has its own pair of settings, with no fallback to the normal ones: a cell with a
    // chevron shows nothing while editing unless an editing accessory is set. Within a pair, a
    // custom view wins over the type.
    std::shared_ptr<View> wanted = editing_ ? editingAccessoryView_ : accessoryView_;
    TableViewCellAccessoryType type = editing_ ? editingAccessoryType_ : accessoryType_;
    bool own = !wanted;
    // Keeps the current view when it already matches, so toggling editing between equal types
    // doesn't rebuild it. The superview test matters because a view can be moved elsewhere while
    // this cell still holds a pointer to it.
    if (shownAccessory_ && shownAccessoryIsOwn_ && own && shownAccessoryType_ == type &&
        shownAccessory_->superview().get() == this) {
        return;
    }
    if (!own && shownAccessory_ == wanted && wanted->superview().get() == this)
        return;
    // A custom view may since have been added to another parent; removing it without this check
    // would take it away from there.
    if (shownAccessory_ && shownAccessory_->superview().get() == this)
        shownAccessory_->removeFromSuperview();
    shownAccessory_ = own ? makeAccessory(type) : wanted;
    shownAccessoryIsOwn_ = own;
    shownAccessoryType_ = type;
    if (shownAccessory_)
        addSubview(shownAccessory_);
    setNeedsLayout();
}

// --- Selection -----------------------------------------------------------------------------

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    if (style == selectionStyle_)
        return;
    selectionStyle_ = style;
    updateSelectionBackground(false);
    updateLabelHighlight();
}

// Selected and highlighted share one background. Setting selected before clearing highlighted
// keeps it in place through a tap; the opposite order takes it down and puts it back.
void TableViewCell::setSelected(bool selected, bool animated) {
    if (selected == selected_)
        return;
    selected_ = selected;
    updateSelectionBackground(animated);
    updateLabelHighlight();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    updateSelectionBackground(animated);
    updateLabelHighlight();
}

// Brings the background in line with the current flags. It appears at once in every case; the
// animated argument affects only how it leaves.
void TableViewCell::updateSelectionBackground(bool animated) {
    if (!selectedBackgroundView_)
        return;
    bool wanted =
        (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    auto view = selectedBackgroundView_;
    if (wanted) {
        // Inserted again if the flag is off, even while the view is still fading out, or if the
        // view has moved to another parent. It sits above the cell's background view, when there
        // is one, and below the content.
        if (!selectedBackgroundShown_ || view->superview().get() != this) {
            size_t index = backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
            insertSubview(view, index);
            view->setFrame({0, 0, bounds().width(), bounds().height()});
        }
        selectedBackgroundShown_ = true;
        // A fade may have left the alpha at 0, and the caller may be inside an animation, so it is
        // set outright.
        View::performWithoutAnimation([&] { view->setAlpha(1); });
        return;
    }
    if (!selectedBackgroundShown_)
        return;
    // Cleared before the fade starts, so that the completion block can tell whether the cell was
    // selected again in the meantime.
    selectedBackgroundShown_ = false;
    if (!animated) {
        view->removeFromSuperview();
        return;
    }
    std::weak_ptr<TableViewCell> weak = base::sharedFrom(this);
    View::animate(
        TableView::UpdateAnimationDuration, [&] { view->setAlpha(0); },
        [weak, view](bool) {
            // The view is captured by value, so a background replaced during the fade is still
            // removed, while one that is showing again is left alone. The cell is held weakly, so
            // the animation doesn't keep it alive.
            auto cell = weak.lock();
            // Selected again meanwhile: it stays.
            if (cell && cell->selectedBackgroundShown_ && cell->selectedBackgroundView_ == view)
                return;
            if (view->superview().get() == cell.get())
                view->removeFromSuperview();
            // Undoes the fade, as the view is kept for the next selection and would otherwise stay
            // invisible wherever it is used.
            view->setAlpha(1);
        });
}

void TableViewCell::updateLabelHighlight() {
    // Same condition as for the background, so text and background always agree; with the None
    // style neither reacts.
    bool on = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (textLabel_)
        textLabel_->setHighlighted(on);
    if (detailTextLabel_)
        detailTextLabel_->setHighlighted(on);
    if (imageView_)
        imageView_->setHighlighted(on);
}

// --- Editing -------------------------------------------------------------------------------

TableViewCellStateMask TableViewCell::stateMask() const {
    // Computed from the two flags each time, so during willTransitionToState it still gives the
    // old state and during didTransitionToState the new one.
    return (editing_ ? TableViewCellStateShowingEditControlMask : 0) |
           (showingDeleteConfirmation_ ? TableViewCellStateShowingDeleteConfirmationMask : 0);
}

void TableViewCell::setShowingDeleteConfirmation(bool showing) {
    if (showing == showingDeleteConfirmation_)
        return;
    // Replaces only the confirmation bit and keeps the editing bit. The flag changes between the
    // two hooks, so the order of the next three lines is what lets a subclass compare old and new.
    TableViewCellStateMask next = (stateMask() & ~TableViewCellStateShowingDeleteConfirmationMask) |
                                  (showing ? TableViewCellStateShowingDeleteConfirmationMask : 0);
    willTransitionToState(next);
    showingDeleteConfirmation_ = showing;
    didTransitionToState(next);
}

void TableViewCell::setEditing(bool editing, bool animated) {
    if (editing == editing_)
        return;
    // Entering keeps a confirmation that is already showing; leaving drops both bits. That matches
    // the flag cleared below, so the state given to the hooks equals stateMask() afterwards.
    TableViewCellStateMask next = editing ? stateMask() | TableViewCellStateShowingEditControlMask
                                          : TableViewCellStateDefaultMask;
    willTransitionToState(next);
    editing_ = editing;
    if (!editing)
        showingDeleteConfirmation_ = false;
    // Layout has to run inside this block. updateEditingControls parks new controls outside the
    // edges, and layoutIfNeeded then moves them to their places, which is the change that gets
    // animated. Left to a later layout pass, the controls would jump.
    auto apply = [&] {
        updateEditingControls();
        updateAccessory();
        layoutIfNeeded();
    };
    // A cell outside a window has nothing to show, so it takes its new state directly, as when a
    // row is prepared before being displayed.
    if (animated && window())
        View::animate(TableView::UpdateAnimationDuration, apply);
    else
        View::performWithoutAnimation(apply);
    // Called directly after the block is handed over, not from an animation completion, so an
    // override can't assume that the controls have stopped moving.
    didTransitionToState(next);
}

// While editing, changing to or from None also removes or adds the control, not just its drawing.
void TableViewCell::setEditingStyle(TableViewCellEditingStyle style) {
    if (style == editingStyle_)
        return;
    editingStyle_ = style;
    if (editControl_)
        editControl_->setEditingStyle(style);
    updateEditingControls();
}

void TableViewCell::setShowsReorderControl(bool shows) {
    if (shows == showsReorderControl_)
        return;
    showsReorderControl_ = shows;
    updateEditingControls();
}

void TableViewCell::setShouldIndentWhileEditing(bool indent) {
    if (indent == shouldIndentWhileEditing_)
        return;
    shouldIndentWhileEditing_ = indent;
    setNeedsLayout();
}

// Returns the control only while it is in this cell. The object is kept after editing ends, so the
// member being set says nothing about whether it shows.
std::shared_ptr<View> TableViewCell::editingControl() const {
    return editControl_ && editControl_->superview().get() == this ? editControl_ : nullptr;
}

std::shared_ptr<View> TableViewCell::reorderControl() const {
    return reorderControl_ && reorderControl_->superview().get() == this ? reorderControl_
                                                                         : nullptr;
}

// Adds or removes the two controls to match the current flags. Repeating it is harmless, because
// each branch first checks whether the control is already attached.
void TableViewCell::updateEditingControls() {
    std::weak_ptr<TableViewCell> weak = base::sharedFrom(this);
    bool wantsEdit = editing_ && editingStyle_ != TableViewCellEditingStyle::None;
    if (wantsEdit && !editingControl()) {
        if (!editControl_) {
            editControl_ = base::make<EditControl>(weak);
            // Style changes made before the control existed were only stored in the cell, so the
            // new control has to be given the current one.
            editControl_->setEditingStyle(editingStyle_);
        }
        // It slides in from the leading edge.
        View::performWithoutAnimation([&] {
            editControl_->setFrame(
                {-EditingControlWidth, 0, EditingControlWidth, bounds().height()});
        });
        addSubview(editControl_);
    } else if (!wantsEdit && editingControl()) {
        editControl_->removeFromSuperview();
    }
    bool wantsReorder = editing_ && showsReorderControl_;
    if (wantsReorder && !reorderControl()) {
        if (!reorderControl_)
            reorderControl_ = base::make<ReorderControl>(weak);
        // Starts just past the trailing edge: in a 320-wide cell at x = 320. The frame is set
        // without animation because the caller may be inside one, and the starting position must
        // not be animated itself.
        View::performWithoutAnimation([&] {
            reorderControl_->setFrame(
                {bounds().width(), 0, EditingControlWidth, bounds().height()});
        });
        addSubview(reorderControl_);
    } else if (!wantsReorder && reorderControl()) {
        reorderControl_->removeFromSuperview();
    }
    setNeedsLayout();
}

// Like the two handlers below, it does nothing when the cell has no table, for instance after the
// cell was removed.
void TableViewCell::editControlTapped() {
    if (auto table = tableView())
        table->editControlTapped(*this);
}

void TableViewCell::accessoryButtonTapped() {
    if (auto table = tableView())
        table->accessoryButtonTapped(*this);
}

void TableViewCell::reorderControlPanned(PanGestureRecognizer& pan) {
    if (auto table = tableView())
        table->reorderPanned(*this, pan);
}

// --- Geometry ------------------------------------------------------------------------------

void TableViewCell::setSeparatorInset(std::optional<gfx::EdgeInsets> inset) {
    if (inset == separatorInset_)
        return;
    separatorInset_ = inset;
    setNeedsLayout();
}

// Only stored here, as is the color below. Neither is read by this cell's own layout, so the
// parent is asked to lay out instead of the cell.
void TableViewCell::setSeparatorStyle(std::optional<TableViewCellSeparatorStyle> style) {
    if (style == separatorStyle_)
        return;
    separatorStyle_ = style;
    if (auto table = superview())
        table->setNeedsLayout();
}

void TableViewCell::setSeparatorColor(std::optional<gfx::Color> color) {
    if (color == separatorColor_)
        return;
    separatorColor_ = color;
    if (auto table = superview())
        table->setNeedsLayout();
}

void TableViewCell::setIndentationLevel(int64_t level) {
    if (level == indentationLevel_)
        return;
    indentationLevel_ = level;
    setNeedsLayout();
}

void TableViewCell::setIndentationWidth(double width) {
    if (width == indentationWidth_)
        return;
    indentationWidth_ = width;
    setNeedsLayout();
}

// Gives the bottom line its look. The inset is a default: one set through setSeparatorInset takes
// precedence during layout.
void TableViewCell::setSeparator(bool visible,
                                 const gfx::EdgeInsets& inset,
                                 const gfx::Color& color) {
    separator_->setHidden(!visible);
    separator_->setBackgroundColor(color);
    // Visibility and color take effect directly; only a changed inset needs new frames, so
    // repeated calls with equal values cost no layout pass.
    if (inset != separatorInsetInEffect_) {
        separatorInsetInEffect_ = inset;
        setNeedsLayout();
    }
}

void TableViewCell::setSectionLocation(TableViewCellSectionLocation location) {
    if (location == sectionLocation_)
        return;
    sectionLocation_ = location;
    if (auto table = tableView_.lock())
        table->setNeedsLayout();
}

void TableViewCell::setDrawsFullLengthTopSeparator(bool fullLength) {
    if (fullLength == fullLengthTopSeparator_)
        return;
    fullLengthTopSeparator_ = fullLength;
    if (auto table = tableView_.lock())
        table->setNeedsLayout();
}

void TableViewCell::setDrawsFullLengthBottomSeparator(bool fullLength) {
    if (fullLength == fullLengthBottomSeparator_)
        return;
    fullLengthBottomSeparator_ = fullLength;
    if (auto table = tableView_.lock())
        table->setNeedsLayout();
}

// The left edge is stored even when the line is hidden, so it is right once the line appears. The
// view is created on first show and kept after removal.
void TableViewCell::setTopSeparator(bool visible, const gfx::Color& color, double left) {
    if (left != topSeparatorLeft_) {
        topSeparatorLeft_ = left;
        setNeedsLayout();
    }
    if (!visible) {
        if (topSeparator_)
            topSeparator_->removeFromSuperview();
        return;
    }
    if (!topSeparator_)
        topSeparator_ = base::make<Separator>();
    topSeparator_->setBackgroundColor(color);
    if (topSeparator_->superview().get() != this) {
        addSubview(topSeparator_);
        setNeedsLayout();
    }
}

// Works out what is left for the content view. A plain 320-wide cell with an 8-wide chevron gives
// up 16 + 8 + 8 points, leaving a width of 288. The result is clamped to 0 when the controls need
// more than the cell has. Any change here has to match the placement in layoutSubviews.
gfx::Rect TableViewCell::contentFrame(gfx::Size size) const {
    double left = 0;
    if (editing_ && editingStyle_ != TableViewCellEditingStyle::None && shouldIndentWhileEditing_)
        left = EditingControlWidth;
    double right = size.width;
    if (editing_ && showsReorderControl_)
        right -= EditingControlWidth;
    if (shownAccessory_) {
        gfx::Size a = shownAccessory_->sizeThatFits(size);
        right -= kMargin + a.width + kAccessoryGap;
    }
    return {left, 0, std::max(0.0, right - left), size.height};
}

void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    gfx::Size size = bounds().size;
    gfx::Rect all = {0, 0, size.width, size.height};
    if (backgroundView_)
        backgroundView_->setFrame(all);
    if (selectedBackgroundShown_ && selectedBackgroundView_)
        selectedBackgroundView_->setFrame(all);

    gfx::Rect content = contentFrame(size);
    contentView_->setFrame(content);

    // Works inward from the trailing edge: the reorder control takes the outermost strip and the
    // accessory sits 16 points inside whatever remains. With no reorder control, an 8-wide chevron
    // in a 320-wide cell starts at 296, 8 points after the content ends.
    double right = size.width;
    if (auto reorder = reorderControl()) {
        right -= EditingControlWidth;
        reorder->setFrame({right, 0, EditingControlWidth, size.height});
    }
    if (shownAccessory_) {
        gfx::Size a = shownAccessory_->sizeThatFits(size);
        shownAccessory_->setFrame({right - kMargin - a.width,
                                   std::round((size.height - a.height) / 2), a.width, a.height});
    }
    if (auto edit = editingControl()) {
        double width = shouldIndentWhileEditing_ ? EditingControlWidth : content.minX();
        edit->setFrame({0, 0, std::max(width, EditingControlWidth), size.height});
    }

    double line = hairline(*this);
    gfx::EdgeInsets inset = separatorInset_.value_or(separatorInsetInEffect_);
    // Adding the content's left edge makes the line shift with the content when editing indents
    // it. The line's right end stays where it is.
    double separatorLeft = inset.left + content.minX();
    separator_->setFrame({separatorLeft, size.height - line,
                          std::max(0.0, size.width - separatorLeft - inset.right), line});
    // Runs from its own left edge to the trailing edge, with no right inset and no shift for
    // editing.
    if (topSeparator_ && topSeparator_->superview().get() == this)
        topSeparator_->setFrame(
            {topSeparatorLeft_, 0, std::max(0.0, size.width - topSeparatorLeft_), line});
    // Accessories and controls are added after the separator and would cover it, so it is raised
    // again on each layout.
    bringSubviewToFront(separator_);

    layoutStandardViews(content.size);
}

// Works in the content view's coordinates, so the editing indent is already accounted for.
// Indentation is added to the margin: level 2 with a width of 10 starts at 16 + 20 = 36.
void TableViewCell::layoutStandardViews(gfx::Size contentSize) {
    double x = kMargin + static_cast<double>(indentationLevel_) * indentationWidth_;
    double h = contentSize.height;
    bool trailingControl = shownAccessory_ || (editing_ && showsReorderControl_);
    // With a trailing control the content frame already ends short of it, so no second margin is
    // taken off. At a content width of 288 beside a chevron, text runs from 16 to 288.
    double right = contentSize.width - (trailingControl ? 0 : kMargin);

    if (imageView_ && imageView_->image()) {
        gfx::Size s = imageView_->intrinsicContentSize();
        // An intrinsic size can be negative when there is none, so it is clamped to 0. Height is
        // limited to the row but width isn't reduced to match. An image 40 wide moves the text
        // start from 16 to 16 + 40 + 16 = 72.
        s.width = std::max(0.0, s.width);
        s.height = std::min(std::max(0.0, s.height), h);
        imageView_->setFrame({x, std::round((h - s.height) / 2), s.width, s.height});
        x += s.width + kImageTextGap;
    } else if (imageView_) {
        // With no image the view shrinks to nothing and x stays put, so the text starts at the
        // margin as if there were no image view.
        imageView_->setFrame({x, 0, 0, 0});
    }
    double width = std::max(0.0, right - x);
    // The huge height leaves the label free to wrap to as many lines as it needs, and rounding up
    // keeps the last line from being cut off.
    auto textHeight = [&](const std::shared_ptr<Label>& label, double w) {
        return label ? std::ceil(label->sizeThatFits({w, 1e6}).height) : 0.0;
    };

    switch (style_) {
        case TableViewCellStyle::Default:
            if (textLabel_)
                textLabel_->setFrame({x, 0, width, h});
            break;
        case TableViewCellStyle::Value1: {
            double detailWidth = 0;
            if (detailTextLabel_ && !detailTextLabel_->text().empty()) {
                // The detail text takes what it needs first and the main text gets the rest. With
                // x = 16, right = 288 and a detail 50 wide, the detail starts at 238 and the text
                // gets 272 - 50 - 8 = 214.
                detailWidth =
                    std::min(width, std::ceil(detailTextLabel_->sizeThatFits({width, h}).width));
                detailTextLabel_->setFrame({right - detailWidth, 0, detailWidth, h});
            } else if (detailTextLabel_) {
                detailTextLabel_->setFrame({right, 0, 0, h});
            }
            if (textLabel_) {
                double gap = detailWidth > 0 ? kDetailGap : 0;
                textLabel_->setFrame({x, 0, std::max(0.0, width - detailWidth - gap), h});
            }
            break;
        }
        case TableViewCellStyle::Value2: {
            double textWidth = std::min(kValue2TextWidth, width);
            if (textLabel_)
                textLabel_->setFrame({x, 0, textWidth, h});
            if (detailTextLabel_) {
                // The detail starts after a fixed column, so it lines up across rows whatever the
                // text says: with x = 16 it starts at 16 + 67 + 6 = 89.
                double dx = x + textWidth + kValue2Gap;
                detailTextLabel_->setFrame({dx, 0, std::max(0.0, right - dx), h});
            }
            break;
        }
        case TableViewCellStyle::Subtitle: {
            double th = textHeight(textLabel_, width);
            double dh = detailTextLabel_ && !detailTextLabel_->text().empty()
                            ? textHeight(detailTextLabel_, width)
                            : 0;
            // Centres both labels as one block. In a height of 60, labels of 21 and 15 give a top
            // of 12, and the detail starts at 33. An empty detail counts as 0, which leaves the
            // main text centred alone.
            double top = std::round((h - th - dh) / 2);
            if (textLabel_)
                textLabel_->setFrame({x, top, width, th});
            if (detailTextLabel_)
                detailTextLabel_->setFrame({x, top + th, width, dh});
            break;
        }
    }
}

// Measures what the standard views need, repeating the horizontal arithmetic of
// layoutStandardViews, so the two have to change together. Returns 0 when they hold nothing to
// show; heightThatFits relies on that to fall back to other heights.
double TableViewCell::standardHeight(double contentWidth) {
    bool hasText = textLabel_ && !textLabel_->text().empty();
    bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().empty();
    bool hasImage = imageView_ && imageView_->image();
    if (!hasText && !hasDetail && !hasImage)
        return 0;
    double x = kMargin + static_cast<double>(indentationLevel_) * indentationWidth_;
    double imageHeight = 0;
    if (hasImage) {
        gfx::Size s = imageView_->intrinsicContentSize();
        x += std::max(0.0, s.width) + kImageTextGap;
        imageHeight = std::max(0.0, s.height);
    }
    bool trailingControl = shownAccessory_ || (editing_ && showsReorderControl_);
    double width = std::max(0.0, contentWidth - x - (trailingControl ? 0 : kMargin));
    auto height = [](const std::shared_ptr<Label>& label, double w) {
        return label && !label->text().empty() ? std::ceil(label->sizeThatFits({w, 1e6}).height)
                                               : 0.0;
    };
    double text = 0;
    switch (style_) {
        case TableViewCellStyle::Default:
            text = height(textLabel_, width);
            break;
        case TableViewCellStyle::Value1:
            text = std::max(height(textLabel_, width), height(detailTextLabel_, width));
            break;
        case TableViewCellStyle::Value2:
            text = std::max(height(textLabel_, kValue2TextWidth),
                            height(detailTextLabel_, width - kValue2TextWidth - kValue2Gap));
            break;
        case TableViewCellStyle::Subtitle:
            text = height(textLabel_, width) + height(detailTextLabel_, width);
            break;
    }
    // Padding applies to the text alone. Labels of 21 and 15 need 36 + 22 = 58, so an image 60
    // tall decides the height, and MinimumStandardHeight is the floor.
    return std::max({MinimumStandardHeight, text + 2 * kVerticalPadding, imageHeight});
}

// Measures the height for a given width and leaves the cell resized to that width, so it is not a
// pure query.
double TableViewCell::heightThatFits(double width) {
    // Lay out at the width first, so that wrapping labels know where they wrap.
    View::performWithoutAnimation([&] {
        // A cell with no height yet is given at least 1, so that the layout pass doesn't run on an
        // empty area.
        setBounds({bounds().origin, {width, std::max(bounds().height(), 1.0)}});
        layoutIfNeeded();
    });
    gfx::Rect content = contentFrame({width, bounds().height()});
    // The width is required while the height of 0 has a low priority, so constraints inside the
    // content view can push the height up as far as they need.
    double fitted = contentView_
                        ->systemLayoutSizeFittingSize({content.width(), 0}, LayoutPriorityRequired,
                                                      LayoutPriorityFittingSizeLevel)
                        .height;
    // Takes the larger result, so a cell that uses both constraints and the standard labels has
    // room for either.
    double height = std::max(fitted, standardHeight(content.width()));
    // Content that neither constraints nor the standard views size keeps the
    // standard row height.
    return height > 0 ? height : TableView::DefaultRowHeight;
}

// Returns the current height without measuring; heightThatFits is the one that computes a height
// from the content.
gfx::Size TableViewCell::sizeThatFits(gfx::Size size) const {
    return {size.width, bounds().height()};
}

}  // namespace ui
