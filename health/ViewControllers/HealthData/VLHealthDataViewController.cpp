/*
 * Runs a table that has two faces: three sections with the category grid, the list of remaining
 * categories and a video row, or a single section of search hits. Typing updates searchString_ and
 * searchResults_ together and reloads, and the table methods read those two to decide which face
 * they serve. Taps on tiles and list rows, restored activities and the scroll test all go through
 * pushCategory, which picks and pushes the screen. The video row fetches an address first and then
 * presents a player. Lists, fonts and the special cells are made on first use and kept.
 */
#include "ViewControllers/HealthData/VLHealthDataViewController.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "VLAppDelegate.h"
#include "VLProfile.h"
#include "VLSelectedTimeScopeController.h"
#include "VLTabBarIcons.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/Detail/VLDisplayTypeDetailViewController.h"
#include "ViewControllers/HealthData/VLHealthDataCategoryViewController.h"
#include "ViewControllers/HealthData/VLHeartRoomViewController.h"
#include "ViewControllers/HealthData/Video/VLHealthDataCategoryVideoPlayerViewController.h"
#include "ViewControllers/HealthData/Video/VLHealthDataVideoTableViewCell.h"
#include "ViewControllers/HealthData/Video/VLVideoURLManager.h"
#include "base/AttributedString.h"
#include "base/Collation.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/Utf16.h"
#include "gfx/AttributedText.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVErrorTableViewCell.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVNavigationController.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"
#include "media/Player.h"
#include "ui/app/Application.h"
#include "ui/controllers/AlertController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/NavigationItem.h"
#include "ui/controls/SearchBar.h"
#include "ui/controls/TabBarItem.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"
#include "ui/views/Screen.h"

namespace {

constexpr const char* kTable = "Tivoran-Localizable";
constexpr const char* kSearchCellIdentifier = "SearchCellIdentifier";
constexpr const char* kCategoryCellIdentifier = "category";
// The smallest positive normal double, about 2.2e-308, and not a negative number: a height that is
// above zero yet far below a pixel.
constexpr double kNoHeight = std::numeric_limits<double>::min();  // shows nothing
constexpr double kHyphenation = 0.55;
// viewControllerForCategory gives this category a screen of its own.
constexpr int64_t kHeartCategory = 11;
// Left out of the secondary list; the top-level list does not check for it.
constexpr int64_t kHiddenCategory = 7;

const base::Logger& logger() {
    static const base::Logger log("Health", "Tivoran");
    return log;
}

std::string localized(const std::string& key) {
    return base::localizedString(key, kTable, "");
}

// The words of a search: split at white space, runs of it counting as one.
std::vector<std::string> searchTerms(const std::string& text) {
    // "heart  rate" with two spaces gives "heart" and "rate": the second space finds current empty
    // and adds nothing. Blank text gives no terms at all.
    std::vector<std::string> terms;
    std::string current;
    for (char c : text) {
        // The cast matters: isspace is undefined for negative values, which the bytes of
        // multi-byte characters are where char is signed.
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!current.empty())
                terms.push_back(std::move(current));
            // A moved-from string has no promised content, so it is emptied before the next word
            // starts.
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // The last word has no white space after it to push it out of the loop.
    if (!current.empty())
        terms.push_back(std::move(current));
    return terms;
}

// Whether a text has a word at all: a letter or a digit (every byte of a
// multi-byte character counts as one).
bool containsWord(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || std::isalnum(u);
    });
}

// A name (lower-cased) matches when it has a word and holds every term,
// accents ignored.
bool matchesTerms(const std::string& lowercased, const std::vector<std::string>& terms) {
    // all_of is true for an empty list, so without this check a search with no terms would match
    // every name.
    if (!containsWord(lowercased) || terms.empty())
        return false;
    const base::Locale locale = base::Locale::current();
    // Terms are looked up as plain substrings, in any order: "rate hea" matches "heart rate". One
    // missing term is enough to reject the name.
    return std::all_of(terms.begin(), terms.end(), [&](const std::string& term) {
        return base::rangeOfString(lowercased, term, base::CompareOptions::DiacriticInsensitive,
                                   locale)
                   .location != base::Range::notFound().location;
    });
}

