/*
 * Feeds a category row with the latest value of one display type, read from a provider that the
 * profile's data cache controller supplies. didCreate has to run first, as it obtains the provider
 * and subscribes to it; without a provider the value, its context line and its date all come back
 * empty. Provider updates are passed on to the delegate as a bare notice, without the value.
 */
#include "ViewControllers/HealthData/VLCategoryCurrentValueSource.h"

#include "VLChartDataCacheController.h"
#include "VLProfile.h"

VLCategoryCurrentValueSource::VLCategoryCurrentValueSource(
    healthui::PVDisplayTypePtr displayType,
    healthui::PVDisplayCategoryPtr displayCategory,
    std::shared_ptr<VLProfile> profile)
    : displayType_(std::move(displayType)),
      displayCategory_(std::move(displayCategory)),
      profile_(std::move(profile)) {}

void VLCategoryCurrentValueSource::didCreate() {
    provider_ = profile_->dataCacheController()->alternateCurrentValueDataProviderForDisplayType(
        displayType_, profile_);
    // Subscribing needs shared_from_this, which works only once a shared_ptr owns the object; that
    // rules out the constructor.
    if (provider_)
        provider_->addObserver(shared_from_this());
}

VLCategoryCurrentValueSource::~VLCategoryCurrentValueSource() = default;

void VLCategoryCurrentValueSource::invalidateChart() {
    if (provider_)
        provider_->invalidateValue();
}

VLDataProviderValuePtr VLCategoryCurrentValueSource::value() const {
    if (!provider_)
        return nullptr;
    // The result is dropped on purpose: the call is made for its side effect, and the value
    // returned comes from currentValue.
    provider_->value();  // starts the first fetch
    return provider_->currentValue();
}

base::AttributedString VLCategoryCurrentValueSource::mostRecentValueWithValueFont(
    const gfx::Font& valueFont,
    const gfx::Font& unitFont) {
    auto current = value();
    if (!current || !displayType_)
        return {};
    return current->attributedStringWithDisplayType(*displayType_, *profile_->unitController(),
                                                    valueFont, unitFont, *profile_->dateCache());
}

std::optional<std::string> VLCategoryCurrentValueSource::primaryValueContextualText() {
    auto current = value();
    if (!current)
        return std::nullopt;
    return current->contextualDescriptionWithDateCache(*profile_->dateCache());
}

// Reads currentValue directly rather than through value(), so asking for the date does not start a
// fetch.
std::optional<base::Date> VLCategoryCurrentValueSource::lastUpdated() const {
    auto current = provider_ ? provider_->currentValue() : nullptr;
    return current ? current->date() : std::nullopt;
}

void VLCategoryCurrentValueSource::dataProviderDidUpdateValues(VLPortraitDataProvider&) {
    if (auto delegate = primaryValueSourceDelegate())
        delegate->primaryValueSourceDidUpdate(*this);
}
