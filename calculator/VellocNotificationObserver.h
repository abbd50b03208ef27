#pragma once
// Listens for the cross-process notice that the platform's sounds
// preferences changed ("com.quenvar.preferences.sounds.changed") and calls
// its handler for each, on the main queue. Carries no data. Main thread only.

#include <functional>
#include <memory>

#include "base/ObserverToken.h"

inline constexpr const char* kSoundsPreferencesDomain = "com.quenvar.preferences.sounds";
inline constexpr const char* kSoundsPreferencesChangedNotification =
    "com.quenvar.preferences.sounds.changed";
inline constexpr const char* kKeyboardAudioKey = "keyboard-audio";

class VellocNotificationObserver {
  public:
    using Handler = std::function<void()>;

    const Handler& soundPreferenceChangeHandler() const { return handler_; }
    void setSoundPreferenceChangeHandler(Handler handler) { handler_ = std::move(handler); }

    void startListeningForSoundPreferenceChangesWithHandler(Handler handler);
    void stopListeningForSoundPreferenceChanges();
    void soundPreferencesChanged();
    bool isListening() const { return token_ != nullptr; }

  private:
    Handler handler_;
    std::shared_ptr<base::ObserverToken> token_;
    // Lets a delivery already queued find out that this observer is gone.
    std::shared_ptr<VellocNotificationObserver*> self_ =
        std::make_shared<VellocNotificationObserver*>(this);
};