// The attributes cover the whole text; searchResultCell later lays its highlight colour over parts
// of it.
base::AttributedString bodyText(const std::string& text, const gfx::Font& font) {
    return base::AttributedString(
        text, {{gfx::kFontAttribute, base::AttributeValue(font)},
               {gfx::kColorAttribute, base::AttributeValue(gfx::Color::label())},
               {gfx::kHyphenationFactorAttribute, base::Value(kHyphenation)}});
}

}  // namespace

VLHealthDataViewController::VLHealthDataViewController(std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped),
      profile_(std::move(profile)),
      healthKeyColor_(healthui::PVHealthKeyColor()) {}

void VLHealthDataViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    const std::string title = localized("HEALTH_DATA");
    setTitle(title);
    setTabBarItem(std::make_shared<ui::TabBarItem>(title, VLTabBarIconNamed("healthdata"), 1));

    // The observers outlive this call, so they hold the screen weakly and do nothing once it is
    // gone.
    std::weak_ptr<VLHealthDataViewController> weak = base::sharedFrom(this);
    auto& center = base::NotificationCenter::defaultCenter();
    notificationTokens_.push_back(center.addObserver(
        healthui::PVDisplayTypeControllerDisplayTypeStringValuesChangedNotification, nullptr,
        nullptr, [weak](const base::Notification&) {
            // A table that is not loaded yet is left alone; it reads the current names when it
            // first loads.
            if (auto screen = weak.lock(); screen && screen->isViewLoaded())
                screen->tableView()->reloadData();
        }));
    notificationTokens_.push_back(center.addObserver(ui::ContentSizeCategoryDidChangeNotification,
                                                     nullptr, nullptr,
                                                     [weak](const base::Notification&) {
                                                         auto screen = weak.lock();
                                                         if (!screen)
                                                             return;
                                                         // bodyFont() would go on returning the cached font,
                                                         // so it is dropped before the reload builds the rows
                                                         // again.
                                                         screen->bodyFont_.reset();
                                                         if (screen->isViewLoaded())
                                                             screen->tableView()->reloadData();
                                                     }));
}

// --- Category lists ---------------------------------------------------------------------

const std::vector<healthui::PVDisplayCategoryPtr>& VLHealthDataViewController::topLevelCategories()
    const {
    // Filled on the first call and kept for the life of the process, so the returned reference and
    // the row indexes based on it stay valid. The captured this is used during that first call
    // alone. Identifiers the controller has no category for are skipped, so the list can be
    // shorter than the identifier list, or empty.
    static const std::vector<healthui::PVDisplayCategoryPtr> categories = [this] {
        std::vector<healthui::PVDisplayCategoryPtr> list;
        for (int64_t identifier : healthui::PVDisplayCategory::topLevelCategoryIdentifiers()) {
            if (auto category = profile_->displayCategoryController()->categoryWithID(identifier))
                list.push_back(category);
        }
        return list;
    }();
    return categories;
}

const std::vector<healthui::PVDisplayCategoryPtr>& VLHealthDataViewController::secondaryCategories()
    const {
    // Also filled once and then kept, which keeps row numbers steady between reloads. Holds what
    // is neither top-level nor hidden, so no category shows up both in the grid and in the list.
    static const std::vector<healthui::PVDisplayCategoryPtr> categories = [this] {
        const auto& topLevel = healthui::PVDisplayCategory::topLevelCategoryIdentifiers();
        std::vector<healthui::PVDisplayCategoryPtr> list;
        for (const auto& category : profile_->displayCategoryController()->allDisplayCategories()) {
            const int64_t identifier = category->categoryID();
            if (identifier == kHiddenCategory ||
                std::find(topLevel.begin(), topLevel.end(), identifier) != topLevel.end())
                continue;
            list.push_back(category);
        }
        // Sorted by the localized name without regard to case; names that compare equal keep the
        // order the controller lists them in.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return base::localizedCaseInsensitiveCompare(a->displayName(), b->displayName()) ==
                   base::ComparisonResult::OrderedAscending;
        });
        return list;
    }();
    return categories;
}

