#pragma once
// The bar button that says where recorded and played audio goes. It names
// the current output in its accessibility label and is enabled only when
// there is another output to choose, which on this machine (one output,
// MQAudioSessionRoutingController) never happens. Main queue.

#include <memory>
#include <string>
#include <vector>

#include "ui/controls/BarButtonItem.h"

class MQAudioRouteBarButtonItem : public ui::BarButtonItem {
  public:
    static std::shared_ptr<MQAudioRouteBarButtonItem> newAudioRouteItem();

    MQAudioRouteBarButtonItem();
    // The outputs audio can go to, the current one first.
    static std::vector<std::string> availableRouteNames();
};
