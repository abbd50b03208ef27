/*
 * Remembers the path of screens the user has walked and can replay it. Screens report changes and
 * transitions, which travel from topNode_ down the active path to the node of the reporting
 * responder; currentNode_ marks where the path ends. breadcrumbs() flattens that path into an
 * array used for saved state and for indexed activities. Restoring goes the other way: search,
 * handoff and saved input all become such a chain, which restoreFromActivityChain applies element
 * by element. A root must be set before anything is reported, and reports are ignored while
 * recordActivities_ is false.
 */
#include "VLUserActivityManager.h"

#include <algorithm>

#include "VLTabBarController.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "base/Assert.h"
#include "base/StringFormat.h"
#include "health/PVLogging.h"
#include "health/PVObjectType.h"
#include "health/PVSampleTypeActivity.h"
#include "healthui/PVDisplayTypeController.h"
#include "ui/app/UserActivity.h"
#include "ui/controllers/ViewController.h"

// One level of a remembered path: its responder, its merged change
// dictionary, the transition that led on and one child per next responder
// visited since the level last changed (held weakly by responder). Responders
// are screens that report to the manager through the profile, so the nodes
// hold them weakly.
class VLUserActivityManager::Node {
  public:
    explicit Node(std::shared_ptr<VLUserActivityResponder> responder)
        : responder_(std::move(responder)), responderActivity_(base::Value::dictionary()) {}

    std::shared_ptr<VLUserActivityResponder> responder() const { return responder_.lock(); }

    // Looks for the responder along the active path only and returns its node, or null when it is
    // not on that path. The caller passes the node's own shared pointer as self because a node
    // cannot produce one itself.
    std::shared_ptr<Node> changeActivity(const std::shared_ptr<Node>& self,
                                         const std::shared_ptr<VLUserActivityResponder>& responder,
                                         const std::optional<base::Value>& dictionary) {
        if (responder == responder_.lock()) {
            if (dictionary && dictionary->isDictionary()) {
                // Merged key by key, so earlier entries stay unless overwritten: {a: 1, b: 2}
                // changed by {b: 3} becomes {a: 1, b: 3}.
                for (const auto& [key, value] : dictionary->asDictionary())
                    responderActivity_.set(key, value);
            }
            // The levels below were reached from the old state of this one and no longer fit, so
            // they are forgotten even when no dictionary was given.
            removeChildBreadcrumbs();
            return self;
        }
        auto next = nextNode();
        return next ? next->changeActivity(next, responder, dictionary) : nullptr;
    }

    std::shared_ptr<Node> transitionActivity(
        const std::shared_ptr<VLUserActivityResponder>& responder,
        const std::shared_ptr<VLUserActivityResponder>& newResponder,
        const base::Value& dictionary) {
        if (responder == responder_.lock()) {
            // A responder visited before gets its old node back with everything remembered under
            // it, so going from one tab to another and back does not lose the first tab's path.
            auto child = childFor(newResponder);
            if (!child) {
                child = std::make_shared<Node>(newResponder);
                responderTable_.push_back({newResponder, child});
            }
            nextResponderActivity_ = dictionary;
            nextResponder_ = newResponder;
            return child;
        }
        auto next = nextNode();
        return next ? next->transitionActivity(responder, newResponder, dictionary) : nullptr;
    }

    // Writes change, transition, change and so on, down to the current node. The transition is
    // added only when a next level exists, so the array always ends with a change dictionary. A
    // null currentNode matches nothing, and the walk then goes to the end of the active path.
    void addActivitiesToArray(base::Value& array, const Node* currentNode) const {
        array.append(responderActivity_);
        auto next = nextNode();
        if (this == currentNode || !next)
            return;
        array.append(nextResponderActivity_);
        next->addActivitiesToArray(array, currentNode);
    }

  private:
    std::shared_ptr<Node> childFor(
        const std::shared_ptr<VLUserActivityResponder>& responder) const {
        for (const auto& [key, node] : responderTable_) {
            if (key.lock() == responder)
                return node;
        }
        return nullptr;
    }
    std::shared_ptr<Node> nextNode() const {
        // Pruning from a const method drops only entries whose responder is gone, which no lookup
        // of a live responder could return. The cast is valid because nodes are created as
        // non-const objects.
        const_cast<Node*>(this)->pruneTable();
        auto nextResponder = nextResponder_.lock();
        return nextResponder ? childFor(nextResponder) : nullptr;
    }
    void pruneTable() {
        std::erase_if(responderTable_, [](const auto& entry) { return entry.first.expired(); });
    }
    void removeChildBreadcrumbs() {
        responderTable_.clear();
        nextResponder_.reset();
        nextResponderActivity_ = base::Value::dictionary();
    }

    std::weak_ptr<VLUserActivityResponder> responder_;
    std::weak_ptr<VLUserActivityResponder> nextResponder_;
    base::Value responderActivity_;
    base::Value nextResponderActivity_ = base::Value::dictionary();
    std::vector<std::pair<std::weak_ptr<VLUserActivityResponder>, std::shared_ptr<Node>>>
        responderTable_;
};

