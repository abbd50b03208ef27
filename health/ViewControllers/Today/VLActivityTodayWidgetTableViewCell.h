/*
 * Declares a table cell that puts an activity widget under a title row and keeps it in step with
 * the profile's units, date cache and wheelchair cache. A caller creates it through a shared_ptr,
 * lets didCreate build the views, then passes summaries in with setActivitySummary. The summary,
 * the wheelchair flag and the margin mode are the state that the refresh and layout methods share.
 */
#pragma once
// The dashboard row of a day's activity: a card titled "Activity Summary"
// with the day (or when it was last updated, today) and the rings with their
// move, exercise and stand values. Follows day changes and the user's
// wheelchair use.

#include <memory>
#include <string>

#include "health/PVActivitySummary.h"
#include "health/PVWheelchairUseCharacteristicCache.h"
#include "healthui/PVActivityTodayWidgetView.h"
#include "healthui/PVDateCache.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

class VLProfile;

class VLActivityTodayWidgetTableViewCell
    : public ui::TableViewCell,
      public healthui::PVDateCacheObserver,
      public health::PVWheelchairUseCharacteristicCacheObserver {
  public:
    VLActivityTodayWidgetTableViewCell(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier,
                                       std::shared_ptr<VLProfile> profile);
    // The cell needs its profile.
    VLActivityTodayWidgetTableViewCell(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) = delete;
    ~VLActivityTodayWidgetTableViewCell() override;
    void didCreate() override;

    std::string className() const override { return "VLActivityTodayWidgetTableViewCell"; }

    // Adds the 34 points of the title row to the height the widget asks for. layoutSubviews uses
    // the same 34 as the widget's top, so the two must change together.
    static double preferredCellHeight() {
        return healthui::PVActivityTodayWidgetView::preferredHeight() + 34;
    }

    // Accepts null, which empties the date text. A summary that is passed in gets its wheelchair
    // mark changed, so it should not be regarded as read-only.
    void setActivitySummary(health::PVActivitySummaryPtr summary, bool animated);
    const health::PVActivitySummaryPtr& currentActivitySummary() const { return summary_; }
    uint64_t marginMode() const { return marginMode_; }
    // Only stores the mode; the card moves at the next layout pass, so a caller changing a visible
    // cell has to request one.
    void setMarginMode(uint64_t mode) { marginMode_ = mode; }
    gfx::Rect tamprelFrame() const;

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    // Null until didCreate has run, like the labels above.
    const std::shared_ptr<healthui::PVActivityTodayWidgetView>& activityTodayWidgetView() const {
        return widget_;
    }

    // healthui::PVDateCacheObserver:
    void dateCacheDidUpdate(healthui::PVDateCache& dateCache,
                            const std::string& notification) override;
    // health::PVWheelchairUseCharacteristicCacheObserver:
    void wheelchairUseCharacteristicCache(health::PVWheelchairUseCharacteristicCache& cache,
                                          bool wheelchairUsageDidChange) override;
    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

  private:
    void updateDateLabel();
    void updateActivitySummaryAnimated(bool animated);
    void setIsWheelchairUser(bool wheelchairUser);
    // The unit the user chose for an energy display type (kcal without one).
    health::PVUnit unitOfDisplayType(int64_t identifier) const;
    // Both energy units are looked up anew on each call instead of being cached, so they follow
    // the user's preference.
    health::PVUnit activeEnergyUnit() const;
    health::PVUnit basalEnergyUnit() const;

    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<healthui::PVDateCache> dateCache_;
    std::shared_ptr<health::PVWheelchairUseCharacteristicCache> wheelchairCache_;
    // Kept beside the cache so that a notification can be compared with the last state applied to
    // the widget.
    bool isWheelchairUser_ = false;
    uint64_t marginMode_ = 0;
    // Shared with the caller and not copied; null until a summary has been set.
    health::PVActivitySummaryPtr summary_;
    std::shared_ptr<ui::ImageView> card_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> dateLabel_;
    std::shared_ptr<ui::View> separator_;
    std::shared_ptr<healthui::PVActivityTodayWidgetView> widget_;
};
