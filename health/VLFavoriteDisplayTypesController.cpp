/*
 * Keeps a set of favourite display types in memory and mirrors it to the user defaults as a list
 * of identifiers. A load moves state_ from NotLoaded or LoadFailed to Loading, then to Loaded or
 * LoadFailed; Loaded is final, and from then on favorites_ holds a value. Edits go through
 * change(), which applies and saves them at once when the set exists, and otherwise queues them
 * until handleFetchSuccess() replays them. Reads can themselves start a load, so they return what
 * is known now and observers learn the outcome later.
 */
#include "VLFavoriteDisplayTypesController.h"

#include <algorithm>

#include "VLUserDefaults.h"
#include "base/DispatchQueue.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/UserDefaults.h"
#include "health/PVLogging.h"
#include "healthui/PVDisplayTypeController.h"

VLFavoriteDisplayTypesController::VLFavoriteDisplayTypesController(
    std::shared_ptr<VLUserDefaults> userDefaults)
    : userDefaults_(std::move(userDefaults)) {}

// Needs a shared_ptr owner already in place: inside the constructor weak_from_this() would be
// empty, and the answer to the load could not reach this object.
void VLFavoriteDisplayTypesController::didCreate() {
    fetchUserDefaultsIfNecessary();
}

void VLFavoriteDisplayTypesController::fetchUserDefaultsIfNecessary() {
    if (state_ != NotLoaded && state_ != LoadFailed)
        return;
    health::PVLogTivoran().debug("Fetching user defaults");
    // Set before the request goes out, so reads and edits arriving meanwhile stop at the check
    // above instead of starting a second load.
    state_ = Loading;
    std::weak_ptr<VLFavoriteDisplayTypesController> weakSelf = weak_from_this();
    userDefaults_->valueForKey(
        VLFavoriteDataUnitsKey,
        [weakSelf](std::optional<base::Value> value, std::optional<base::Error> error) {
            base::DispatchQueue::main()->async(
                base::weakBlock(weakSelf, [value, error](const auto& self) {
                    if (error)
                        self->handleFetchError(*error);
                    else
                        self->handleFetchSuccess(value);
                }));
        });
}

// Also starts a load that was never begun, not just a failed one. With the flag off, reads and
// edits start nothing.
void VLFavoriteDisplayTypesController::recoverFromFailureStateIfNecessary() {
    if (shouldRecoverFromErrors_)
        fetchUserDefaultsIfNecessary();
}

void VLFavoriteDisplayTypesController::handleFetchError(const base::Error& error) {
    health::PVLogTivoran().fault(
        base::format("Error fetching user defaults %@", error.localizedDescription()));
    // favorites_ and pending_ stay untouched, so queued edits survive until a later load succeeds.
    state_ = LoadFailed;
    for (const auto& observer : observers_.allObjects())
        observer->favoriteDisplayTypesControllerDidFail(*this);
}

void VLFavoriteDisplayTypesController::handleFetchSuccess(const std::optional<base::Value>& value) {
    // Must come before the replay below, since persistFavoritedDisplayTypes() writes nothing
    // unless the state is Loaded.
    state_ = Loaded;
    DisplayTypeSet loaded;
    const auto& catalogue = healthui::PVDisplayTypeController::sharedInstance();
    // A missing or differently shaped value counts as no favourites and still ends in Loaded with
    // an empty set. Entries that are not integers, or that the catalogue does not know, are
    // skipped.
    if (value && value->isDictionary()) {
        if (const base::Value* identifiers = value->find(VLFavoriteDataUnitsKey);
            identifiers && identifiers->isArray()) {
            for (const auto& identifier : identifiers->asArray()) {
                if (!identifier.isInteger())
                    continue;
                if (auto displayType = catalogue->displayTypeWithIdentifier(identifier.asInt64()))
                    loaded.insert(displayType);
            }
        }
    }
    favorites_ = std::move(loaded);
    // What the user changed while the load ran goes on top of what was stored.
    auto pending = std::move(pending_);
    pending_.clear();
    // Replayed in the order they were made: stored {A, B} with Remove A, then Add C, gives {B, C}.
    for (const auto& change : pending)
        apply(change);
    // Saving also reports the count, so the plain report is needed only when nothing was queued.
    if (!pending.empty())
        persistFavoritedDisplayTypes();
    else
        reportFavoritedDisplayTypes();
    // Two separate passes, so the ready calls are all made before the first update call.
    for (const auto& observer : observers_.allObjects())
        observer->favoriteDisplayTypesControllerReady(*this);
    for (const auto& observer : observers_.allObjects())
        observer->favoriteDisplayTypesControllerDidUpdate(*this);
}