gfx::Font VLHealthDataViewController::bodyFont() {
    // Looked up once and reused for each row until the text size notification clears it.
    if (!bodyFont_)
        bodyFont_ = healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body);
    return *bodyFont_;
}

// --- View lifecycle -----------------------------------------------------------------------

void VLHealthDataViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    auto table = tableView();
    table->setSectionFooterHeight(0);
    table->setSectionHeaderHeight(10);
    table->setRowHeight(ui::TableViewAutomaticDimension);
    table->setEstimatedRowHeight(healthui::PVTableViewDefaultRowHeight);
    table->setBackgroundColor(gfx::Color::systemBackground());
    table->setSeparatorInset({0, 70, 0, 0});
    // Registered here, so searchResultCell can use a dequeued cell without a null check. The
    // category cells are not registered and are made by hand in cellForRowAtIndexPath.
    table->registerCellClass(kSearchCellIdentifier, [](const std::string& identifier) {
        return std::shared_ptr<ui::TableViewCell>(
            base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier));
    });
    // Reads the inset, changes the bottom and writes it back, so the other three edges keep their
    // values.
    gfx::EdgeInsets inset = table->contentInset();
    inset.bottom += 44;
    table->setContentInset(inset);

    searchController_ = base::make<ui::SearchController>();
    searchController_->setHidesNavigationBarDuringPresentation(false);
    // The hits appear in this same table, so dimming or obscuring what lies behind the search
    // would cover them.
    searchController_->setDimsBackgroundDuringPresentation(false);
    searchController_->setObscuresBackgroundDuringPresentation(false);
    searchController_->setDelegate(base::sharedFrom<ui::SearchControllerDelegate>(this));
    // From here on each change of the search text arrives in
    // updateSearchResultsForSearchController.
    searchController_->setSearchResultsUpdater(base::sharedFrom<ui::SearchResultsUpdating>(this));
    navigationItem()->setSearchController(searchController_);
    navigationItem()->setLargeTitleTwoLineMode(true);
}

void VLHealthDataViewController::viewWillAppear(bool animated) {
    healthui::PVTableViewController::viewWillAppear(animated);
    auto navigation = navigationController();
    if (navigation)
        navigation->setNavigationBarHidden(false, animated);
    // The profile button comes from the app's own navigation controller. With another kind, or
    // with none, the cast gives null and the button is left as it was.
    if (auto health = std::dynamic_pointer_cast<healthui::PVNavigationController>(navigation))
        navigationItem()->setRightBarButtonItem(health->commonProfileBarButtonItem());
}

void VLHealthDataViewController::viewDidAppear(bool animated) {
    // Runs at each appearance, so coming back from a pushed screen reports this one again.
    profile_->userActivityManager()->changeActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), std::nullopt, title(), std::nullopt);
    healthui::PVTableViewController::viewDidAppear(animated);
}

// --- Table ----------------------------------------------------------------------------------

int64_t VLHealthDataViewController::numberOfSectionsInTableView(ui::TableView&) {
    // A search without hits still has its one section, with no rows in it.
    return searchString_.empty() ? 3 : 1;
}

int64_t VLHealthDataViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    // Goes by the search string and not by the hits, so a search that finds nothing shows an empty
    // table rather than the categories.
    if (!searchString_.empty())
        return static_cast<int64_t>(searchResults_.size());
    switch (section) {
        case kGridSection:
            // The grid cell asserts that it has at least one category, so without any there is no
            // row to make it for.
            return topLevelCategories().empty() ? 0 : 1;
        case kCategorySection:
            return static_cast<int64_t>(secondaryCategories().size());
        case kVideoSection:
            return 1;
        default:
            return 0;
    }
}

