/*
 * Takes the series generator from display type identifiers to finished configurations and checks
 * which scopes are filed, which series class is chosen, how it is styled and where horizontal rows
 * are placed. The fixture gives its generators one unit controller and one cache lookup, so
 * results from separately made generators can be compared. Tests enter through
 * setVisibleDisplayTypes, which returns managers, through a single creation call for one type and
 * scope, or through the separate style methods.
 */
#include "ViewControllers/InteractiveCharts/VLGraphSeriesGenerator.h"

#include <gtest/gtest.h>

#include <map>

#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "base/Make.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVSolidFillStyle.h"
#include "healthui/PVUIUtilities.h"

using namespace healthui;

namespace {

PVDisplayTypePtr type(int64_t id) {
    return PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(id);
}

class SeriesGenerator : public ::testing::Test {
  protected:
    // The lambda captures the fixture and creates a cache on the first request for a type and
    // scope. Later requests for the same pair get the same cache object, which the data source
    // check relies on. A generator must not outlive the fixture, since the lambda uses its map.
    VLGraphSeriesGenerator generator(uint64_t options = 0) {
        return VLGraphSeriesGenerator(
            units, PVDisplayCategoryController::sharedInstance(),
            [this](const PVDisplayType& t, int64_t scope) {
                auto& cache = caches[{t.displayTypeIdentifier(), scope}];
                if (!cache)
                    cache = base::make<PVChartCache>();
                return cache;
            },
            options);
    }

    std::shared_ptr<PVUnitPreferenceController> units =
        std::make_shared<PVUnitPreferenceController>(nullptr);
    std::map<std::pair<int64_t, int64_t>, PVChartCachePtr> caches;
};

TEST_F(SeriesGenerator, OptionsChooseTheScopesFiled) {
    struct Row {
        uint64_t options;
        std::vector<int64_t> scopes;
    };
    // Without options scopes 0 to 3 are filed. 0x80 adds scope 4, 0x100 takes away scope 0, and
    // 0x180 is the two bits together and does both.
    for (const Row& row : {Row{0, {3, 2, 1, 0}}, Row{0x80, {4, 3, 2, 1, 0}}, Row{0x100, {3, 2, 1}},
                           Row{0x180, {4, 3, 2, 1}}}) {
        SCOPED_TRACE(row.options);
        auto managers = generator(row.options).setVisibleDisplayTypes({{type(52)}});
        for (int64_t zoom = 0; zoom <= 4; ++zoom) {
            const bool filed =
                std::find(row.scopes.begin(), row.scopes.end(), zoom) != row.scopes.end();
            EXPECT_EQ(managers[0]->configurationForDisplayType(*type(52), zoom) != nullptr, filed)
                << "zoom " << zoom;
        }
        EXPECT_EQ(managers[0]->allDisplayTypes().size(), 1u);
    }
}

TEST_F(SeriesGenerator, ChoosesTheSeriesByIdentifierThenStyle) {
    struct Row {
        int64_t id;
        int64_t scope;
        const char* kind;
    };
    // The scope matters for some types: 3 is a line at scope 2 and a scatter at scope 4, and 58
    // changes from sleep to stacked between scopes 2 and 3. Type 6 keeps its distribution at
    // scopes 2 and 4.
    const Row rows[] = {
        {6, 2, "distribution"}, {6, 4, "distribution"}, {13, 2, "blood pressure"},
        {96, 2, "insulin"},     {52, 2, "bar"},         {3, 2, "line"},
        {3, 4, "scatter"},      {58, 2, "sleep"},       {58, 3, "stacked"},
        {78, 2, "single line"},
    };
    // The first cast that matches wins, so a class derived from another one in this list has to be
    // tried before it. Line and scatter share PVLineSeries and differ only in whether the first
    // unhighlighted style has a stroke.
    const auto kindOf = [](const PVGraphSeries* s) -> std::string {
        if (dynamic_cast<const PVHeartRateDistributionSeries*>(s))
            return "distribution";
        if (dynamic_cast<const PVBloodPressureSeries*>(s))
            return "blood pressure";
        if (dynamic_cast<const PVStackedBarSeries*>(s))
            return "insulin";
        if (dynamic_cast<const PVBarSeries*>(s))
            return "bar";
        if (auto* line = dynamic_cast<const PVLineSeries*>(s))
            return line->unhighlightedPresentationStyles().front().strokeStyle ? "line" : "scatter";
        if (dynamic_cast<const PVDailySleepSeries*>(s))
            return "sleep";
        if (dynamic_cast<const PVHorizontalTimePeriodSeries*>(s))
            return "stacked";
        if (dynamic_cast<const PVHorizontalSingleLineSeries*>(s))
            return "single line";
        return "?";
    };
    auto g = generator(0x80);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        auto configuration =
            g.createGraphSeriesConfigurationFromDisplayType(type(row.id), row.scope, 1, 0);
        ASSERT_TRUE(configuration);
        EXPECT_EQ(kindOf(configuration->graphSeries().get()), row.kind) << "scope " << row.scope;
        const auto category = PVDisplayCategoryController::sharedInstance()->categoryWithID(
            type(row.id)->categoryIdentifier());
        EXPECT_EQ(configuration->tintColor(), category->seriesColor());
        EXPECT_EQ(configuration->graphSeries()->offScreenIndicatorColor(), category->seriesColor());
    }
}

