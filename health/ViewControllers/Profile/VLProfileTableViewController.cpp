/*
 * Runs the profile screen: a header with picture and name, a section of names and characteristics,
 * and an export row. Each characteristic has a stored value and a display value; the pickers
 * change only the display value, Done writes it to the health store and Cancel copies the stored
 * one back. updatePickersToDisplayValues and updateCells carry the display values to the screen,
 * so a change to those values has to be followed by both or by the one that is affected.
 * viewDidLoad builds the header, the pickers and then the cells before the names are read, and
 * each appearance fetches the characteristics again. Replies from the store and the user defaults
 * are moved to the main queue before they touch this state.
 */
#include "ViewControllers/Profile/VLProfileTableViewController.h"

#include <array>

#include "VLAppDelegate.h"
#include "VLProfile.h"
#include "VLTabBarController.h"
#include "VLUserActivityManager.h"
#include "VLUserDefaults.h"
#include "ViewControllers/Profile/VLProfileAvatarView.h"
#include "ViewControllers/Profile/VLProfileEditableTableViewCell.h"
#include "ViewControllers/Profile/VLProfileHeaderView.h"
#include "ViewControllers/Profile/VLProfileSharingTableViewController.h"
#include "ViewControllers/Profile/VLProfileTableViewCell.h"
#include "base/Assert.h"
#include "base/Calendar.h"
#include "base/DateFormatter.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/NumberFormatter.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/TimeZone.h"
#include "contacts/CNContact.h"
#include "contacts/CNContactStore.h"
#include "gfx/Image.h"
#include "health/PVBehavior.h"
#include "health/PVBirthDate.h"
#include "health/PVCharacteristicType.h"
#include "health/PVHealthStore.h"
#include "health/PVObjectType.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVCharacteristicFormatting.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVErrorTableViewCell.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVNavigationController.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"
#include "ui/app/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationBar.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace {

constexpr const char* kAppTable = "Tivoran-Localizable";
// Section 0 holds the names and characteristics, section 1 the single export row.
constexpr int64_t kExportSection = 1;
constexpr int64_t kWheelchairUseDisplayTypeIdentifier = 92;
constexpr double kExportSeparatorInset = 24;

const base::Logger& appLog() {
    static const base::Logger log("Health", "app");
    return log;
}

const base::Logger& legacyLog() {
    static const base::Logger log("Health", "legacy");
    return log;
}

std::string appText(const std::string& key) {
    return base::localizedString(key, kAppTable, "");
}

// Looks in the health UI framework's strings; appText looks in the app's own table. A key has to
// be asked for in the table that holds it.
std::string frameworkText(const std::string& key) {
    return healthui::PVLocalizedStringFromTable(key, healthui::PVVessraStringsTableName);
}

const base::Calendar& gregorianCalendar() {
    static base::Calendar calendar(base::Calendar::kGregorian);
    // Set on each call, so a calendar that outlives a time zone change still computes in the
    // current zone. Callers share one object, so this belongs on one thread.
    calendar.setTimeZone(base::TimeZone::system());
    return calendar;
}

// Empty when the calendar cannot form a date from the components; callers have to handle that.
std::optional<base::Date> dateOfComponents(const base::DateComponents& components) {
    return gregorianCalendar().dateFromComponents(components);
}

// A key's position is the code that is stored and also the picker's row number, so reordering an
// array would change the meaning of saved values. Position 0 is the "not set" entry.
const std::array<const char*, 4> kSexKeys = {"BIOLOGICAL_SEX_NOT_SET", "FEMALE", "MALE", "OTHER"};
const std::array<const char*, 9> kBloodTypeKeys = {
    "BLOOD_TYPE_NOT_SET", "blood_type_a+",  "blood_type_a-", "blood_type_b+", "blood_type_b-",
    "blood_type_ab+",     "blood_type_ab-", "blood_type_o+", "blood_type_o-"};
const std::array<const char*, 7> kSkinTypeKeys = {
    "FITZPATRICK_SKIN_TYPE_NOT_SET", "fitzpatrick_skin_type_I",  "fitzpatrick_skin_type_II",
    "fitzpatrick_skin_type_III",     "fitzpatrick_skin_type_IV", "fitzpatrick_skin_type_V",
    "fitzpatrick_skin_type_VI"};
// Wheelchair use has no key array, because its names come from the framework, so the picker's row
// count is kept here.
constexpr int64_t kWheelchairUseCount = 3;

// Looks up the text by code. For a code outside the array the flag chooses between the "not set"
// text and an empty string: code 12 gives "not set" as a blood type but nothing as a skin type.
template <size_t N>
std::string textForCode(const std::array<const char*, N>& keys,
                        int64_t code,
                        bool outOfRangeIsFirst) {
    if (code >= 0 && code < static_cast<int64_t>(N))
        return appText(keys[code]);
    return outOfRangeIsFirst ? appText(keys[0]) : std::string();
}

std::string displayTextForRow(VLProfileRow row, int64_t code) {
    switch (row) {
        case VLProfileRowBiologicalSex:
            return textForCode(kSexKeys, code, true);
        case VLProfileRowBloodType:
            return textForCode(kBloodTypeKeys, code, true);
        case VLProfileRowSkinType:
            return textForCode(kSkinTypeKeys, code, false);
        case VLProfileRowWheelchairUse:
            return healthui::PVWheelchairUseDisplayName(code);
        // The name rows and the birth date have no code, so they get no text here;
        // displayStringForBirthDate formats the date.
        default:
            return {};
    }
}

