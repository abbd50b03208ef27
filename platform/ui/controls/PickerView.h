#pragma once
// A picker view: side-by-side wheels (components) of rows that the user turns
// to choose one row in each. The data source gives the components and their
// row counts; the delegate gives each row's title or view, the components'
// widths and row heights, and hears the rows the user chose. Each wheel turns
// with the scroll view's deceleration on the clock and always comes to rest on
// a row; a rounded band behind the middle marks the selection. Not a control:
// it sends no control events (DatePicker, built on it, does).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "ui/views/View.h"

namespace ui {

class PickerView;
class PickerWheel;

class PickerViewDataSource {
  public:
    virtual ~PickerViewDataSource() = default;
    virtual int64_t numberOfComponentsInPickerView(PickerView& pickerView) = 0;
    virtual int64_t numberOfRowsInComponent(PickerView& pickerView, int64_t component) = 0;
};

// Every operation is optional.
class PickerViewDelegate {
  public:
    virtual ~PickerViewDelegate() = default;
    // Absent: the components share the width equally.
    virtual std::optional<double> widthForComponent(PickerView& pickerView, int64_t component) {
        (void)pickerView;
        (void)component;
        return std::nullopt;
    }
    // Absent: PickerView::DefaultRowHeight.
    virtual std::optional<double> rowHeightForComponent(PickerView& pickerView, int64_t component) {
        (void)pickerView;
        (void)component;
        return std::nullopt;
    }
    // The row's text, drawn centred in the wheel's font; absent shows "?" (unless
    // viewForRow gives a view).
    virtual std::optional<std::string> titleForRow(PickerView& pickerView,
                                                   int64_t row,
                                                   int64_t component) {
        (void)pickerView;
        (void)row;
        (void)component;
        return std::nullopt;
    }
    // A view of the row instead of the title; `reusingView` is a view this
    // delegate made for another row that scrolled out of sight (or nullptr).
    virtual std::shared_ptr<View> viewForRow(PickerView& pickerView,
                                             int64_t row,
                                             int64_t component,
                                             std::shared_ptr<View> reusingView) {
        (void)pickerView;
        (void)row;
        (void)component;
        (void)reusingView;
        return nullptr;
    }
    // The user turned (or tapped) a wheel and it came to rest on another row.
    virtual void didSelectRow(PickerView& pickerView, int64_t row, int64_t component) {
        (void)pickerView;
        (void)row;
        (void)component;
    }
};

class PickerView : public View {
  public:
    static constexpr double DefaultHeight = 216;
    static constexpr double DefaultWidth = 320;
    static constexpr double DefaultRowHeight = 32;
    // Room at the sides and between components.
    static constexpr double SideMargin = 12;
    static constexpr double ComponentSpacing = 4;

    PickerView();
    explicit PickerView(const gfx::Rect& frame);
    ~PickerView() override;

    std::string className() const override { return "PickerView"; }

    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);

    // --- Components and rows --------------------------------------------------------
    // As last read from the data source.
    int64_t numberOfComponents() const { return static_cast<int64_t>(components_.size()); }
    int64_t numberOfRowsInComponent(int64_t component) const;
    // A component's row size (its width and row height).
    gfx::Size rowSizeForComponent(int64_t component) const;
    // Asks the data source and the delegate again; the selected rows stay (clamped).
    void reloadAllComponents();
    void reloadComponent(int64_t component);

    // --- Selection ----------------------------------------------------------------------
    // Turns the wheel to a row (clamped to the rows); the delegate is not told.
    void selectRow(int64_t row, int64_t component, bool animated);
    // -1 for a component without rows.
    int64_t selectedRowInComponent(int64_t component) const;
    // The view shown for a row while it is in sight (nullptr otherwise).
    std::shared_ptr<View> viewForRow(int64_t row, int64_t component) const;

    // --- Appearance -----------------------------------------------------------------
    // The font of titled rows: the system font at 21 points.
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    // The band behind the middle row (on by default).
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool shows);

    // For DatePicker and tests: a component's wheel.
    std::shared_ptr<PickerWheel> wheelForComponent(int64_t component) const;
    // The band's rectangle in bounds coordinates.
    gfx::Rect selectionBandRect() const;

    // --- View ---------------------------------------------------------------------------
    gfx::Size sizeThatFits(gfx::Size size) const override;
    gfx::Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    void traitCollectionDidChange(const std::optional<TraitCollection>& previous) override;

  private:
    struct Component {
        std::shared_ptr<PickerWheel> wheel;
        std::optional<double> width;  // the delegate's
        double rowHeight = DefaultRowHeight;
    };

    void commonInit();
    void ensureLoaded() const;
    void load();
    void configure(int64_t component);
    std::shared_ptr<View> makeRowView(int64_t component,
                                      int64_t row,
                                      std::shared_ptr<View> reusing);
    void wheelDidSettle(int64_t component, int64_t row);
    std::vector<double> componentWidths() const;
    double maximumRowHeight() const;

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    std::vector<Component> components_;
    bool loaded_ = false;
    gfx::Font font_;
    gfx::Color textColor_;
    bool showsSelectionIndicator_ = true;
};

}  // namespace ui