std::shared_ptr<ui::TableViewCell> VLHealthDataViewController::searchResultCell(
    ui::TableView& tableView,
    const healthui::PVDisplayTypePtr& type) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kSearchCellIdentifier);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    const std::string name = type->displayName();
    base::AttributedString text = bodyText(name, bodyFont());
    // Each typed word's first place in the name takes the key colour.
    const std::string lowercased = base::lowercaseString(name, base::Locale(""));
    for (const std::string& term : searchTerms(searchString_)) {
        // With "rate" typed, "Heart Rate" is found at location 6 with length 4, and those letters
        // are coloured. The comparison ignores accents, as the search itself does.
        const base::Range found =
            base::rangeOfString(lowercased, term, base::CompareOptions::DiacriticInsensitive);
        // A hit that came from a keyword may not have the term in its name; it is then shown
        // without a highlight.
        if (found.location != base::Range::notFound().location && found.length > 0)
            text.addAttribute(gfx::kColorAttribute, base::AttributeValue(healthKeyColor_), found);
    }
    // Zero lifts the line limit, so long names wrap and the automatic row height follows.
    cell->textLabel()->setNumberOfLines(0);
    cell->textLabel()->setAttributedText(text);
    cell->imageView()->setImage(type->listIcon());
    return cell;
}

std::shared_ptr<ui::TableViewCell> VLHealthDataViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    // Testing the hits is enough here. Hits exist only with a search string, and a search without
    // hits reports no rows, so no cell is asked for.
    if (!searchResults_.empty())
        return searchResultCell(tableView, searchResults_[static_cast<size_t>(indexPath.row)]);
    switch (indexPath.section) {
        case kGridSection: {
            auto cell = tableView.dequeueReusableCellWithIdentifier(
                VLHealthDataTopLevelCategoryTableViewCell::reuseIdentifier());
            if (cell)
                return cell;
            // Made when first needed and held by the member, so the same grid serves each time.
            // The cell keeps its delegate weakly, so the two do not keep each other alive.
            if (!topLevelCategoryCell_) {
                topLevelCategoryCell_ =
                    base::make<VLHealthDataTopLevelCategoryTableViewCell>(topLevelCategories());
                topLevelCategoryCell_->setDelegate(
                    base::sharedFrom<VLHealthDataTopLevelCategoryTableViewCellDelegate>(this));
            }
            return topLevelCategoryCell_;
        }
        case kCategorySection: {
            auto cell = tableView.dequeueReusableCellWithIdentifier(kCategoryCellIdentifier);
            // Nothing to reuse yet. The arrow is set just once, at creation, because a reused cell
            // keeps it; text and image change with the row and are set each time.
            if (!cell) {
                cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                     std::string(kCategoryCellIdentifier));
                cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            }
            const auto& category = secondaryCategories()[static_cast<size_t>(indexPath.row)];
            cell->textLabel()->setNumberOfLines(0);
            cell->textLabel()->setAttributedText(bodyText(category->displayName(), bodyFont()));
            cell->imageView()->setImage(category->listIcon());
            return cell;
        }
        case kVideoSection:
            return videoTableViewCell();
        default:
            // An unexpected section gets a visible error row, as the table needs a cell in any
            // case.
            return base::make<healthui::PVErrorTableViewCell>(
                std::string("VLHealthDataViewController"));
    }
}

std::shared_ptr<VLHealthDataVideoTableViewCell> VLHealthDataViewController::videoTableViewCell() {
    // A single cell for the life of the screen, so playButtonTapped and videoAddressArrived change
    // the state of the very cell the table shows.
    if (!videoTableViewCell_)
        videoTableViewCell_ = base::make<VLHealthDataVideoTableViewCell>(localized("WATCH_VIDEO"));
    return videoTableViewCell_;
}

