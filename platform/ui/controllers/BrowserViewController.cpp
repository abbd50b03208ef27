/*
 * Fetches one web page over HTTP and shows it as plain stacked labels in a scroll view: host,
 * title, then a label per text block. Loading the view starts the request; its reply comes back on
 * the main queue and is turned into page_, from which the labels are built, while the failures it
 * detects end in a message instead. Both outcomes only ask for a new layout, and the layout pass
 * does all the positioning. The request must not start before loadView has run, because the
 * loading code uses the views without checking them.
 */
#include "ui/controllers/BrowserViewController.h"

#include <algorithm>

#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/ScrollView.h"
#include "ui/text/Label.h"
#include "ui/views/ActivityIndicatorView.h"

namespace ui {

namespace {

constexpr double kMargin = 20;
constexpr double kBlockGap = 12;
constexpr double kTimeout = 30;

// The key is the English sentence itself, and it is passed a second time as the third argument.
std::string text(const char* key) {
    return base::localizedString(key, "Toolkit", key);
}

bool isWebURL(const base::URL& url) {
    auto scheme = url.scheme();
    return scheme && (*scheme == "http" || *scheme == "https") && url.host();
}

std::string lowercase(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::shared_ptr<Label> makeLabel(const gfx::Font& font, const gfx::Color& color) {
    auto label = base::make<Label>();
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

BrowserViewController::BrowserViewController(base::URL url, bool entersReaderIfAvailable)
    : url_(std::move(url)), entersReaderIfAvailable_(entersReaderIfAvailable) {}

// Cancels a request still under way; finished() clears task_, so a completed one is not cancelled
// here.
BrowserViewController::~BrowserViewController() {
    if (task_)
        task_->cancel();
}

void BrowserViewController::setShowingLinkPreview(bool showing) {
    showingLinkPreview_ = showing;
    updateNavigationItem();
}

void BrowserViewController::loadView() {
    scrollView_ = base::make<ScrollView>();
    scrollView_->setBackgroundColor(gfx::Color::systemBackground());
    scrollView_->setAlwaysBounceVertical(true);
    setView(scrollView_);

    hostLabel_ = makeLabel(gfx::Font::systemFont(13), gfx::Color::secondaryLabel());
    hostLabel_->setText(url_.host().value_or(url_.absoluteString()));
    hostLabel_->setNumberOfLines(1);
    scrollView_->addSubview(hostLabel_);
    titleLabel_ = makeLabel(gfx::Font::systemFont(26, gfx::FontWeight::Bold), gfx::Color::label());
    scrollView_->addSubview(titleLabel_);
    messageLabel_ = makeLabel(gfx::Font::systemFont(17), gfx::Color::secondaryLabel());
    messageLabel_->setTextAlignment(TextAlignment::Center);
    // Stays hidden until fail() has something to show; layout skips it while hidden.
    messageLabel_->setHidden(true);
    scrollView_->addSubview(messageLabel_);
    spinner_ = base::make<ActivityIndicatorView>(ActivityIndicatorViewStyle::Medium);
    scrollView_->addSubview(spinner_);
}

void BrowserViewController::viewDidLoad() {
    updateNavigationItem();
    load();
}

void BrowserViewController::updateNavigationItem() {
    auto item = navigationItem();
    item->setTitle(url_.host().value_or(std::string()));
    if (showingLinkPreview_) {
        item->setRightBarButtonItem(nullptr);
        return;
    }
    // The button keeps this closure, so it captures a weak pointer: a strong one would let the
    // button keep the controller alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    item->setRightBarButtonItem(
        base::make<BarButtonItem>(BarButtonSystemItem::Done, [weak](BarButtonItem&) {
            if (auto self = weak.lock())
                self->dismissViewControllerAnimated(true);
        }));
}

void BrowserViewController::load() {
    if (!isWebURL(url_)) {
        fail(text("This page can't be shown."));
        return;
    }
    loadState_ = LoadState::Loading;
    spinner_->startAnimating();
    base::HttpRequest request(url_);
    request.timeoutInterval = kTimeout;
    request.setHeader("Accept", "text/html, text/plain;q=0.8");
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The reply is delivered on the main queue because it changes views. If the controller is gone
    // by then, the lock gives null, the cast keeps it null and the reply is dropped.
    task_ = base::HttpClient::shared().send(
        std::move(request), base::DispatchQueue::main(),
        [weak](base::Result<base::HttpResponse> result) {
            if (auto self = std::static_pointer_cast<BrowserViewController>(weak.lock()))
                self->finished(result);
        });
}

void BrowserViewController::finished(const base::Result<base::HttpResponse>& result) {
    task_ = nullptr;
    spinner_->stopAnimating();
    // This check must precede any use of result->, since a failed result has no response to read.
    if (!result.ok()) {
        fail(text("The page could not be loaded. Check the connection and try again."));
        return;
    }
    if (result->statusCode < 200 || result->statusCode >= 300) {
        fail(text("The server could not find this page."));
        return;
    }
    // A missing header counts as HTML. Lowercasing and matching by prefix lets "Text/HTML;
    // charset=utf-8" through. HTML must be tested before the general "text/" case, which would
    // match it too.
    std::string type = lowercase(result->header("Content-Type").value_or("text/html"));
    if (type.starts_with("text/html") || type.starts_with("application/xhtml")) {
        page_ = ReadablePage::fromHTML(result->body);
    } else if (type.starts_with("text/")) {
        page_ = ReadablePage::fromPlainText(result->body);
    } else {
        fail(text("This page can't be shown."));
        return;
    }
    loadState_ = LoadState::Loaded;
    showPage();
}

// Records the failure even without a view; the labels are touched only once they exist.
void BrowserViewController::fail(std::string message) {
    loadState_ = LoadState::Failed;
    failureText_ = std::move(message);
    if (!isViewLoaded())
        return;
    spinner_->stopAnimating();
    messageLabel_->setText(failureText_);
    messageLabel_->setHidden(false);
    view()->setNeedsLayout();
}

void BrowserViewController::showPage() {
    titleLabel_->setText(page_.title);
    // Labels from an earlier page must leave the scroll view first; clearing the vector alone
    // would not detach them.
    for (auto& label : blockLabels_)
        label->removeFromSuperview();
    blockLabels_.clear();
    for (const auto& block : page_.blocks) {
        bool heading = block.kind == ReadablePage::Block::Kind::Heading;
        auto label = makeLabel(heading ? gfx::Font::systemFont(20, gfx::FontWeight::Semibold)
                                       : gfx::Font::systemFont(17),
                               gfx::Color::label());
        label->setText(block.text);
        scrollView_->addSubview(label);
        blockLabels_.push_back(std::move(label));
    }
    view()->setNeedsLayout();
}

void BrowserViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    gfx::Rect bounds = scrollView_->bounds();
    double top = scrollView_->safeAreaInsets().top + 16;
    double width = std::max(0.0, bounds.size.width - 2 * kMargin);
    double y = top;
    // Stacks labels downwards by advancing y. Hidden or empty ones take no space and no gap. With
    // bounds 390 wide, each label gets 390 - 2 * 20 = 350.
    auto place = [&](const std::shared_ptr<Label>& label, double gapAfter) {
        if (label->isHidden() || label->text().empty())
            return;
        double height = label->sizeThatFits({width, 1e6}).height;
        label->setFrame({kMargin, y, width, height});
        y += height + gapAfter;
    };
    place(hostLabel_, 6);
    place(titleLabel_, kBlockGap + 4);
    for (const auto& label : blockLabels_)
        place(label, kBlockGap);
    if (!messageLabel_->isHidden()) {
        double height = messageLabel_->sizeThatFits({width, 1e6}).height;
        // Starts a third of the way down, or below the text if that reaches further: with height
        // 900 and y at 120, it starts at 300.
        messageLabel_->setFrame({kMargin, std::max(y, bounds.size.height / 3), width, height});
        y = messageLabel_->frame().maxY() + kBlockGap;
    }
    gfx::Size spinner = spinner_->intrinsicContentSize();
    spinner_->setFrame({(bounds.size.width - spinner.width) / 2, bounds.size.height / 3,
                        spinner.width, spinner.height});
    // After a last block label, y already includes its gap of 12, so 32 points remain below the
    // text.
    scrollView_->setContentSize({bounds.size.width, y + kMargin});
}

}  // namespace ui
