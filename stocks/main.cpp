// The stocks app's entry: a small in-memory URL cache for the quote
// service, then the platform's application main loop with Application as
// the application object and its own delegate.

#include <memory>

#include "Application.h"
#include "base/Make.h"
#include "base/URLCache.h"
#include "ui/app/ApplicationMain.h"

int main(int argc, char** argv) {
    base::URLCache::setShared(std::make_shared<base::URLCache>(512000, 0));
    return ui::ApplicationMain(argc, argv,
                               ui::ApplicationFactory([]() -> std::shared_ptr<ui::Application> {
                                   return base::make<Application>();
                               }));
}
