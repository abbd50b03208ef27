#pragma once
// A table view cell: one row's view. It holds a content view (where custom
// cells put their subviews, placed by constraints or by hand), the standard
// text label, detail text label and image view of its style (made on first
// use), an accessory (disclosure indicator, checkmark, detail button, or a
// view of one's own), a background and a selected background, the editing
// controls the table shows while editing (delete or insert control, reorder
// control) and its separator. Tables dequeue cells by reuse identifier and
// call prepareForReuse before handing one out again. Create with base::make.
// Not a control: taps on the row are the table's (it selects), taps on the
// cell's controls are theirs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"
#include "ui/views/View.h"

namespace ui {

class Control;
class PanGestureRecognizer;
class TableView;

// The platform's numbers.
enum class TableViewCellStyle {
    Default = 0,   // image, text
    Value1 = 1,    // text on the left, grey detail on the right
    Value2 = 2,    // small blue text, then the detail (no image)
    Subtitle = 3,  // text with a smaller grey detail below
};

enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };

enum class TableViewCellAccessoryType {
    None = 0,
    DisclosureIndicator = 1,
    DetailDisclosureButton = 2,
    Checkmark = 3,
    DetailButton = 4,
};

enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };

// What a cell shows besides its content, as a mask (the platform's bits).
using TableViewCellStateMask = uint64_t;
inline constexpr TableViewCellStateMask TableViewCellStateDefaultMask = 0;
inline constexpr TableViewCellStateMask TableViewCellStateShowingEditControlMask = 1u << 0;
inline constexpr TableViewCellStateMask TableViewCellStateShowingDeleteConfirmationMask = 1u << 1;

enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };
// Where a cell sits in its section as far as the section's outer lines go
// (a full-width line above the first row and below the last). Automatic
// follows the row's place in a grouped section; Middle draws neither line;
// Top draws the line above; Edge draws the line at whichever edge of the
// section the row touches, in plain tables too; Alone draws both.
enum class TableViewCellSectionLocation : int64_t {
    Automatic = 0,
    Middle = 1,
    Top = 2,
    Edge = 3,
    Alone = 4,
};

