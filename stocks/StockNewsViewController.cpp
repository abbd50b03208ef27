/*
 * Feeds the news table and turns touches on its rows into actions: a tap opens the link, a firm
 * press previews it, and a long press offers a sheet. The items live in the view, not here, so
 * rows, taps and the actions that add everything read the view's current list when they run. A
 * preview passes through several delegate calls that share previewingLink_ and previewingCell_:
 * the lookup sets them, presenting tints the cell and later lets it go, and commit opens the link.
 * Closures that outlive a call hold the controller weakly, and news items are copied into them.
 */
#include "StockNewsViewController.h"

#include "StockNewsTableViewCell.h"
#include "StockNewsView.h"
#include "StocksMainController.h"
#include "StocksPreviewingWrapperViewController.h"
#include "StocksViewController.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/UsageCounters.h"
#include "stocks/NewsUpdater.h"
#include "stocks/Stock.h"
#include "stocks/StocksBundles.h"
#include "stocks/StocksUtilities.h"
#include "ui/app/Application.h"
#include "ui/app/ReadingList.h"
#include "ui/controllers/AlertController.h"
#include "ui/controllers/BrowserViewController.h"
#include "ui/controllers/PreviewAction.h"
#include "ui/controllers/PreviewingContext.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controls/AlertAction.h"
#include "ui/gestures/LongPressGestureRecognizer.h"

namespace {

// The news sheet turns with nothing: portrait only.
class PortraitAlertController : public ui::AlertController {
  public:
    using ui::AlertController::AlertController;
    std::string className() const override { return "PortraitAlertController"; }
    // Overrides the mask so that the sheet does not rotate with the device.
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return ui::InterfaceOrientationMaskPortrait;
    }
};

}  // namespace

StockNewsViewController::StockNewsViewController() = default;

// Builds the view, wires the table to this controller and registers for previews last, because the
// registration needs the finished view.
void StockNewsViewController::loadView() {
    auto view = base::make<StockNewsView>();
    auto self = base::sharedFrom(this);
    auto table = view->table();
    // The table keeps this factory for as long as it lives, and the controller owns the table
    // through its view. A strong capture would close that circle and neither would be freed, hence
    // the weak pointer here and in the press target.
    table->registerCellClass(
        StockNewsTableViewCell::kReuseIdentifier,
        [weak = weak_from_this()](const std::string& identifier) {
            auto cell = base::make<StockNewsTableViewCell>(identifier);
            auto press = base::make<ui::LongPressGestureRecognizer>();
            // A firm press previews instead; a quiet one opens the sheet.
            if (auto me = std::static_pointer_cast<StockNewsViewController>(weak.lock())) {
                // previewing_ is assigned at the end of loadView, after this factory is
                // registered, and is read when a cell is made. If it is still null, the cell
                // simply gets a long press that waits for no other gesture.
                if (me->previewing_) {
                    press->requireGestureRecognizerToFail(
                        me->previewing_->previewingGestureRecognizerForFailureRelationship());
                }
            }
            press->addTarget([weak](ui::GestureRecognizer& r) {
                if (auto me = std::static_pointer_cast<StockNewsViewController>(weak.lock()))
                    me->newsCellLongPress(r);
            });
            cell->addGestureRecognizer(press);
            return cell;
        });
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    setView(view);
    previewing_ =
        registerForPreviewing(std::static_pointer_cast<ui::PreviewingDelegate>(self), view);
}

// The cast holds because loadView installs nothing but a StockNewsView.
std::shared_ptr<StockNewsView> StockNewsViewController::newsView() {
    return std::static_pointer_cast<StockNewsView>(view());
}

// Counts the same vector that cellForRowAtIndexPath indexes. If the two came from different lists,
// the table could ask for rows that do not exist.
int64_t StockNewsViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(newsView()->items().size());
}

std::shared_ptr<ui::TableViewCell> StockNewsViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<StockNewsTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(StockNewsTableViewCell::kReuseIdentifier,
                                                    indexPath));
    auto view = newsView();
    const auto& items = view->items();
    auto row = static_cast<size_t>(indexPath.row);
    // A row past the end gives a cell with no item instead of reading outside the vector. With 5
    // items, rows 0 to 4 are filled and row 5 would be blank. The fonts are passed each time
    // because a reused cell may have been set up with another text size.
    cell->setNewsItem(row < items.size() ? std::optional<StockNewsItem>(items[row]) : std::nullopt,
                      view->headlineFont(), view->infoFont(), view->usesLargerFonts());
    return cell;
}

// Hands the link to the system. Without a link, or without a running application object, nothing
// happens, so callers pass an item's optional URL as it is.
void StockNewsViewController::open(const std::optional<base::URL>& url) {
    if (!url)
        return;
    if (auto application = ui::Application::shared())
        application->openURL(*url);
}

