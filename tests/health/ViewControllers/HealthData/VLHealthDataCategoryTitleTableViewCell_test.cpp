// The category screen's title cell measures a title the same whether it is
// new or reused from a longer, taller title.
#include <gtest/gtest.h>

#include "ViewControllers/HealthData/VLHealthDataCategoryTitleTableViewCell.h"
#include "base/Make.h"

namespace {

TEST(VLHealthDataCategoryTitleTableViewCell, AReusedCellMeasuresItsNewTitleAfresh) {
    const std::string longText(400, 'w');
    for (int64_t type : {0, 1}) {
        auto fresh = base::make<VLHealthDataCategoryTitleTableViewCell>(type, "title");
        fresh->setTitleText("Recommended Apps");
        const double expected = fresh->heightThatFits(390);
        EXPECT_GT(expected, 30) << type;

        auto reused = base::make<VLHealthDataCategoryTitleTableViewCell>(type, "title");
        reused->setTitleText(longText + " " + longText);
        const double tall = reused->heightThatFits(390);
        reused->setFrame({0, 0, 390, tall});
        reused->layoutIfNeeded();
        reused->setTitleText("Recommended Apps");
        EXPECT_EQ(reused->heightThatFits(390), expected) << type;
    }
}

}  // namespace
