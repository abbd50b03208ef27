/*
 * Chooses the row's name once, at construction: the source's if there is one, else the device's,
 * else an empty string.
 */
#include "ViewControllers/Sources/VLSource.h"

VLSource::VLSource(std::optional<health::PVSource> source, std::optional<health::PVDevice> device)
    : source_(std::move(source)), device_(std::move(device)) {
    if (source_) {
        name_ = source_->name();
        return;
    }
    if (!device_)
        return;
    if (device_->_isConnectedGymDevice() && device_->manufacturer()) {
        name_ = device_->_connectedGymDeviceFullName();
        if (name_.empty())
            name_ = *device_->manufacturer();
        return;
    }
    // Tried in this order, skipping unset and empty texts, so a device with only a model shows its
    // model.
    for (const auto* text : {&device_->name(), &device_->model(), &device_->manufacturer()}) {
        if (*text && !(*text)->empty()) {
            name_ = **text;
            return;
        }
    }
}
