#include "XECityPickerViewController.h"

#include <algorithm>

#include "XECityPickerViewDelegate.h"
#include "XELocationPickerCell.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "weather/KFGeocodeRequest.h"
#include "weather/WeatherLog.h"

namespace {
constexpr const char* kCellIdentifier = XELocationPickerCell::kReuseIdentifier;
}

XECityPickerViewController::XECityPickerViewController()
    : ui::ViewController(std::nullopt, std::nullopt) {}

void XECityPickerViewController::loadView() {
    auto view = base::make<ui::View>();
    view->setFrame(ui::Screen::main()->bounds());
    view->setBackgroundColor(gfx::Color(0.1, 0.12, 0.16, 0.96));
    completionTable_ = base::make<ui::TableView>();
    completionTable_->setBackgroundColor(gfx::Color::clear());
    completionTable_->registerCellClass<XELocationPickerCell>(kCellIdentifier);
    completionTable_->setRowHeight(44);
    tablePlaceholderLabel_ = base::make<ui::Label>();
    tablePlaceholderLabel_->setTextColor(gfx::Color(1, 1, 1, 0.5));
    tablePlaceholderLabel_->setTextAlignment(gfx::TextAlignment::Center);
    tablePlaceholderLabel_->setNumberOfLines(0);
    view->addSubview(completionTable_);
    view->addSubview(tablePlaceholderLabel_);
    setView(view);
}

std::string XECityPickerViewController::promptForCountryCode(
    const std::optional<std::string>& countryCode) {
    if (countryCode == "GB")
        return "Enter town, city, postcode, or airport location";
    return base::localizedString("ENTER_LOCATION_PROMPT", "Localizable");
}

void XECityPickerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = base::sharedFrom(this);
    completionTable_->setDataSource(self);
    completionTable_->setDelegate(self);
    searchField_ = base::make<ui::TextField>();
    searchField_->setPlaceholder(base::localizedString("SEARCH_PROMPT", "Localizable"));
    searchField_->setReturnKeyType(ui::ReturnKeyType::Search);
    searchField_->setTextColor(gfx::Color::white());
    searchField_->setDelegate(self);
    searchField_->setFrame({0, 0, 260, 32});
    navigationItem()->setTitleView(searchField_);
    // Worked out once per process, as the locale's country rarely changes under it.
    static const std::string prompt = promptForCountryCode(base::Locale::current().countryCode());
    navigationItem()->setPrompt(prompt);
    std::weak_ptr<XECityPickerViewController> weak = self;
    navigationItem()->setRightBarButtonItem(base::make<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel,
        base::weakBlock(weak, [](const auto& picker, ui::BarButtonItem&) { picker->cancel(); })));
    updatePlaceholder();
}

void XECityPickerViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    auto b = view()->bounds();
    double top = view()->safeAreaInsets().top;
    completionTable_->setFrame({0, top, b.size.width, b.size.height - top});
    // Row text starts where the search field's text does.
    if (searchField_) {
        gfx::Rect editing = searchField_->convertRectToView(
            searchField_->editingRectForBounds(searchField_->bounds()), view().get());
        bool rtl = view()->effectiveUserInterfaceLayoutDirection() ==
                   ui::UserInterfaceLayoutDirection::RightToLeft;
        XELocationPickerCell::setCellLeadingPadding(
            std::max(0.0, rtl ? b.size.width - editing.maxX() : editing.minX()));
    }
    tablePlaceholderLabel_->setFrame({20, top + 40, b.size.width - 40, 60});
}

void XECityPickerViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (searchField_)
        searchField_->becomeFirstResponder();
}

void XECityPickerViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (searchField_ && !searchField_->isFirstResponder())
        searchField_->becomeFirstResponder();
}

void XECityPickerViewController::willHide() {
    isShowing_ = false;
    if (request_)
        request_->cancel();
    request_.reset();
    searching_ = false;
    if (searchField_)
        searchField_->resignFirstResponder();
}

void XECityPickerViewController::setNetworkReachable(bool reachable) {
    networkReachable_ = reachable;
    updatePlaceholder();
}

void XECityPickerViewController::updatePlaceholder() {
    if (!tablePlaceholderLabel_)
        return;
    std::string text;
    if (!networkReachable_)
        text = base::localizedString("NETWORK_UNAVAILABLE", "Localizable");
    else if (searching_)
        text = base::localizedString("SEARCHING", "Localizable");
    else if (searched_ && locations_.empty())
        text = base::localizedString("NO_RESULTS_FOUND", "Localizable");
    tablePlaceholderLabel_->setText(text);
    tablePlaceholderLabel_->setHidden(text.empty());
}

void XECityPickerViewController::search(const std::string& text) {
    if (request_)
        request_->cancel();
    request_ = std::make_shared<weather::KFGeocodeRequest>(text);
    searching_ = true;
    updatePlaceholder();
    std::weak_ptr<XECityPickerViewController> weak = base::sharedFrom(this);
    auto request = request_;
    request_->start([weak, request](base::Result<std::vector<weather::KFLocation>> result) {
        auto self = weak.lock();
        if (!self || self->request_ != request)
            return;
        self->request_.reset();
        self->searching_ = false;
        self->searched_ = true;
        if (result.ok()) {
            self->locations_ = std::move(*result);
        } else {
            weather::XELogForCategory(weather::kLogCategorySearch)
                .error(base::format("Search failed: %@", result.error().localizedDescription()));
            self->locations_.clear();
        }
        if (self->completionTable_)
            self->completionTable_->reloadData();
        self->updatePlaceholder();
    });
}

void XECityPickerViewController::pickLocationAtIndex(size_t index) {
    if (index >= locations_.size())
        return;
    weather::KFLocation location = locations_[index];
    auto d = delegate_.lock();
    if (!d)
        return;
    std::weak_ptr<XECityPickerViewController> weak = base::sharedFrom(this);
    std::weak_ptr<XECityPickerViewDelegate> weakDelegate = d;
    // Hidden first; the container adds the city once the picker is gone.
    d->cityPickerViewControllerHideLocationPickerAnimated(
        *this, true, [weak, weakDelegate, location] {
            auto self = weak.lock();
            auto delegate = weakDelegate.lock();
            if (self && delegate)
                delegate->cityPickerViewControllerDidPickLocation(*self, location);
        });
}

void XECityPickerViewController::cancel() {
    if (auto d = delegate_.lock())
        d->cityPickerViewControllerHideLocationPickerAnimated(*this, true, nullptr);
}

bool XECityPickerViewController::textFieldShouldReturn(ui::TextField& textField) {
    search(textField.text());
    return false;
}

int64_t XECityPickerViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(locations_.size());
}

std::shared_ptr<ui::TableViewCell> XECityPickerViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<XELocationPickerCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    const auto& location = locations_[static_cast<size_t>(indexPath.row)];
    std::string text = location.displayName();
    if (!location.state().empty())
        text += ", " + location.state();
    if (!location.country().empty())
        text += ", " + location.country();
    cell->setText(text, searchField_ ? searchField_->text() : std::string());
    return cell;
}

void XECityPickerViewController::didSelectRowAtIndexPath(ui::TableView&,
                                                         const ui::IndexPath& indexPath) {
    pickLocationAtIndex(static_cast<size_t>(indexPath.row));
}
