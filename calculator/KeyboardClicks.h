#pragma once
// Switches the keyboard-click behaviour of system sound 1104 on or off
// through its "act!" property. Returns the platform's status (0 when set).

#include <cstdint>

extern "C" int32_t calc_AudioServicesSetKeyboardClicksEnabled(int32_t enabled);
