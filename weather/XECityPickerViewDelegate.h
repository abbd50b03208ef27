#pragma once
// What the city picker hands to the container: a chosen place, and requests
// to hide the picker.

#include <functional>

#include "weather/KFLocation.h"

class XECityPickerViewController;

class XECityPickerViewDelegate {
  public:
    virtual ~XECityPickerViewDelegate() = default;
    virtual void cityPickerViewControllerDidPickLocation(XECityPickerViewController& picker,
                                                         const weather::KFLocation& location) = 0;
    virtual void cityPickerViewControllerHideLocationPickerAnimated(
        XECityPickerViewController& picker,
        bool animated,
        std::function<void()> completion) = 0;
};