const char* characteristicIdentifierForRow(VLProfileRow row) {
    switch (row) {
        case VLProfileRowBirthDate:
            return health::PVCharacteristicTypeIdentifierDateOfBirth;
        case VLProfileRowBiologicalSex:
            return health::PVCharacteristicTypeIdentifierBiologicalSex;
        case VLProfileRowBloodType:
            return health::PVCharacteristicTypeIdentifierBloodType;
        case VLProfileRowSkinType:
            return health::PVCharacteristicTypeIdentifierFitzpatrickSkinType;
        case VLProfileRowWheelchairUse:
            return health::PVCharacteristicTypeIdentifierWheelchairUse;
        default:
            // The name rows are not characteristics. Null tells didSelectRowAtIndexPath that there
            // is no sharing screen to open.
            return nullptr;
    }
}

}  // namespace

// The store is read through profile_, which is declared and filled first, so the profile must not
// be null.
VLProfileTableViewController::VLProfileTableViewController(std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped),
      profile_(std::move(profile)),
      healthStore_(profile_->healthStore()) {}

void VLProfileTableViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    setTitle(appText("PROFILE"));
    // The date, the age and the order of the name rows depend on the locale. Reloading asks for
    // the cells again, and cellForRowAtIndexPath renders the values anew on the way.
    localeObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        base::Locale::currentLocaleDidChangeNotification, nullptr, base::DispatchQueue::main(),
        base::weakBlock(this, [](const auto& self, const base::Notification&) {
            // The observer is registered before the view exists, and the table must not be touched
            // until then.
            if (!self->isViewLoaded())
                return;
            self->updatePickersToDisplayValues();
            self->tableView()->reloadData();
        }));
}

// --- Building ---------------------------------------------------------------------------------

void VLProfileTableViewController::didMoveToParentViewController(
    const std::shared_ptr<ui::ViewController>& parent) {
    healthui::PVTableViewController::didMoveToParentViewController(parent);
    adoptNavigationController();
}

// Called when the parent changes and again at each appearance, since the navigation controller may
// not be there the first time. Setting the same delegate again changes nothing.
void VLProfileTableViewController::adoptNavigationController() {
    auto navigation =
        std::dynamic_pointer_cast<healthui::PVNavigationController>(navigationController());
    // Under another kind of navigation controller, or none, the bar is left alone.
    if (!navigation)
        return;
    navigation->setDelegate(base::sharedFrom<ui::NavigationControllerDelegate>(this));
    // The first screen of a new stack may show before the delegate is set.
    if (navigation->topViewController().get() == this)
        willShowViewController(*navigation, base::sharedFrom<ui::ViewController>(this), false);
}

void VLProfileTableViewController::willShowViewController(
    ui::NavigationController& navigationController,
    const std::shared_ptr<ui::ViewController>& viewController,
    bool) {
    auto bar = navigationController.navigationBar();
    if (viewController.get() == this) {
        // An empty image removes the line under the bar while this screen shows; null brings the
        // default line back for other screens.
        bar->setShadowImage(gfx::Image::empty());
        bar->setBarTintColor(gfx::Color::white());
    } else {
        bar->setShadowImage(nullptr);
    }
}

void VLProfileTableViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    auto table = tableView();
    table->setRowHeight(ui::TableViewAutomaticDimension);
    // Only an estimate, three lines of body text; the real height comes from each cell.
    table->setEstimatedRowHeight(
        3 * healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body).lineHeight());
    // Rows are picked by tapping while the table is in editing mode, which a table does not allow
    // by default.
    table->setAllowsSelectionDuringEditing(true);
    table->setBackgroundView(nullptr);
    table->setBackgroundColor(gfx::Color::white());

    makeHeader();
    auto key = healthui::PVHealthKeyColor();
    cancelButtonItem_ = std::make_shared<ui::BarButtonItem>(
        appText("CANCEL"), ui::BarButtonItemStyle::Plain,
        base::weakBlock(this,
                        [](const auto& self, ui::BarButtonItem&) { self->cancelButtonTapped(); }));
    dismissButtonItem_ = std::make_shared<ui::BarButtonItem>(
        appText("DISMISS"), ui::BarButtonItemStyle::Plain,
        base::weakBlock(this,
                        [](const auto& self, ui::BarButtonItem&) { self->dismissButtonTapped(); }));
    cancelButtonItem_->setTintColor(key);
    dismissButtonItem_->setTintColor(key);
    navigationItem()->setLeftBarButtonItem(dismissButtonItem_);

    // The order matters: makeCells attaches the pickers as input views, and readNames writes into
    // the name cells, so both must exist by then.
    makePickers();
    updatePickersToDisplayValues();
    makeCells();
    readNames();

    // Registered only now because its block uses birthdatePicker_, which makePickers has just
    // created.
    timeZoneObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        base::TimeZone::systemTimeZoneDidChangeNotification, nullptr, base::DispatchQueue::main(),
        base::weakBlock(this, [](const auto& self, const base::Notification&) {
            // The birth date is held as components, so it has to be turned into a date again in
            // the new zone to stay on the same day.
            self->birthdatePicker_->setTimeZone(base::TimeZone::system());
            self->updatePickersToDisplayValues();
        }));
}

void VLProfileTableViewController::makeHeader() {
    headerView_ = base::make<VLProfileHeaderView>();
    avatarView_ = base::make<VLProfileAvatarView>();
    headerView_->setAvatarView(avatarView_);
    auto me = contacts::CNContactStore::unifiedMeContact();
    if (!me.ok())
        appLog().info(base::format("Failed to fetch Me contact in Profile view: %@",
                                   me.error().localizedDescription()));
    // A failed lookup and a missing card both give an empty contact, so the avatar view always
    // receives one.
    avatarView_->setContact(me.ok() && *me ? **me : contacts::CNContact{});
    tableView()->setTableHeaderView(headerView_);
    adjustHeaderFrame();
}

