// Dashboard chart items over a real store and the profile's provider cache,
// and the chart cell they feed: provider swaps per period, update routing,
// the activity item's empty answers, and the cell's heights and frames.

#include "ViewControllers/Today/VLDashboardChartItem.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../../Charts/ChartTestSupport.h"
#include "../../Providers/ProviderTestSupport.h"
#include "Charts/VLMonthAxisDescriptor.h"
#include "VLChartDataCacheController.h"
#include "ViewControllers/Today/VLDashboardTableViewCell_Harrow.h"
#include "base/Bundle.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "support/TempDir.h"

namespace {

using provider_test::at;

// Checks which data providers a dashboard item uses, whom it tells about updates, and how the
// chart cell shows the result. item() builds an item with a RecordingCell as its three delegates,
// so the order of its messages can be read back; ChartCellTest then uses bind() to put the real
// cell in the recorder's place. A steps item has its current-value provider from the start, but
// its chart provider only after updateDateRangeWithDateCache() has run. Scopes 0 to 3 are year,
// month, week and day.
constexpr int64_t kActivity = 86, kSteps = 85, kHeartRate = 6;

// Writes down every message in the order it came.
class RecordingCell : public VLDashboardCellPrimaryValueSourceDelegate,
                      public VLDashboardCellSecondaryValueSourceDelegate,
                      public VLDashboardCellChartSourceDelegate {
  public:
    // The sender is ignored; only the kind of message is kept, so tests with several items need a
    // recorder for each.
    void primaryValueSourceDidUpdate(VLDashboardCellPrimaryValueSource&) override {
        messages.push_back("primary");
    }
    void secondaryValueSourceDidUpdate(VLDashboardCellSecondaryValueSource&) override {
        messages.push_back("secondary");
    }
    void chartSourceDidUpdateHistoricalData(VLDashboardCellChartSource&) override {
        messages.push_back("chart");
    }
    // One list for all three roles, since separate lists would lose the order between a chart and
    // a secondary message.
    std::vector<std::string> messages;
};

class ChartItemTest : public provider_test::StoreFixture {
  protected:
    // Both settings are process-wide and shape the names and number texts compared below.
    void SetUp() override {
        base::Locale::setCurrent(base::Locale("en_US"));
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
    }
    void TearDown() override {
        // Queued work is run before the resource path is cleared, so it still finds its strings.
        base::RunLoop::main().runUntilIdle();
        base::Bundle::setMainResourcePath({});
        base::Locale::setCurrent(base::Locale("en_US"));
    }

    // Each item gets its own recorder. recorders_ owns it until the fixture is destroyed, so it
    // stays alive whatever hold the item has on its delegates.
    std::shared_ptr<VLDashboardChartItem> item(int64_t identifier) {
        auto type = profile_->displayTypeController()->displayTypeWithIdentifier(identifier);
        auto category =
            profile_->displayCategoryController()->categoryWithID(type->categoryIdentifier());
        auto result = base::make<VLDashboardChartItem>(type, false, category, profile_, store_);
        auto recorder = std::make_shared<RecordingCell>();
        result->setPrimaryValueSourceDelegate(recorder);
        result->setSecondaryValueSourceDelegate(recorder);
        result->setChartSourceDelegate(recorder);
        recorders_.push_back(recorder);
        return result;
    }
    // Gives the recorder of the item made last; earlier ones are out of reach once item() is
    // called again. At least one item must exist, because back() on an empty vector is undefined.
    RecordingCell& recorder() { return *recorders_.back(); }

    // Three samples on separate days of the week that ends on the fixture's today, 20 March: 1200
    // that day, 3400 the day before and 800 on the 17th.
    void saveSteps() {
        save({quantity("PVQuantityTypeIdentifierStepCount", 1200, "count", "2024-03-20T08:00:00Z",
                       "2024-03-20T08:30:00Z"),
              quantity("PVQuantityTypeIdentifierStepCount", 3400, "count", "2024-03-19T09:00:00Z",
                       "2024-03-19T10:00:00Z"),
              quantity("PVQuantityTypeIdentifierStepCount", 800, "count", "2024-03-17T18:00:00Z",
                       "2024-03-17T18:20:00Z")});
    }

