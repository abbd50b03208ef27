#pragma once
// A segmented control: a row of segments, each with a title or an image, of
// which one may be selected. The tinted look: a rounded border and dividers in
// the tint colour, the selected segment filled with it and its title in white.
// Touching a segment highlights it; lifting on it selects it and sends
// valueChanged. A momentary control shows the selection only while touched.
// Segments can be disabled one by one and given fixed widths; the others share
// what is left equally, or by their content when asked. Mirrored right-to-left.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/controls/Control.h"

namespace ui {

class SegmentedControl : public Control {
  public:
    static constexpr int NoSegment = -1;
    static constexpr double DefaultHeight = 32;

    SegmentedControl();
    // One segment per title.
    explicit SegmentedControl(const std::vector<std::string>& titles);

    std::string className() const override { return "SegmentedControl"; }

    // --- Segments ---------------------------------------------------------------------
    int numberOfSegments() const { return static_cast<int>(segments_.size()); }
    // Indexes past the end append.
    void insertSegmentWithTitle(const std::string& title, int index, bool animated = false);
    void insertSegmentWithImage(std::shared_ptr<gfx::Image> image,
                                int index,
                                bool animated = false);
    void removeSegmentAtIndex(int index, bool animated = false);
    void removeAllSegments();

    void setTitle(std::optional<std::string> title, int segment);
    std::optional<std::string> titleForSegmentAtIndex(int segment) const;
    void setImage(std::shared_ptr<gfx::Image> image, int segment);
    std::shared_ptr<gfx::Image> imageForSegmentAtIndex(int segment) const;
    void setEnabled(bool enabled, int segment);
    bool isEnabledForSegmentAtIndex(int segment) const;
    // 0 (the default) shares the free width.
    void setWidth(double width, int segment);
    double widthForSegmentAtIndex(int segment) const;
    bool apportionsSegmentWidthsByContent() const { return byContent_; }
    void setApportionsSegmentWidthsByContent(bool byContent);

    // --- Selection --------------------------------------------------------------------
    int selectedSegmentIndex() const { return selected_; }
    // Does not send valueChanged (only the user's choices do).
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary);
    // The fill of the selected segment: the tint colour by default.
    gfx::Color selectedSegmentTintColor() const;
    void setSelectedSegmentTintColor(std::optional<gfx::Color> color);

    // The segment's rectangle in bounds coordinates, and the segment at a point
    // (NoSegment outside).
    gfx::Rect rectForSegmentAtIndex(int segment) const;
    int segmentIndexAtPoint(gfx::Point point) const;

    // --- Control -------------------------------------------------------------------
    using Control::setEnabled;
    bool beginTracking(const Touch& touch, const Event* event) override;
    bool continueTracking(const Touch& touch, const Event* event) override;
    void endTracking(const Touch* touch, const Event* event) override;
    void cancelTracking(const Event* event) override;

    // --- View ------------------------------------------------------------------------
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }
    std::optional<std::string> accessibilityValue() const override;

  private:
    struct Segment {
        std::optional<std::string> title;
        std::shared_ptr<gfx::Image> image;
        bool enabled = true;
        double width = 0;
    };

    void insertSegment(Segment segment, int index);
    void segmentsDidChange();
    bool valid(int segment) const { return segment >= 0 && segment < numberOfSegments(); }
    double contentWidth(const Segment& segment, bool selected) const;
    std::vector<double> segmentWidths(double total) const;
    gfx::Font titleFont(bool selected) const;
    bool isRightToLeft() const;

    std::vector<Segment> segments_;
    int selected_ = NoSegment;
    int highlightedSegment_ = NoSegment;
    bool momentary_ = false;
    bool byContent_ = false;
    std::optional<gfx::Color> selectedTint_;
};

}  // namespace ui