void VLProfileTableViewController::makePickers() {
    birthdatePicker_ = base::make<ui::DatePicker>();
    birthdatePicker_->setDatePickerMode(ui::DatePickerMode::Date);
    birthdatePicker_->setCalendar(gregorianCalendar());
    birthdatePicker_->setTimeZone(base::TimeZone::system());
    // The limits match those initialBirthdayValue checks: not later than now, and not before the
    // earliest accepted birth date. The upper one is fixed when the view loads.
    birthdatePicker_->setMaximumDate(base::Date::now());
    birthdatePicker_->setMinimumDate(
        health::pv_minimumDateForBirthDateWithCalendar(gregorianCalendar()));
    birthdatePicker_->addTarget(
        base::weakBlock(this, [](const auto& self, ui::Control&) { self->birthdateChanged(); }),
        ui::ControlEventValueChanged);
    // The loop goes over the addresses of the four members, so each assignment fills the member
    // itself. All four share this controller as data source and delegate, and rowForPicker tells
    // them apart.
    for (auto* picker :
         {&biologicalSexPicker_, &bloodTypePicker_, &skinTypePicker_, &wheelchairUsePicker_}) {
        *picker = base::make<ui::PickerView>();
        (*picker)->setDataSource(base::sharedFrom<ui::PickerViewDataSource>(this));
        (*picker)->setDelegate(base::sharedFrom<ui::PickerViewDelegate>(this));
    }
    for (const std::shared_ptr<ui::View>& picker : std::initializer_list<std::shared_ptr<ui::View>>{
             birthdatePicker_, biologicalSexPicker_, bloodTypePicker_, skinTypePicker_,
             wheelchairUsePicker_}) {
        picker->setOpaque(true);
        picker->setBackgroundColor(gfx::Color::systemBackground());
    }
}

// The cells are created once and kept in members, not recycled by the table, so a reload does not
// lose an attached picker, the typed text or the highlight.
void VLProfileTableViewController::makeCells() {
    auto makeCell = [](const std::string& title) {
        auto cell = base::make<VLProfileTableViewCell>(ui::TableViewCellStyle::Default,
                                                       std::string("VLProfileTableViewCell"));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell->setDisplayName(title);
        return cell;
    };
    // Name cells get no disclosure arrow, because tapping them never opens a sharing screen.
    auto makeNameCell = [](const std::string& title) {
        auto cell = base::make<VLProfileEditableTableViewCell>(
            ui::TableViewCellStyle::Default, std::string("VLProfileEditableTableViewCell"));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setDisplayName(title);
        return cell;
    };
    firstNameCell_ = makeNameCell(appText("FIRST_NAME"));
    lastNameCell_ = makeNameCell(appText("LAST_NAME"));
    birthdateCell_ = makeCell(appText("BIRTHDATE"));
    biologicalSexCell_ = makeCell(frameworkText("BIOLOGICAL_SEX"));
    bloodTypeCell_ = makeCell(frameworkText("BLOOD_TYPE"));
    skinTypeCell_ = makeCell(frameworkText("FITZPATRICK_SKIN_TYPE"));
    std::string wheelchairTitle;
    // Without a matching display type the row is still made, with an empty title.
    if (auto type = profile_->displayTypeController()->displayTypeWithIdentifier(
            kWheelchairUseDisplayTypeIdentifier))
        wheelchairTitle = type->displayName();
    wheelchairUseCell_ = makeCell(wheelchairTitle);

    birthdateCell_->setInputView(birthdatePicker_);
    biologicalSexCell_->setInputView(biologicalSexPicker_);
    bloodTypeCell_->setInputView(bloodTypePicker_);
    skinTypeCell_->setInputView(skinTypePicker_);
    wheelchairUseCell_->setInputView(wheelchairUsePicker_);
    // The weak owner ends the target along with this controller.
    birthdateCell_->addClearButtonTarget(
        weak_from_this(),
        base::weakBlock(this, [](const auto& self) { self->didClearBirthdate(); }));
    // Fills the new cells from the current display values, which the first fetch will replace
    // later.
    updateCells();
}

// Reads the saved name dictionary and fills the name cells, the header and the right bar button
// once it arrives.
void VLProfileTableViewController::readNames() {
    std::weak_ptr<VLProfileTableViewController> weak =
        std::static_pointer_cast<VLProfileTableViewController>(shared_from_this());
    profile_->userDefaults()->valueForKey(
        health::kPVTivoranNameUserDefaultKey,
        [weak](std::optional<base::Value> value, std::optional<base::Error>) {
            // The reply may come on another queue, and the views belong to the main one. The weak
            // pointer lets the screen go away in the meantime.
            base::DispatchQueue::main()->async([weak, value = std::move(value)] {
                auto self = weak.lock();
                if (!self)
                    return;
                auto edit = self->editButtonItem();
                edit->setEnabled(!health::PVBehavior::isRunningStoreDemoMode());
                // The Edit button appears only here, so editing from the bar cannot start before
                // the name cells hold the stored names. In store demo mode it shows but stays
                // disabled.
                self->navigationItem()->setRightBarButtonItem(edit);
                // Gives no name when there is no dictionary or the entry is not a string; the
                // cells then show an empty text.
                auto name = [&value](const char* key) -> std::optional<std::string> {
                    if (!value)
                        return std::nullopt;
                    const base::Value& entry = (*value)[key];
                    if (!entry.isString())
                        return std::nullopt;
                    return entry.asString();
                };
                self->firstName_ = name(health::kPVTivoranFirstNameUserDefaultKey);
                self->lastName_ = name(health::kPVTivoranLastNameUserDefaultKey);
                self->firstNameCell_->setDisplayValue(self->firstName_.value_or(""));
                self->lastNameCell_->setDisplayValue(self->lastName_.value_or(""));
                self->showNamesInHeader(self->firstName_.value_or(""),
                                        self->lastName_.value_or(""));
            });
        });
}