double VLHealthDataViewController::heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& indexPath) {
    // Section numbers mean something else while hits are shown, so those are ruled out first. The
    // grid's height comes from the category count alone and needs no cell to exist.
    if (searchResults_.empty() && indexPath.section == kGridSection)
        return VLHealthDataTopLevelCategoryTableViewCell::contentHeightWithCount(
            topLevelCategories().size());
    return ui::TableViewAutomaticDimension;
}

double VLHealthDataViewController::heightForHeaderInSection(ui::TableView&, int64_t) {
    return kNoHeight;
}

double VLHealthDataViewController::heightForFooterInSection(ui::TableView&, int64_t section) {
    // Sixty points of space below the category list, and none there during a search.
    return searchString_.empty() && section == kCategorySection ? 60 : kNoHeight;
}

bool VLHealthDataViewController::shouldHighlightRowAtIndexPath(ui::TableView&,
                                                               const ui::IndexPath& indexPath) {
    // The grid row is not highlighted, since its tiles take the taps themselves. Hits are let
    // through by the last line, whatever their section number.
    if (indexPath.section == kCategorySection || indexPath.section == kVideoSection)
        return true;
    return !searchResults_.empty();
}

void VLHealthDataViewController::willDisplayCell(ui::TableView&,
                                                 ui::TableViewCell& cell,
                                                 const ui::IndexPath& indexPath) {
    using Location = ui::TableViewCellSectionLocation;
    // Cells are reused, so each starts from the defaults; otherwise a row could keep the edges of
    // the row it showed before.
    cell.setSectionLocation(Location::Automatic);
    cell.setDrawsFullLengthTopSeparator(true);
    cell.setDrawsFullLengthBottomSeparator(true);
    // Hits form one plain list, so the section rules below must not touch them.
    if (!searchResults_.empty()) {
        cell.setDrawsFullLengthBottomSeparator(false);
        return;
    }
    switch (indexPath.section) {
        case kGridSection:
            cell.setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
            break;
        case kVideoSection:
            cell.setSectionLocation(Location::Alone);
            break;
        case kCategorySection: {
            // With 5 categories, rows 0 and 4 are edges: row 0 loses its full top line and row 4
            // its full bottom line. A single row is first and last at once and loses both.
            const auto last = static_cast<int64_t>(secondaryCategories().size()) - 1;
            if (indexPath.row == 0 || indexPath.row == last)
                cell.setSectionLocation(Location::Edge);
            if (indexPath.row == 0)
                cell.setDrawsFullLengthTopSeparator(false);
            if (indexPath.row == last)
                cell.setDrawsFullLengthBottomSeparator(false);
            break;
        }
        default:
            break;
    }
}

void VLHealthDataViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                         const ui::IndexPath& indexPath) {
    // Comes first, so the row is cleared on each path, including those that open nothing.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (!searchResults_.empty()) {
        // Guards against a tap on a row that a newer, shorter result list no longer has.
        if (indexPath.row < static_cast<int64_t>(searchResults_.size()))
            openSearchResult(searchResults_[static_cast<size_t>(indexPath.row)]);
        return;
    }
    // The grid section has no branch: its taps arrive through topLevelCategoryCell.
    if (indexPath.section == kCategorySection) {
        pushDisplayCategoryViewControllerForDisplayCategory(
            secondaryCategories()[static_cast<size_t>(indexPath.row)], true);
    } else if (indexPath.section == kVideoSection) {
        if (VLVideoURLManager::isVideoPlaybackEnabled())
            playButtonTapped();
    }
}

