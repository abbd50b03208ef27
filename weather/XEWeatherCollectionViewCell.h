#pragma once
// One city in a collection: one city view (page or card) over, in card mode,
// its own pooled animated background. It observes its city for updates,
// takes the scroll's parallax, stagger and pan offsets, and carries the
// swipe-to-delete button of the card list. The page view lends it chrome,
// backgrounds and city views during transitions.

#include <memory>
#include <string>
#include <vector>

#include "XEWeatherConstants.h"
#include "base/ObserverToken.h"
#include "ui/lists/CollectionViewCell.h"
#include "weather/CityUpdateObserver.h"

class XEDeleteConfirmationButton;
class XEWeatherCityView;
class XEWeatherCityViewLayoutOptions;
class XEWeatherCollectionViewCell;
namespace weather {
class City;
}
namespace weatherui {
class BQXDynamicWeatherBackground;
}

// The background's parallax fraction for a cell frame at a vertical content
// offset: (frame's min y + 80 − offset) ÷ the main screen's height; callers clamp.
double XEWeatherCellParallaxOffset(const gfx::Rect& frame, double contentOffsetY);

class XEWeatherCollectionViewCellDelegate {
  public:
    virtual ~XEWeatherCollectionViewCellDelegate() = default;
    virtual void animateDeletionOfRowWithCell(XEWeatherCollectionViewCell& cell) = 0;
};

class XEWeatherCollectionViewCellLayoutDelegate {
  public:
    virtual ~XEWeatherCollectionViewCellLayoutDelegate() = default;
    virtual void configureCellWithLayoutAttributes(
        XEWeatherCollectionViewCell& cell,
        const ui::CollectionViewLayoutAttributes& attributes) = 0;
    virtual uint64_t transitionMode() = 0;
};

class XEWeatherCollectionViewCell : public ui::CollectionViewCell,
                                    public weather::CityUpdateObserver {
  public:
    // Seconds the delete button takes to show or hide.
    static constexpr double kDeleteAnimationDuration = 0.2;

    XEWeatherCollectionViewCell();
    explicit XEWeatherCollectionViewCell(const gfx::Rect& frame);
    ~XEWeatherCollectionViewCell() override;
    void didCreate() override;
    std::string className() const override { return "XEWeatherCollectionViewCell"; }

    // --- City and mode -----------------------------------------------------------------
    const std::shared_ptr<weather::City>& city() const { return city_; }
    int64_t mode() const { return mode_; }
    void setCityAndMode(const std::shared_ptr<weather::City>& city, int64_t mode);
    bool needsUIUpdateAfterReuse() const { return needsUIUpdateAfterReuse_; }
    // The user's temperature unit changed: the city shows again in it.
    void refreshForUnitsChange();

    double transitionProgress() const;
    void setTransitionProgress(double progress);
    double textTopMargin() const { return textTopMargin_; }
    void setTextTopMargin(double margin);
    void setShouldStackView(bool stack);

    // --- Delegates -----------------------------------------------------------------------
    std::shared_ptr<XEWeatherCollectionViewCellDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<XEWeatherCollectionViewCellDelegate> d) {
        delegate_ = std::move(d);
    }
    std::shared_ptr<XEWeatherCollectionViewCellLayoutDelegate> layoutDelegate() const {
        return layoutDelegate_.lock();
    }
    void setLayoutDelegate(std::weak_ptr<XEWeatherCollectionViewCellLayoutDelegate> d) {
        layoutDelegate_ = std::move(d);
    }

    // --- Size transitions --------------------------------------------------------------
    void willTransitionToSize(gfx::Size size, const XEWeatherCityViewLayoutOptions& options);
    void animateTransitionToSize(gfx::Size size, const XEWeatherCityViewLayoutOptions& options);
    void didTransitionToSize(gfx::Size size);

    // --- Background ----------------------------------------------------------------------
    const std::shared_ptr<weatherui::BQXDynamicWeatherBackground>& background() const {
        return background_;
    }
    void setBackground(const std::shared_ptr<weatherui::BQXDynamicWeatherBackground>& background);
    void useBackgroundView(const std::shared_ptr<weatherui::BQXDynamicWeatherBackground>& view) {
        setBackground(view);
    }
    // The background (made first when there is none); the cell lets go of it.
    std::shared_ptr<weatherui::BQXDynamicWeatherBackground> relinquishBackground();

    // --- City view -----------------------------------------------------------------------
    const std::shared_ptr<XEWeatherCityView>& cityView() const { return cityView_; }
    std::shared_ptr<XEWeatherCityView> relinquishCityView();
    void useCityView(const std::shared_ptr<XEWeatherCityView>& view);
    const std::vector<std::shared_ptr<ui::View>>& extraViews() const { return extraViews_; }
    // The first becomes the city view's bottom divider.
    void setExtraViews(const std::vector<std::shared_ptr<ui::View>>& views);

    // --- Offsets -------------------------------------------------------------------------
    void setContentOffset(gfx::Point contentOffset, double cityViewPanOffset);
    void setParallaxOffset(double fraction, bool isTransitionOffset);

    // --- Swipe to delete -------------------------------------------------------------------
    void beginTracking();
    // x: the horizontal movement since tracking began.
    void swipeByOffset(double x);
    void showDeleteUI(bool show, bool animated);
    double deleteButtonOriginXForOffset(double offset) const;
    double deleteButtonWidthForOffset(double offset) const;
    bool isShowingDeleteUI() const { return showingDeleteUI_; }
    const std::shared_ptr<XEDeleteConfirmationButton>& deleteButton() const {
        return deleteButton_;
    }
    double buttonWidth() const { return buttonWidth_; }
    double deleteSliderOffset() const { return deleteSliderOffset_; }
    void setDeleteSliderOffset(double offset) { deleteSliderOffset_ = offset; }
    void deleteAction();

    // Runs launched by the performance-test runner cycle the cards' conditions
    // through a fixed list: the next code of it (process-wide, wrapping).
    static int64_t nextPerformanceTestCondition();

    // ui::CollectionReusableView:
    void prepareForReuse() override;
    void applyLayoutAttributes(const ui::CollectionViewLayoutAttributes& attributes) override;

    // weather::CityUpdateObserver:
    void cityDidStartWeatherUpdate(weather::City& city) override;
    void cityDidFinishWeatherUpdate(weather::City& city) override;

  private:
    void createBackground();
    void updateBackgroundCondition();
    void layoutForShowingDeleteUI(bool show);
    bool isRightToLeft() const;

    double buttonWidth_ = 0;
    bool showingDeleteUI_ = false;
    bool needsUIUpdateAfterReuse_ = false;
    std::shared_ptr<weather::City> city_;
    int64_t mode_ = XEWeatherCityViewModePage;
    double textTopMargin_ = 0;
    std::shared_ptr<XEDeleteConfirmationButton> deleteButton_;
    std::weak_ptr<XEWeatherCollectionViewCellDelegate> delegate_;
    std::weak_ptr<XEWeatherCollectionViewCellLayoutDelegate> layoutDelegate_;
    std::shared_ptr<weatherui::BQXDynamicWeatherBackground> background_;
    std::vector<std::shared_ptr<ui::View>> extraViews_;
    double deleteSliderOffset_ = 0;
    std::shared_ptr<XEWeatherCityView> cityView_;
    std::shared_ptr<base::ObserverToken> unitObserver_;
};
