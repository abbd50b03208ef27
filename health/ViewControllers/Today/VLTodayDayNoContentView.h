#pragma once
// What an empty day shows: a title and an explanation, centred; while the
// store still receives the user's data from the cloud, a restoring title and
// a progress bar instead, until the restore completes.

#include <memory>
#include <optional>
#include <string>

#include "health/PVHealthStore.h"
#include "ui/lists/ScrollView.h"
#include "ui/text/Label.h"
#include "ui/views/ProgressView.h"

class VLTodayDayNoContentView : public ui::ScrollView {
  public:
    VLTodayDayNoContentView(const gfx::Rect& frame, std::shared_ptr<health::PVHealthStore> store);
    void didCreate() override;

    std::string className() const override { return "VLTodayDayNoContentView"; }

    // Where the title's first baseline sits below the top.
    double titleBaselineOffset() const { return titleBaselineOffset_; }
    void setTitleBaselineOffset(double offset);

    bool shouldCheckCloudStatus() const { return shouldCheckCloudStatus_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& explanationLabel() const { return explanationLabel_; }
    const std::shared_ptr<ui::ProgressView>& progressView() const { return progressView_; }

    void beginListeningForCloudStatusUpdates();
    void showCloudStatusWithProgress(const health::PVCloudSyncProgress& progress);
    void completeCloudRestore();

    // ui::View:
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    void updateFonts();
    double baselineDistance() const;

    std::shared_ptr<health::PVHealthStore> store_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> explanationLabel_;
    std::shared_ptr<ui::ProgressView> progressView_;
    double titleBaselineOffset_ = 0;
    bool shouldCheckCloudStatus_ = false;
};