// A different name can need a different height, so the header is refitted after the text is set.
void VLProfileTableViewController::showNamesInHeader(const std::string& first,
                                                     const std::string& last) {
    headerView_->setFirstName(first, last);
    adjustHeaderFrame();
}

void VLProfileTableViewController::adjustHeaderFrame() {
    if (!headerView_)
        return;
    double width = tableView()->bounds().width();
    // Called again whenever the name, its visibility, the text size or the table may have changed,
    // because the header's height follows from them.
    gfx::Size size = headerView_->sizeThatFits({width, 0});
    headerView_->setFrame({0, 0, size.width, size.height});
    // Assigned again although it is the same view, so the table takes over its new height.
    tableView()->setTableHeaderView(headerView_);
}

void VLProfileTableViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    healthui::PVTableViewController::traitCollectionDidChange(previous);
    if (!healthui::PVUIPreferredContentSizeCategoryDidChange(previous, traitCollection()))
        return;
    // The header's name grows with the text; refit it once the new fonts are in.
    base::DispatchQueue::main()->async(base::weakBlock(this, [](const auto& self) {
        if (self->isViewLoaded())
            self->tableView()->performBatchUpdates([&] { self->adjustHeaderFrame(); });
    }));
}

// --- Each appearance --------------------------------------------------------------------------

void VLProfileTableViewController::viewWillAppear(bool animated) {
    healthui::PVTableViewController::viewWillAppear(animated);
    // Covers a navigation controller that was not yet in place when the parent was set.
    adoptNavigationController();
    adjustHeaderFrame();
    fetchDataFromHealthStore();
    // The fetch above answers later, so the pickers show the values already held until
    // applyDemographics replaces them.
    updatePickersToDisplayValues();
}

void VLProfileTableViewController::viewDidAppear(bool animated) {
    healthui::PVTableViewController::viewDidAppear(animated);
    profile_->userActivityManager()->changeActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), std::nullopt, title(), std::nullopt);
}

// Asks for all characteristics in one request and passes the answer to applyDemographics on the
// main queue.
void VLProfileTableViewController::fetchDataFromHealthStore() {
    std::weak_ptr<VLProfileTableViewController> weak =
        std::static_pointer_cast<VLProfileTableViewController>(shared_from_this());
    // The store answers on its own queue; the screen is the main queue's.
    healthStore_->pv_fetchExistingDemographicInformationWithCompletion(
        [weak](std::optional<health::PVDemographicsInformationWrapper> information,
               std::optional<base::Error> error) {
            // An error is logged but does not end the call by itself: information that came along
            // with it is still applied.
            if (error)
                appLog().error(base::format("Failed to read demographics in Profile view: %@",
                                            error->localizedDescription()));
            if (!information)
                return;
            base::DispatchQueue::main()->async([weak, information = *information] {
                if (auto self = weak.lock())
                    self->applyDemographics(information);
            });
        });
}

void VLProfileTableViewController::applyDemographics(
    const health::PVDemographicsInformationWrapper& information) {
    // A screen in the middle of an edit keeps the user's values.
    birthdate_ = information.dateOfBirthComponents;
    // An object missing from the answer becomes code 0, the "not set" entry, here and for the
    // three characteristics below.
    biologicalSex_ = information.biologicalSexObject
                         ? static_cast<int64_t>(information.biologicalSexObject->biologicalSex)
                         : int64_t{0};
    bloodType_ = information.bloodTypeObject
                     ? static_cast<int64_t>(information.bloodTypeObject->bloodType)
                     : int64_t{0};
    skinType_ = information.fitzpatrickSkinTypeObject
                    ? static_cast<int64_t>(information.fitzpatrickSkinTypeObject->skinType)
                    : int64_t{0};
    wheelchairUse_ = information.wheelchairUseObject
                         ? static_cast<int64_t>(information.wheelchairUseObject->wheelchairUse)
                         : int64_t{0};
    // The stored values are renewed even during an edit, so a later Cancel goes back to what the
    // store last reported and not to what it held when editing began.
    if (!isEditing()) {
        birthdateDisplayValue_ = birthdate_;
        biologicalSexDisplayValue_ = biologicalSex_;
        bloodTypeDisplayValue_ = bloodType_;
        skinTypeDisplayValue_ = skinType_;
        wheelchairUseDisplayValue_ = wheelchairUse_;
    }
    // The pickers and cells read the display values, so they are refreshed only after those are
    // settled.
    updatePickersToDisplayValues();
    updateCells();
    tableView()->reloadData();
}

// --- Values -----------------------------------------------------------------------------------

