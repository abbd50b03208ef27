#pragma once
// What the entry function runs: the view-demo delegate when one argument is
// exactly "-VLViewDemo", else the app's own delegate.

#include <string>
#include <vector>

#include "ui/app/ApplicationMain.h"

bool VLShouldRunViewDemo(const std::vector<std::string>& arguments);
ui::ApplicationDelegateFactory VLApplicationDelegateFactory(
    const std::vector<std::string>& arguments);
// The entry function's body.
int VLApplicationEntry(int argc, char** argv);
