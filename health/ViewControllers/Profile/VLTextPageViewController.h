#pragma once
// A page of explanatory text with a Done button, shown in its own navigation
// controller over an alert's question: Done dismisses the page and then runs
// the dismiss handler (which asks the question again). Its view is a
// read-only text view, scrolled to the top each time it is shown.

#include <functional>
#include <memory>
#include <string>

#include "healthui/PVViewController.h"
#include "ui/text/TextView.h"

class VLTextPageViewController : public healthui::PVViewController {
  public:
    VLTextPageViewController(std::string title, std::string text, std::string doneTitle);
    std::string className() const override { return "VLTextPageViewController"; }

    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
    void setDismissHandler(std::function<void()> handler) { dismissHandler_ = std::move(handler); }
    // What the Done button does.
    void dismissButtonPressed();

    // ui::ViewController:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    std::string text_;
    std::string doneTitle_;
    std::shared_ptr<ui::TextView> textView_;
    std::function<void()> dismissHandler_;
};
