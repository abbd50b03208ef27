#pragma once
// The providers' way of hearing of unit changes: the notice may come on any
// thread, so the changed sample types are handed to the owner on the main
// queue, and only while it lives. The owner removes itself from the default
// notification centre when it goes.

#include <memory>
#include <optional>
#include <vector>

#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "health/PVObjectType.h"
#include "healthui/PVUnitPreferenceController.h"

// handler(owner, the changed types or nullptr when the notice names none).
template <class T, class Handler>
void VLObserveUnitPreferenceChanges(const std::shared_ptr<T>& owner, Handler handler) {
    std::weak_ptr<T> weak = owner;
    base::NotificationCenter::defaultCenter().addObserver(
        weak, healthui::PVUnitPreferenceControllerUnitPreferencesDidChangeNotification, nullptr,
        [weak, handler](const base::Notification& notification) {
            std::optional<std::vector<health::PVObjectTypePtr>> types;
            if (const auto* t = notification.userInfoValue<std::vector<health::PVObjectTypePtr>>(
                    healthui::PVUnitPreferenceControllerUnitPreferenceChangedKey))
                types = *t;
            base::DispatchQueue::main()->async(base::weakBlock(
                weak,
                [types, handler](const auto& self) { handler(*self, types ? &*types : nullptr); }));
        });
}