VLUserActivityManager::VLUserActivityManager() = default;
VLUserActivityManager::~VLUserActivityManager() = default;

void VLUserActivityManager::setRootViewController(
    const std::shared_ptr<ui::ViewController>& rootViewController) {
    BASE_ASSERT(rootViewController != nullptr);
    root_ = rootViewController;
    auto responder = std::dynamic_pointer_cast<VLUserActivityResponder>(rootViewController);
    if (!responder)
        throw VLRootControllerNotResponderError();
    topNode_ = std::make_shared<Node>(responder);
    // The root is the whole path at first, so the top node is also the current one.
    currentNode_ = topNode_;
}

void VLUserActivityManager::changeActivityForResponder(
    const std::shared_ptr<VLUserActivityResponder>& responder,
    const std::optional<base::Value>& activityDictionary,
    const std::optional<std::string>& title,
    const std::optional<std::set<std::string>>& keywords) {
    BASE_ASSERT(topNode_ != nullptr);
    if (!recordActivities_)
        return;
    // A responder that is not on the active path makes the current node null; breadcrumbs() then
    // covers the active path to its end.
    currentNode_ = topNode_->changeActivity(topNode_, responder, activityDictionary);
    // Indexed after the change so that the activity carries the breadcrumbs including it.
    if (title)
        indexUserActivity(*title, keywords);
}

void VLUserActivityManager::transitionActivityForResponder(
    const std::shared_ptr<VLUserActivityResponder>& responder,
    const std::shared_ptr<VLUserActivityResponder>& newResponder,
    const base::Value& transitionDictionary) {
    BASE_ASSERT(topNode_ != nullptr);
    BASE_ASSERT(responder != nullptr);
    BASE_ASSERT(newResponder != nullptr);
    if (!recordActivities_)
        return;
    currentNode_ = topNode_->transitionActivity(responder, newResponder, transitionDictionary);
}

base::Value VLUserActivityManager::breadcrumbs() const {
    base::Value array = base::Value::array();
    if (topNode_)
        topNode_->addActivitiesToArray(array, currentNode_.get());
    return array;
}

std::shared_ptr<ui::UserActivity> VLUserActivityManager::makeUserActivity() const {
    auto activity = std::make_shared<ui::UserActivity>(health::PVHealthAppActivityType);
    // Both uses are off by default; indexUserActivity turns search on for the activities it
    // indexes.
    activity->setEligibleForHandoff(false);
    activity->setEligibleForSearch(false);
    activity->setUserInfo(base::Value::dictionary({{VLActivityBreadcrumbKey, breadcrumbs()}}));
    return activity;
}

void VLUserActivityManager::indexUserActivity(
    const std::string& title,
    const std::optional<std::set<std::string>>& keywords) {
    // The first activity for a title wins: later calls with that title change neither its
    // breadcrumbs nor its keywords until resetActivities empties the map.
    if (indexedActivities_.contains(title))
        return;
    auto activity = makeUserActivity();
    activity->setEligibleForSearch(true);
    activity->setTitle(title);
    if (keywords)
        activity->setKeywords(*keywords);
    activity->becomeCurrent();
    indexedActivities_[title] = activity;
}

// Turns the names and numbers of a search result into locators, then into a chain. For a tab
// without the calendar slot, HealthDataTab with category 5 and type 7 gives {1, 5, 7}. An unknown
// tab gives none.
std::optional<base::Value> VLUserActivityManager::systemSearchBreadcrumbs(
    const base::Value& userInfo) {
    static const std::map<std::string, int64_t> tabs = {
        {"DashboardTab", 0}, {"HealthDataTab", 1}, {"SourcesTab", 2}, {"MedicalIDTab", 3}};
    const base::Value* mainTab = userInfo.find("MainTab");
    if (!mainTab || !mainTab->isString())
        return std::nullopt;
    auto tab = tabs.find(mainTab->asString());
    if (tab == tabs.end())
        return std::nullopt;
    std::vector<int64_t> locators = {tab->second};
    // The calendar slot is the Today tab's own level; other tabs go straight to
    // their category.
    if (tab->second == static_cast<int64_t>(VLIndexForTab(2))) {
        const base::Value* calendar = userInfo.find("Calendar");
        // A missing calendar entry, or one with a value other than the integer 1, counts as 0, so
        // the slot is always filled and the locators after it keep their places.
        locators.push_back(calendar && calendar->isInteger() && calendar->asInt64() == 1 ? 1 : 0);
    }
    // The order matters because each locator is read by position. A missing category ends the
    // loop, so a type given without one is ignored, while a value that is not an integer rejects
    // the whole request.
    for (const char* key : {"DisplayCategory", "DisplayType"}) {
        const base::Value* value = userInfo.find(key);
        if (!value)
            break;
        if (!value->isInteger())
            return std::nullopt;
        locators.push_back(value->asInt64());
    }
    return VLTabBarController::activitiesForLevelLocators(locators, 0);
}

