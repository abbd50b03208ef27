// The detail page and what it embeds: the screens the factory picks, the
// rows by the type's rules, the time scope on appearing, the favourite
// switch, the description's picture and links, and the two overviews.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "DataListTestSupport.h"
#include "DetailPageTestSupport.h"
#include "InteractiveCharts/VLInteractiveChartActivityController.h"
#include "InteractiveCharts/VLInteractiveChartTableViewCell.h"
#include "InteractiveCharts/VLInteractiveChartViewController.h"
#include "VLFavoriteDisplayTypesController.h"
#include "VLSelectedTimeScopeController.h"
#include "VLUserActivityManager.h"
#include "VLUserDefaults.h"
#include "ViewControllers/Detail/VLDisplayTypeDetailViewController.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/PVFavoriteSwitchTableViewCell.h"
#include "ViewControllers/HealthData/VLDisplayTypeDescriptionView.h"
#include "ViewControllers/HealthData/VLDocumentOverviewViewController.h"
#include "ViewControllers/HealthData/VLStationaryDiscordanceOverviewViewController.h"
#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "health/PVCDADocumentSample.h"
#include "health/PVCategoryType.h"
#include "platform/ui/support/UiTestSupport.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"
#include "ui/text/TextView.h"
#include "ui/views/ImageView.h"

namespace {

using namespace datalist_test;
using Detail = VLDisplayTypeDetailViewController;

using VLDisplayTypeDetailViewControllerTest = DetailPageFixture;

// Each type is opened the way the app opens it, and its sections are compared by position: the
// chart row alone first, the type's own rows second, the description last.
TEST_F(VLDisplayTypeDetailViewControllerTest, TheTypesRulesPickTheRows) {
    struct Case {
        int64_t identifier;
        std::vector<std::string> mainSection;
        bool description;
    };
    const Case cases[] = {
        {85,
         {Detail::kFavoriteRow, Detail::kShowAllDataRow, Detail::kAccessRow, Detail::kUnitRow},
         true},
        // The activity summary has no list and no unit.
        {86, {Detail::kFavoriteRow, Detail::kAccessRow}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        // The cast gives null when the factory picks some other screen for the type, and the fatal
        // check then ends the test before the page is used.
        auto page = std::dynamic_pointer_cast<Detail>(open(c.identifier));
        ASSERT_NE(page, nullptr);
        // The next lines index sections 0 and 1, so a shorter list has to stop the test here.
        ASSERT_GE(page->sections().size(), 2u);
        EXPECT_EQ(page->sections()[0], std::vector<std::string>{Detail::kChartRow});
        EXPECT_EQ(page->sections()[1], c.mainSection);
        // Comparing to a bool lets a case expect either the presence or the absence of a closing
        // description section.
        EXPECT_EQ(page->sections().back() == std::vector<std::string>{Detail::kDescriptionRow},
                  c.description);
        EXPECT_EQ(page->supportedInterfaceOrientations(), ui::InterfaceOrientationMaskPortrait);
    }
    // Steps has one unit: the unit row shows it without a disclosure.
    auto steps = std::dynamic_pointer_cast<Detail>(open(85));
    EXPECT_FALSE(steps->canSelectUnitsRow());
    EXPECT_FALSE(
        steps->shouldShowAppsRow());  // no store data: the device configuration stays unloaded
}

TEST_F(VLDisplayTypeDetailViewControllerTest, TheChartRowHostsTheTypesChartAndAnswersItsHeight) {
    auto page = std::dynamic_pointer_cast<Detail>(open(85));
    // The chart belongs to the page as a child controller, while its view sits inside the cell.
    // The checks below cover both halves of that embedding.
    const auto& chart = page->interactiveChartViewController();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->parentViewController().get(), page.get());
    // Index paths are section, then row. {0, 0} is the chart row because section 0 holds nothing
    // else.
    auto cell = std::dynamic_pointer_cast<VLInteractiveChartTableViewCell>(
        page->cellForRowAtIndexPath(*page->tableView(), {0, 0}));
    ASSERT_NE(cell, nullptr);
    // Being a descendant is enough; the cell may put views of its own between itself and the
    // chart.
    EXPECT_TRUE(chart->view()->isDescendantOfView(cell.get()));
    EXPECT_EQ(cell->marginMode(), 2u);
    // The estimate and the final height must both come from the chart, so the table does not shift
    // when it replaces one with the other.
    EXPECT_EQ(page->estimatedHeightForRowAtIndexPath(*page->tableView(), {0, 0}),
              chart->minimumHeightForChart());
    EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView(), {0, 0}),
              chart->minimumHeightForChart());

    // The activity summary's row hosts the activity chart.
    auto summary = std::dynamic_pointer_cast<Detail>(open(86));
    // The controller is held by its base type, so only the cast shows that type 86 got the
    // activity chart.
    ASSERT_NE(std::dynamic_pointer_cast<VLInteractiveChartActivityController>(
                  summary->interactiveChartViewController()),
              nullptr);
    auto activityCell = std::dynamic_pointer_cast<VLInteractiveChartTableViewCell>(
        summary->cellForRowAtIndexPath(*summary->tableView(), {0, 0}));
    ASSERT_NE(activityCell, nullptr);
    EXPECT_TRUE(
        summary->interactiveChartViewController()->view()->isDescendantOfView(activityCell.get()));
}

