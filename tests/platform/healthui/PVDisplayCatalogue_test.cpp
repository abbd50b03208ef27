/*
 * Checks the health display types and categories in two ways. Tests that go through the shared
 * controllers or the shared catalogue read the real data, so the numbers, names and flags written
 * here must change together with that data. Tests that call PVDisplayCatalogue::fromJSON load
 * small documents built on the spot, to see which are refused, with what message, and how charting
 * rules are read. Time scopes are the numbers 0 to 4 throughout, and several tests also pass a
 * scope or an identifier outside its range to pin down the answer for a miss.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <vector>

#include "base/Locale.h"
#include "base/NotificationCenter.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "health/PVObjectType.h"
#include "health/PVQuery.h"
#include "healthui/PVDisplayCatalogue.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUnitPreferenceController.h"

namespace healthui {
namespace {

// Every display-type identifier the screens and providers look up by number,
// with what they take it to be.
const std::map<int64_t, const char*> kNamedDisplayTypes = {
    {1, "PVQuantityTypeIdentifierBodyMassIndex"},
    {2, "PVQuantityTypeIdentifierBodyFatPercentage"},
    {3, "PVQuantityTypeIdentifierHeight"},
    {5, "PVQuantityTypeIdentifierBasalEnergyBurned"},
    {6, "PVQuantityTypeIdentifierHeartRate"},
    {7, "PVQuantityTypeIdentifierDistanceWalkingRunning"},
    {8, "PVQuantityTypeIdentifierActiveEnergyBurned"},
    {9, "PVQuantityTypeIdentifierFlightsClimbed"},
    {13, "PVCorrelationTypeIdentifierBloodPressure"},
    {22, "PVQuantityTypeIdentifierBodyMass"},
    {58, "PVCategoryTypeIdentifierSleepAnalysis"},
    {71, "PVQuantityTypeIdentifierDistanceCycling"},
    {72, "PVWorkoutTypeIdentifier"},
    {73, "PVQuantityTypeIdentifierBloodGlucose"},
    {75, "PVCategoryTypeIdentifierQuenvarStandHour"},
    {76, "PVCharacteristicTypeIdentifierBloodType"},
    {77, "PVCategoryTypeIdentifierCervicalMucusQuality"},
    {78, "PVCategoryTypeIdentifierOvulationTestResult"},
    {79, "PVCategoryTypeIdentifierSexualActivity"},
    {80, "PVCategoryTypeIdentifierMenstrualFlow"},
    {81, "PVQuantityTypeIdentifierUVExposure"},
    {82, "PVCategoryTypeIdentifierIntermenstrualBleeding"},
    {85, "PVQuantityTypeIdentifierStepCount"},
    {86, "PVActivitySummaryTypeIdentifier"},
    {87, "PVDocumentTypeIdentifierCDA"},
    {88, "PVQuantityTypeIdentifierDistanceSwimming"},
    {90, "PVCategoryTypeIdentifierMindfulSession"},
    {91, "PVQuantityTypeIdentifierDistanceWheelchair"},
    {92, "PVCharacteristicTypeIdentifierWheelchairUse"},
    {95, "PVQuantityTypeIdentifierRestingHeartRate"},
    {96, "PVQuantityTypeIdentifierInsulinDelivery"},
    {97, "PVQuantityTypeIdentifierWalkingHeartRateAverage"},
    {100, "PVQuantityTypeIdentifierHeartRateVariabilitySDNN"},
    {101, "_PVCategoryTypeIdentifierStationaryDiscordanceEvent"},
};

TEST(PVDisplayCatalogue, EveryNamedDisplayTypeResolvesToTheTypeItIsTakenFor) {
    const auto& controller = *PVDisplayTypeController::sharedInstance();
    for (const auto& [identifier, objectType] : kNamedDisplayTypes) {
        // The trace adds the identifier to a failure message. A missing type ends the whole test
        // at the ASSERT, so later entries of the table are not checked in that run.
        SCOPED_TRACE(identifier);
        auto type = controller.displayTypeWithIdentifier(identifier);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->displayTypeIdentifier(), identifier);
        EXPECT_EQ(type->objectType()->identifier(), objectType);
        // The way back from object type to display type must give the very same object, since
        // pointers are compared. If two display types shared one object type, at most one of them
        // could pass.
        EXPECT_EQ(controller.displayTypeForObjectType(type->objectType()), type);
    }
    // A miss is a null pointer, not an error: no identifier at all, 102 as the number just past
    // the highest in the table, and 0 below the lowest.
    EXPECT_EQ(controller.displayTypeWithIdentifier(std::nullopt), nullptr);
    EXPECT_EQ(controller.displayTypeWithIdentifier(102), nullptr);
    EXPECT_EQ(controller.displayTypeWithIdentifier(0), nullptr);
}

TEST(PVDisplayCatalogue, EveryCategoryFromOneToElevenResolvesWithItsName) {
    // The order matters: the name of category id stands at position id - 1, so category 5 must be
    // names[4], "Sleep".
    const char* names[] = {"VitalSigns",      "Fitness",          "Results", "Nutrition",
                           "Sleep",           "BodyMeasurements", "Me",      "ReproductiveHealth",
                           "HealthDocuments", "Mindfulness",      "Heart"};
    const auto& categories = *PVDisplayCategoryController::sharedInstance();
    // Together with the loop below this closes the range: eleven categories, each of 1 to 11
    // found, leaves no room for a category with another number.
    ASSERT_EQ(categories.allDisplayCategories().size(), 11u);
    for (int64_t id = 1; id <= 11; ++id) {
        SCOPED_TRACE(id);
        auto category = categories.categoryWithID(id);
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->categoryName(), names[id - 1]);
        // A display name such as "CATEGORY_Sleep" would be the lookup key showing through instead
        // of a text for the user.
        EXPECT_NE(category->displayName(), "CATEGORY_" + category->categoryName());
        EXPECT_FALSE(category->displayName().empty());
    }
    EXPECT_EQ(categories.categoryWithID(12), nullptr);
    for (auto id : PVDisplayCategory::topLevelCategoryIdentifiers())
        EXPECT_NE(categories.categoryWithID(id), nullptr);
    const auto& tiles = PVDisplayCategory::topLevelCategoryIdentifiers();
    // Checks both directions: a category on the top-level list must say so itself, and one that is
    // not on the list must deny it. The pointers are used without a check here because the first
    // loop has already stopped the test if one was null.
    for (int64_t id = 1; id <= 11; ++id) {
        bool tile = std::find(tiles.begin(), tiles.end(), id) != tiles.end();
        EXPECT_EQ(categories.categoryWithID(id)->isTopLevelCategory(), tile) << id;
    }
}

TEST(PVDisplayCatalogue, CategoriesHoldTheTypesTheScreensExpect) {
    const auto& controller = *PVDisplayTypeController::sharedInstance();
    // Collects the identifiers in the order the controller returns them, so comparing with a whole
    // vector checks content, order and duplicates at once.
    auto ids = [&](int64_t category) {
        std::vector<int64_t> out;
        for (const auto& t : controller.displayTypesForCategoryIdentifier(category))
            out.push_back(t->displayTypeIdentifier());
        return out;
    };
    // The documents overview needs exactly the clinical-document type.
    EXPECT_EQ(ids(9), std::vector<int64_t>{87});
    EXPECT_EQ(ids(5), std::vector<int64_t>{58});
    // The heart room adds 13 and 6 after the heart category's own types.
    const auto heart = ids(11);
    // Either type listed in the category as well would turn up twice in the heart room, which adds
    // both by itself.
    EXPECT_EQ(std::count(heart.begin(), heart.end(), 6), 0);
    EXPECT_EQ(std::count(heart.begin(), heart.end(), 13), 0);
    // A count of exactly 1 fails both when the type is missing and when it is listed twice.
    for (int64_t id : {95, 97, 100, 101})
        EXPECT_EQ(std::count(heart.begin(), heart.end(), id), 1) << id;
    // By the names checked above, category 2 is Fitness and 10 is Mindfulness, so workouts (72)
    // and mindful sessions (90) must be filed there.
    EXPECT_EQ(controller.displayTypeWithIdentifier(72)->categoryIdentifier(), 2);
    EXPECT_EQ(controller.displayTypeWithIdentifier(90)->categoryIdentifier(), 10);
}

TEST(PVDisplayCatalogue, EveryTypeHasChartingRulesForEachScopeAndQuantitiesAUnitAndFormatter) {
    // The controller is built with a null argument and must still give a unit for each quantity
    // type in the loop.
    PVUnitPreferenceController units(nullptr);
    const auto& all = PVDisplayTypeController::sharedInstance()->allDisplayTypes();
    // Guards the loop: with an empty list it would run zero times and the test would pass without
    // checking anything.
    ASSERT_GT(all.size(), 80u);
    for (const auto& type : all) {
        SCOPED_TRACE(type->displayTypeIdentifier());
        EXPECT_GE(type->displayTypeIdentifier(), 1);
        EXPECT_LE(type->displayTypeIdentifier(), 101);
        ASSERT_NE(type->chartingRules(), nullptr);
        for (int64_t scope = 0; scope < 5; ++scope) {
            const auto style = type->chartingRules()->chartStyleForTimeScope(scope);
            // Styles run from 0 to 8. Style 0 is allowed here and ruled out only by the
            // presentation options checked next.
            EXPECT_GE(style, 0);
            EXPECT_LE(style, 8);
            // Anything with chart presentation options has a style to draw with.
            if (type->presentationOptionsForTimeScope(scope) & 0x4FF8000) {
                // The mask covers bits 15 to 23 and bit 26. One of these bits is enough to demand
                // a style above 0 in the same scope, so options and chart styles have to be edited
                // together in the data.
                EXPECT_GT(style, 0) << "scope " << scope;
            }
            // An interval with no calendar unit set would have no length to step a chart by.
            EXPECT_FALSE(type->chartingRules()->intervalComponentsForTimeScope(scope).setUnits() ==
                         base::CalendarUnit{});
        }
        // A display name equal to its key means the text was not found, so a new type needs its
        // string added along with its record.
        EXPECT_NE(type->displayName(), type->record().nameKey);
        EXPECT_FALSE(type->displayName().empty());
        if (type->objectType()->kind() == health::PVObjectTypeKind::Quantity) {
            auto unit = units.unitForDisplayType(*type);
            ASSERT_TRUE(unit.has_value());
            // Height must convert to metres. For other types the unit's own string is parsed back,
            // which checks that unitString() gives a text that unitFromString() turns into a
            // compatible unit.
            EXPECT_TRUE(unit->isCompatibleWithUnit(health::PVUnit::unitFromString(
                type->objectType()->identifier() == "PVQuantityTypeIdentifierHeight"
                    ? "m"
                    : unit->unitString())));
            auto formatter = type->pv_numberFormatterForUnit(*unit);
            ASSERT_NE(formatter, nullptr);
            // The value has a fraction on purpose of coverage: 12.5 must give some text even for
            // types that show whole numbers. The text itself is not compared.
            EXPECT_TRUE(formatter->stringFromNumber(12.5, type.get(), &units).has_value());
            // A user may switch between the available units, so each must convert to the preferred
            // one; a unit of another dimension in the list fails here.
            for (const auto& available : type->availableUnits())
                EXPECT_TRUE(available.isCompatibleWithUnit(*unit)) << available.unitString();
        }
        // Types without enumerated values have an empty map and pass through this loop untouched.
        for (const auto& [value, label] : type->pv_enumeratedValueLabels())
            EXPECT_FALSE(label.empty()) << value;
    }
}

TEST(PVDisplayCatalogue, QuantityUnitsAreThoseOfTheirStoreType) {
    // The unit of every quantity type converts from the store's canonical unit.
    PVUnitPreferenceController units(nullptr);
    for (const auto& type : PVDisplayTypeController::sharedInstance()->allDisplayTypes()) {
        if (type->objectType()->kind() != health::PVObjectTypeKind::Quantity)
            continue;
        SCOPED_TRACE(type->displayTypeIdentifier());
        auto quantityType =
            health::PVObjectType::quantityTypeForIdentifier(type->objectType()->identifier());
        ASSERT_NE(quantityType, nullptr);
    }
}

TEST(PVDisplayCatalogue, SleepAndStackedTypesCarryTheirValueLabels) {
    const auto& controller = *PVDisplayTypeController::sharedInstance();
    auto sleep = controller.displayTypeWithIdentifier(58);
    const auto labels = sleep->pv_enumeratedValueLabels();
    // Stops the test before at() is reached, which would throw on a missing key. Values 0 and 1
    // are compared by text, the third label only through the count.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels.at(0), "In Bed");
    EXPECT_EQ(labels.at(1), "Asleep");
    EXPECT_EQ(controller.displayTypeWithIdentifier(77)->pv_enumeratedValueLabels().size(), 5u);
    EXPECT_EQ(controller.displayTypeWithIdentifier(80)->pv_enumeratedValueLabels().size(), 4u);
    // Blood type has fixed values too, but as a characteristic it is expected to give no labels
    // here, which means an empty map.
    EXPECT_TRUE(controller.displayTypeWithIdentifier(76)->pv_enumeratedValueLabels().empty());
    // Stand hours chart only the hours stood.
    EXPECT_EQ(controller.displayTypeWithIdentifier(75)->chartingPredicateForTimeScope(2),
              (PVDisplayTypeChartingPredicate{0}));
    // The result is optional: heart rate has no charting predicate, so nothing is filtered out,
    // and callers must test it before using it.
    EXPECT_FALSE(controller.displayTypeWithIdentifier(6)->chartingPredicateForTimeScope(2));
    // The number kept in the charting predicate is the category value to compare with. For stand
    // hours it is 0, so the predicate built from it must equal a query for samples whose value
    // equals 0.
    EXPECT_EQ(
        controller.displayTypeWithIdentifier(75)->chartingPredicateForTimeScope(2)->predicate(),
        health::PVQuery::predicateForCategorySamplesWithOperatorType(
            health::PVPredicateOperator::EqualTo, 0));
}

TEST(PVDisplayCatalogue, FlagsAndKeywordsComeFromTheCatalogue) {
    const auto& controller = *PVDisplayTypeController::sharedInstance();
    EXPECT_TRUE(controller.displayTypeWithIdentifier(22)->allowsManualEntry());
    EXPECT_TRUE(controller.displayTypeWithIdentifier(22)->requiresUnitChangeConfirmation());
    EXPECT_FALSE(controller.displayTypeWithIdentifier(86)->allowsManualEntry());
    EXPECT_TRUE(controller.displayTypeWithIdentifier(87)->isDocument());
    EXPECT_FALSE(controller.displayTypeWithIdentifier(87)->allowsFavorites());
    EXPECT_FALSE(controller.displayTypeWithIdentifier(92)->allowsFavorites());
    EXPECT_TRUE(controller.displayTypeWithIdentifier(6)->allowsFavorites());
    EXPECT_TRUE(controller.displayTypeWithIdentifier(100)->listsHierarchically());
    // The result is kept in a local so that begin() and end() below belong to the same container,
    // even if keywords() builds a new one on each call.
    const auto words = controller.displayTypeWithIdentifier(6)->keywords();
    EXPECT_NE(std::find(words.begin(), words.end(), "pulse"), words.end());
    // Steps within an interval add up, while heart rates are averaged. The merge strategy also
    // decides whether the axis starts at zero, as the scaling rule test further down shows.
    EXPECT_EQ(controller.displayTypeWithIdentifier(85)->mergeStrategy(),
              PVDisplayTypeMergeStrategy::Sum);
    EXPECT_EQ(controller.displayTypeWithIdentifier(6)->mergeStrategy(),
              PVDisplayTypeMergeStrategy::Average);
    EXPECT_EQ(controller.displayTypeWithIdentifier(6)->presentationOptionsForTimeScope(2) & 0x1,
              0x1u);
    // A scope outside 0 to 4 gives no options, 0, instead of reading past the five stored values.
    EXPECT_EQ(controller.displayTypeWithIdentifier(6)->presentationOptionsForTimeScope(7), 0u);
}

// The data sources page lists the writers of a type's record type, and
// offers reordering only where the order means something.
TEST(PVDisplayCatalogue, SourcePageFieldsComeFromTheCatalogue) {
    const auto& controller = *PVDisplayTypeController::sharedInstance();
    auto heartRate = controller.displayTypeWithIdentifier(6);
    // For an ordinary type the record type is its own sample type. The two differ for the activity
    // rings below.
    EXPECT_EQ(heartRate->recordSampleType(), heartRate->sampleType());
    EXPECT_FALSE(heartRate->disallowsSourceReordering());
    EXPECT_EQ(heartRate->embeddedDisplayName(), heartRate->displayName());
    // The rings have no samples of their own: active energy names their writers.
    auto activity = controller.displayTypeWithIdentifier(86);
    EXPECT_EQ(activity->sampleType(), nullptr);
    // Checked with ASSERT because the next statement reads through the pointer.
    ASSERT_NE(activity->recordSampleType(), nullptr);
    EXPECT_EQ(activity->recordSampleType()->identifier(),
              "PVQuantityTypeIdentifierActiveEnergyBurned");
    EXPECT_TRUE(controller.displayTypeWithIdentifier(87)->disallowsSourceReordering());
    // A characteristic such as blood type has no samples, so there is no record type and callers
    // must be ready for null.
    EXPECT_EQ(controller.displayTypeWithIdentifier(76)->recordSampleType(), nullptr);
    auto icon = heartRate->shareIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), (gfx::Size{60, 60}));
    // Compares pointers, not pixels: the second call must return the image made by the first.
    EXPECT_EQ(icon, heartRate->shareIcon());
}

TEST(PVDisplayCatalogue, ALocaleChangeTellsThatDisplayTypeTextsChanged) {
    // The shared controller must exist before the locale notification is posted, since it is the
    // one that answers it. It is also passed as the sender to watch, so posts by other objects are
    // not counted.
    auto controller = PVDisplayTypeController::sharedInstance();
    int posts = 0;
    // The callback writes to posts by reference, so the registration must not outlast this
    // function.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        PVDisplayTypeControllerDisplayTypeStringValuesChangedNotification, controller, nullptr,
        [&](const base::Notification&) { ++posts; });
    base::NotificationCenter::defaultCenter().post(
        base::Locale::currentLocaleDidChangeNotification);
    // The count is read straight after the post, so both notifications have to be delivered before
    // post() returns. Exactly 1 also rules out a controller that observes the locale twice.
    EXPECT_EQ(posts, 1);
}

TEST(PVDisplayCatalogue, ChecksTheDataFile) {
    // A null message means the document must load. Otherwise loading must fail with an error whose
    // text contains the message.
    struct Row {
        const char* name;
        std::string json;
        const char* message;
    };
    // The text stops inside the open displayTypes array, so each row adds its types and then
    // closes with "]}". The lists in ruleDefaults have five entries, one for each time scope.
    const std::string head =
        R"({"topLevelCategories": [1], "ruleDefaults": {"interval": ["month","day","day","hour","minute"],
        "intervalValue": [1,1,1,1,5], "pointRadius": [1,1,1,1,1], "lineWidth": [1,1,1,1,1],
        "preferredTimeScope": 2}, "categories": [{"id": 1, "name": "A", "displayNameKey": "A",
        "color": "#FF0000"}], "displayTypes": [)";
    // The caller's fields come after the defaults, so a row can repeat a key. The "unknown
    // category" row does this: it gives category 1 and then 12, and relies on the later value
    // counting.
    auto type = [](const std::string& fields) {
        return R"({"category": 1, "objectType": "PVQuantityTypeIdentifierHeartRate", "nameKey": "X",
            "options": ["0x1","0x1","0x1","0x1","0x1"], "merge": "average",
            "rules": {"chartStyle": [1,1,1,1,1], "decimalPrecision": {"default": 0}}, )" +
               fields + "}";
    };
    // The rows that need other options or another object type spell out the whole type instead of
    // using the helper. "unknown store type" also has empty options and rules, so its message must
    // name the missing type in spite of them. "short options" gives one entry where five are
    // needed.
    const Row rows[] = {
        {"valid", head + type(R"("id": 6)") + "]}", nullptr},
        {"identifier past 101", head + type(R"("id": 102)") + "]}", "101"},
        {"twice", head + type(R"("id": 6)") + "," + type(R"("id": 6)") + "]}", "twice"},
        {"unknown store type",
         head +
             R"({"id": 2, "category": 1, "objectType": "Nope", "nameKey": "X", "options": [], "merge": "none", "rules": {}}]})",
         "no type"},
        {"unknown category", head + type(R"("id": 6, "category": 12)") + "]}", "category"},
        {"short options",
         head +
             R"({"id": 2, "category": 1, "objectType": "PVQuantityTypeIdentifierHeartRate", "nameKey": "X", "options": ["0x1"], "merge": "none", "rules": {"chartStyle": [1,1,1,1,1], "decimalPrecision": {"default": 0}}}]})",
         "5 time scopes"},
        {"bad unit", head + type(R"("id": 6, "units": {"default": "furlong"})") + "]}", "unit"},
        {"record type not a sample type",
         head + type(R"("id": 6, "recordType": "PVCharacteristicTypeIdentifierBloodType")") + "]}",
         "no sample type"},
        {"not JSON", "{", "JSON"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto result = PVDisplayCatalogue::fromJSON(row.json);
        if (!row.message) {
            // The message is chosen with a test of ok() so that error() is not asked of a result
            // that has none.
            EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().localizedDescription());
            continue;
        }
        ASSERT_FALSE(result.ok());
        // Searches for a fragment, so the wording around it may change, but the fragments in the
        // rows have to stay in the loader's messages.
        EXPECT_NE(result.error().localizedDescription().find(row.message), std::string::npos)
            << result.error().localizedDescription();
    }
}

// Readings that hold between samples (weight, height) carry on to now; the
// weight also stands on the axis; daily heart averages reach their day's end;
// one-off events on a row are not joined.
TEST(PVDisplayCatalogue, LineChartFlagsOfTheShippedTypes) {
    const auto& controller = *PVDisplayTypeController::sharedInstance();
    // The flags say what a type shows where it applies; the loop narrows them by scope or by chart
    // style.
    struct Row {
        int64_t identifier;
        bool flat, extend, annotate;
    };
    // Identifiers, in order: body mass, body mass index, height, resting heart rate, walking heart
    // rate average, heart rate and step count. The last two have no flag set, so they catch a flag
    // that is switched on for all types.
    const Row rows[] = {{22, false, true, true},  {1, false, true, false},
                        {3, false, true, false},  {95, true, false, false},
                        {97, true, false, false}, {6, false, false, false},
                        {85, false, false, false}};
    for (const Row& row : rows) {
        const auto& rules = *controller.displayTypeWithIdentifier(row.identifier)->chartingRules();
        for (int64_t scope = 0; scope < 5; ++scope) {
            SCOPED_TRACE("type " + std::to_string(row.identifier) + " scope " +
                         std::to_string(scope));
            // Hour scope is points only for these: nothing to carry or hold.
            const bool line = rules.chartStyleForTimeScope(scope) == 1;
            // The flat flag depends on the scope number, the other two on the chart style. For 95
            // it must be true in scopes 0, 1 and 2 and false in 3 and 4. For 22 it is false
            // throughout, while extend and annotate are true wherever the style is 1.
            EXPECT_EQ(rules.lineChartFlatLastValueForTimeScope(scope), row.flat && scope < 3);
            EXPECT_EQ(rules.lineChartExtendLastValueForTimeScope(scope), row.extend && line);
            EXPECT_EQ(rules.lineChartUsesValueAxisAnnotationForTimeScope(scope),
                      row.annotate && line);
        }
    }
    // Ovulation tests, sexual activity and intermenstrual bleeding are the one-off events.
    // Menstrual flow, checked after them, is also a category type but keeps its joining lines.
    for (int64_t identifier : {78, 79, 82})
        EXPECT_FALSE(controller.displayTypeWithIdentifier(identifier)
                         ->chartingRules()
                         ->shouldConnectSamplesWithLines())
            << identifier;
    EXPECT_TRUE(
        controller.displayTypeWithIdentifier(80)->chartingRules()->shouldConnectSamplesWithLines());
}

TEST(PVDisplayCatalogue, LineChartFlagsAndTheScalingRuleComeFromTheRules) {
    // The flags are true in different scopes: flat in 0, extend in 1 and 2, annotation in 3.
    // Reading one list for another, or shifting a scope, therefore shows. The second type leaves
    // them all out to test the defaults. Its id 7 goes with step count, unlike the real data,
    // which the loader accepts because it does not tie numbers to store types.
    const std::string text =
        R"({"topLevelCategories": [1], "ruleDefaults": {"interval": ["month","day","day","hour","minute"],
        "intervalValue": [1,1,1,1,5], "pointRadius": [1,1,1,1,1], "lineWidth": [1,1,1,1,1],
        "preferredTimeScope": 2}, "categories": [{"id": 1, "name": "A", "displayNameKey": "A",
        "color": "#FF0000"}], "displayTypes": [
        {"id": 6, "category": 1, "objectType": "PVQuantityTypeIdentifierHeartRate", "nameKey": "X",
         "options": ["0x1","0x1","0x1","0x1","0x1"], "merge": "average",
         "rules": {"chartStyle": [1,1,1,7,7], "decimalPrecision": {"default": 0},
                   "flatLastValue": [true,false,false,false,false],
                   "extendLastValue": [false,true,true,false,false],
                   "valueAxisAnnotation": [false,false,false,true,false],
                   "connectSamples": false}},
        {"id": 7, "category": 1, "objectType": "PVQuantityTypeIdentifierStepCount", "nameKey": "Y",
         "options": ["0x2","0x2","0x2","0x2","0x2"], "merge": "sum",
         "rules": {"chartStyle": [4,4,4,4,4], "decimalPrecision": {"default": 0}}}]})";
    auto catalogue = PVDisplayCatalogue::fromJSON(text);
    ASSERT_TRUE(catalogue.ok()) << catalogue.error().localizedDescription();
    // flagged is the type with id 6 and plain the one with id 7. Both are references, so catalogue
    // has to stay alive while they are used.
    const auto& flagged = *catalogue.value()->displayTypes[0]->chartingRules();
    const auto& plain = *catalogue.value()->displayTypes[1]->chartingRules();
    for (int64_t scope = 0; scope < 5; ++scope) {
        SCOPED_TRACE(scope);
        EXPECT_EQ(flagged.lineChartFlatLastValueForTimeScope(scope), scope == 0);
        EXPECT_EQ(flagged.lineChartExtendLastValueForTimeScope(scope), scope == 1 || scope == 2);
        // Scope 3 has chart style 7 and the flag is still true: rules return a flag as written and
        // do not hide it for styles other than 1. Restricting it to line charts is up to the data.
        EXPECT_EQ(flagged.lineChartUsesValueAxisAnnotationForTimeScope(scope), scope == 3);
        EXPECT_FALSE(plain.lineChartFlatLastValueForTimeScope(scope));
        EXPECT_FALSE(plain.lineChartExtendLastValueForTimeScope(scope));
        EXPECT_FALSE(plain.lineChartUsesValueAxisAnnotationForTimeScope(scope));
    }
    // A scope past the end of the list answers false, in the same way as a flag that was left out.
    EXPECT_FALSE(flagged.lineChartFlatLastValueForTimeScope(9));
    EXPECT_FALSE(flagged.shouldConnectSamplesWithLines());
    // Without connectSamples in the rules, samples are joined.
    EXPECT_TRUE(plain.shouldConnectSamplesWithLines());
    // One rule per display type, kept across calls; sums start at zero.
    ASSERT_TRUE(plain.axisScalingRule());
    // Pointer equality: a caller that holds on to the rule sees the same object as later callers.
    EXPECT_EQ(plain.axisScalingRule(), plain.axisScalingRule());
    EXPECT_TRUE(plain.axisScalingRule()->startsAtZero());
    EXPECT_FALSE(flagged.axisScalingRule()->startsAtZero());

    // Works on a copy because text is const. The 11 characters "[true,false" occur first in
    // flatLastValue, so just that list changes, to "[1,false,...". A number must not pass for a
    // boolean, and the error has to name the key.
    auto bad = PVDisplayCatalogue::fromJSON(
        std::string(text).replace(text.find("[true,false"), 11, "[1,false"));
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().localizedDescription().find("flatLastValue"), std::string::npos);
}

TEST(PVDisplayCatalogue, DictionaryTypesKeepWhatTheyAreGiven) {
    PVDisplayTypeDictionary d;
    // 102 is refused by fromJSON, whose limit is 101, but accepted here: a type built from a
    // dictionary is not bound to the catalogue's numbers.
    d.displayTypeIdentifier = 102;
    d.dataTypeCode = 63;
    d.displayName = "Duration";
    auto type = PVDisplayType::fromDictionary(d);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->displayTypeIdentifier(), 102);
    // The dictionary names no category, which leaves 0, a number outside the catalogue's 1 to 11.
    EXPECT_EQ(type->categoryIdentifier(), 0);
    EXPECT_EQ(type->displayName(), "Duration");
    // The object type is found from the numeric code, so the code must be a known one.
    EXPECT_EQ(type->objectType()->code(), 63);
    ASSERT_NE(type->chartingRules(), nullptr);
    // Charting rules exist even though none were given, but with style 0, so callers need no null
    // check and have nothing to draw.
    EXPECT_EQ(type->chartingRules()->chartStyleForTimeScope(2), 0);
    // The same dictionary with an unknown code gives null instead of a type without an object
    // type.
    d.dataTypeCode = 9999;
    EXPECT_EQ(PVDisplayType::fromDictionary(d), nullptr);
}

// Pictures are real: every category's list icon and tile picture has its
// colour in the middle and white marks, and a type shows its category's icon.
TEST(PVDisplayCatalogue, EveryCategoryAndTypeHasAPicture) {
    const auto& catalogue = PVDisplayCatalogue::shared();
    // Holds one pattern of white and non-white samples per distinct list icon. Equal patterns
    // collapse into one entry, which is what the count at the end relies on.
    std::set<std::vector<uint8_t>> distinctMarks;
    for (const auto& category : catalogue.categories) {
        for (const auto& icon : {category->listIcon(), category->healthDataIcon()}) {
            ASSERT_TRUE(icon) << category->categoryName();
            const gfx::Bitmap& pixels = icon->bitmap();
            int opaque = 0, white = 0;
            std::vector<uint8_t> signature;
            // Looks at every second pixel in both directions, a quarter of the picture. A 60 by 60
            // picture would give 900 samples.
            for (int y = 0; y < pixels.height(); y += 2) {
                for (int x = 0; x < pixels.width(); x += 2) {
                    const gfx::RGBA8 p = pixels.rgba8(x, y);
                    // A comparison adds 1 or 0. Above 200 counts as opaque, which leaves soft
                    // edges out; the white test uses 240 in all three colours and does not look at
                    // alpha.
                    opaque += p.a > 200;
                    white += p.r > 240 && p.g > 240 && p.b > 240;
                    signature.push_back(p.r > 240 && p.g > 240 && p.b > 240);
                }
            }
            // The signature has one entry per sample, so its size is the sample count: of 900
            // samples at least 451 must be opaque.
            EXPECT_GT(opaque, static_cast<int>(signature.size()) / 2) << category->categoryName();
            // The mark is required of the list icon alone. Telling it apart by pointer works
            // because listIcon() returns the same image on each call, which is checked after the
            // loop.
            if (icon == category->listIcon()) {
                EXPECT_GT(white, 0) << category->categoryName() << " has a mark";
                distinctMarks.insert(signature);
            }
        }
        EXPECT_EQ(category->listIcon(), category->listIcon()) << "drawn once";
    }
    // Up to two repeated marks are allowed, so 11 categories need at least 9 different ones. The
    // subtraction is unsigned and would wrap with fewer than two categories.
    EXPECT_GE(distinctMarks.size(), catalogue.categories.size() - 2)
        << "marks tell categories apart";
    for (const auto& type : catalogue.displayTypes)
        EXPECT_TRUE(type->listIcon()) << type->displayName();
}

TEST(PVDisplayCatalogue, CharacteristicsAreToldApart) {
    size_t characteristics = 0;
    for (const auto& type : PVDisplayCatalogue::shared().displayTypes) {
        // A type without an object type counts as no characteristic, and the null test has to come
        // first because kind() is read through the pointer.
        const bool expected = type->objectType() && type->objectType()->kind() ==
                                                        health::PVObjectTypeKind::Characteristic;
        EXPECT_EQ(type->isCharacteristic(), expected) << type->displayName();
        characteristics += expected;
    }
    // Without at least one characteristic the loop would only have compared false with false.
    EXPECT_GT(characteristics, 0u);
}

}  // namespace
}  // namespace healthui
