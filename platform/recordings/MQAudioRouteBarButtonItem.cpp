/*
 * Builds a bar button whose accessibility label is formatted with the first route name, and which
 * is enabled only when more than one route is listed. The list holds a single name, so the button
 * starts out disabled.
 */
#include "recordings/MQAudioRouteBarButtonItem.h"

#include "base/Make.h"
#include "base/StringFormat.h"
#include "recordings/MQFrameworkImage.h"
#include "recordings/MQFrameworkString.h"

std::shared_ptr<MQAudioRouteBarButtonItem> MQAudioRouteBarButtonItem::newAudioRouteItem() {
    return base::make<MQAudioRouteBarButtonItem>();
}

MQAudioRouteBarButtonItem::MQAudioRouteBarButtonItem()
    : ui::BarButtonItem(MQFrameworkImage("audioRoute"), ui::BarButtonItemStyle::Plain) {
    auto routes = availableRouteNames();
    setAccessibilityLabel(base::format(MQFrameworkString("AUDIO_ROUTE_BUTTON_LABEL_FORMAT"),
                                       routes.empty() ? std::string() : routes.front()));
    setEnabled(routes.size() > 1);
}

std::vector<std::string> MQAudioRouteBarButtonItem::availableRouteNames() {
    return {MQFrameworkString("AUDIO_ROUTE_THIS_DEVICE")};
}
