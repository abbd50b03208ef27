#pragma once
// A table screen base whose rows of its one section can be reordered by
// pressing and holding a row and dragging it: a lifted snapshot follows the
// finger, the rows make room as it passes, the table scrolls by itself near
// its top and bottom edges, and a delegate hears where the row started, each
// move (before the table moves, so it updates its model first) and the end.
// Subclasses answer the table's questions. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "healthui/PVTableViewController.h"

namespace ui {
class DisplayLink;
class GestureRecognizer;
class LongPressGestureRecognizer;
}  // namespace ui

class VLReorderableTableViewController;

class VLReorderableTableViewControllerDelegate {
  public:
    virtual ~VLReorderableTableViewControllerDelegate() = default;
    virtual void tableViewControllerReorderingDidBeginAtIndexPath(
        VLReorderableTableViewController& controller,
        const ui::IndexPath& indexPath) = 0;
    virtual void tableViewControllerRowDidMoveFromIndexPath(
        VLReorderableTableViewController& controller,
        const ui::IndexPath& fromIndexPath,
        const ui::IndexPath& toIndexPath) = 0;
    virtual void reorderingDidFinishForTableViewController(
        VLReorderableTableViewController& controller) = 0;
};

class VLReorderableTableViewController : public healthui::PVTableViewController {
  public:
    static constexpr double kLiftDuration = 0.25;
    static constexpr double kDropDuration = 0.3;
    static constexpr double kSettleDuration = 0.15;
    static constexpr double kLiftScale = 1.05;
    // Points the finger may pass below the content with the snapshot following.
    static constexpr double kFollowSlack = 50;
    // The edge bands' share of the visible height, and the scroll steps.
    static constexpr double kEdgeBandShare = 0.2;
    static constexpr double kScrollSpeedFactor = 20;
    static constexpr double kMaximumScrollSpeed = 15;

    explicit VLReorderableTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    ~VLReorderableTableViewController() override;

    std::string className() const override { return "VLReorderableTableViewController"; }

    bool isReordering() const { return reordering_; }
    // Calls willBeginReordering or didEndReordering.
    void setReordering(bool reordering);
    double draggingViewOpacity() const { return draggingViewOpacity_; }
    void setDraggingViewOpacity(double opacity) { draggingViewOpacity_ = opacity; }
    std::shared_ptr<VLReorderableTableViewControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<VLReorderableTableViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<ui::LongPressGestureRecognizer>& longPressRecognizer() const {
        return longPressRecognizer_;
    }
    const std::shared_ptr<ui::View>& draggingView() const { return draggingView_; }
    const std::optional<ui::IndexPath>& currentIndexPath() const { return currentIndexPath_; }
    // Points per display frame; 0 when not scrolling.
    double scrollSpeed() const { return scrollSpeed_; }
    bool isAutoScrolling() const { return scrollTimer_ != nullptr; }

    // Hooks for subclasses; empty here.
    virtual void willBeginReordering() {}
    virtual void didEndReordering() {}

    // The row a dragged row of height h would take at content position y.
    ui::IndexPath _targetIndexPathWithHeight(double h, double y);

    // ui::ViewController:
    void loadView() override;

  private:
    void _longPressFired(ui::GestureRecognizer& recognizer);
    void _cancelLongPress();
    void _beginPressAndHoldGestureWithRecognizer(ui::GestureRecognizer& recognizer);
    void _recognizerPanned(ui::GestureRecognizer& recognizer);
    void _updateCurrentIndexIfNecessary(ui::GestureRecognizer& recognizer);
    void _recognizerEnded(ui::GestureRecognizer& recognizer);
    void _scrollTimerFired();
    void startScrollTimer();
    void stopScrollTimer();
    int64_t totalNumberOfRows();
    double heightOfRow(const ui::IndexPath& indexPath);

    std::shared_ptr<ui::LongPressGestureRecognizer> longPressRecognizer_;
    std::shared_ptr<ui::View> draggingView_;
    std::optional<ui::IndexPath> currentIndexPath_;
    double scrollSpeed_ = 0;
    std::shared_ptr<ui::DisplayLink> scrollTimer_;
    bool reordering_ = false;
    // From a lift until its drop; a press that lifted nothing never drops.
    bool dragging_ = false;
    double draggingViewOpacity_ = 1.0;
    std::weak_ptr<VLReorderableTableViewControllerDelegate> delegate_;
};