void StockNewsViewController::didSelectRowAtIndexPath(ui::TableView&,
                                                      const ui::IndexPath& indexPath) {
    // The counter returns an error only on failure. It is logged and the tap goes on, so broken
    // bookkeeping does not keep a story from opening.
    if (auto error = base::UsageCounters::standard().add(kTappedNewsItemsCounter))
        StocksLogForCategory(0).error("The news counter could not be kept: " +
                                      error->localizedDescription());
    // Done before the open is queued, so it has run by the time another app can come to the front.
    NewsUpdater::sharedNewsUpdater().saveLastResponse();
    auto row = static_cast<size_t>(indexPath.row);
    // The block carries the row number and looks the item up again when it runs, since the list
    // may have been replaced meanwhile. If row 7 was tapped and the new list has 5 items, nothing
    // opens.
    base::DispatchQueue::main()->async(base::weakBlock(this, [row](const auto& self) {
        const auto& items = self->newsView()->items();
        if (row < items.size())
            open(items[row].url);
    }));
}

std::shared_ptr<ui::ViewController> StockNewsViewController::previewViewControllerForLocation(
    ui::PreviewingContext& context,
    gfx::Point location) {
    auto view = newsView();
    auto table = view->table();
    // The press is given in the view's coordinates while the table finds rows in its own, which
    // move with scrolling. The point is converted on the way in and the row's rectangle on the way
    // out.
    auto indexPath =
        table->indexPathForRowAtPoint(table->convertPointFromView(location, view.get()));
    auto preview = previewViewControllerForRowAtIndexPath(indexPath);
    // A preview exists only if the index path did too, so it can be dereferenced here without
    // another test.
    if (preview)
        context.setSourceRect(
            view->convertRectFromView(table->rectForRowAtIndexPath(*indexPath), table.get()));
    return preview;
}

// Returns null, and so refuses the preview, when the point hit no row, the table is hidden behind
// the label, or the item has no link. Otherwise it records the link and the cell for the later
// delegate calls.
std::shared_ptr<ui::ViewController> StockNewsViewController::previewViewControllerForRowAtIndexPath(
    const std::optional<ui::IndexPath>& indexPath) {
    auto view = newsView();
    if (!indexPath || view->table()->isHidden())
        return nullptr;
    const auto& items = view->items();
    auto row = static_cast<size_t>(indexPath->row);
    if (row >= items.size() || !items[row].url)
        return nullptr;
    previewingLink_ = items[row].url;
    previewingCell_ = view->table()->cellForRowAtIndexPath(*indexPath);

    auto browser = base::make<ui::BrowserViewController>(*previewingLink_, false);
    browser->setShowingLinkPreview(true);
    auto wrapper = base::make<StocksPreviewingWrapperViewController>(browser);
    auto weak = weak_from_this();
    auto me = [weak] { return std::static_pointer_cast<StockNewsViewController>(weak.lock()); };
    // A copy, because items refers to the view's own vector, which setNewsItems may replace while
    // the preview is still open.
    auto item = items[row];
    using Style = ui::PreviewAction::Style;
    // The first two actions work on the item that was pressed. The third reads the view's list
    // when it is chosen, so it adds whatever news is there at that moment.
    wrapper->setStocksPreviewActionItems({
        ui::PreviewAction::actionWithTitle(
            StocksBundles::localizedString("Open"), Style::Default,
            [url = item.url](ui::PreviewAction&, ui::ViewController&) { open(url); }),
        ui::PreviewAction::actionWithTitle(
            StocksBundles::localizedString("Add to Reading List"), Style::Default,
            [item](ui::PreviewAction&, ui::ViewController&) { addNewsItemsToReadingList({item}); }),
        ui::PreviewAction::actionWithTitle(
            StocksBundles::localizedString("Add All to Reading List"), Style::Default,
            [me](ui::PreviewAction&, ui::ViewController&) {
                if (auto self = me())
                    addNewsItemsToReadingList(self->newsView()->items());
            }),
    });
    return wrapper;
}

// The row stays tinted while the preview comes up, then the completion block clears it.
void StockNewsViewController::willPresentViewController(ui::PreviewingContext&,
                                                        const std::shared_ptr<ui::ViewController>&,
                                                        ui::TransitionCoordinator& coordinator) {
    if (previewingCell_)
        previewingCell_->setBackgroundColor(gfx::Color(0.25, 0.25, 0.25, 1));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The first argument, the animation beside the transition, is left out; the second runs at its
    // end. The cell is released either way. The link is dropped only on a cancelled transition,
    // because after a finished one commitViewController still needs it.
    coordinator.animateAlongsideTransition(nullptr, [weak](ui::TransitionCoordinator& context) {
        auto self = std::static_pointer_cast<StockNewsViewController>(weak.lock());
        if (!self)
            return;
        if (self->previewingCell_)
            self->previewingCell_->setBackgroundColor(gfx::Color::clear());
        self->previewingCell_ = nullptr;
        if (context.isCancelled())
            self->previewingLink_.reset();
    });
}

