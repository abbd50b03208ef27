#pragma once
// One tile of the recommended-apps row: the app's icon, its name on up to
// two lines and, below, its price or a note that it is installed. Display
// mode 1 (a display type's row) leaves more room above and below than mode 0
// (a category's row).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "ui/lists/CollectionViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

class VLAppCollectionViewCell : public ui::CollectionViewCell {
  public:
    static constexpr double kTitleBaselineBelowIcon = 16;
    static constexpr double kPriceBaselineBelowTitle = 13;

    VLAppCollectionViewCell();
    void didCreate() override;
    std::string className() const override { return "VLAppCollectionViewCell"; }

    static std::string reuseIdentifier() {
        return "VLDisplayTypeDetailAppCollectionViewCellIdentifier";
    }
    static double heightWithIconSize(gfx::Size iconSize, uint64_t displayMode);
    static double topToIconHeightWithDisplayMode(uint64_t displayMode);
    static double priceToBottomHeightWithDisplayMode(uint64_t displayMode);

    uint64_t displayMode() const { return displayMode_; }
    void setDisplayMode(uint64_t displayMode);
    // The same item again changes nothing.
    void setStoreData(std::optional<base::Value> storeData);
    const std::optional<base::Value>& storeData() const { return storeData_; }
    void setImage(std::shared_ptr<gfx::Image> image, bool animated);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<ui::ImageView>& icon() const { return icon_; }

    // ui::CollectionReusableView:
    void prepareForReuse() override;
    // ui::View:
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> priceLabel_;
    uint64_t displayMode_ = 1;
    std::shared_ptr<ui::ImageView> icon_;
    std::optional<base::Value> storeData_;
};
