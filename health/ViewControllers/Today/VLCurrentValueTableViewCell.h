#pragma once
// A dashboard row without a chart: a rounded card in the category's colour
// with the display type's name, its most recent value (shrunk until name and
// value fit) and a context line. Fed by a primary value source; follows day
// changes of the date cache.

#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/Today/VLDashboardCellPrimaryValueSource.h"
#include "healthui/PVDateCache.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

class VLCurrentValueTableViewCell;

class VLCurrentValueTableViewCellDelegate {
  public:
    virtual ~VLCurrentValueTableViewCellDelegate() = default;
    // In accessibility text sizes the cell asks for the height its texts need.
    virtual void updateHeight(double height, VLCurrentValueTableViewCell& cell) = 0;
};

class VLCurrentValueTableViewCell : public ui::TableViewCell,
                                    public VLDashboardCellPrimaryValueSourceDelegate,
                                    public healthui::PVDateCacheObserver {
  public:
    VLCurrentValueTableViewCell(std::string reuseIdentifier,
                                std::shared_ptr<healthui::PVDateCache> dateCache,
                                std::weak_ptr<VLCurrentValueTableViewCellDelegate> delegate);
    ~VLCurrentValueTableViewCell() override;
    void didCreate() override;

    std::string className() const override { return "VLCurrentValueTableViewCell"; }

    static double preferredHeight() { return 82; }

    const std::shared_ptr<VLDashboardCellPrimaryValueSource>& primaryValueSource() const {
        return source_;
    }
    void setPrimaryValueSource(std::shared_ptr<VLDashboardCellPrimaryValueSource> source);
    void setDisplayCategory(healthui::PVDisplayCategoryPtr category);
    uint64_t marginMode() const { return marginMode_; }
    void setMarginMode(uint64_t mode) { marginMode_ = mode; }
    // The card's rectangle in the cell's superview.
    gfx::Rect tamprelFrame() const;

    // The height the large-text layout needs for a cell of size's width.
    double calculatedContentHeightForLargeTextWithSize(gfx::Size size);

    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return card_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& currentValueLabel() const { return valueLabel_; }
    const std::shared_ptr<ui::Label>& contextLabel() const { return contextLabel_; }

    // VLDashboardCellPrimaryValueSourceDelegate:
    void primaryValueSourceDidUpdate(VLDashboardCellPrimaryValueSource& source) override;
    // healthui::PVDateCacheObserver:
    void dateCacheDidUpdate(healthui::PVDateCache& dateCache,
                            const std::string& notification) override;
    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    void updateUI();
    void updateTimeBasedUI();
    void setTitleTextWithFontScaledBy(double scale);
    void setValueTextWithFontScaledBy(double scale);
    void setContextText();
    void layoutStandard();
    void layoutForLargeText();
    void adjustValueLabelSizeForLargeTextForWidth(double width);
    gfx::Rect cardFrame() const;
    bool isLeftToRight() const;
    double iconWidth() const;

    std::shared_ptr<healthui::PVDateCache> dateCache_;
    std::weak_ptr<VLCurrentValueTableViewCellDelegate> delegate_;
    std::shared_ptr<VLDashboardCellPrimaryValueSource> source_;
    healthui::PVDisplayCategoryPtr displayCategory_;
    uint64_t marginMode_ = 0;
    std::shared_ptr<ui::ImageView> card_;
    std::shared_ptr<ui::ImageView> categoryIcon_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> valueLabel_;
    std::shared_ptr<ui::Label> contextLabel_;
};
