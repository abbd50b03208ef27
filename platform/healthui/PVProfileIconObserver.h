#pragma once
// Hears taps on the profile bar button item of the health screens.

namespace healthui {

class PVProfileIconObserver {
  public:
    virtual ~PVProfileIconObserver() = default;
    virtual void didTapProfileIcon() = 0;
};

}  // namespace healthui
