/*
 * Tracks which user activity is current and mirrors it to a JSON file in the data directory.
 * Becoming current writes the file at once, later changes marked with setNeedsSave are gathered
 * into one write on the main queue, and resigning removes the file. The current activity is held
 * weakly in one process-wide slot, so somebody else must own it. Parsing builds a new activity
 * from the same JSON form, without making it current.
 */
#include "ui/app/UserActivity.h"

#include "base/Assert.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/Logger.h"
#include "base/MainThread.h"
#include "base/SelfReference.h"

namespace ui {

namespace {

const base::Logger& logger() {
    static const base::Logger log("ui", "UserActivity");
    return log;
}

// A weak reference, so being current does not keep an activity alive; once its owners let go,
// current() answers null.
std::weak_ptr<UserActivity>& currentStorage() {
    static std::weak_ptr<UserActivity> current;
    return current;
}

std::filesystem::path currentActivityFile() {
    return base::applicationDataDirectory() / "current-activity.json";
}

base::Error badActivity(const std::string& why) {
    return base::Error::withDescription(base::kBaseErrorDomain, base::kBaseErrorCorruptData,
                                        "The user activity is not valid: " + why);
}

}  // namespace

UserActivity::UserActivity(std::string activityType)
    : activityType_(std::move(activityType)), userInfo_(base::Value::dictionary()) {}

UserActivity::~UserActivity() = default;

void UserActivity::setUserInfo(base::Value userInfo) {
    // Null clears the entries to an empty dictionary, so userInfo_ is a dictionary from
    // construction on, which addUserInfoEntries and toValue rely on.
    if (userInfo.isNull())
        userInfo = base::Value::dictionary();
    BASE_ASSERT(userInfo.isDictionary() && userInfo.isPropertyList());
    userInfo_ = std::move(userInfo);
}

void UserActivity::addUserInfoEntries(const base::Value& entries) {
    BASE_ASSERT(entries.isDictionary() && entries.isPropertyList());
    // Merges: an existing key gets the new value, and keys not named in the entries stay.
    for (const auto& [key, value] : entries.asDictionary())
        userInfo_.set(key, value);
}

void UserActivity::setNeedsSave(bool needsSave) {
    needsSave_ = needsSave;
    // The flag is recorded even when no save is queued; an activity that is not current is written
    // when it becomes current. Three calls before the main queue runs lead to one save, since
    // saveScheduled_ stops the second and third.
    if (!needsSave || !isCurrent() || saveScheduled_)
        return;
    saveScheduled_ = true;
    base::DispatchQueue::main()->async(base::weakBlock(this, [](const auto& self) {
        self->saveScheduled_ = false;
        // Checked again because the activity may have resigned or been saved directly since the
        // block was queued.
        if (self->needsSave_ && self->isCurrent())
            self->save();
    }));
}

void UserActivity::becomeCurrent() {
    BASE_ASSERT_MAIN_THREAD();
    if (!valid_) {
        logger().error("becomeCurrent on an invalidated activity of type " + activityType_);
        return;
    }
    // Takes the slot from any earlier activity without telling it; the save then overwrites that
    // activity's file.
    currentStorage() = weak_from_this();
    save();
}

void UserActivity::resignCurrent() {
    BASE_ASSERT_MAIN_THREAD();
    // Without this, an activity that had already been replaced would delete its successor's file.
    if (!isCurrent())
        return;
    currentStorage().reset();
    // The error_code form does not throw on a filesystem error, and the result is ignored, so a
    // file that is already gone does no harm.
    std::error_code error;
    std::filesystem::remove(currentActivityFile(), error);
}

void UserActivity::invalidate() {
    BASE_ASSERT_MAIN_THREAD();
    resignCurrent();
    valid_ = false;
}

bool UserActivity::isCurrent() const {
    return currentStorage().lock().get() == this;
}

std::shared_ptr<UserActivity> UserActivity::current() {
    return currentStorage().lock();
}

// Empties the slot but leaves the file in place, unlike resignCurrent.
void UserActivity::resetCurrent() {
    currentStorage().reset();
}

void UserActivity::save() {
    BASE_ASSERT_MAIN_THREAD();
    // The delegate goes first so that what it updates is part of this write. The flag is cleared
    // after it: if the delegate calls setNeedsSave(true), the block that queues finds the flag off
    // and does nothing, so saving does not set off another save.
    if (auto delegate = delegate_.lock())
        delegate->userActivityWillSave(*this);
    needsSave_ = false;
    auto directory = base::applicationDataDirectory();
    if (auto error = base::createDirectories(directory)) {
        logger().error("cannot save the current activity: " + error->localizedDescription());
        return;
    }
    if (auto error = base::writeFileAtomically(currentActivityFile(), toJSON())) {
        logger().error("cannot save the current activity: " + error->localizedDescription());
    }
}

base::Value UserActivity::toValue() const {
    base::Value value = base::Value::dictionary();
    value.set("activityType", activityType_);
    if (title_)
        value.set("title", *title_);
    value.set("userInfo", userInfo_);
    if (!keywords_.empty()) {
        base::Value keywords = base::Value::array();
        for (const std::string& k : keywords_)
            keywords.append(k);
        value.set("keywords", keywords);
    }
    if (webpageURL_)
        value.set("webpageURL", webpageURL_->absoluteString());
    value.set("eligibleForHandoff", eligibleForHandoff_);
    value.set("eligibleForSearch", eligibleForSearch_);
    return value;
}

std::string UserActivity::toJSON() const {
    return base::toJSON(toValue(), true) + "\n";
}

base::Result<std::shared_ptr<UserActivity>> UserActivity::fromJSON(std::string_view text) {
    auto parsed = base::parseJSON(text);
    if (!parsed.ok())
        return parsed.error();
    const base::Value& value = *parsed;
    if (!value.isDictionary())
        return badActivity("not a JSON object");
    const std::string* type = value["activityType"].getString();
    if (!type || type->empty())
        return badActivity("\"activityType\" must be a non-empty string");
    auto activity = std::make_shared<UserActivity>(*type);
    // Title and user info are strict: a wrong kind of value fails the whole parse. Non-boolean
    // eligibility values are ignored and leave the new activity's defaults.
    if (const base::Value* title = value.find("title")) {
        if (!title->isString())
            return badActivity("\"title\" must be a string");
        activity->setTitle(title->asString());
    }
    if (const base::Value* info = value.find("userInfo")) {
        // Tested before setUserInfo, which asserts the same shape, so bad input becomes an error
        // result instead of a failed assertion.
        if (!info->isDictionary() || !info->isPropertyList()) {
            return badActivity("\"userInfo\" must be an object without nulls");
        }
        activity->setUserInfo(*info);
    }
    if (const base::Value* keywords = value.find("keywords")) {
        // The set drops duplicates, and entries that are not strings are passed over: ["run",
        // "map", "run", 3] leaves "map" and "run".
        std::set<std::string> set;
        for (const base::Value& k : keywords->asArray()) {
            if (k.isString())
                set.insert(k.asString());
        }
        activity->setKeywords(std::move(set));
    }
    if (const std::string* url = value["webpageURL"].getString()) {
        auto parsedURL = base::URL::parse(*url);
        if (!parsedURL)
            return badActivity("\"webpageURL\" is not a URL");
        activity->setWebpageURL(*parsedURL);
    }
    if (auto handoff = value["eligibleForHandoff"].getBool()) {
        activity->setEligibleForHandoff(*handoff);
    }
    if (auto search = value["eligibleForSearch"].getBool())
        activity->setEligibleForSearch(*search);
    return activity;
}

}  // namespace ui