bool VLFavoriteDisplayTypesController::hasLoadedInitialState() {
    recoverFromFailureStateIfNecessary();
    return state_ == Loaded;
}

bool VLFavoriteDisplayTypesController::displayTypeIsFavorited(
    const healthui::PVDisplayTypePtr& displayType) {
    recoverFromFailureStateIfNecessary();
    return favorites_ && favorites_->contains(displayType);
}

std::optional<VLFavoriteDisplayTypesController::DisplayTypeSet>
VLFavoriteDisplayTypesController::favoritedDisplayTypes() {
    recoverFromFailureStateIfNecessary();
    return favorites_;
}

void VLFavoriteDisplayTypesController::apply(const PendingChange& change) {
    switch (change.kind) {
        case PendingChange::Kind::Add:
            // Null entries are dropped to keep the set free of them, as saving dereferences each
            // member.
            for (const auto& type : change.displayTypes)
                if (type)
                    favorites_->insert(type);
            break;
        case PendingChange::Kind::Remove:
            for (const auto& type : change.displayTypes)
                favorites_->erase(type);
            break;
        case PendingChange::Kind::RemoveAll:
            favorites_->clear();
            break;
    }
}

// Observers get the update call in both branches, even when nothing changed, such as adding a
// favourite twice. While an edit is only queued, favoritedDisplayTypes() still returns no value.
void VLFavoriteDisplayTypesController::change(PendingChange change) {
    if (favorites_) {
        apply(change);
        persistFavoritedDisplayTypes();
    } else {
        pending_.push_back(std::move(change));
        recoverFromFailureStateIfNecessary();
    }
    for (const auto& observer : observers_.allObjects())
        observer->favoriteDisplayTypesControllerDidUpdate(*this);
}

void VLFavoriteDisplayTypesController::setIsFavorited(
    bool favorited,
    const healthui::PVDisplayTypePtr& displayType) {
    setIsFavorited(favorited, std::vector<healthui::PVDisplayTypePtr>{displayType});
}

void VLFavoriteDisplayTypesController::setIsFavorited(
    bool favorited,
    const std::vector<healthui::PVDisplayTypePtr>& displayTypes) {
    change({favorited ? PendingChange::Kind::Add : PendingChange::Kind::Remove, displayTypes});
}

void VLFavoriteDisplayTypesController::removeAllFavorites() {
    change({PendingChange::Kind::RemoveAll, {}});
}

void VLFavoriteDisplayTypesController::persistFavoritedDisplayTypes() {
    if (!hasLoadedInitialState() || !favorites_)
        return;
    base::Value identifiers = base::Value::array();
    for (const auto& type : *favorites_)
        identifiers.append(type->displayTypeIdentifier());
    base::Value stored = base::Value::dictionary({{VLFavoriteDataUnitsKey, identifiers}});
    std::weak_ptr<VLFavoriteDisplayTypesController> weakSelf = weak_from_this();
    userDefaults_->setValue(
        stored, VLFavoriteDataUnitsKey, [weakSelf](bool success, std::optional<base::Error> error) {
            // After a failed write the set in memory keeps the change, and observers get no
            // persist call.
            if (!success) {
                health::PVLogTivoran().fault(
                    base::format("Error persisting display types: %@",
                                 error ? error->localizedDescription() : std::string()));
                return;
            }
            base::DispatchQueue::main()->async(base::weakBlock(weakSelf, [](const auto& self) {
                for (const auto& observer : self->observers_.allObjects())
                    observer->favoriteDisplayTypesControllerDidSuccessfullyPersist(*self);
            }));
        });
    reportFavoritedDisplayTypes();
}

void VLFavoriteDisplayTypesController::reportFavoritedDisplayTypes() {
    const int64_t count = favorites_ ? static_cast<int64_t>(favorites_->size()) : 0;
    // The stored counter stops at 20: 3 favourites give 3, 35 give 20.
    base::UserDefaults::standardUserDefaults()->setInteger(std::min<int64_t>(count, 20),
                                                           VLNumberOfFavoritesCounter);
}