// Goes from the type code to the object type, then to its display type, which supplies the
// category and type locators. If either lookup finds nothing there is no chain, and nothing is
// restored.
std::optional<base::Value> VLUserActivityManager::handoffBreadcrumbsForSampleType(
    int64_t dataTypeCode) {
    auto type = health::PVObjectType::dataTypeWithCode(dataTypeCode);
    if (!type)
        return std::nullopt;
    auto displayType =
        healthui::PVDisplayTypeController::sharedInstance()->displayTypeForObjectType(*type);
    if (!displayType)
        return std::nullopt;
    std::vector<int64_t> locators = {static_cast<int64_t>(VLIndexForTab(0)),
                                     displayType->categoryIdentifier(),
                                     displayType->displayTypeIdentifier()};
    return VLTabBarController::activitiesForLevelLocators(locators, 0);
}

void VLUserActivityManager::restoreFromUserActivity(const ui::UserActivity& activity) {
    const base::Value& userInfo = activity.userInfo();
    std::optional<base::Value> chain;
    // The first key present decides, in this order. If its value is unusable nothing is restored;
    // the other keys are not tried.
    if (userInfo.contains("MainTab")) {
        chain = systemSearchBreadcrumbs(userInfo);
    } else if (const base::Value* code = userInfo.find(health::PVSampleTypeActivityKey)) {
        if (code->isInteger())
            chain = handoffBreadcrumbsForSampleType(code->asInt64());
    } else if (const base::Value* crumbs = userInfo.find(VLActivityBreadcrumbKey)) {
        if (crumbs->isArray())
            chain = *crumbs;
    }
    if (chain)
        restoreFromActivityChain(*chain);
}

void VLUserActivityManager::resetActivities() {
    auto responder = std::dynamic_pointer_cast<VLUserActivityResponder>(root_.lock());
    topNode_ = responder ? std::make_shared<Node>(responder) : nullptr;
    currentNode_ = topNode_;
    // With the map empty, titles indexed earlier can be indexed again with breadcrumbs from the
    // new path.
    indexedActivities_.clear();
}

void VLUserActivityManager::setCurrentNodeToResponder(
    const std::shared_ptr<VLUserActivityResponder>& responder) {
    // Needed because changeActivity on the current node would clear what lies below it. Unlike
    // changeActivityForResponder, the call after this works even while recording is off.
    if (currentNode_ && currentNode_->responder() == responder)
        return;
    currentNode_ = topNode_ ? topNode_->changeActivity(topNode_, responder, std::nullopt) : nullptr;
}

void VLUserActivityManager::restoreFromActivityChain(const base::Value& chain) {
    auto root = root_.lock();
    if (!root || !chain.isArray())
        return;
    // The old path is dropped first, so the trail built during the replay describes only the
    // restored screens.
    resetActivities();
    std::shared_ptr<VLUserActivityResponder> responder =
        std::dynamic_pointer_cast<VLUserActivityResponder>(root);
    const auto& elements = chain.asArray();
    for (size_t i = 0; i < elements.size(); ++i) {
        const base::Value& element = elements[i];
        std::shared_ptr<VLUserActivityResponder> next;
        if (element.isDictionary()) {
            // Even positions change the level reached so far, odd ones lead to the next. In [{},
            // {"_TabBarSetTabActivityKey": 2}, {}] the root takes the first two elements, and the
            // responder it returns for tab 2 takes the third.
            if (i % 2 == 0) {
                responder->applyChangeActivity(element);
                setCurrentNodeToResponder(responder);
                continue;
            }
            next = responder->applyTransitionActivity(element);
        }
        // Also reached by an element that is not a dictionary, at either kind of position. Steps
        // already applied are not undone, so the user stays at the deepest level reached.
        if (!next) {
            health::PVLogLegacy().error(
                base::format("Restoration transition problem: Transition failed for breadcrumb: "
                             "%@ in chain %@",
                             element.description(), chain.description()));
            return;
        }
        responder = next;
    }
}

void VLUserActivityManager::encodeRestorableStateWithCoder(base::KeyedArchiver& coder) const {
    coder.encodeInt64(VLUserActivityVersion, VLUserActivityVersionKey);
    coder.encodeValue(breadcrumbs(), VLUserActivityBreadcrumbArrayKey);
}

void VLUserActivityManager::decodeRestorableStateWithCoder(base::KeyedUnarchiver& coder) {
    const int64_t version = coder.decodeInt64ForKey(VLUserActivityVersionKey);
    // A chain saved under another version is not replayed, and recording is left as it was.
    if (version != VLUserActivityVersion) {
        health::PVLogTivoran().notice(base::format(
            "User Activity Manager version mismatch: %ld != %ld", version, VLUserActivityVersion));
        return;
    }
    if (auto chain = coder.decodeValueForKey(VLUserActivityBreadcrumbArrayKey))
        restoreFromActivityChain(*chain);
    // Switched off after the replay, so the root's first appearance does not wipe the restored
    // path; the tab bar controller switches it on again at the end of viewDidAppear.
    recordActivities_ = false;
}