TEST_F(SeriesGenerator, SeriesStyleAsTheirTablesSay) {
    auto g = generator();
    const auto category = PVDisplayCategoryController::sharedInstance()->categoryWithID(4);
    const gfx::Color color = category->seriesColor();
    auto bars = g.generateBarSeriesWithFillStyle(category->fillStyle());
    ASSERT_TRUE(bars->unselectedStrokeStyle());
    EXPECT_EQ(bars->unselectedStrokeStyle()->blendMode(), 22);
    EXPECT_EQ(bars->unselectedStrokeStyle()->lineWidth(), 3);
    EXPECT_EQ(bars->unselectedStrokeStyle()->strokeColor().alpha(), 0);
    EXPECT_EQ(bars->cornerRadii(), (gfx::Size{1.5, 1.5}));
    EXPECT_EQ(bars->unselectedFillStyle(), category->fillStyle());

    auto range = g.generateMinMaxSeriesWithColor(color);
    EXPECT_EQ(range->unselectedStrokeStyle()->strokeColor(), color.withAlpha(0.3));
    EXPECT_EQ(range->unselectedStrokeStyle()->lineWidth(), 8);
    // A radius of 4 makes the marker 8 across, the same as the width of the stroke.
    EXPECT_EQ(range->unselectedPointMarker()->radius(), 4);

    auto sleep = g.generateDailySleepSeriesWithColor(color);
    ASSERT_EQ(sleep->titleLegendEntries().size(), 2u);
    EXPECT_EQ(sleep->titleLegendEntries()[0].title, "In Bed");
    EXPECT_EQ(sleep->titleLegendEntries()[0].dotColor, gfx::Color(1.0, 0.721, 0.877, 1));
    EXPECT_EQ(sleep->unselectedStrokeStyle()->lineCap(), 1);

    auto pressure = g.generateBloodPressureSeriesWithColor(color);
    EXPECT_EQ(pressure->titleLegendEntries()[0].title, "Systolic");
    EXPECT_TRUE(pressure->titleLegendEntries()[0].icon);
    EXPECT_EQ(pressure->selectedStyle().arrowColor, PVHealthKeyColor());

    auto insulin = g.generateInsulinBarSeriesWithDisplayCategory(*category);
    // The order of the fills counts: the category's own fill style comes first, then a solid fill
    // in the health key colour.
    ASSERT_EQ(insulin->unselectedFillStyles().size(), 2u);
    EXPECT_EQ(insulin->unselectedFillStyles()[0], category->fillStyle());
    auto* key = dynamic_cast<const PVSolidFillStyle*>(insulin->unselectedFillStyles()[1].get());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->color(), PVHealthKeyColor());

    auto heart = g.generateDistributionSeriesWithColor(color);
    EXPECT_TRUE(heart->isPrimarySeriesForAutoscale());
    EXPECT_EQ(heart->inactiveStrokeStyle()->lineWidth(), 6.5);
    EXPECT_TRUE(heart->minMaxValueStyle()->numberFormatter);
}