class TableViewCell : public View {
  public:
    // Points the content moves right per indentation level (10 by default).
    static constexpr double DefaultIndentationWidth = 10;
    // The width of the editing control and of the reorder control.
    static constexpr double EditingControlWidth = 38;
    // The height standard cells have at least when they size themselves.
    static constexpr double MinimumStandardHeight = 44;

    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           std::optional<std::string> reuseIdentifier = std::nullopt);
    ~TableViewCell() override;
    // Adds the content view; overrides call TableViewCell::didCreate first.
    void didCreate() override;

    std::string className() const override { return "TableViewCell"; }

    TableViewCellStyle style() const { return style_; }
    const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
    // Called before the table hands the cell out again from its reuse pool:
    // the default clears the selection and highlight states and the editing
    // state it had. Overrides call the base.
    virtual void prepareForReuse();

    // The table showing the cell now (null in the reuse pool or off any table).
    std::shared_ptr<TableView> tableView() const { return tableView_.lock(); }

    // --- Content -----------------------------------------------------------------------
    // The view custom content goes into; its frame is the cell's bounds less the
    // editing control and the accessory.
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    // The standard subviews of the style, made (in the content view) on first
    // use: every style has a text label; Value1, Value2 and Subtitle a detail
    // label (Default answers null); every style but Value2 an image view.
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    // Behind everything (nullptr: the background colour alone).
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Shown behind the content while the cell is selected or highlighted and
    // its selection style is not None; a light grey view by default.
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    // --- Accessory -----------------------------------------------------------------------
    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // A view of one's own replaces the accessory type's.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    // What shows there while editing (None and no view by default).
    TableViewCellAccessoryType editingAccessoryType() const { return editingAccessoryType_; }
    void setEditingAccessoryType(TableViewCellAccessoryType type);
    const std::shared_ptr<View>& editingAccessoryView() const { return editingAccessoryView_; }
    void setEditingAccessoryView(std::shared_ptr<View> view);
    // The view the accessory is drawn with now (null without an accessory).
    std::shared_ptr<View> currentAccessoryView() const { return shownAccessory_; }

    // --- Selection -----------------------------------------------------------------------
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelected(selected, false); }
    // Shows or hides the selected background (fading when animated) and
    // highlights the labels and image. Overrides call the base.
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);

    // --- Editing ---------------------------------------------------------------------------
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    // Shows the editing control (for the editing style the table gave) and the
    // reorder control (when showsReorderControl), moving the content aside.
    virtual void setEditing(bool editing, bool animated);
    // The style the table asked its delegate for (Delete unless told otherwise).
    TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
    // Whether the reorder control shows while editing (the table sets it from
    // its data source's canMoveRow).
    bool showsReorderControl() const { return showsReorderControl_; }
    void setShowsReorderControl(bool shows);
    // Whether the content moves right for the editing control (true by default;
    // the table sets it from its delegate).
    bool shouldIndentWhileEditing() const { return shouldIndentWhileEditing_; }
    void setShouldIndentWhileEditing(bool indent);
    // Whether the row shows its delete button (swiped open, or the editing
    // control tapped).
    bool showingDeleteConfirmation() const { return showingDeleteConfirmation_; }
    // The state mask now: editing, and the delete button showing.
    TableViewCellStateMask stateMask() const;
    // Around each change of the mask (entering or leaving editing, the delete
    // button shown or hidden), with the new mask; overrides need not call the base.
    virtual void willTransitionToState(TableViewCellStateMask state) { (void)state; }
    virtual void didTransitionToState(TableViewCellStateMask state) { (void)state; }
    // The editing control (a round minus or plus) and the reorder control,
    // while they show (null otherwise).
    std::shared_ptr<View> editingControl() const;
    std::shared_ptr<View> reorderControl() const;

    // --- Geometry ----------------------------------------------------------------------
    // Where the separator below the cell starts and ends; absent takes the table's.
    const std::optional<gfx::EdgeInsets>& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(std::optional<gfx::EdgeInsets> inset);
    // This cell's own separator style and colour; absent takes the table's.
    const std::optional<TableViewCellSeparatorStyle>& separatorStyle() const {
        return separatorStyle_;
    }
    void setSeparatorStyle(std::optional<TableViewCellSeparatorStyle> style);
    const std::optional<gfx::Color>& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::optional<gfx::Color> color);
    TableViewCellSectionLocation sectionLocation() const { return sectionLocation_; }
    void setSectionLocation(TableViewCellSectionLocation location);
    // Whether the section's outer lines (see TableViewCellSectionLocation) run
    // the full width (the default) or start at the separator inset.
    bool drawsFullLengthTopSeparator() const { return fullLengthTopSeparator_; }
    void setDrawsFullLengthTopSeparator(bool fullLength);
    bool drawsFullLengthBottomSeparator() const { return fullLengthBottomSeparator_; }
    void setDrawsFullLengthBottomSeparator(bool fullLength);
    int64_t indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(int64_t level);
    double indentationWidth() const { return indentationWidth_; }
    void setIndentationWidth(double width);

    // The height the cell needs at a width when its row sizes itself: what the
    // content view's constraints ask for (with the width required and the
    // height fitting), or, for the standard labels and image, their height with
    // the standard margins (at least MinimumStandardHeight); the default row
    // height when neither says anything. Cells that size themselves otherwise
    // override it.
    virtual double heightThatFits(double width);

    // --- View ------------------------------------------------------------------------
    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;

  private:
    friend class TableView;
    class Separator;
    class EditControl;
    class ReorderControl;

    void updateSelectionBackground(bool animated);
    void updateAccessory();
    void updateEditingControls();
    void updateLabelHighlight();
    std::shared_ptr<View> makeAccessory(TableViewCellAccessoryType type);
    // The content view's frame in the cell's bounds.
    gfx::Rect contentFrame(gfx::Size size) const;
    void layoutStandardViews(gfx::Size contentSize);
    double standardHeight(double contentWidth);

    // For the table.
    void setTableView(std::weak_ptr<TableView> tableView) { tableView_ = std::move(tableView); }
    void setReuseIdentifier(std::optional<std::string> identifier) {
        reuseIdentifier_ = std::move(identifier);
    }
    void setEditingStyle(TableViewCellEditingStyle style);
    void setShowingDeleteConfirmation(bool showing);
    // The separator line: hidden, or at the bottom with these insets and colour.
    void setSeparator(bool visible, const gfx::EdgeInsets& inset, const gfx::Color& color);
    // A line at the top (the first row of a section), from `left` to the end.
    void setTopSeparator(bool visible, const gfx::Color& color, double left = 0);
    void reorderControlPanned(PanGestureRecognizer& pan);
    void editControlTapped();
    void accessoryButtonTapped();

    TableViewCellStyle style_;
    std::optional<std::string> reuseIdentifier_;
    std::weak_ptr<TableView> tableView_;

    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    bool selectedBackgroundShown_ = false;

    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    TableViewCellAccessoryType editingAccessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> editingAccessoryView_;
    std::shared_ptr<View> shownAccessory_;  // the subview that shows the accessory now
    bool shownAccessoryIsOwn_ = false;      // made here from an accessory type
    TableViewCellAccessoryType shownAccessoryType_ = TableViewCellAccessoryType::None;

    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    bool selected_ = false;
    bool highlighted_ = false;

    bool editing_ = false;
    TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::Delete;
    bool showsReorderControl_ = false;
    bool shouldIndentWhileEditing_ = true;
    bool showingDeleteConfirmation_ = false;
    std::shared_ptr<EditControl> editControl_;
    std::shared_ptr<ReorderControl> reorderControl_;

    std::optional<gfx::EdgeInsets> separatorInset_;
    std::optional<TableViewCellSeparatorStyle> separatorStyle_;
    std::optional<gfx::Color> separatorColor_;
    std::shared_ptr<Separator> separator_;
    std::shared_ptr<Separator> topSeparator_;
    gfx::EdgeInsets separatorInsetInEffect_;
    double topSeparatorLeft_ = 0;
    TableViewCellSectionLocation sectionLocation_ = TableViewCellSectionLocation::Automatic;
    bool fullLengthTopSeparator_ = true;
    bool fullLengthBottomSeparator_ = true;
    int64_t indentationLevel_ = 0;
    double indentationWidth_ = DefaultIndentationWidth;
};

}  // namespace ui