std::string VLProfileTableViewController::displayStringForBirthDate(
    const std::optional<base::DateComponents>& components) {
    if (!components)
        return appText("BIRTHDATE_NOT_SET");
    // Components that form no date are shown as "not set", just like missing ones.
    auto date = dateOfComponents(*components);
    if (!date)
        return appText("BIRTHDATE_NOT_SET");
    // The formatter is kept between calls, but its locale and time zone are set each time because
    // both can change while the app runs.
    static base::DateFormatter formatter;
    formatter.setLocale(base::Locale::current());
    formatter.setDateStyle(base::DateFormatter::Style::Medium);
    formatter.setTimeStyle(base::DateFormatter::Style::None);
    formatter.setTimeZone(base::TimeZone::system());
    static base::NumberFormatter ageFormatter;
    ageFormatter.setLocale(base::Locale::current());
    // Counts completed years. Someone born on 15 June 2000 is 23 on 14 June 2024 and 24 a day
    // later. A difference without a year counts as 0.
    int64_t age = base::Calendar::current()
                      .components(base::CalendarUnit::Year, *date, base::Date::now())
                      .year()
                      .value_or(0);
    return base::format("%@ (%@)", formatter.stringFromDate(*date),
                        ageFormatter.stringFromInt64(age));
}

// Proposes a starting date when the birth date is unset: the birthday from the user's own contact
// card if it is complete and in range, else the framework's default.
base::DateComponents VLProfileTableViewController::initialBirthdayValue() {
    auto me = contacts::CNContactStore::unifiedMeContact();
    if (!me.ok() || !*me) {
        legacyLog().notice(
            base::format("Error getting Me card: %@",
                         me.ok() ? std::string("no card") : me.error().localizedDescription()));
        return healthui::PVUIDefaultGregorianBirthday();
    }
    const auto& birthday = (*me)->birthday;
    // A card may hold a birthday without its year, and such a one cannot give an age.
    if (!birthday || !birthday->year() || !birthday->month() || !birthday->day())
        return healthui::PVUIDefaultGregorianBirthday();
    // Only year, month and day are copied, so nothing else in the card's components reaches the
    // stored value.
    base::DateComponents components;
    components.setYear(birthday->year());
    components.setMonth(birthday->month());
    components.setDay(birthday->day());
    auto date = dateOfComponents(components);
    // The picker's own limits: a date in the future or before the earliest accepted one falls back
    // to the default.
    if (!date || *date > base::Date::now() ||
        *date < health::pv_minimumDateForBirthDateWithCalendar(gregorianCalendar()))
        return healthui::PVUIDefaultGregorianBirthday();
    return components;
}

std::optional<VLProfileRow> VLProfileTableViewController::rowForPicker(
    const ui::PickerView& picker) const {
    // Pickers are recognised by address. One that belongs to no row gives no result, which the
    // callbacks treat as zero rows, no title and no change.
    if (&picker == biologicalSexPicker_.get())
        return VLProfileRowBiologicalSex;
    if (&picker == bloodTypePicker_.get())
        return VLProfileRowBloodType;
    if (&picker == skinTypePicker_.get())
        return VLProfileRowSkinType;
    if (&picker == wheelchairUsePicker_.get())
        return VLProfileRowWheelchairUse;
    return std::nullopt;
}

// Returns the address of the member, so a caller can read or change the display value through it.
// Rows without a code give null; callers dereference the result unchecked, so they may pass only
// the four picker rows.
int64_t* VLProfileTableViewController::displayValueForRow(VLProfileRow row) {
    switch (row) {
        case VLProfileRowBiologicalSex:
            return &biologicalSexDisplayValue_;
        case VLProfileRowBloodType:
            return &bloodTypeDisplayValue_;
        case VLProfileRowSkinType:
            return &skinTypeDisplayValue_;
        case VLProfileRowWheelchairUse:
            return &wheelchairUseDisplayValue_;
        default:
            return nullptr;
    }
}

// Covers the same four rows as displayValueForRow, and the two have to stay in step because
// updatePickersToDisplayValues uses both results unchecked.
std::shared_ptr<ui::PickerView> VLProfileTableViewController::pickerForRow(VLProfileRow row) const {
    switch (row) {
        case VLProfileRowBiologicalSex:
            return biologicalSexPicker_;
        case VLProfileRowBloodType:
            return bloodTypePicker_;
        case VLProfileRowSkinType:
            return skinTypePicker_;
        case VLProfileRowWheelchairUse:
            return wheelchairUsePicker_;
        default:
            return nullptr;
    }
}

std::shared_ptr<VLProfileTableViewCell> VLProfileTableViewController::cellForRow(
    VLProfileRow row) const {
    switch (row) {
        case VLProfileRowFirstName:
            return firstNameCell_;
        case VLProfileRowLastName:
            return lastNameCell_;
        case VLProfileRowBirthDate:
            return birthdateCell_;
        case VLProfileRowBiologicalSex:
            return biologicalSexCell_;
        case VLProfileRowBloodType:
            return bloodTypeCell_;
        case VLProfileRowSkinType:
            return skinTypeCell_;
        case VLProfileRowWheelchairUse:
            return wheelchairUseCell_;
    }
    // Reached only for a value outside the enumeration; cellForRowAtIndexPath then puts an error
    // cell in its place.
    return nullptr;
}

void VLProfileTableViewController::updatePickersToDisplayValues() {
    // The pickers are made in viewDidLoad; before that there is nothing to update.
    if (!birthdatePicker_)
        return;
    // An unset birth date leaves the wheel where it stands, since a date picker has no empty
    // position.
    if (birthdateDisplayValue_) {
        if (auto date = dateOfComponents(*birthdateDisplayValue_))
            birthdatePicker_->setDate(*date, false);
    }
    for (auto row : {VLProfileRowBiologicalSex, VLProfileRowBloodType, VLProfileRowSkinType,
                     VLProfileRowWheelchairUse}) {
        auto picker = pickerForRow(row);
        int64_t code = *displayValueForRow(row);
        // A code the picker has no row for leaves its selection unchanged: 9 is skipped for a
        // picker with 7 rows.
        if (code >= 0 && code < picker->numberOfRowsInComponent(0))
            picker->selectRow(code, 0, false);
    }
}

