#pragma once
// One turning wheel of a PickerView (and so of a DatePicker): a vertical scroll
// view of equally tall rows drawn as if on a drum seen from the front — rows
// away from the middle rise towards the axis, flatten and fade — that always
// comes to rest with a row in the middle band. A release snaps to the nearest
// row at the end of its deceleration, a tap on another row turns it there, and
// a wheel caught mid-turn and let go snaps too. Only the rows on the visible
// half of the drum have views (made by the picker, reused). Private to the
// pickers: apps talk to PickerView.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/lists/ScrollView.h"

namespace ui {

class PickerWheel : public ScrollView {
  public:
    // Makes (or refills `reusing`) the view of a row; the wheel sizes and places it.
    using RowViewProvider =
        std::function<std::shared_ptr<View>(int64_t row, std::shared_ptr<View> reusing)>;
    // The wheel came to rest on `row` after the user turned or tapped it.
    using SettleHandler = std::function<void(int64_t row)>;

    PickerWheel();
    ~PickerWheel() override;
    void didCreate() override;

    std::string className() const override { return "PickerWheel"; }

    void setRowViewProvider(RowViewProvider provider) { provider_ = std::move(provider); }
    void setSettleHandler(SettleHandler handler) { settleHandler_ = std::move(handler); }

    // --- Rows -------------------------------------------------------------------------
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    int64_t numberOfRows() const { return rows_; }
    // Keeps the selected row (clamped into the new count) in the middle.
    void setNumberOfRows(int64_t rows);
    // Drops every row view and asks the provider again.
    void reloadRows();

    // The row in the middle band at rest (-1 without rows). While the wheel turns
    // it is the row it last rested on.
    int64_t selectedRow() const { return selected_; }
    // Turns to `row` (clamped); not a user action, so no settle handler call.
    void selectRow(int64_t row, bool animated);
    // The row nearest the middle band now.
    int64_t rowAtCenter() const;
    // The content offset that puts `row` in the middle band.
    gfx::Point contentOffsetForRow(int64_t row) const;

    // The view of a row while it is on the visible half of the drum.
    std::shared_ptr<View> viewForRow(int64_t row) const;
    // Where a row shows now, in the wheel's bounds (projected onto the drum);
    // empty when it is out of sight.
    gfx::Rect rectForRow(int64_t row) const;

    // --- View ---------------------------------------------------------------------------
    void layoutSubviews() override;
    // The wheel's own touches stay here (a drag cancels them; a touch that ends
    // without one is a tap).
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

  protected:
    // ScrollView:
    void contentOffsetDidChange() override;
    gfx::Point targetContentOffsetForProposedContentOffset(gfx::Point proposed,
                                                           gfx::Point velocity) override;

  private:
    class Listener;
    friend class Listener;

    // The drum's radius: half the wheel's height.
    double radius() const;
    double middleInset() const;
    void updateInsets();
    void tile();
    // Angle (radians) of a row's centre from the middle, for the current offset.
    double angleOfRow(int64_t row) const;
    int64_t clampRow(int64_t row) const;
    // The wheel stopped moving (end of a deceleration, drag or animation).
    void didSettle();
    void snapToNearestRow();
    void turnTo(int64_t row, bool userInitiated);

    RowViewProvider provider_;
    SettleHandler settleHandler_;
    std::shared_ptr<Listener> listener_;
    double rowHeight_ = 32;
    int64_t rows_ = 0;
    int64_t selected_ = -1;
    bool userInitiated_ = false;
    bool tiling_ = false;
    std::map<int64_t, std::shared_ptr<View>> visible_;
    std::vector<std::shared_ptr<View>> reusable_;
    gfx::Size laidOutSize_;
};

}  // namespace ui