TEST_F(SeriesGenerator, CentredLinesShareTheRowsOfTheirStack) {
    // Three single line types in one stack give three rows, spread from 0.2 to 0.8 as index * 0.6
    // / (3 - 1) + 0.2, which is 0.2, 0.5 and 0.8. The rows must be the same at each zoom from 0 to
    // 3.
    auto managers = generator().setVisibleDisplayTypes({{type(78), type(79), type(80)}});
    for (int64_t zoom = 0; zoom <= 3; ++zoom) {
        SCOPED_TRACE(zoom);
        std::vector<double> rows;
        for (int64_t id : {78, 79, 80}) {
            auto c = managers[0]->configurationForDisplayType(*type(id), zoom);
            ASSERT_TRUE(c);
            // A cast to a reference throws std::bad_cast when the series has another class, so a
            // wrong choice of series fails the test here.
            rows.push_back(dynamic_cast<PVHorizontalSingleLineSeries&>(*c->graphSeries())
                               .topInsetPercentage());
        }
        EXPECT_NEAR(rows[0], 0.2, 1e-12);
        EXPECT_NEAR(rows[1], 0.5, 1e-12);
        EXPECT_NEAR(rows[2], 0.8, 1e-12);
    }
}

TEST_F(SeriesGenerator, AStackedTypeTakesARowPerValueLabel) {
    const int64_t sections = vl_stackedChartSectionsCount(*type(77));
    // With a single section the stacked type would take one row like a line type, and the test
    // would show nothing about rows per label.
    ASSERT_GT(sections, 1);
    auto managers = generator().setVisibleDisplayTypes({{type(77), type(78)}});
    // Type 77 takes one row per value label and type 78 takes one more. With 4 sections, for
    // example, the total is 5, the spacing is 0.6 / 4 = 0.15, the stacked rows begin at 0.2 and
    // the line lands at 4 * 0.15 + 0.2 = 0.8. As total - 1 equals sections, the line ends up at
    // 0.8 for other section counts too.
    const int64_t total = sections + 1;
    auto stacked = managers[0]->configurationForDisplayType(*type(77), 2);
    auto line = managers[0]->configurationForDisplayType(*type(78), 2);
    auto& rows = dynamic_cast<PVHorizontalTimePeriodSeries&>(*stacked->graphSeries());
    EXPECT_NEAR(rows.topInsetPercentage(), 0.2, 1e-12);
    EXPECT_NEAR(rows.lineSpacingPercentage(), 0.6 / static_cast<double>(total - 1), 1e-12);
    EXPECT_NEAR(
        dynamic_cast<PVHorizontalSingleLineSeries&>(*line->graphSeries()).topInsetPercentage(),
        static_cast<double>(sections) * 0.6 / static_cast<double>(total - 1) + 0.2, 1e-12);
    // A type that is not horizontal at a scope does not count there.
    EXPECT_EQ(
        VLGraphSeriesGenerator::numHorizontalDisplayTypesForTimeScope(2, {type(52), type(78)}), 1);
    // A lone row sits in the middle, since the spacing formula would divide by zero for a total of
    // 1. With two rows, index 1 gives 1 * 0.6 / 1 + 0.2 = 0.8.
    EXPECT_EQ(VLGraphSeriesGenerator::horizontalTopInset(1, 0), 0.5);
    EXPECT_EQ(VLGraphSeriesGenerator::horizontalTopInset(2, 1), 0.8);
}