void StockNewsViewController::commitViewController(ui::PreviewingContext&,
                                                   const std::shared_ptr<ui::ViewController>&) {
    // Outside the app, not in the browser.
    open(previewingLink_);
}

void StockNewsViewController::willDismissViewController(ui::PreviewingContext&,
                                                        const std::shared_ptr<ui::ViewController>&,
                                                        ui::TransitionCoordinator& coordinator) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Here the block is the animation beside the transition, not the completion, so the link is
    // forgotten as the dismissal starts. After that, open would find no link and do nothing.
    coordinator.animateAlongsideTransition([weak](ui::TransitionCoordinator&) {
        if (auto self = std::static_pointer_cast<StockNewsViewController>(weak.lock()))
            self->previewingLink_.reset();
    });
}

void StockNewsViewController::newsCellLongPress(ui::GestureRecognizer& recognizer) {
    // Only the press's start opens a sheet; moving the finger must not open more.
    if (recognizer.state() != ui::GestureRecognizer::State::Began)
        return;
    // The recognizer reports a general view, so the cast is checked. A blank cell has no item and
    // gets no sheet.
    auto cell = std::dynamic_pointer_cast<StockNewsTableViewCell>(recognizer.view());
    if (cell && cell->newsItem())
        showSheetForItem(*cell->newsItem());
}

// The sheet is presented from the main controller's front side. If there is none, the method
// returns before sheetCount_ or the view's flag changes.
void StockNewsViewController::showSheetForItem(const StockNewsItem& item) {
    auto controller = StocksMainController::sharedStocksController();
    auto front = controller ? controller->frontSideViewController() : nullptr;
    if (!front)
        return;
    ++sheetCount_;
    // The headline and the info text share the title, separated by a line break; the sheet has no
    // message.
    std::string title = item.title + "\n" + StockNewsTableViewCell::infoText(item);
    auto sheet = base::make<PortraitAlertController>(title, std::nullopt,
                                                     ui::AlertControllerStyle::ActionSheet);
    auto weak = weak_from_this();
    // Every action has to call this, Cancel included, as it is what clears the flag set at the end
    // of this method. A new action without it would leave isShowingSheet() true.
    auto done = [weak] {
        if (auto me = std::static_pointer_cast<StockNewsViewController>(weak.lock()))
            me->alertControllerDidDismiss();
    };
    sheet->addAction(ui::AlertAction::actionWithTitle(StocksBundles::localizedString("Cancel"),
                                                      ui::AlertActionStyle::Cancel,
                                                      [done](ui::AlertAction&) { done(); }));
    sheet->addAction(ui::AlertAction::actionWithTitle(StocksBundles::localizedString("Open"),
                                                      ui::AlertActionStyle::Default,
                                                      [done, url = item.url](ui::AlertAction&) {
                                                          open(url);
                                                          done();
                                                      }));
    sheet->addAction(ui::AlertAction::actionWithTitle(
        StocksBundles::localizedString("Add to Reading List"), ui::AlertActionStyle::Default,
        [done, item](ui::AlertAction&) {
            addNewsItemsToReadingList({item});
            done();
        }));
    sheet->addAction(ui::AlertAction::actionWithTitle(
        StocksBundles::localizedString("Add All to Reading List"), ui::AlertActionStyle::Default,
        [done, weak](ui::AlertAction&) {
            if (auto me = std::static_pointer_cast<StockNewsViewController>(weak.lock()))
                addNewsItemsToReadingList(me->newsView()->items());
            done();
        }));
    front->presentViewController(sheet, true);
    newsView()->setShowingSheet(true);
}

// Reached through the sheet's actions, whichever one is chosen.
void StockNewsViewController::alertControllerDidDismiss() {
    newsView()->setShowingSheet(false);
}

void StockNewsViewController::addNewsItemsToReadingList(const std::vector<StockNewsItem>& items) {
    auto list = ui::ReadingList::defaultReadingList();
    // Walks backwards so that the first story is added last. For A, B and C the calls are C, B, A,
    // which leaves A as the newest entry. Items without a link are skipped.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->url)
            continue;
        // Not reported: the sheet has closed already.
        (void)list.addReadingListItem(*it->url, it->title, it->summary);
    }
}
