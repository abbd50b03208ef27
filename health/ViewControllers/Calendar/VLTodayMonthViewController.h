#pragma once
// The month picker: the endless month calendar under a title that follows
// the month in the middle of the screen, and a back item titled with the
// current date's month. A tapped day is reported to the delegate. The Today
// tab opens it to jump between days; other screens subclass it for their own
// titles and per-day accessory views.

#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/Calendar/VLCalendarScrollViewController.h"
#include "base/Bundle.h"
#include "base/Date.h"
#include "gfx/AttributedText.h"
#include "healthui/PVViewController.h"
#include "ui/text/Label.h"

class VLProfile;
class VLTodayMonthViewController;

class VLTodayMonthViewControllerDelegate {
  public:
    virtual ~VLTodayMonthViewControllerDelegate() = default;
    virtual void monthViewControllerDidSelectDate(VLTodayMonthViewController& picker,
                                                  base::Date date) = 0;
    virtual void didTapBackButtonForMonthViewController(VLTodayMonthViewController& picker) = 0;
};

class VLTodayMonthViewController : public healthui::PVViewController,
                                   public VLCalendarScrollViewControllerDelegate {
  public:
    VLTodayMonthViewController(std::shared_ptr<VLProfile> profile, base::Date date);
    VLTodayMonthViewController(std::optional<std::string> nibName,
                               std::optional<base::Bundle> bundle) = delete;
    void didCreate() override;

    std::string className() const override { return "VLTodayMonthViewController"; }

    base::Date currentDate() const { return currentDate_; }
    void setCurrentDate(base::Date date, bool animateIfPossible);
    void setDelegate(std::weak_ptr<VLTodayMonthViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<VLTodayMonthViewControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    // 1: the month as the bar's title; 4: month and year as a left title; else none.
    int64_t titleAlignment() const { return titleAlignment_; }
    void setTitleAlignment(int64_t alignment) { titleAlignment_ = alignment; }
    const std::shared_ptr<VLCalendarScrollViewController>& calendarScrollViewController() const {
        return calendar_;
    }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    void setProfile(std::shared_ptr<VLProfile> profile) { profile_ = std::move(profile); }
    bool wantsShortTitleDate() const { return wantsShortTitleDate_; }
    void setWantsShortTitleDate(bool wants) { wantsShortTitleDate_ = wants; }

    // Month and year, the year medium and the month ultra-light.
    gfx::AttributedText titleStringForDate(base::Date date) const;

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

    // VLCalendarScrollViewControllerDelegate:
    void calendarScrollViewControllerDidSelectDate(VLCalendarScrollViewController& calendar,
                                                   base::Date date) override;
    void calendarScrollViewControllerDidUpdateCenteredMonth(
        VLCalendarScrollViewController& calendar,
        base::Date weekStart) override;

  private:
    void storeCurrentDate(base::Date date);
    void updateBackButton();
    void createCalendarScrollViewController();
    void createTitleLabel();
    void updateCurrentMonthTitle(base::Date date);

    std::shared_ptr<VLProfile> profile_;
    base::Date currentDate_;
    std::optional<std::pair<int64_t, int64_t>> cachedYearMonth_;
    std::weak_ptr<VLTodayMonthViewControllerDelegate> delegate_;
    bool wantsShortTitleDate_ = false;
    int64_t titleAlignment_ = 4;
    std::shared_ptr<VLCalendarScrollViewController> calendar_;
    std::shared_ptr<ui::Label> titleLabel_;
};