void VLHealthDataViewController::openSearchResult(const healthui::PVDisplayTypePtr& displayType) {
    // Characteristics have no detail screen in this flow. The app delegate presents the profile
    // instead and nothing is pushed; if the delegate is of another class, the tap has no effect.
    if (displayType->isCharacteristic()) {
        auto application = ui::Application::shared();
        auto delegate = application ? application->delegate() : nullptr;
        if (auto health = std::dynamic_pointer_cast<VLAppDelegate>(delegate))
            health->presentProfileViewController();
        return;
    }
    auto screen = vl_detailViewControllerWithProfile(displayType, profile_, std::nullopt);
    // Without a detail screen for the type, the tap ends here.
    if (!screen)
        return;
    // Set before the push, so the title already has its small form when the screen slides in.
    screen->navigationItem()->setLargeTitleDisplayMode(
        ui::NavigationItemLargeTitleDisplayMode::Never);
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

// --- Search -----------------------------------------------------------------------------------

std::vector<healthui::PVDisplayTypePtr>
VLHealthDataViewController::displayTypesMatchingSearchString(
    const std::string& searchString,
    const std::vector<healthui::PVDisplayTypePtr>& displayTypes) {
    // Two lists keep matches by name ahead of matches by keyword, each in the order of the input.
    // Searching "pulse", a type named "Heart Rate" with that keyword comes after one named "Pulse
    // Wave", even if it is listed first.
    std::vector<healthui::PVDisplayTypePtr> nameHits, keywordHits;
    if (searchString.empty())
        return nameHits;
    const std::vector<std::string> terms = searchTerms(searchString);
    const base::Locale locale = base::Locale::current();
    for (const auto& type : displayTypes) {
        if (matchesTerms(base::lowercaseString(type->displayName(), locale), terms)) {
            nameHits.push_back(type);
            // A name hit skips the keywords, so one type is not added to both lists.
            continue;
        }
        for (const std::string& keyword : type->keywords()) {
            // All terms must be in the same keyword; they are not gathered from several, nor from
            // name and keyword together.
            if (matchesTerms(base::lowercaseString(keyword, locale), terms)) {
                keywordHits.push_back(type);
                // One matching keyword is enough; going on could add the type twice.
                break;
            }
        }
    }
    nameHits.insert(nameHits.end(), keywordHits.begin(), keywordHits.end());
    return nameHits;
}

void VLHealthDataViewController::updateSearchResultsForSearchController(
    ui::SearchController& searchController) {
    // Lower-cased in the same locale as the names it is compared with. Text made of spaces alone
    // trims to nothing, which brings the three sections back.
    searchString_ = base::trimmingWhitespaceAndNewlines(
        base::lowercaseString(searchController.searchBar()->text(), base::Locale::current()));
    // String and hits are both replaced before the reload, because the section count reads one and
    // the cells read the other.
    searchResults_ = displayTypesMatchingSearchString(
        searchString_, profile_->displayTypeController()->allDisplayTypes());
    if (isViewLoaded())
        tableView()->reloadData();
}

void VLHealthDataViewController::willDismissSearchController(ui::SearchController&) {
    // Both go together: hits left behind without a string would make the row methods treat
    // category rows as hits.
    searchString_.clear();
    searchResults_.clear();
    if (isViewLoaded())
        tableView()->reloadData();
}

void VLHealthDataViewController::didChangeToAnotherTab() {
    // There is no search controller before the view has loaded. Clearing the string and the hits
    // is left to willDismissSearchController.
    if (searchController_ && searchController_->isActive())
        searchController_->setActive(false);
}

// --- Categories -------------------------------------------------------------------------------

void VLHealthDataViewController::topLevelCategoryCell(
    VLHealthDataTopLevelCategoryTableViewCell&,
    const healthui::PVDisplayCategoryPtr& category) {
    // A tile opens its category just as a list row does, animated and recorded as an activity.
    pushDisplayCategoryViewControllerForDisplayCategory(category, true);
}

std::shared_ptr<ui::ViewController> VLHealthDataViewController::viewControllerForCategory(
    const healthui::PVDisplayCategoryPtr& category,
    std::vector<healthui::PVDisplayTypePtr> displayTypes,
    const std::string& title) {
    // The heart screen loads its own content, so displayTypes and title go unused on this path.
    // The caller has already made sure that category is not null.
    if (category->categoryID() == kHeartCategory) {
        // The room reads the app-wide scope when it is made.
        profile_->selectedTimeScopeController()->setSelectedTimeScope(3);
        return base::make<VLHeartRoomViewController>(profile_, std::nullopt);
    }
    // The clinical-documents category gets the category screen until its
    // overview exists.
    return base::make<VLHealthDataCategoryViewController>(std::move(displayTypes), profile_, title,
                                                          category);
}

std::shared_ptr<ui::ViewController> VLHealthDataViewController::pushCategory(
    const healthui::PVDisplayCategoryPtr& category,
    bool animated,
    bool recordActivity) {
    auto navigation = navigationController();
    // Returns null with nothing pushed or recorded. Callers rely on that: the scroll test reports
    // a failure, and a restored activity falls back to the empty responder.
    if (!category || !navigation)
        return nullptr;
    auto displayTypes = profile_->displayTypeController()->displayTypesForCategoryIdentifier(
        category->categoryID());
    // With a start date set, only types that can be entered by hand stay. The list is a local
    // copy, so the controller's own data is not changed.
    if (initialStartDate_) {
        std::erase_if(displayTypes, [](const auto& type) { return !type->allowsManualEntry(); });
    }
    auto screen =
        viewControllerForCategory(category, std::move(displayTypes), category->displayName());
    navigation->pushViewController(screen, animated);
    if (recordActivity) {
        // A screen that takes no part in user activities is still pushed; there is just nothing to
        // record.
        if (auto responder = VLAsUserActivityResponder(screen)) {
            // Stores the category under the same key that applyTransitionActivity reads, so the
            // push can be repeated from the record.
            profile_->userActivityManager()->transitionActivityForResponder(
                base::sharedFrom<VLUserActivityResponder>(this), responder,
                base::Value::dictionary(
                    {{VLHealthPushCategoryActivityKey, category->categoryID()}}));
        }
    }
    return screen;
}

std::shared_ptr<ui::ViewController>
VLHealthDataViewController::pushDisplayCategoryViewControllerForDisplayCategory(
    const healthui::PVDisplayCategoryPtr& category,
    bool animated) {
    // The public way in, which always records the move; pushCategory itself leaves that choice to
    // its caller.
    return pushCategory(category, animated, true);
}

// --- Video ----------------------------------------------------------------------------------

void VLHealthDataViewController::playButtonTapped() {
    // State 1 lasts while the address is fetched. videoAddressArrived sets it back to 0, at once
    // when there is no address and otherwise after the player has been presented.
    videoTableViewCell()->setState(1);
    std::weak_ptr<VLHealthDataViewController> weak = base::sharedFrom(this);
    // The answer comes later, so the screen is held weakly; if it has gone by then, the answer is
    // dropped. The error is not looked at: a missing address alone counts as failure.
    VLVideoURLManager::fetchURLForVideoWithIdentifier(
        VLVideoURLManagerIdentifierOnboarding,
        [weak](std::optional<base::URL> url, std::optional<base::Error>) {
            if (auto screen = weak.lock())
                screen->videoAddressArrived(url);
        });
}

void VLHealthDataViewController::videoAddressArrived(const std::optional<base::URL>& address) {
    logger().notice("Creating player with vdeo URL " +
                    (address ? address->absoluteString() : std::string("(null)")));
    if (!address) {
        // Nothing to play: go idle and say so rather than show an empty player.
        videoTableViewCell()->setState(0);
        auto alert = ui::AlertController::alertControllerWithTitle(
            localized("VIDEO_UNAVAILABLE_TITLE"), localized("VIDEO_UNAVAILABLE_MESSAGE"),
            ui::AlertControllerStyle::Alert);
        alert->addAction(
            ui::AlertAction::actionWithTitle(localized("OK"), ui::AlertActionStyle::Cancel));
        presentViewController(alert, true);
        return;
    }
    // Kept in a member as well as given to the player screen, so this controller holds on to it
    // too.
    player_ = std::make_shared<media::Player>(*address);
    auto playerScreen = base::make<VLHealthDataCategoryVideoPlayerViewController>();
    playerScreen->setPlayer(player_);
    std::weak_ptr<VLHealthDataViewController> weak = base::sharedFrom(this);
    std::weak_ptr<VLHealthDataCategoryVideoPlayerViewController> weakPlayer = playerScreen;
    // The block runs after the presentation, so playback starts once the player is on screen. It
    // holds both screens weakly and so keeps neither alive.
    presentViewController(playerScreen, true, [weak, weakPlayer] {
        if (auto screen = weak.lock())
            screen->videoTableViewCell()->setState(0);
        if (auto presented = weakPlayer.lock())
            presented->autoplay();
    });
}

// --- User activities --------------------------------------------------------------------------

std::vector<base::Value> VLHealthDataViewController::activitiesForLevelLocators(
    const std::vector<int64_t>& locators,
    size_t start) {
    // The first entry is empty, since this screen has no state of its own to restore. For locators
    // {11, 5} from 0 the result is an empty dictionary, one with category 11, then what the
    // category screen returns for index 1. With no locator left, the empty entry stands alone.
    std::vector<base::Value> segment = {base::Value::dictionary()};
    if (start >= locators.size())
        return segment;
    segment.push_back(
        base::Value::dictionary({{VLHealthPushCategoryActivityKey, locators[start]}}));
    // Deeper levels belong to the category screen, which continues from the next index.
    if (start + 1 < locators.size()) {
        auto rest =
            VLHealthDataCategoryViewController::activitiesForLevelLocators(locators, start + 1);
        segment.insert(segment.end(), rest.begin(), rest.end());
    }
    return segment;
}

// Does nothing: the entries made for this screen's own level are empty.
void VLHealthDataViewController::applyChangeActivity(const base::Value&) {}

std::shared_ptr<VLUserActivityResponder> VLHealthDataViewController::applyTransitionActivity(
    const base::Value& activity) {
    auto identifier = VLIntegerForActivityKey(activity, VLHealthPushCategoryActivityKey);
    std::shared_ptr<VLUserActivityResponder> next;
    if (identifier) {
        auto category = profile_->displayCategoryController()->categoryWithID(*identifier);
        // Pushed without animation, but recorded like a tap. An identifier with no category
        // reaches pushCategory as null and gives no screen.
        next = VLAsUserActivityResponder(pushCategory(category, false, true));
    }
    // A missing key, an unknown category and a screen that is no responder all end up here with
    // the empty responder.
    return next ? next : VLEmptyUserActivityResponder::emptyUserActivityResponder();
}

// --- Scroll test ------------------------------------------------------------------------------

void VLHealthDataViewController::testScrollPerformanceWithTestName(const std::string& testName,
                                                                   int32_t iterations,
                                                                   int32_t delta,
                                                                   const base::Value& options) {
    // Without the option there is no category, and the test fails below just as it does for an
    // unknown one.
    auto identifier = VLIntegerForActivityKey(options, PVScrollPerformanceOptionCategoryKey);
    auto category =
        identifier ? profile_->displayCategoryController()->categoryWithID(*identifier) : nullptr;
    auto application = ui::Application::shared();
    // Neither animated nor recorded, so the run adds no user activity.
    if (!pushCategory(category, false, false)) {
        if (application)
            application->failedTest(testName, std::string("no such display category"));
        return;
    }
    std::weak_ptr<VLHealthDataViewController> weak = base::sharedFrom(this);
    // Waits for the pushed screen to settle, then looks up the top screen afresh, as navigation
    // may have moved on. The scroll runs only if that is a table screen with a table; iterations
    // and delta are passed on unchanged.
    base::DispatchQueue::main()->asyncAfter(ScrollTestDelay, [weak, testName, iterations, delta] {
        auto screen = weak.lock();
        auto navigation = screen ? screen->navigationController() : nullptr;
        auto top = navigation ? navigation->topViewController() : nullptr;
        auto table = top ? std::dynamic_pointer_cast<ui::TableViewController>(top) : nullptr;
        if (table && table->tableView())
            table->tableView()->performScrollTest(testName, iterations, delta);
    });
}
