#pragma once
// Remembers where the user is as breadcrumbs: one level per screen from the
// tab bar down, each with its change dictionary and the transition that led
// on. Turns the current path into a breadcrumb array (for search-indexed
// activities and state restoration) and replays such an array, or a system
// search item, or a hand-off naming a sample type, through the screens.
// Everything it replays is outside input: only dictionaries of the expected
// shapes are followed. Main thread. Not a screen: the screens report to it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "VLUserActivityResponder.h"
#include "base/KeyedArchiver.h"
#include "base/KeyedUnarchiver.h"
#include "base/Value.h"

namespace ui {
class UserActivity;
class ViewController;
}  // namespace ui

inline constexpr const char* VLUserActivityRestorationIdentifier =
    "VLUserActivityRestorationIdentifier";
inline constexpr const char* VLActivityBreadcrumbKey = "_ActivityBreadcrumbKey";
inline constexpr const char* VLUserActivityVersionKey = "_UserActivityVersionKey";
inline constexpr const char* VLUserActivityBreadcrumbArrayKey = "_UserActivityBreadcrumbArrayKey";
inline constexpr int64_t VLUserActivityVersion = 700;

// Thrown by setRootViewController for a root that is no responder.
class VLRootControllerNotResponderError : public std::invalid_argument {
  public:
    static constexpr const char* kName = "_RootControllerNotResponderName";
    VLRootControllerNotResponderError()
        : std::invalid_argument(
              "The root view controller must implement the VLUserActivityResponder protocol") {}
};

class VLUserActivityManager {
  public:
    class Node;

    VLUserActivityManager();
    ~VLUserActivityManager();
    VLUserActivityManager(const VLUserActivityManager&) = delete;
    VLUserActivityManager& operator=(const VLUserActivityManager&) = delete;

    // Weak: the window owns the root, and the root reaches this manager.
    std::shared_ptr<ui::ViewController> rootViewController() const { return root_.lock(); }
    void setRootViewController(const std::shared_ptr<ui::ViewController>& rootViewController);

    void changeActivityForResponder(const std::shared_ptr<VLUserActivityResponder>& responder,
                                    const std::optional<base::Value>& activityDictionary,
                                    const std::optional<std::string>& title,
                                    const std::optional<std::set<std::string>>& keywords);
    void transitionActivityForResponder(
        const std::shared_ptr<VLUserActivityResponder>& responder,
        const std::shared_ptr<VLUserActivityResponder>& newResponder,
        const base::Value& transitionDictionary);

    void restoreFromUserActivity(const ui::UserActivity& activity);

    void encodeRestorableStateWithCoder(base::KeyedArchiver& coder) const;
    void decodeRestorableStateWithCoder(base::KeyedUnarchiver& coder);

    bool recordActivities() const { return recordActivities_; }
    void setRecordActivities(bool record) { recordActivities_ = record; }

    // The breadcrumb array of the current path.
    base::Value breadcrumbs() const;
    // The search-indexed activities made since launch or the last replay, by title.
    const std::map<std::string, std::shared_ptr<ui::UserActivity>>& indexedActivities() const {
        return indexedActivities_;
    }

    // The chain of a system search item ({"MainTab", "Calendar", "DisplayCategory",
    // "DisplayType"}); absent when the item names no tab or has values of other types.
    static std::optional<base::Value> systemSearchBreadcrumbs(const base::Value& userInfo);
    // The chain of a hand-off naming a data-type code; absent for an unknown code.
    static std::optional<base::Value> handoffBreadcrumbsForSampleType(int64_t dataTypeCode);

  private:
    std::shared_ptr<ui::UserActivity> makeUserActivity() const;
    void indexUserActivity(const std::string& title,
                           const std::optional<std::set<std::string>>& keywords);
    void resetActivities();
    void setCurrentNodeToResponder(const std::shared_ptr<VLUserActivityResponder>& responder);
    void restoreFromActivityChain(const base::Value& chain);

    std::weak_ptr<ui::ViewController> root_;
    std::shared_ptr<Node> topNode_;
    std::shared_ptr<Node> currentNode_;
    std::map<std::string, std::shared_ptr<ui::UserActivity>> indexedActivities_;
    bool recordActivities_ = true;
};