// Scope 4 is the hour. A page whose chart lacks it falls back to 3 and also writes that 3 to the
// profile's shared controller.
TEST_F(VLDisplayTypeDetailViewControllerTest, TheHourScopeStaysWhereTheChartOffersIt) {
    auto scopes = profile()->selectedTimeScopeController();
    struct Case {
        int64_t identifier, applied;
    };
    // Heart rate's chart offers the hour, Steps' does not.
    for (const Case& c : {Case{6, 4}, Case{85, 3}}) {
        // The scope is set again on each pass because opening a page may change it: the Steps page
        // leaves 3 behind, not 4.
        scopes->setSelectedTimeScope(4);
        auto page = std::dynamic_pointer_cast<Detail>(open(c.identifier));
        EXPECT_EQ(page->appliedTimeScope(), c.applied) << c.identifier;
        // The shared controller must agree with the page, otherwise the next screen would start
        // from a scope this page is not showing.
        EXPECT_EQ(scopes->selectedTimeScope(), c.applied) << c.identifier;
    }
}

TEST_F(VLDisplayTypeDetailViewControllerTest, ShowAllDataOpensTheTypesListAsItListsItsData) {
    auto page = std::dynamic_pointer_cast<Detail>(open(6));
    const auto& main = page->sections()[1];
    // The row is searched for because the main section differs by type; a fixed index would break
    // as soon as a type gains or loses a row above it.
    const auto row = std::find(main.begin(), main.end(), Detail::kShowAllDataRow) - main.begin();
    // Section 1 is the same section the row was just looked up in, so the index path and the
    // search must change together.
    page->didSelectRowAtIndexPath(*page->tableView(), {1, row});
    window_->layoutIfNeeded();
    auto list =
        std::dynamic_pointer_cast<VLDataListViewController>(navigation_->topViewController());
    ASSERT_NE(list, nullptr);
    // This compares the objects themselves, so the list has to be given the catalogue's type and
    // not a look-alike with the same identifier.
    EXPECT_EQ(list->displayType(), type(6));
}

