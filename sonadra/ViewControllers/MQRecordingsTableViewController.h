#pragma once
// The recordings list, in its first, plain form: one recording row a
// recording of the shared model (MQRecordingCell: title, then date and length;
// the selected row expanded), newest first, the "no recordings" row when empty, with a selection
// that carries a composition controller, swipe-to-delete while editing is
// enabled, and reloads on model changes. The full list with its own cells,
// playback rows and actions replaces this one; the interface the roots and
// the panel use stays.

#include <memory>
#include <optional>
#include <string>

#include "MQRecordingsTableViewDelegate.h"
#include "base/ObserverToken.h"
#include "ui/controllers/TableViewController.h"

class MQSavedRecordingsModel;

class MQRecordingsTableViewController : public ui::TableViewController {
  public:
    explicit MQRecordingsTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    void didCreate() override;
    std::string className() const override { return "MQRecordingsTableViewController"; }

    std::shared_ptr<MQRecordingsTableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MQRecordingsTableViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    bool showsSelection() const { return showsSelection_; }
    void setShowsSelection(bool shows) { showsSelection_ = shows; }
    bool showsExpandedContentWhenSelected() const { return showsExpanded_; }
    void setShowsExpandedContentWhenSelected(bool shows) { showsExpanded_ = shows; }
    bool isEditingEnabled() const { return editingEnabled_; }
    void setEditingEnabled(bool enabled) { editingEnabled_ = enabled; }
    // Whether a selected row shows its playback controls (the panel hides them).
    bool playbackControlsHidden() const { return playbackControlsHidden_; }
    void setPlaybackControlsHidden(bool hidden) { playbackControlsHidden_ = hidden; }
    bool isSelectionEnabled() const { return selectionEnabled_; }
    void setSelectionEnabled(bool enabled);

    std::shared_ptr<MQSavedRecording> selectedRecording() const { return selectedRecording_; }
    std::shared_ptr<MQSavedRecordingCompositionController> selectedRecordingCompositionController()
        const {
        return selectedController_;
    }
    // Without telling the delegate; a recording without a controller gets one.
    void setSelectedRecording(const std::shared_ptr<MQSavedRecording>& recording,
                              std::shared_ptr<MQSavedRecordingCompositionController> controller);
    void reloadModelData();

    // ui::ViewController:
    void viewDidLoad() override;
    void setEditing(bool editing, bool animated) override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView,
                                   const ui::IndexPath& indexPath) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void commitEditingStyle(ui::TableView& tableView,
                            ui::TableViewCellEditingStyle editingStyle,
                            const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<MQSavedRecordingsModel> model() const;
    void showSelectionInTable();
    // Expands the selected row and collapses the others that show.
    void updateExpandedRows();

    std::weak_ptr<MQRecordingsTableViewDelegate> delegate_;
    bool showsSelection_ = false;
    bool showsExpanded_ = true;
    bool editingEnabled_ = true;
    bool selectionEnabled_ = true;
    bool playbackControlsHidden_ = false;
    std::shared_ptr<MQSavedRecording> selectedRecording_;
    std::shared_ptr<MQSavedRecordingCompositionController> selectedController_;
    std::shared_ptr<base::ObserverToken> modelObserver_;
};
