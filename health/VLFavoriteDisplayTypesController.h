#pragma once
// Which display types the user marked as favourites, kept in the app's user
// defaults under "FavoriteDataUnits" as {"FavoriteDataUnits": [identifiers]}.
// Loads once at creation (retrying a failed load on the next read); changes
// made before the first load completes are kept and applied to what was
// loaded. Main thread; store answers are moved to the main queue.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "base/Error.h"
#include "base/WeakSet.h"
#include "healthui/PVDisplayType.h"

class VLFavoriteDisplayTypesController;
class VLUserDefaults;

inline constexpr const char* VLFavoriteDataUnitsKey = "FavoriteDataUnits";
inline constexpr const char* VLNumberOfFavoritesCounter = "com.quenvar.Health.numberOfFavorites";

// Every operation is optional.
class VLFavoriteDisplayTypesControllerObserver {
  public:
    virtual ~VLFavoriteDisplayTypesControllerObserver() = default;
    virtual void favoriteDisplayTypesControllerReady(VLFavoriteDisplayTypesController&) {}
    virtual void favoriteDisplayTypesControllerDidUpdate(VLFavoriteDisplayTypesController&) {}
    virtual void favoriteDisplayTypesControllerDidFail(VLFavoriteDisplayTypesController&) {}
    virtual void favoriteDisplayTypesControllerDidSuccessfullyPersist(
        VLFavoriteDisplayTypesController&) {}
};

class VLFavoriteDisplayTypesController
    : public std::enable_shared_from_this<VLFavoriteDisplayTypesController> {
  public:
    enum State : int64_t { NotLoaded = 0, Loading = 1, Loaded = 2, LoadFailed = 3 };
    using DisplayTypeSet = std::set<healthui::PVDisplayTypePtr>;

    explicit VLFavoriteDisplayTypesController(std::shared_ptr<VLUserDefaults> userDefaults);
    // Starts the first load.
    void didCreate();

    bool hasLoadedInitialState();
    bool displayTypeIsFavorited(const healthui::PVDisplayTypePtr& displayType);
    // Absent while nothing is loaded.
    std::optional<DisplayTypeSet> favoritedDisplayTypes();

    void setIsFavorited(bool favorited, const healthui::PVDisplayTypePtr& displayType);
    void setIsFavorited(bool favorited,
                        const std::vector<healthui::PVDisplayTypePtr>& displayTypes);
    void removeAllFavorites();

    void addObserver(const std::shared_ptr<VLFavoriteDisplayTypesControllerObserver>& observer) {
        observers_.add(observer);
    }
    void removeObserver(const std::shared_ptr<VLFavoriteDisplayTypesControllerObserver>& observer) {
        observers_.remove(observer);
    }

    bool shouldRecoverFromErrors() const { return shouldRecoverFromErrors_; }
    void setShouldRecoverFromErrors(bool recover) { shouldRecoverFromErrors_ = recover; }

    State state() const { return state_; }

  private:
    struct PendingChange {
        enum class Kind { Add, Remove, RemoveAll } kind;
        std::vector<healthui::PVDisplayTypePtr> displayTypes;
    };

    void fetchUserDefaultsIfNecessary();
    void recoverFromFailureStateIfNecessary();
    void handleFetchError(const base::Error& error);
    void handleFetchSuccess(const std::optional<base::Value>& value);
    void apply(const PendingChange& change);
    void change(PendingChange change);
    void persistFavoritedDisplayTypes();
    void reportFavoritedDisplayTypes();

    std::shared_ptr<VLUserDefaults> userDefaults_;
    base::WeakSet<VLFavoriteDisplayTypesControllerObserver> observers_;
    State state_ = NotLoaded;
    std::optional<DisplayTypeSet> favorites_;
    std::vector<PendingChange> pending_;
    bool shouldRecoverFromErrors_ = true;
};