TEST_F(VLDisplayTypeDetailViewControllerTest, AppearingAppliesTheAppWideScopeTheControlOffers) {
    auto scopes = profile()->selectedTimeScopeController();
    struct Case {
        int64_t appWide, applied;
    };
    // Steps replaces 4 with 3 but keeps 1 and 0, so a scope is changed only where its control does
    // not offer it.
    for (const Case& c : {Case{4, 3}, Case{1, 1}, Case{0, 0}}) {
        scopes->setSelectedTimeScope(c.appWide);
        auto page = std::dynamic_pointer_cast<Detail>(open(85));
        EXPECT_EQ(page->appliedTimeScope(), c.applied) << c.appWide;
        EXPECT_EQ(scopes->selectedTimeScope(), c.applied) << c.appWide;
        // Only the first case changes the scope, from 4 to 3, and that change must be recorded
        // among the activity breadcrumbs. The other two make no claim about them.
        if (c.appWide != c.applied) {
            const std::string crumbs =
                profile()->userActivityManager()->breadcrumbs().description();
            EXPECT_NE(crumbs.find(Detail::kTimeScopeActivityKey), std::string::npos) << crumbs;
        }
    }
    // The last pass left the shared scope at 0, so reading 1 after the change activity proves that
    // the activity's dictionary set it.
    auto page = std::dynamic_pointer_cast<Detail>(open(85));
    page->applyChangeActivity(
        base::Value::dictionary({{Detail::kTimeScopeActivityKey, int64_t(1)}}));
    EXPECT_EQ(scopes->selectedTimeScope(), 1);
    // The page answers a transition activity with itself. The cast turns the page pointer into its
    // responder base, so both sides compare as the same pointer type.
    EXPECT_EQ(page->applyTransitionActivity(base::Value::dictionary()).get(),
              static_cast<VLUserActivityResponder*>(page.get()));
}

TEST_F(VLDisplayTypeDetailViewControllerTest,
       TheFavouriteSwitchStoresTheTypeAndFollowsOtherChanges) {
    auto favourites = profile()->favoriteDisplayTypesController();
    // The controller loads its stored favourites asynchronously. Pressing the switch before that
    // has finished would mix the test's change with the initial load.
    ASSERT_TRUE(runUntil([&] { return favourites->hasLoadedInitialState(); }));
    auto steps = type(85);
    auto first = base::make<PVFavoriteSwitchTableViewCell>();
    auto second = base::make<PVFavoriteSwitchTableViewCell>();
    // Both cells share one controller and one type but do not know each other, so the second can
    // follow the first only through the controller.
    for (auto& cell : {first, second}) {
        cell->setFavoriteDisplayTypesController(favourites);
        cell->setDisplayType(steps);
    }
    EXPECT_FALSE(first->isOn());
    // The switch's callback is called directly with the new value. The controller knows of the
    // favourite at once, while the other cell hears of it later.
    first->switchCellValueChanged(*first, true);
    EXPECT_TRUE(favourites->displayTypeIsFavorited(steps));
    EXPECT_FALSE(second->isOn());  // on the next turn of the main queue
    // Running the main queue until it is idle delivers the pending change to the second cell.
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(second->isOn());

    // A new controller reads the choice back.
    ASSERT_TRUE(runUntil([&] {
        // Each attempt builds a new controller on the same user defaults, so the answer cannot
        // come from the memory of the first one. The inner wait lets it load, and the outer one
        // repeats the attempt until the stored choice is found.
        auto reloaded = base::make<VLFavoriteDisplayTypesController>(profile()->userDefaults());
        return runUntil([&] { return reloaded->hasLoadedInitialState(); }) &&
               reloaded->displayTypeIsFavorited(steps);
    }));
    // The switch is now turned off from the second cell, which proves that changes travel in the
    // other direction too.
    second->switchCellValueChanged(*second, false);
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(first->isOn());
    EXPECT_FALSE(favourites->displayTypeIsFavorited(steps));
}

// A type of the catalogue's heart rate with a picture of 300 x 150 points.
class PicturedType : public healthui::PVDisplayType {
  public:
    using PVDisplayType::PVDisplayType;
    // Nothing is drawn, because only the 2:1 shape of the image matters to the layout.
    std::shared_ptr<gfx::Image> detailImage() const override {
        return gfx::ImageContext::render({300, 150}, 1, true, [](gfx::Context&) {});
    }
};

