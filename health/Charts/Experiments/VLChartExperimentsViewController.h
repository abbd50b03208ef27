#pragma once
// "Experiments": a table screen for trying chart kinds out. Its one section
// shows a heartbeat-sequence chart fed from built-in recordings; "Update
// Tachogram" adds the next recording of each table. Nothing in the app
// presents it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VLUserActivityResponder.h"
#include "ViewControllers/GeneralUIElements/VLTableViewController.h"
#include "ViewControllers/GeneralUIElements/VLTableViewSection.h"
#include "healthui/PVHeartbeatSequenceChartViewController.h"

class VLActivityQueryTestController;
class VLInteractiveChartHeartRateViewController;

class VLChartExperimentsViewController : public VLHealthTableViewController,
                                         public VLUserActivityResponder {
  public:
    VLChartExperimentsViewController(ui::TableViewStyle style, std::shared_ptr<VLProfile> profile);
    std::string className() const override { return "VLChartExperimentsViewController"; }

    std::vector<SectionFactory> tableViewSectionClasses() const override;
    void viewDidLoad() override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value&) override {}
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(const base::Value&) override;
};

class VLChartExperimentsChartSection : public VLTableViewSection {
  public:
    using VLTableViewSection::VLTableViewSection;

    const std::vector<std::shared_ptr<ui::ViewController>>& viewControllers() const {
        return viewControllers_;
    }
    const std::shared_ptr<healthui::PVHeartbeatSequenceChartViewController>&
    heartbeatSequenceForUpdate() const {
        return heartbeatSequence_;
    }
    // Nothing sets these two; their actions do nothing without them.
    const std::shared_ptr<VLInteractiveChartHeartRateViewController>& heartRateController() const {
        return heartRateController_;
    }
    const std::shared_ptr<VLActivityQueryTestController>& activityQueryTestController() const {
        return activityQueryTestController_;
    }

    // Process-wide: the next entry of each recording table, and which overlay
    // the heart-rate action asks for next.
    static size_t nextFirstRecordingIndex();
    static size_t nextSecondRecordingIndex();
    static void resetSharedStateForTesting();

    void setUpWithTableViewController(VLTableViewController& controller) override;
    std::optional<std::string> titleForHeader() override { return "Medical Chart Types"; }
    int64_t numberOfRows() override { return static_cast<int64_t>(viewControllers_.size()); }
    // The hosted chart's own height.
    double heightForRow(int64_t row) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(int64_t row, ui::TableView& table) override;

    void updateTachogram();
    void updateHeartRate();
    void activityQueryTest();

  private:
    std::vector<std::shared_ptr<ui::ViewController>> viewControllers_;
    std::shared_ptr<healthui::PVHeartbeatSequenceChartViewController> heartbeatSequence_;
    std::shared_ptr<VLInteractiveChartHeartRateViewController> heartRateController_;
    std::shared_ptr<VLActivityQueryTestController> activityQueryTestController_;
};
