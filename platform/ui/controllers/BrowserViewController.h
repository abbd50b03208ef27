#pragma once
// The in-app browser: loads one http(s) page through base::HttpClient and
// shows its title and readable text (ReadablePage). It runs no scripts and
// follows no links. As a link preview (a peek) it shows the page alone;
// otherwise its navigation item carries the page's host and a Done button
// that dismisses it. Failures show a message in place of the page.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/HttpClient.h"
#include "base/URL.h"
#include "ui/controllers/ReadablePage.h"
#include "ui/controllers/ViewController.h"

namespace ui {

class ActivityIndicatorView;
class Label;
class ScrollView;

class BrowserViewController : public ViewController {
  public:
    enum class LoadState { NotLoaded, Loading, Loaded, Failed };

    explicit BrowserViewController(base::URL url, bool entersReaderIfAvailable = false);
    ~BrowserViewController() override;
    std::string className() const override { return "BrowserViewController"; }

    const base::URL& url() const { return url_; }
    bool entersReaderIfAvailable() const { return entersReaderIfAvailable_; }
    bool isShowingLinkPreview() const { return showingLinkPreview_; }
    void setShowingLinkPreview(bool showing);

    LoadState loadState() const { return loadState_; }
    const ReadablePage& page() const { return page_; }
    // What the failure message says (empty unless failed).
    const std::string& failureText() const { return failureText_; }

    // ViewController:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

  private:
    void load();
    void finished(const base::Result<base::HttpResponse>& result);
    void fail(std::string text);
    void showPage();
    void updateNavigationItem();

    base::URL url_;
    bool entersReaderIfAvailable_;
    bool showingLinkPreview_ = false;
    LoadState loadState_ = LoadState::NotLoaded;
    ReadablePage page_;
    std::string failureText_;
    std::shared_ptr<base::HttpTask> task_;

    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<Label> hostLabel_;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<Label>> blockLabels_;
    std::shared_ptr<Label> messageLabel_;
};

}  // namespace ui