TEST_F(VLDisplayTypeDetailViewControllerTest,
       TheDescriptionKeepsThePicturesShapeAndOpensOnlyTappedCompanionLinks) {
    auto heartRate = type(6);
    // Built from the heart rate's own record, this type has the same summary and attribution and
    // differs only in its picture.
    auto pictured = std::make_shared<PicturedType>(heartRate->record());
    auto view = base::make<VLDisplayTypeDescriptionView>(pictured, 0);
    // The height is asked for at a width of 360 and the frame is set before the layout pass, since
    // the subviews' frames depend on it.
    view->setFrame({0, 0, 360, view->sizeThatFits({360, 0}).height});
    view->layoutIfNeeded();
    ASSERT_NE(view->imageView(), nullptr);
    // The width is 360 less a margin of 16 on either side, which is 328. The height keeps the
    // picture's shape: 328 x 150 / 300 = 164.
    EXPECT_EQ(view->imageView()->frame(), gfx::Rect(16, 10, 328, 164));
    EXPECT_EQ(view->descriptionLabel()->text(), heartRate->summary());
    ASSERT_NE(view->attributionTextView(), nullptr);
    EXPECT_TRUE(heartRate->summaryAttributionHasLink());
    EXPECT_EQ(VLDisplayTypeDescriptionView::minimumHeightForStyle(0), 42);
    EXPECT_EQ(VLDisplayTypeDescriptionView::minimumHeightForStyle(1), 55);

    auto companion = *base::URL::parse("spanlow://settings/heart-rate");
    auto web = *base::URL::parse("https://example.org/");
    // Reads the record of opened URLs afresh on every call. If the file does not exist yet, the
    // stream yields no characters and the result is an empty string.
    auto opened = [&] {
        std::ifstream file(dir_.path() / "app" / "opened-urls.txt");
        return std::string((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    };
    auto& text = *view->attributionTextView();
    // With a last argument of 1 the interaction is not a tap: the view refuses it and opens
    // nothing.
    EXPECT_FALSE(view->textViewShouldInteractWithURL(text, companion, {}, 1));
    // The queue is drained first, so a link opened late would still be caught by the next check.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(opened(), "");
    // A tap on a companion link also returns false, but here the view opens the link itself.
    // Returning true would hand it to the text view as well.
    EXPECT_FALSE(view->textViewShouldInteractWithURL(text, companion, {}, 0));
    base::RunLoop::main().runUntilIdle();
    EXPECT_NE(opened().find("spanlow://settings/heart-rate"), std::string::npos) << opened();
    // An ordinary web link is left to the text view, so the answer is true.
    EXPECT_TRUE(view->textViewShouldInteractWithURL(text, web, {}, 0));
}

TEST_F(VLDisplayTypeDetailViewControllerTest, TheLongBeatsOverviewListsTenEventsAndCountsThemAll) {
    std::vector<health::PVObjectPtr> events;
    for (int i = 0; i < 25; ++i) {
        // The events start an hour apart going back in time and last ten minutes, so none overlap.
        // The last, i = 24, starts exactly one day before the first.
        const base::Date start = at("2024-03-19T08:00:00Z").addingTimeInterval(-3600.0 * i);
        events.push_back(health::PVCategorySample::categorySampleWithType(
            health::PVObjectType::categoryTypeForIdentifier(
                health::PVCategoryTypeIdentifierStationaryDiscordanceEvent),
            0, start, start.addingTimeInterval(600)));
    }
    save(std::move(events));
    // For type 101 the factory must pick this overview instead of the ordinary detail page.
    auto overview =
        std::dynamic_pointer_cast<VLStationaryDiscordanceOverviewViewController>(open(101));
    ASSERT_NE(overview, nullptr);
    // The total arrives from a query after the screen has opened, so the row checks have to wait
    // for it.
    ASSERT_TRUE(runUntil([&] { return overview->totalSampleCount() == 25; }));
    window_->layoutIfNeeded();
    EXPECT_EQ(overview->visibleSampleCount(), 10);
    auto table = overview->tableView();
    // Ten events plus the row that shows all of them make 11, which puts that row at index 10.
    EXPECT_EQ(table->numberOfRowsInSection(0), 11);
    auto showAll = overview->cellForRowAtIndexPath(*table, {0, 10});
    // The row counts all 25 saved events, not the ten that are listed.
    EXPECT_EQ(showAll->detailTextLabel()->text(), "25");
}

}  // namespace

namespace {

using namespace datalist_test;

class VLDocumentOverviewViewControllerTest : public DataListFixture {
  protected:
    // Saves one half-hour document per day, going back from 19 March. "Visit 0" is therefore the
    // newest, and with a count of 5 "Visit 4" falls on 15 March.
    void saveDocuments(int count) {
        std::vector<health::PVObjectPtr> documents;
        for (int i = 0; i < count; ++i) {
            const std::string xml = "<ClinicalDocument><title>Visit " + std::to_string(i) +
                                    "</title></ClinicalDocument>";
            const base::Date day = at("2024-03-19T09:00:00Z").addingTimeInterval(-86400.0 * i);
            // The title exists only inside the XML bytes, so a row that shows it proves the
            // document was read.
            documents.push_back(health::PVCDADocumentSample::CDADocumentSampleWithData(
                health::PVCDADocument::Data(xml.begin(), xml.end()), day,
                day.addingTimeInterval(1800)));
        }
        save(std::move(documents));
    }
};

TEST_F(VLDocumentOverviewViewControllerTest, ListsTheThreeNewestDocumentsAndCountsThemAll) {
    saveDocuments(5);
    auto overview = base::make<VLDocumentOverviewViewController>(
        std::vector<healthui::PVDisplayTypePtr>{type(87)}, profile(), "Health Records", nullptr);
    auto window = ui_test::makeWindow();
    window->setRootViewController(base::make<ui::NavigationController>(overview));
    // Each poll lays out the window and then asks for both the total and the rows. The five rows
    // are three reports, the show-all row and the access row.
    ASSERT_TRUE(runUntil([&] {
        window->layoutIfNeeded();
        return overview->totalReportCount() == 5 && overview->reportRowTypes().size() == 5;
    }));
    using O = VLDocumentOverviewViewController;
    EXPECT_EQ(overview->reportRowTypes(),
              (std::vector<int64_t>{O::RowReport, O::RowReport, O::RowReport, O::RowShowAll,
                                    O::RowAccess}));
    EXPECT_EQ(overview->sectionTypes(),
              (std::vector<int64_t>{O::SectionReports, O::SectionDescription}));
    auto table = overview->tableView();
    // Row 3 follows the three reports and carries the total of 5, including the two documents that
    // are not listed.
    EXPECT_EQ(overview->cellForRowAtIndexPath(*table, {0, 3})->detailTextLabel()->text(), "5");
    // The first row is the newest document, which is the one saved with i = 0.
    EXPECT_EQ(overview->cellForRowAtIndexPath(*table, {0, 0})->textLabel()->text(), "Visit 0");
}

TEST_F(VLDocumentOverviewViewControllerTest, AnyOtherTypeIsAProgrammingError) {
    // One wrong type, the right type twice and no type at all: the controller accepts exactly one
    // type, and it must be the documents' type.
    for (const auto& types : {std::vector<healthui::PVDisplayTypePtr>{type(6)},
                              std::vector<healthui::PVDisplayTypePtr>{type(87), type(87)},
                              std::vector<healthui::PVDisplayTypePtr>{}}) {
        // A try block is used because the message is checked as well as the exception. Reaching
        // the line after the constructor is a failure, but a non-fatal one, so the remaining lists
        // are still tried.
        try {
            base::make<VLDocumentOverviewViewController>(types, profile(), "", nullptr);
            ADD_FAILURE() << "no assertion";
        } catch (const base::AssertionFailure& failure) {
            // Searching for the sentence leaves room for other text around it in the assertion's
            // message.
            EXPECT_NE(
                std::string(failure.what())
                    .find("VLDocumentOverviewViewController was not passed a valid display type."),
                std::string::npos);
        }
    }
}

}  // namespace
