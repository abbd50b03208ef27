// graphdemo: the date graph's gallery, run by the host like any app
// (graphdemo --device 390x844 --now 2026-03-11T12:00:00Z --script s.txt --screenshot out.png).

#include <memory>

#include "GraphDemoViewController.h"
#include "base/Make.h"
#include "ui/app/ApplicationDelegate.h"
#include "ui/app/ApplicationMain.h"
#include "ui/views/Window.h"

namespace {

class GraphDemoDelegate : public ui::ApplicationDelegate {
  public:
    bool didFinishLaunching(ui::Application&, const ui::LaunchOptions&) override {
        window_ = base::make<ui::Window>();
        window_->setBackgroundColor(gfx::Color::systemBackground());
        window_->setRootViewController(base::make<graphdemo::GraphDemoViewController>());
        window_->makeKeyAndVisible();
        return true;
    }

  private:
    std::shared_ptr<ui::Window> window_;
};

}  // namespace

int main(int argc, char** argv) {
    return ui::ApplicationMain(argc, argv, [] { return std::make_shared<GraphDemoDelegate>(); });
}