TEST_F(SeriesGenerator, EverySeriesOwnsItsAxisAndSharesItsTypesRule) {
    auto managers = generator().setVisibleDisplayTypes({{type(3)}});
    auto week = managers[0]->configurationForDisplayType(*type(3), 2)->graphSeries();
    auto year = managers[0]->configurationForDisplayType(*type(3), 0)->graphSeries();
    // These comparisons are about identity. Each scope has an axis of its own, while both scopes
    // share the one scaling rule object that the type's charting rules hold.
    EXPECT_NE(week->yAxis(), year->yAxis());
    EXPECT_EQ(week->axisScalingRule(), year->axisScalingRule());
    EXPECT_EQ(week->axisScalingRule(), type(3)->chartingRules()->axisScalingRule());
    auto* rule = dynamic_cast<PVAxisScalingRule*>(week->axisScalingRule().get());
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->unit(), units->unitForDisplayType(*type(3)));
    // Each scope reads the profile-wide cache of its type.
    auto* source = dynamic_cast<PVCacheBackedChartSeriesDataSource*>(week->dataSource().get());
    ASSERT_TRUE(source);
    // The extra parentheses keep the comma in the key from splitting the macro's arguments. The
    // lookup finds the cache that the fixture's lambda stored when the series for scope 2 was
    // made.
    EXPECT_EQ(source->chartCache(), (caches[{3, 2}]));

    // A unit change reaches the shared rule.
    units->setUnit(health::PVUnit::footUnit(), *type(3));
    generator().updateAxisScalingRulesForUnitPreferenceChangesOfTypes(
        {type(3)->objectType()->code()}, managers);
    EXPECT_EQ(rule->unit(), health::PVUnit::footUnit());
    // Integer dimensions reach the axis; others have none.
    auto count = generator().createGraphSeriesConfigurationFromDisplayType(type(52), 2, 1, 0);
    EXPECT_TRUE(count->graphSeries()->yAxis()->labelDimension());
    EXPECT_FALSE(generator()
                     .createGraphSeriesConfigurationFromDisplayType(type(7), 2, 1, 0)
                     ->graphSeries()
                     ->yAxis()
                     ->labelDimension());
}

TEST_F(SeriesGenerator, AStyleWithoutASeriesFilesNothing) {
    auto managers = generator().setVisibleDisplayTypes({{type(80)}});
    // Every scope of 80 is charted; a dictionary type with style 0 is not.
    PVDisplayTypeDictionary d;
    d.displayTypeIdentifier = 5000;
    d.dataTypeCode = 63;
    d.displayName = "Uncharted";
    auto uncharted = PVDisplayType::fromDictionary(d);
    ASSERT_TRUE(uncharted);
    auto manager = std::make_shared<VLGraphSeriesConfigurationManager>();
    generator().addDisplayTypeToConfiguration(uncharted, {uncharted}, *manager);
    for (int64_t zoom = 0; zoom <= 4; ++zoom)
        EXPECT_FALSE(manager->configurationForDisplayType(*uncharted, zoom));
    // Having no list at all, unlike having an empty one, shows that nothing was ever filed at this
    // zoom.
    EXPECT_FALSE(manager->allGraphSeriesForZoom(2));
}

}  // namespace

// The fixture belongs to the unnamed namespace closed above, but its name still resolves here
// because the rest of the file sees that namespace's members.
TEST_F(SeriesGenerator, LineSeriesTakeTheirTypesLastValueRules) {
    auto g = generator();
    const gfx::Color color = gfx::Color(0.2, 0.4, 0.6);
    auto weight = g.generateLineSeriesWithColor(color, *type(22), 2);
    EXPECT_TRUE(weight->extendLastValue());
    EXPECT_FALSE(weight->flatLastValue());
    for (const auto* styles :
         {&weight->unhighlightedPresentationStyles(), &weight->highlightedPresentationStyles(),
          &weight->selectedPresentationStyles()}) {
        ASSERT_EQ(styles->size(), 1u);
        ASSERT_TRUE(styles->front().axisAnnotationStyle);
        EXPECT_EQ(styles->front().axisAnnotationStyle->color, color);
        EXPECT_EQ(styles->front().axisAnnotationStyle->verticalAlignment, 2);
    }
    // Type 95 is the mirror image of type 22: its last value is flat instead of extended, and its
    // first unhighlighted style has no axis annotation.
    auto resting = g.generateLineSeriesWithColor(color, *type(95), 1);
    EXPECT_TRUE(resting->flatLastValue());
    EXPECT_FALSE(resting->extendLastValue());
    EXPECT_FALSE(resting->unhighlightedPresentationStyles().front().axisAnnotationStyle);
    // Event rows stay apart; the period rows join.
    auto managers = generator().setVisibleDisplayTypes({{type(79), type(80)}});
    auto events = managers[0]->configurationForDisplayType(*type(79), 2)->graphSeries();
    auto periods = managers[0]->configurationForDisplayType(*type(80), 2)->graphSeries();
    EXPECT_FALSE(dynamic_cast<PVHorizontalSingleLineSeries&>(*events).shouldConnectPoints());
    EXPECT_TRUE(dynamic_cast<PVHorizontalSingleLineSeries&>(*periods).shouldConnectPoints());
}
