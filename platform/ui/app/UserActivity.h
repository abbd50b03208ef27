#pragma once
// A user activity: what the user is doing in the app (its type, title,
// keywords and a user-info dictionary of property-list values), published so
// it can be handed off or found by search and continued later. One activity is
// current at a time; making one current, or saving it after needsSave was set,
// writes it to <data dir>/current-activity.json (what tests and other tools
// read). The host continues an activity from --activity FILE, a JSON object of
// the same form. Main thread only. Not a history: only the current one is kept.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/Error.h"
#include "base/URL.h"
#include "base/Value.h"

namespace ui {

class UserActivity;

class UserActivityDelegate {
  public:
    virtual ~UserActivityDelegate() = default;
    // Before the activity is saved: the moment to bring its user info up to date.
    virtual void userActivityWillSave(UserActivity& activity) { (void)activity; }
    // It was continued elsewhere.
    virtual void userActivityWasContinued(UserActivity& activity) { (void)activity; }
};

// An object that takes its part of a continued activity (the objects an app
// hands to the restoration handler of ApplicationDelegate::continueUserActivity).
class UserActivityRestoring {
  public:
    virtual ~UserActivityRestoring() = default;
    virtual void restoreUserActivityState(const std::shared_ptr<UserActivity>& activity) = 0;
};

class UserActivity : public std::enable_shared_from_this<UserActivity> {
  public:
    explicit UserActivity(std::string activityType);
    ~UserActivity();
    UserActivity(const UserActivity&) = delete;
    UserActivity& operator=(const UserActivity&) = delete;

    const std::string& activityType() const { return activityType_; }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }

    // A dictionary (empty by default). Setting anything but a dictionary of
    // property-list values is a programming error.
    const base::Value& userInfo() const { return userInfo_; }
    void setUserInfo(base::Value userInfo);
    // Merges the entries of a dictionary into the user info.
    void addUserInfoEntries(const base::Value& entries);

    const std::set<std::string>& keywords() const { return keywords_; }
    void setKeywords(std::set<std::string> keywords) { keywords_ = std::move(keywords); }
    const std::optional<base::URL>& webpageURL() const { return webpageURL_; }
    void setWebpageURL(std::optional<base::URL> url) { webpageURL_ = std::move(url); }

    bool isEligibleForHandoff() const { return eligibleForHandoff_; }  // true by default
    void setEligibleForHandoff(bool eligible) { eligibleForHandoff_ = eligible; }
    bool isEligibleForSearch() const { return eligibleForSearch_; }  // false by default
    void setEligibleForSearch(bool eligible) { eligibleForSearch_ = eligible; }

    std::shared_ptr<UserActivityDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UserActivityDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Setting it on the current activity schedules a save on the main queue:
    // the delegate's userActivityWillSave, then the file, then needsSave is false.
    bool needsSave() const { return needsSave_; }
    void setNeedsSave(bool needsSave);

    // Makes this the current activity and saves it now. Ignored once invalidated.
    void becomeCurrent();
    // Stops being current (the file is removed); nothing when another one is current.
    void resignCurrent();
    // Resigns for good: later becomeCurrent calls are ignored.
    void invalidate();
    bool isValid() const { return valid_; }
    bool isCurrent() const;

    static std::shared_ptr<UserActivity> current();
    // Forgets the current activity without touching its file (the host, after a run).
    static void resetCurrent();

    // {"activityType", "title"?, "userInfo", "keywords"?, "webpageURL"?,
    //  "eligibleForHandoff", "eligibleForSearch"}.
    base::Value toValue() const;
    std::string toJSON() const;
    // Needs a string activityType; a userInfo, when present, must be a dictionary.
    static base::Result<std::shared_ptr<UserActivity>> fromJSON(std::string_view text);

  private:
    void save();

    std::string activityType_;
    std::optional<std::string> title_;
    base::Value userInfo_;
    std::set<std::string> keywords_;
    std::optional<base::URL> webpageURL_;
    bool eligibleForHandoff_ = true;
    bool eligibleForSearch_ = false;
    std::weak_ptr<UserActivityDelegate> delegate_;
    bool needsSave_ = false;
    bool saveScheduled_ = false;
    bool valid_ = true;
};

}  // namespace ui