void VLProfileTableViewController::updateCells() {
    // Without cells there is nothing to fill; makeCells calls this again once they exist.
    if (!birthdateCell_)
        return;
    birthdateCell_->setDisplayValue(displayStringForBirthDate(birthdateDisplayValue_));
    for (auto row : {VLProfileRowBiologicalSex, VLProfileRowBloodType, VLProfileRowSkinType,
                     VLProfileRowWheelchairUse})
        cellForRow(row)->setDisplayValue(displayTextForRow(row, *displayValueForRow(row)));
}

// --- Table ------------------------------------------------------------------------------------

VLProfileRow VLProfileTableViewController::profileRowIdentifierForIndex(int64_t index) const {
    // The two name rows exist only while editing. Otherwise the index is moved past them: index 0
    // becomes 2, the birth date, and index 4 becomes 6.
    int64_t identifier = isEditing() ? index : index + 2;
    if (isEditing() && index <= 1) {
        bool givenFirst = contacts::CNContactIsGivenNameFirst(base::Locale::current().identifier());
        // Where the family name comes first, the two name rows change places: index 0 gives 1 and
        // index 1 gives 0. The other rows are not affected.
        if (!givenFirst)
            identifier = 1 - index;
    }
    // Both modes end at 6: seven rows while editing, or five rows moved by 2.
    BASE_ASSERT(identifier >= 0 && identifier <= 6, "Invalid row index {} in Profile view!",
                identifier);
    return static_cast<VLProfileRow>(identifier);
}

int64_t VLProfileTableViewController::numberOfSectionsInTableView(ui::TableView&) {
    return 2;
}

int64_t VLProfileTableViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    // The difference of two must match the name rows that setEditing inserts and deletes, or the
    // table finds its row count inconsistent with the update.
    if (section == 0)
        return isEditing() ? 7 : 5;
    return section == kExportSection ? 1 : 0;
}

std::shared_ptr<ui::TableViewCell> VLProfileTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    std::shared_ptr<ui::TableViewCell> cell;
    if (indexPath.section == 0) {
        auto row = profileRowIdentifierForIndex(indexPath.row);
        // Returns the kept cell itself, so one cell object must not be shown at two index paths.
        cell = cellForRow(row);
        // Renders the values again on each request, which is how a reload picks up a new locale.
        if (row >= VLProfileRowBirthDate)
            updateCells();
    } else if (indexPath.section == kExportSection) {
        cell = tableView.dequeueReusableCellWithIdentifier("exportButton");
        if (!cell)
            cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                 std::string("exportButton"));
        cell->setSeparatorInset(gfx::EdgeInsets{0, kExportSeparatorInset, 0, 0});
        cell->textLabel()->setText(appText("EXPORT_TITLE"));
        cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
        cell->textLabel()->setTextColor(healthui::PVHealthKeyColor());
        cell->textLabel()->setFont(healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body));
    }
    // The table needs a cell in every case, so an unknown section or row gets an error cell.
    if (!cell)
        cell = base::make<healthui::PVErrorTableViewCell>("VLProfileTableViewController");
    return cell;
}

std::optional<std::string> VLProfileTableViewController::titleForFooterInSection(ui::TableView&,
                                                                                 int64_t section) {
    if (section != 0)
        return std::nullopt;
    return appText("WHEELCHAIR_USE_KINETRA_TEXT");
}

ui::TableViewCellEditingStyle VLProfileTableViewController::editingStyleForRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath&) {
    // Editing mode is used here to change values, so rows show neither a delete nor an insert
    // control.
    return ui::TableViewCellEditingStyle::None;
}

bool VLProfileTableViewController::shouldIndentWhileEditingRowAtIndexPath(ui::TableView&,
                                                                          const ui::IndexPath&) {
    // With no editing control at the side there is nothing to make room for.
    return false;
}

// A tap means different things by mode: while editing it opens the row's picker or text field,
// otherwise it opens the sharing screen of the characteristic.
void VLProfileTableViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == kExportSection) {
        exportHealthData();
        return;
    }
    if (indexPath.section != 0)
        return;
    auto row = profileRowIdentifierForIndex(indexPath.row);
    auto cell = cellForRow(row);
    if (isEditing()) {
        // Remembered before the reset, which empties selectedCell_.
        auto ended = selectedCell_;
        resetSelectedCell();
        // Tapping the row that is already open only closes it.
        if (ended == cell)
            return;
        cell->setShouldUseSelectedColorForDisplayValue(true);
        selectedCell_ = cell;
        if (row == VLProfileRowBirthDate) {
            // An unset birth date takes the proposed date as soon as its row is opened, so Done
            // saves that date even if the wheel was never moved. The clear button takes it away
            // again.
            if (!birthdateDisplayValue_) {
                birthdateDisplayValue_ = initialBirthdayValue();
                updatePickersToDisplayValues();
                updateCells();
            }
            // Only the birth date has a clear button; the picker rows have a "not set" entry
            // instead.
            cell->setShouldDisplayClearButtonDuringEditing(true);
        }
        // A characteristic row has an input view, so the row itself takes focus and its picker
        // comes up. A row without one passes focus to its field.
        cell->becomeFirstResponder();
        return;
    }
    const char* identifier = characteristicIdentifierForRow(row);
    if (!identifier)
        return;
    auto sharing = base::make<VLProfileSharingTableViewController>(
        profile_, health::PVObjectType::characteristicTypeForIdentifier(identifier));
    // Must come before the push, because the sharing screen copies the title into its header when
    // its view loads.
    sharing->setTitle(cell->displayName());
    if (auto navigation = navigationController())
        navigation->pushViewController(sharing, true);
}