    std::vector<std::shared_ptr<RecordingCell>> recorders_;
};

TEST_F(ChartItemTest, TheActivityItemAnswersNothingButTheChart) {
    auto activity = item(kActivity);
    ASSERT_NE(activity->activitySummaryRenderer(), nullptr);
    ASSERT_NE(activity->activitySummaryProvider(), nullptr);
    EXPECT_EQ(activity->chartRenderer(), nullptr);
    EXPECT_EQ(activity->currentValueDataProvider(), nullptr);

    EXPECT_TRUE(
        activity->mostRecentValueWithValueFont(gfx::Font::systemFont(19), gfx::Font::systemFont(15))
            .string()
            .empty());
    EXPECT_EQ(activity->primaryValueContextualText(), std::nullopt);
    EXPECT_EQ(activity->lastUpdated(), std::nullopt);
    // The range is applied first, so the empty answers below hold for an item in use and not just
    // for a new one.
    activity->updateDateRangeWithDateCache(*profile_->dateCache(), 2);
    EXPECT_EQ(activity->secondaryValue(), std::nullopt);
    EXPECT_EQ(activity->chartDataProvider(), nullptr);

    // The chart renderer's questions all answer "nothing".
    auto renderer = base::make<VLChartRenderer>(base::DispatchQueue::main(),
                                                std::weak_ptr<VLChartRendererDataSource>());
    EXPECT_FALSE(activity->dataForChartRendererIsFinishedLoading(*renderer));
    EXPECT_EQ(activity->numberOfSeriesInChartRenderer(*renderer), 0u);
    EXPECT_EQ(activity->chartRendererSeriesAtIndex(*renderer, 0), nullptr);
    EXPECT_EQ(activity->chartRendererDataPointAtIndex(*renderer, 0, 0), nullptr);
    EXPECT_EQ(activity->unitController(), nullptr);
    // The outputs start at 1 and 2, different from the 5 and 9 passed in, so a write to either
    // would be seen.
    double minOut = 1, maxOut = 2;
    int64_t precision = 0;
    activity->adjustChartBoundsWithMin(5, 9, minOut, maxOut, precision);
    EXPECT_EQ(minOut, 1);
    EXPECT_EQ(maxOut, 2);

    // The renderer takes the week's range and insets; its image is dropped.
    const auto& r = *activity->activitySummaryRenderer();
    // The item gives the activity renderer its own dates, and the insets 13 and 39 are those of
    // scope 2 in ChartInsetsPerScope.
    EXPECT_EQ(r.minXValue(), activity->startDate());
    EXPECT_EQ(r.maxXValue(), activity->endDate());
    EXPECT_EQ(r.chartInsets().left, 13);
    EXPECT_EQ(r.chartInsets().right, 39);
    EXPECT_EQ(activity->activitySummaryTimeScopeForRenderer(*activity->activitySummaryRenderer()),
              2);

    // Summary news reach only the chart delegate.
    activity->activitySummaryDataProviderDidUpdateActivitySummaries(
        *activity->activitySummaryProvider());
    // The list covers everything since the item was made, so this also shows that setting the date
    // range sent no message.
    EXPECT_EQ(recorder().messages, std::vector<std::string>{"chart"});
}

TEST_F(ChartItemTest, ProvidersSwapOnlyForANewPeriodOrScope) {
    saveSteps();
    auto steps = item(kSteps);
    ASSERT_NE(steps->currentValueDataProvider(), nullptr);
    // Without a date range there is no period to chart, so this provider stays null until the
    // first update.
    EXPECT_EQ(steps->chartDataProvider(), nullptr);

    // The first range applies, also at scope 0 (the stored scope's start value).
    steps->updateDateRangeWithDateCache(*profile_->dateCache(), 0);
    const auto year = steps->chartDataProvider();
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(steps->timeScope(), 0);
    // These are the insets of scope 0, so the first range has reached the renderer as well as the
    // provider.
    EXPECT_EQ(steps->chartRenderer()->chartInsets().left, 14);
    EXPECT_EQ(steps->chartRenderer()->chartInsets().right, 41);

    // Render once, then ask again for the same scope and day: nothing changes.
    steps->updateDateRangeWithDateCache(*profile_->dateCache(), 2);
    // Holding the old providers keeps their addresses from being reused, so comparing pointers
    // below reliably tells a swap from no swap.
    const auto week = steps->chartDataProvider();
    const auto weekSecondary = steps->secondaryValueDataProvider();
    ASSERT_NE(week, year);
    load(*week);
    bool rendered = false;
    // The image is a marker: a real change of range drops it, so finding it again after the
    // repeated call shows that nothing was cleared.
    steps->chartRenderer()->renderChartWithSize({300, 100}, {}, 1, false,
                                                [&](auto, auto, auto, bool) { rendered = true; });
    // The callback writes to a local by reference, so the test must see it run before going on.
    ASSERT_TRUE(runUntil([&] { return rendered; }));
    ASSERT_NE(steps->chartRenderer()->chartImage(), nullptr);
    steps->updateDateRangeWithDateCache(*profile_->dateCache(), 2);
    EXPECT_EQ(steps->chartDataProvider(), week);
    EXPECT_EQ(steps->secondaryValueDataProvider(), weekSecondary);
    EXPECT_NE(steps->chartRenderer()->chartImage(), nullptr);

    // A new scope swaps both and clears the images.
    steps->updateDateRangeWithDateCache(*profile_->dateCache(), 1);
    EXPECT_NE(steps->chartDataProvider(), week);
    EXPECT_EQ(steps->chartRenderer()->chartImage(), nullptr);

    // A new day (the clock passes midnight) swaps too.
    steps->updateDateRangeWithDateCache(*profile_->dateCache(), 2);
    load(*steps->chartDataProvider());
    // Has to go back to false, or the wait below would end at once on the first rendering's
    // result.
    rendered = false;
    steps->chartRenderer()->renderChartWithSize({300, 100}, {}, 1, false,
                                                [&](auto, auto, auto, bool) { rendered = true; });
    ASSERT_TRUE(runUntil([&] { return rendered; }));
    const auto before = steps->startDate();
    // 86400 seconds is one day, which moves the clock past midnight. The run loop then handles the
    // day change before the range is asked for again; the scope stays 2, so the date alone causes
    // the swap.
    clock_.clock().advance(86400);
    base::RunLoop::main().runUntilIdle();
    steps->updateDateRangeWithDateCache(*profile_->dateCache(), 2);
    EXPECT_NE(steps->startDate(), before);
    EXPECT_EQ(steps->chartRenderer()->chartImage(), nullptr);
}

TEST_F(ChartItemTest, UpdatesAreRoutedByTheProviderThatSentThem) {
    auto steps = item(kSteps);
    steps->updateDateRangeWithDateCache(*profile_->dateCache(), 2);
    // The test keeps both providers alive, because it sends updates from them again after the item
    // has let them go.
    const auto oldChart = steps->chartDataProvider();
    const auto oldSecondary = steps->secondaryValueDataProvider();
    ASSERT_NE(oldChart, nullptr);
    ASSERT_NE(oldSecondary, nullptr);

    // The item tells roles apart by which provider object is passed in, so handing it the
    // current-value provider yields "primary".
    steps->dataProviderDidUpdateValues(*steps->currentValueDataProvider());
    // Whether the week uses one provider or two depends on the display type. Both branches must
    // give the same three messages, the shared one with a single call for two of them.
    if (oldSecondary == oldChart) {
        // One provider in both roles: chart first, then secondary.
        steps->dataProviderDidUpdateValues(*oldChart);
        EXPECT_EQ(recorder().messages, (std::vector<std::string>{"primary", "chart", "secondary"}));
    } else {
        steps->dataProviderDidUpdateValues(*oldChart);
        steps->dataProviderDidUpdateValues(*oldSecondary);
        EXPECT_EQ(recorder().messages, (std::vector<std::string>{"primary", "chart", "secondary"}));
    }

    // Providers replaced by a scope change are not heard any more.
    recorder().messages.clear();
    steps->updateDateRangeWithDateCache(*profile_->dateCache(), 1);
    ASSERT_NE(steps->chartDataProvider(), oldChart);
    steps->dataProviderDidUpdateValues(*oldChart);
    // If the new scope still uses the old secondary provider, its update is rightly heard, so it
    // is sent only when it was replaced.
    if (steps->secondaryValueDataProvider() != oldSecondary)
        steps->dataProviderDidUpdateValues(*oldSecondary);
    EXPECT_TRUE(recorder().messages.empty());

    // A provider in both roles sends chart, then secondary: find a type whose
    // week chart doubles as its secondary value.
    bool found = false;
    for (int64_t identifier : {kHeartRate, kSteps, int64_t{8}, int64_t{22}, int64_t{83}}) {
        // Every pass makes a new item with a new recorder, so messages from a type tried before
        // cannot mix in.
        auto shared = item(identifier);
        shared->updateDateRangeWithDateCache(*profile_->dateCache(), 2);
        // The null check comes first because two missing providers would also compare equal and
        // pass for a shared one.
        if (!shared->chartDataProvider() ||
            shared->secondaryValueDataProvider() != shared->chartDataProvider())
            continue;
        shared->dataProviderDidUpdateValues(*shared->chartDataProvider());
        EXPECT_EQ(recorder().messages, (std::vector<std::string>{"chart", "secondary"}))
            << identifier;
        found = true;
        break;
    }
    // Fails when none of the five types shares a provider, so the check in the loop cannot be
    // skipped unnoticed.
    EXPECT_TRUE(found);
}

TEST_F(ChartItemTest, ChartInsetsPerScope) {
    struct Case {
        int64_t scope;
        // Scopes outside 0 to 3, here 4 and -1, get zero insets instead of a failure.
        double left, right;
    } cases[] = {{0, 14, 41}, {1, 24, 36}, {2, 13, 39}, {3, 26, 38}, {4, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        const auto insets = VLDashboardChartItem::chartInsetsForTimeScope(c.scope);
        EXPECT_EQ(insets.left, c.left) << c.scope;
        EXPECT_EQ(insets.right, c.right) << c.scope;
        EXPECT_EQ(insets.top, 0) << c.scope;
        EXPECT_EQ(insets.bottom, 0) << c.scope;
    }
    auto steps = item(kSteps);
    // The text is put together from the item's own type and category, so it does not depend on the
    // wording of either.
    EXPECT_EQ(steps->description(), "VLDashboardChartItem{" + steps->displayType()->description() +
                                        " " + steps->displayCategory()->displayName() + "}");
}

// The chart cell bound to a real chart item.
class ChartCellTest : public ChartItemTest {
  protected:
    // The cell comes without a source, so its height of 187 is only a starting frame; bind() sets
    // the one that fits.
    std::shared_ptr<VLDashboardTableViewCell_Harrow> cell(int64_t scope = 2) {
        auto c = base::make<VLDashboardTableViewCell_Harrow>(ui::TableViewCellStyle::Default,
                                                             "Chart", profile_->dateCache(),
                                                             profile_->unitController(), scope);
        c->setFrame({0, 0, 390, 187});
        return c;
    }
    // Order matters: the fitting height depends on the chart source, 48 without one and 187 with
    // one, so the sources are set before the cell is measured and laid out. Binding also makes the
    // cell the item's delegate in place of the recorder.
    void bind(VLDashboardTableViewCell_Harrow& c, const std::shared_ptr<VLDashboardChartItem>& i) {
        c.setPrimaryValueSource(i, i, i);
        c.setDisplayCategory(i->displayCategory());
        c.setFrame({0, 0, 390, c.sizeThatFits({390, 0}).height});
        c.layoutIfNeeded();
    }
};

TEST_F(ChartCellTest, HeightsAndTheChartBelowTheTextRows) {
    auto c = cell();
    EXPECT_EQ(c->sizeThatFits({390, 0}).height, 48);  // no chart source
    auto steps = item(kSteps);
    bind(*c, steps);
    EXPECT_EQ(c->sizeThatFits({390, 0}).height, 187);
    EXPECT_FALSE(c->chartView()->isHidden());
    // In the card's coordinates the chart starts at 44, below the text rows, and is 183 - 44 = 139
    // tall, so it ends at the card's bottom. The card itself starts 4 down: 4 + 183 = 187, the
    // cell's height.
    EXPECT_EQ(c->chartView()->frame(), (gfx::Rect{0, 44, 374, 183 - 44}));
    EXPECT_EQ(c->backgroundImageView()->frame(), (gfx::Rect{8, 4, 374, 183}));
    EXPECT_EQ(c->chartView()->chartRenderer(), steps->chartRenderer());

    // Display mode 1 hides the chart: a 48-pt row.
    c->setDisplayMode(1);
    EXPECT_EQ(c->sizeThatFits({390, 0}).height, 48);
    // The hidden state is read after a scope change, which shows that a new scope does not bring
    // the chart back in this mode.
    c->setTimeScope(1);
    EXPECT_TRUE(c->chartView()->isHidden());

    // A scope without a chart provider hides it too.
    c->setDisplayMode(0);
    EXPECT_TRUE(steps->shouldHideChartForTimeScope(9));
    // The arguments are chart source, scope and display mode. With mode 0, the scope without a
    // provider and the missing source both fall back to the 48-point row.
    EXPECT_EQ(VLDashboardTableViewCell_Harrow::preferredCellHeightForChartSource(steps, 9, 0), 48);
    EXPECT_EQ(VLDashboardTableViewCell_Harrow::preferredCellHeightForChartSource(steps, 2, 0), 187);
    EXPECT_EQ(VLDashboardTableViewCell_Harrow::preferredCellHeightForChartSource(nullptr, 2, 0),
              48);
}

TEST_F(ChartCellTest, TextsSitOnTheirBaselinesAndMirrorRightToLeft) {
    saveSteps();
    for (const char* locale : {"en_US", "ar"}) {
        SCOPED_TRACE(locale);
        // Set before cell and item are made, so their texts come from this locale from the start;
        // TearDown returns to en_US.
        base::Locale::setCurrent(base::Locale(locale));
        auto c = cell();
        if (std::string(locale) == "ar")
            c->setSemanticContentAttribute(ui::SemanticContentAttribute::ForceRightToLeft);
        auto steps = item(kSteps);
        bind(*c, steps);
        load(*steps->currentValueDataProvider());
        // The cell is told directly once the provider has loaded, so the value is in its label
        // before the layout that is measured.
        c->primaryValueSourceDidUpdate(*steps);
        c->layoutIfNeeded();
        const double w = c->backgroundImageView()->bounds().width();
        const auto& value = c->currentValueLabel()->frame();
        const auto& title = c->titleLabel()->frame();
        ASSERT_FALSE(c->currentValueLabel()->text().empty());
        EXPECT_EQ(c->titleLabel()->text(), steps->displayType()->displayName());
        // A label's bottom edge less its baseline offset is the y of its baseline. Value and title
        // must both land on 22 within half a point, though their fonts may differ in height.
        EXPECT_NEAR(value.maxY() - c->currentValueLabel()->lastBaselineOffsetFromBottom(), 22, 0.5);
        EXPECT_NEAR(title.maxY() - c->titleLabel()->lastBaselineOffsetFromBottom(), 22, 0.5);
        if (std::string(locale) == "ar") {
            // Left to right, the value ends 11 from the right edge and the title starts 12 from
            // the left; mirrored, the same distances count from the opposite edges.
            EXPECT_NEAR(value.minX(), 11, 0.5);
            EXPECT_NEAR(title.maxX(), w - 12, 0.5);  // no icon: the title ends 12 in
            EXPECT_LE(c->lastUpdatedLabel()->frame().minX(), 11.5);
        } else {
            EXPECT_NEAR(value.maxX(), w - 11, 0.5);
            EXPECT_NEAR(title.minX(), 12, 0.5);  // no icon, no gap
            // The title must stop at least 8 points short of the value, so a long name cannot run
            // into the number.
            EXPECT_LE(title.maxX(), value.minX() - 8 + 0.5);
        }
        // An empty average hides the unit icon.
        EXPECT_EQ(c->averageUnitIcon()->isHidden(), c->averageLabel()->text().empty());
    }
}

TEST_F(ChartCellTest, RebindingTheSameSourcesOnlyHandlesTheLocaleFlag) {
    auto c = cell();
    auto steps = item(kSteps);
    bind(*c, steps);
    // The descriptor serves as a marker: the same pointer later means no rebuild, another one
    // means the time-based refresh ran.
    const auto axis = c->chartView()->xAxisDescriptor();
    ASSERT_NE(axis, nullptr);
    c->setPrimaryValueSource(steps, steps, steps);
    EXPECT_EQ(c->chartView()->xAxisDescriptor(), axis);  // nothing rebuilt

    // The flag lives on the item and the cell clears it once handled, so one locale change leads
    // to one refresh and not to one on each binding.
    steps->setLocaleDidChange(true);
    c->setPrimaryValueSource(steps, steps, steps);
    EXPECT_FALSE(steps->localeDidChange());
    EXPECT_NE(c->chartView()->xAxisDescriptor(), axis);  // time-based refresh ran

    // A new source binds and becomes the delegate's target.
    auto other = item(kSteps);
    c->setPrimaryValueSource(other, other, other);
    // The item was made with a recorder as its delegate, so finding the cell here shows that
    // binding replaced it.
    EXPECT_EQ(other->chartSourceDelegate().get(), c.get());
    EXPECT_EQ(c->chartView()->chartRenderer(), other->chartRenderer());
}

TEST_F(ChartCellTest, AxisDescriptorsPerScope) {
    for (int64_t scope : {0, 1, 2, 3})
        EXPECT_NE(VLDashboardTableViewCell_Harrow::timeAxisDescriptorForTimeScope(scope), nullptr);
    // The first scope past the known ones gets null and not a default axis.
    EXPECT_EQ(VLDashboardTableViewCell_Harrow::timeAxisDescriptorForTimeScope(4), nullptr);
    auto month = std::dynamic_pointer_cast<VLMonthAxisDescriptor>(
        VLDashboardTableViewCell_Harrow::timeAxisDescriptorForTimeScope(1));
    ASSERT_NE(month, nullptr);
    // The month axis is the one with an offset of its own, 7 days, so it is checked by its
    // concrete type.
    EXPECT_EQ(month->dayOffset(), 7);
}

// Each scope of a real steps item, for a person to look at.
TEST_F(ChartCellTest, PicturesOfEveryScope) {
    const std::filesystem::path folder =
        testing_support::binaryDir() / "test-output" / "VLDashboardTableViewCell";
    std::filesystem::create_directories(folder);
    std::vector<health::PVObjectPtr> samples;
    // 400 days reach back more than a year from 20 March 2024, so the year scope has data along
    // its whole length.
    for (int day = 0; day < 400; ++day) {
        const double start =
            at("2024-03-20T09:00:00Z").timeIntervalSinceReferenceDate() - day * 86400;
        samples.push_back(health::PVQuantitySample::quantitySampleWithType(
            health::PVObjectType::quantityTypeForIdentifier("PVQuantityTypeIdentifierStepCount"),
            health::PVQuantity::quantityWithUnit(health::PVUnit::countUnit(),
                                                 2000 + (day * 1733) % 9000),
            base::Date(start), base::Date(start + 1800)));
    }
    save(samples);
    const char* names[] = {"year", "month", "week", "day"};
    for (const char* locale : {"en_US", "ar"}) {
        base::Locale::setCurrent(base::Locale(locale));
        for (bool dark : {false, true}) {
            for (int64_t scope = 0; scope <= 3; ++scope) {
                SCOPED_TRACE(std::string(names[scope]) + " " + locale);
                auto card = chart_test::pictureCard({390, 187}, gfx::Color::black(), dark);
                auto c = cell(scope);
                if (std::string(locale) == "ar")
                    c->setSemanticContentAttribute(ui::SemanticContentAttribute::ForceRightToLeft);
                card->addSubview(c);
                auto steps = item(kSteps);
                bind(*c, steps);
                load(*steps->currentValueDataProvider());
                load(*steps->chartDataProvider());
                // Two stages have to finish: the renderer makes the image, then the chart's canvas
                // takes it. Waiting for the first alone could photograph an empty chart.
                ASSERT_TRUE(runUntil([&] {
                    return steps->chartRenderer()->chartImage() != nullptr &&
                           c->chartView()->chartCanvas()->image() != nullptr;
                }));
                // Lets a second pass on the test clock so that running fades end before the
                // picture is taken.
                clock_.clock().advance(1);
                base::RunLoop::main().runUntilIdle();
                c->layoutIfNeeded();
                // Whole steps read without the digits an average leaves.
                if (std::string(locale) == "en_US") {
                    // Checked for en_US, where the point is the decimal separator; other locales
                    // may write it differently and the search would prove nothing.
                    EXPECT_EQ(c->averageLabel()->text().find('.'), std::string::npos)
                        << c->averageLabel()->text();
                }
                chart_test::writePicture(*card, folder, std::string("steps-") + names[scope],
                                         locale, dark);
            }
        }
    }
}

}  // namespace
