/*
 * Forwards posts and observers to the shared NotifyBus under the Plain kind and passes on only the
 * name of each delivered message.
 */
#include "base/CrossProcessNotification.h"

#include "base/NotifyBus.h"

namespace base {

bool CrossProcessNotification::isValidName(std::string_view name) {
    return NotifyBus::isValidName(name);
}

bool CrossProcessNotification::post(std::string_view name) {
    return NotifyBus::shared().post(NotifyBus::Kind::Plain, name);
}

std::shared_ptr<ObserverToken> CrossProcessNotification::addObserver(
    std::string_view name,
    std::shared_ptr<DispatchQueue> queue,
    Block block) {
    // Refused up front, because calling an empty std::function on delivery would throw
    // std::bad_function_call.
    if (!block)
        return nullptr;
    return NotifyBus::shared().addObserver(
        NotifyBus::Kind::Plain, name, std::move(queue),
        [block = std::move(block)](const NotifyBus::Message& message) { block(message.name); });
}

}  // namespace base
