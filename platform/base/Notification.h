#pragma once
// One notification as observers receive it: a name, the object that posted it
// (may be null) and user info. A value; copies share the object.

#include <any>
#include <map>
#include <memory>
#include <string>

namespace base {

using UserInfo = std::map<std::string, std::any>;

struct Notification {
    std::string name;
    std::shared_ptr<void> object;
    UserInfo userInfo;

    // The user-info entry under key when it holds a T, else nullptr.
    template <class T>
    const T* userInfoValue(const std::string& key) const {
        auto it = userInfo.find(key);
        return it == userInfo.end() ? nullptr : std::any_cast<T>(&it->second);
    }
};

}  // namespace base
