#pragma once
// What the date and the scalar graph controllers share: the graph they host
// (made on first use, before the view loads if asked first), its delegate
// proxy and its detail view.

#include <functional>
#include <memory>

#include "healthui/PVDateGraphView.h"
#include "ui/controllers/ViewController.h"

namespace healthui {

class PVGraphViewController : public ui::ViewController {
  public:
    const std::shared_ptr<PVDateGraphView>& graphView();
    void setGraphViewDelegateProxy(std::weak_ptr<PVGraphViewDelegate> proxy);
    void setDetailView(std::shared_ptr<ui::View> view) {
        graphView()->setDetailView(std::move(view));
    }

    // ui::ViewController:
    void loadView() override;

  protected:
    using GraphFactory = std::function<std::shared_ptr<PVDateGraphView>()>;
    explicit PVGraphViewController(GraphFactory makeGraph) : makeGraph_(std::move(makeGraph)) {}

  private:
    GraphFactory makeGraph_;
    std::shared_ptr<PVDateGraphView> graphView_;
};

}  // namespace healthui