void VLProfileTableViewController::resetSelectedCell() {
    if (!selectedCell_)
        return;
    // The member is emptied before focus is given up, so a call that comes back here during the
    // resignation finds no selected cell and returns.
    auto cell = std::move(selectedCell_);
    selectedCell_.reset();
    cell->setShouldUseSelectedColorForDisplayValue(false);
    cell->setShouldDisplayClearButtonDuringEditing(false);
    if (cell->isFirstResponder())
        cell->resignFirstResponder();
    // Focus may be in the row or in its text field, depending on whether the row has an input
    // view, so both are asked to give it up.
    cell->displayValueTextField()->resignFirstResponder();
}

// --- Editing a value --------------------------------------------------------------------------

int64_t VLProfileTableViewController::numberOfComponentsInPickerView(ui::PickerView&) {
    return 1;
}

// Counts come from the same arrays that supply the texts, which keeps row numbers and codes equal.
int64_t VLProfileTableViewController::numberOfRowsInComponent(ui::PickerView& picker, int64_t) {
    auto row = rowForPicker(picker);
    if (!row)
        return 0;
    switch (*row) {
        case VLProfileRowBiologicalSex:
            return kSexKeys.size();
        case VLProfileRowBloodType:
            return kBloodTypeKeys.size();
        case VLProfileRowSkinType:
            return kSkinTypeKeys.size();
        case VLProfileRowWheelchairUse:
            return kWheelchairUseCount;
        default:
            return 0;
    }
}

std::optional<std::string> VLProfileTableViewController::titleForRow(ui::PickerView& picker,
                                                                     int64_t row,
                                                                     int64_t) {
    auto profileRow = rowForPicker(picker);
    if (!profileRow)
        return std::nullopt;
    // The row number is passed as the code, so the wheel shows the same text the cell will show
    // after it is chosen.
    return displayTextForRow(*profileRow, row);
}

void VLProfileTableViewController::didSelectRow(ui::PickerView& picker, int64_t row, int64_t) {
    // A cancelled edit has already restored the stored values, and a late report from a wheel must
    // not overwrite them. The flag stays set until the next edit begins.
    if (isCancelling_)
        return;
    if (auto profileRow = rowForPicker(picker)) {
        *displayValueForRow(*profileRow) = row;
        // Only the cells need refreshing, since the picker is where the change came from.
        updateCells();
    }
}

void VLProfileTableViewController::birthdateChanged() {
    if (isCancelling_)
        return;
    // The wheel's date is turned back into calendar components, the form in which the birth date
    // is kept and saved.
    birthdateDisplayValue_ =
        health::pv_dateOfBirthDateComponentsWithDate(gregorianCalendar(), birthdatePicker_->date());
    updateCells();
}

// Empties only the display value. The store keeps its date until Done, and Cancel brings it back.
// The row is closed because its picker has no date to show.
void VLProfileTableViewController::didClearBirthdate() {
    birthdateDisplayValue_.reset();
    updateCells();
    resetSelectedCell();
}

// --- Edit, Done, Cancel -----------------------------------------------------------------------

void VLProfileTableViewController::setEditing(bool editing, bool animated) {
    // Repeating the current state would insert or delete the name rows a second time, so it ends
    // here.
    if (editing == isEditing())
        return;
    // Comes before the row changes, because numberOfRowsInSection reads isEditing() and must
    // already report the new count when the table checks the update.
    healthui::PVTableViewController::setEditing(editing, animated);
    auto table = tableView();
    std::vector<ui::IndexPath> nameRows{{0, 0}, {0, 1}};
    if (editing) {
        // Clears the mark of an earlier Cancel; otherwise Done would skip saving and the wheels
        // would be ignored.
        isCancelling_ = false;
        navigationItem()->setLeftBarButtonItem(cancelButtonItem_, animated);
        table->performBatchUpdates(
            [&] { table->insertRowsAtIndexPaths(nameRows, ui::TableViewRowAnimation::Fade); });
        // The names are now in their own rows, so the header drops its copy and is fitted again
        // without it.
        headerView_->setNameHidden(true);
        adjustHeaderFrame();
        return;
    }
    // Closes the open picker or keyboard before saveEdits reads the name cells.
    resetSelectedCell();
    navigationItem()->setLeftBarButtonItem(dismissButtonItem_, animated);
    // After Cancel the display values are already the stored ones, and nothing is written.
    if (!isCancelling_)
        saveEdits();
    table->performBatchUpdates(
        [&] { table->deleteRowsAtIndexPaths(nameRows, ui::TableViewRowAnimation::None); });
    headerView_->setNameHidden(false);
    adjustHeaderFrame();
}

// Saves the names and the five characteristics independently, so one failure does not hold back
// the others. The names are confirmed later by a callback, while the characteristics are settled
// before this returns.
void VLProfileTableViewController::saveEdits() {
    std::string first = firstNameCell_->displayValue();
    std::string last = lastNameCell_->displayValue();
    // Shown without waiting for the save; the callback puts the old names back if it fails.
    showNamesInHeader(first, last);
    base::Value names = base::Value::dictionary({{health::kPVTivoranFirstNameUserDefaultKey, first},
                                                 {health::kPVTivoranLastNameUserDefaultKey, last}});
    std::weak_ptr<VLProfileTableViewController> weak =
        std::static_pointer_cast<VLProfileTableViewController>(shared_from_this());
    profile_->userDefaults()->setValue(
        names, health::kPVTivoranNameUserDefaultKey,
        [weak, names, first, last](bool success, std::optional<base::Error> error) {
            // Moved to the main queue because the block changes cells and the header. The new
            // names travel with it, since the cells may have changed by then.
            base::DispatchQueue::main()->async([weak, names, first, last, success, error] {
                auto self = weak.lock();
                if (!self)
                    return;
                if (success) {
                    // The stored names move on only after a success, so a failed save and a later
                    // Cancel both go back to names that were really written.
                    self->firstName_ = first;
                    self->lastName_ = last;
                    return;
                }
                self->firstNameCell_->setDisplayValue(self->firstName_.value_or(""));
                self->lastNameCell_->setDisplayValue(self->lastName_.value_or(""));
                self->showNamesInHeader(self->firstName_.value_or(""),
                                        self->lastName_.value_or(""));
                legacyLog().error(base::format(
                    "Error setting name dictionary to %@. Error: %@", names.description(),
                    error ? error->localizedDescription() : std::string("none")));
            });
        });

    // A failed write is logged and its row goes back to the stored value, so
    // nothing shown as saved is not.
    if (auto error = healthStore_->_setBiologicalSex(biologicalSexDisplayValue_)) {
        appLog().error(
            base::format("Error setting biological sex: %@", error->localizedDescription()));
        // The stored value was not touched, so copying it back undoes the choice on screen.
        biologicalSexDisplayValue_ = biologicalSex_;
    } else if (auto stored = healthStore_->biologicalSexWithError()) {
        // After a successful write the value is read back, and stored and display value both take
        // what the store now holds. If the reading fails, both are left as they are.
        biologicalSex_ = biologicalSexDisplayValue_ = stored->biologicalSex;
    }
    if (auto error = healthStore_->_setBloodType(bloodTypeDisplayValue_)) {
        appLog().error(base::format("Error setting blood type: %@", error->localizedDescription()));
        bloodTypeDisplayValue_ = bloodType_;
    } else if (auto stored = healthStore_->bloodTypeWithError()) {
        bloodType_ = bloodTypeDisplayValue_ = stored->bloodType;
    }
    // Passes an empty value after the user has cleared the date, so a removal takes the same path
    // as a change.
    if (auto error = healthStore_->_setDateOfBirthComponents(birthdateDisplayValue_)) {
        appLog().error(
            base::format("Error setting date of birth: %@", error->localizedDescription()));
        birthdateDisplayValue_ = birthdate_;
    } else if (auto stored = healthStore_->dateOfBirthComponentsWithError()) {
        birthdate_ = birthdateDisplayValue_ = *stored;
    }
    // Taken from the wheel's selected row, which is the code because rows and codes share one
    // numbering.
    skinTypeDisplayValue_ = skinTypePicker_->selectedRowInComponent(0);
    if (auto error = healthStore_->_setFitzpatrickSkinType(skinTypeDisplayValue_)) {
        appLog().error(
            base::format("Error setting Fitzpatrick skin type: %@", error->localizedDescription()));
        skinTypeDisplayValue_ = skinType_;
    } else {
        // This value is not read back: an accepted write makes the chosen code the stored one.
        // Wheelchair use below works the same way.
        skinType_ = skinTypeDisplayValue_;
    }
    wheelchairUseDisplayValue_ = wheelchairUsePicker_->selectedRowInComponent(0);
    if (auto error = healthStore_->_setWheelchairUse(wheelchairUseDisplayValue_)) {
        appLog().error(
            base::format("Error setting wheelchair use: %@", error->localizedDescription()));
        wheelchairUseDisplayValue_ = wheelchairUse_;
    } else {
        wheelchairUse_ = wheelchairUseDisplayValue_;
    }
    // A refused write may have set a display value back, so the wheels and the cells are brought
    // in line once at the end.
    updatePickersToDisplayValues();
    updateCells();
}

// Copies the stored values over the display values and then leaves editing, which skips the save
// because the flag is set.
void VLProfileTableViewController::cancelButtonTapped() {
    // Set first, so a wheel that reports a change while it is being moved back is ignored.
    isCancelling_ = true;
    birthdateDisplayValue_ = birthdate_;
    biologicalSexDisplayValue_ = biologicalSex_;
    bloodTypeDisplayValue_ = bloodType_;
    skinTypeDisplayValue_ = skinType_;
    wheelchairUseDisplayValue_ = wheelchairUse_;
    firstNameCell_->setDisplayValue(firstName_.value_or(""));
    lastNameCell_->setDisplayValue(lastName_.value_or(""));
    updatePickersToDisplayValues();
    updateCells();
    // Comes last, so the rows close with the restored values already in place.
    setEditing(false, true);
}

void VLProfileTableViewController::dismissButtonTapped() {
    dismissViewControllerAnimated(true);
}

void VLProfileTableViewController::exportHealthData() {
    auto delegate = std::dynamic_pointer_cast<VLAppDelegate>(ui::Application::shared()->delegate());
    // Export needs the tab bar controller, so with another kind of delegate or no tab bar the tap
    // does nothing.
    if (delegate && delegate->tabBarController())
        delegate->tabBarController()->verifyExportWithPresentingViewController(shared_from_this());
}
