/*
 * Shows a share card along the bottom of the screen and writes the shared items to disk when its
 * activity is chosen. rebuild() makes the header and the buttons, layoutCard() places them, and
 * cardHeight() tells the presentation controller how much room they need. A tap leads to
 * performActivity() or cancel(), which both end in finish(): it sets finished_, so that a later
 * tap does nothing, and reports to the completion once the sheet is gone. saveToFiles() fills a
 * hidden folder first and renames it at the end, so that a half-written save does not appear under
 * its final name.
 */
#include "ui/controllers/ActivityViewController.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <system_error>

#include "base/Date.h"
#include "base/FileSystem.h"
#include "base/LocalizedString.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/UUID.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/controllers/PresentationController.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controllers/ViewControllerTransitioning.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "ui/views/Touch.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace ui {

namespace fs = std::filesystem;

namespace {

// The English text doubles as the lookup key, so editing a literal at a call site also changes
// which translation is looked up.
std::string toolkitString(const char* text) {
    return base::localizedString(text, "Toolkit", text);
}

// A static inside the function is built at the first call, so it does not depend on the order in
// which globals of other files are initialized.
const base::Logger& logger() {
    static const base::Logger log("ui", "ActivityViewController");
    return log;
}

// cardHeight() and layoutCard() both add up these numbers from top to bottom. A change to the
// stacking in one needs the same change in the other, or the Cancel button leaves the card or
// floats above its end.
constexpr double kPadding = 16;
constexpr double kHeaderHeight = 20;
constexpr double kRowHeight = 57;
constexpr double kGap = 8;
constexpr double kCornerRadius = 13;
// The limit holds for the stem and the extension separately. At worst that gives 120 + 1 + 120 =
// 241 bytes with the dot, which leaves room for a counter such as " 2" under the 255-byte limit
// common to file systems.
constexpr size_t kMaximumNameBytes = 120;

// A file name from outside text: no separators, control characters or
// leading dots, at most kMaximumNameBytes bytes (cut between characters).
std::string sanitizedName(const std::string& text, const std::string& fallback) {
    std::string name;
    // Unsigned matters here: where char is signed, the bytes of a non-ASCII UTF-8 character are
    // negative, would pass the test for < 0x20 and turn into underscores.
    for (unsigned char c : text) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            name += '_';
        else
            name += static_cast<char>(c);
    }
    // The argument is a set of characters, so a mixed run of dots and spaces goes too: " ..notes"
    // becomes "notes". A name made of nothing else, such as "..", has no first character to keep,
    // becomes empty and ends as the fallback.
    size_t start = name.find_first_not_of(". ");
    name = start == std::string::npos ? std::string() : name.substr(start);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.pop_back();
    if (name.size() > kMaximumNameBytes) {
        // name[cut] is the first byte to be dropped. If it is a UTF-8 continuation byte
        // (10xxxxxx), the cut would split a character, so it moves back to the lead byte. With a
        // three-byte character at 119 to 121, the cut goes from 120 to 119 and the whole character
        // is dropped.
        size_t cut = kMaximumNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    // The fallback is returned as it was given, without the replacements above. An empty fallback
    // lets the caller tell that nothing was left, as the handling of extensions does.
    return name.empty() ? fallback : name;
}

// "2024-03-31T12:00:00Z" -> "20240331T120000Z".
std::string compactStamp(const std::string& iso) {
    std::string stamp;
    for (char c : iso) {
        // Stopping at the fraction also loses the zone letter behind it, which is why a Z is put
        // back after the loop: "2024-03-31T12:00:00.250Z" gives "20240331T120000" and then
        // "20240331T120000Z".
        if (c == '.')
            break;
        if (c != '-' && c != ':')
            stamp += c;
    }
    if (!stamp.empty() && stamp.back() != 'Z')
        stamp += 'Z';
    return stamp;
}

base::Error fileError(const std::error_code& code, const fs::path& path, const std::string& what) {
    // An error code of 0 would describe a success, so it is replaced by EIO. The path is added to
    // a copy of the info, and a new error is built around that copy with the same domain and code.
    base::Error error = base::posixError(code.value() ? code.value() : EIO, what);
    auto info = error.userInfo();
    info[base::Error::kFilePathKey] = path.string();
    return base::Error(error.domain(), error.code(), info);
}

// The folder glyph of Save to Files, as a template image.
std::shared_ptr<gfx::Image> folderImage(double scale) {
    // The black stroke just marks the shape. As a template image it is drawn in the tint colour of
    // the button, so the glyph follows the title's colour.
    auto image = gfx::ImageContext::render({28, 22}, scale, false, [](gfx::Context& c) {
        gfx::Path path;
        path.moveTo({2, 5});
        path.lineTo({2, 19});
        path.lineTo({26, 19});
        path.lineTo({26, 7});
        path.lineTo({13, 7});
        path.lineTo({11, 4});
        path.lineTo({2, 4});
        path.close();
        gfx::StrokeStyle style;
        style.lineWidth = 1.8;
        style.lineJoin = gfx::LineJoin::Round;
        c.setStrokeColor(gfx::Color::black());
        c.strokePath(path, style);
    });
    return image->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
}

// The sheet's own view: the card.
class ActivitySheetView final : public View {
  public:
    using View::View;
    std::string className() const override { return "ActivityViewControllerView"; }
    // Weak because the controller owns this view; a strong pointer back would keep both alive for
    // good.
    std::weak_ptr<ActivityViewController> controller;
    // The setNeedsLayout() at the end of rebuild() and changes of the view's size come through
    // here, so layoutCard() is the one place that sets the frames of the header and the buttons.
    void layoutSubviews() override {
        if (auto vc = controller.lock())
            vc->layoutCard();
    }
};

// What lies behind the sheet, dimmed; a tap on it cancels.
class DimmingView final : public View {
  public:
    using View::View;
    std::string className() const override { return "DimmingView"; }
    std::weak_ptr<ActivityViewController> controller;
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesMoved(const TouchSet&, const Event&) override {}
    // The sheet is cancelled when the finger lifts, not when it lands. Further taps while the
    // sheet is sliding away also get here, and cancel() ignores them through finished_.
    void touchesEnded(const TouchSet&, const Event&) override {
        if (auto vc = controller.lock())
            vc->cancel();
    }
};

// The card along the bottom over the dimmed presenter.
class ActivityPresentationController final : public PresentationController {
  public:
    using PresentationController::PresentationController;

    // The presenter stays in place, since it has to show through the dimming above the card.
    bool shouldRemovePresentersView() const override { return false; }

    gfx::Rect frameOfPresentedViewInContainerView() const override {
        auto container = containerView();
        auto vc = std::dynamic_pointer_cast<ActivityViewController>(presentedViewController());
        if (!container || !vc)
            return {};
        gfx::Rect b = container->bounds();
        // The card spans the width and hangs from the bottom edge; one taller than the container
        // is cut to the container's height. For a 390 x 844 container and a card of 182 the frame
        // is {0, 662, 390, 182}.
        double height = std::min(b.height(), vc->cardHeight());
        return {b.minX(), b.maxY() - height, b.width(), height};
    }
    void presentationTransitionWillBegin() override {
        auto container = containerView();
        dimming_ = base::make<DimmingView>(container->bounds());
        dimming_->controller =
            std::dynamic_pointer_cast<ActivityViewController>(presentedViewController());
        dimming_->setBackgroundColor(gfx::Color::fromWhite(0, 0.35));
        dimming_->setAutoresizingMask(ViewAutoresizingFlexibleWidth |
                                      ViewAutoresizingFlexibleHeight);
        // The view starts transparent so that fade(1) has something to animate from. Index 0 puts
        // it behind the card, which therefore gets its own touches first.
        dimming_->setAlpha(0);
        container->insertSubview(dimming_, 0);
        fade(1);
    }
    void dismissalTransitionWillBegin() override { fade(0); }
    // A layout can arrive before the presentation has begun, when dimming_ is still null.
    void containerViewWillLayoutSubviews() override {
        if (dimming_ && containerView())
            dimming_->setFrame(containerView()->bounds());
        PresentationController::containerViewWillLayoutSubviews();
    }

  private:
    // Fades in step with the running transition. Without a coordinator, or when it does not accept
    // the block, the final alpha is set at once, so the dimming ends in the right state without an
    // animation too. The block holds the dimming view itself and not this controller, and needs
    // dimming_ to have been created by presentationTransitionWillBegin().
    void fade(double alpha) {
        auto dimming = dimming_;
        auto vc = presentedViewController();
        auto coordinator = vc ? vc->transitionCoordinator() : nullptr;
        if (!coordinator ||
            !coordinator->animateAlongsideTransition(
                [dimming, alpha](TransitionCoordinator&) { dimming->setAlpha(alpha); })) {
            dimming->setAlpha(alpha);
        }
    }
    std::shared_ptr<DimmingView> dimming_;
};

}  // namespace

class ActivityViewController::Transitioning final : public ViewControllerTransitioningDelegate {
  public:
    std::shared_ptr<PresentationController> presentationControllerForPresentedViewController(
        const std::shared_ptr<ViewController>& presented,
        const std::shared_ptr<ViewController>& presenting,
        const std::shared_ptr<ViewController>&) override {
        // A new controller for each presentation, so that its dimming view starts out fresh.
        return base::make<ActivityPresentationController>(presented, presenting);
    }
};

// --- Creation --------------------------------------------------------------------------------

ActivityViewController::ActivityViewController(std::vector<ActivityItem> activityItems)
    : items_(std::move(activityItems)) {}

ActivityViewController::~ActivityViewController() = default;

void ActivityViewController::didCreate() {
    ViewController::didCreate();
    // Held in a member so that the delegate lives as long as the controller. The custom style goes
    // with it: the delegate supplies the presentation controller that makes this a bottom card.
    transitioning_ = std::make_shared<Transitioning>();
    setModalPresentationStyle(ModalPresentationStyle::Custom);
    setTransitioningDelegate(transitioning_);
}

void ActivityViewController::setExcludedActivityTypes(std::vector<ActivityType> types) {
    // May be called before or after the view is loaded: without a view rebuild() returns at once,
    // and loadView() builds the buttons from the list later.
    excluded_ = std::move(types);
    rebuild();
}

std::vector<ActivityType> ActivityViewController::availableActivityTypes() const {
    std::vector<ActivityType> types;
    for (const char* type : {ActivityTypeSaveToFiles}) {
        // The list holds strings, so find compares the text and not the pointer. With Save to
        // Files excluded the result is empty and the sheet shows just its Cancel button.
        if (std::find(excluded_.begin(), excluded_.end(), type) == excluded_.end())
            types.emplace_back(type);
    }
    return types;
}

fs::path ActivityViewController::outboxDirectory() {
    return base::applicationDataDirectory() / "Outbox";
}

// --- The view -----------------------------------------------------------------------------------

void ActivityViewController::loadView() {
    auto root = base::make<ActivitySheetView>(Screen::main()->bounds());
    root->controller = base::sharedFrom(this);
    root->setBackgroundColor(gfx::Color::secondarySystemBackground());
    root->setCornerRadius(kCornerRadius);
    root->setClipsToBounds(true);
    // The view has to be set before rebuild(), which returns without doing anything when no view
    // is loaded. The root view is itself the card.
    setView(root);
    card_ = root;
    rebuild();
}

std::string ActivityViewController::summary() {
    auto describe = [](const ActivityItem& item) -> std::string {
        if (auto* text = std::get_if<std::string>(&item)) {
            // Without a line break find() gives npos and substr() takes the whole text;
            // "Hello\nWorld" gives "Hello".
            std::string line = text->substr(0, text->find('\n'));
            return line;
        }
        if (auto* url = std::get_if<base::URL>(&item)) {
            if (url->isFileURL())
                return url->lastPathComponent();
            return url->host().value_or(url->absoluteString());
        }
        if (std::holds_alternative<std::shared_ptr<gfx::Image>>(item))
            return toolkitString("Image");
        return {};
    };
    // A single item is described by its content, any other number by a count, so three items read
    // "3 Items" and an empty list "0 Items". A lone source is asked for its placeholder, as the
    // real item is requested when the save runs.
    if (items_.size() == 1) {
        // A copy, since the placeholder takes the source's place in it. source points into this
        // copy and must not be used after the assignment; the source object itself stays alive
        // through items_.
        ActivityItem item = items_.front();
        if (auto* source = std::get_if<std::shared_ptr<ActivityItemSource>>(&item)) {
            if (*source)
                item = (*source)->placeholderItem(*this);
        }
        return describe(item);
    }
    return std::to_string(items_.size()) + " " + toolkitString("Items");
}

// Takes down the old header and buttons and makes new ones from the current items and exclusions.
// The frames come later, from layoutCard().
void ActivityViewController::rebuild() {
    auto root = viewIfLoaded();
    if (!root)
        return;
    for (const auto& [type, button] : buttons_)
        button->removeFromSuperview();
    buttons_.clear();
    if (header_)
        header_->removeFromSuperview();
    auto header = base::make<Label>(summary());
    header->setFont(gfx::Font::systemFont(15, gfx::FontWeight::Semibold));
    header->setLineBreakMode(LineBreakMode::TruncateMiddle);
    header_ = header;
    root->addSubview(header_);

    double scale = Screen::main()->scale();
    for (const auto& type : availableActivityTypes()) {
        auto button = Button::buttonWithType(ButtonType::System);
        // The title and the glyph do not depend on type, which works while Save to Files is the
        // one activity on offer. A second one would need its own.
        button->setTitle(toolkitString("Save to Files"), ControlStateNormal);
        button->setImage(folderImage(scale), ControlStateNormal);
        button->titleLabel()->setFont(gfx::Font::systemFont(17));
        button->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Leading);
        button->setTitleEdgeInsets({0, 12, 0, -12});
        // The controller holds the button, so the button's block refers back to it weakly. type is
        // captured by value because the list it comes from is gone after the loop.
        button->addTarget(base::weakBlock(this, [type](const auto& self,
                                                       Control&) { self->performActivity(type); }),
                          ControlEventTouchUpInside);
        root->addSubview(button);
        buttons_.emplace_back(type, button);
    }
    auto cancelButton = Button::buttonWithType(ButtonType::System);
    cancelButton->setTitle(toolkitString("Cancel"), ControlStateNormal);
    cancelButton->titleLabel()->setFont(gfx::Font::systemFont(20, gfx::FontWeight::Semibold));
    cancelButton->setBackgroundColor(gfx::Color::systemBackground());
    cancelButton->setCornerRadius(kCornerRadius);
    cancelButton->addTarget(
        base::weakBlock(this, [](const auto& self, Control&) { self->cancel(); }),
        ControlEventTouchUpInside);
    root->addSubview(cancelButton);
    // Cancel is stored without a type and as the last entry. buttonForActivity(nullopt) finds it
    // this way, and cardHeight() subtracts it from the number of buttons.
    buttons_.emplace_back(std::nullopt, cancelButton);
    root->setNeedsLayout();
}

// Can be asked before the view is loaded; then the activities are counted from the types instead
// of the buttons. The bottom inset likewise comes from the presenter's window until the sheet has
// its own. One activity needs 16 + 20 + 16 + 57 + 8 + 57 = 174 points plus the larger of inset and
// gap: 182 without an inset, 208 with one of 34.
double ActivityViewController::cardHeight() const {
    size_t activities = buttons_.empty() ? availableActivityTypes().size() : buttons_.size() - 1;
    double bottom = 0;
    if (auto view = viewIfLoaded(); view && view->window())
        bottom = view->window()->safeAreaInsets().bottom;
    else if (auto presenting = presentingViewController())
        bottom = presenting->viewIfLoaded() && presenting->viewIfLoaded()->window()
                     ? presenting->viewIfLoaded()->window()->safeAreaInsets().bottom
                     : 0;
    return kPadding + kHeaderHeight + kPadding + kRowHeight * static_cast<double>(activities) +
           kGap + kRowHeight + std::max(bottom, kGap);
}

void ActivityViewController::layoutCard() {
    auto root = viewIfLoaded();
    if (!root)
        return;
    gfx::Rect b = root->bounds();
    double y = kPadding;
    header_->setFrame({kPadding, y, b.width() - 2 * kPadding, kHeaderHeight});
    y += kHeaderHeight + kPadding;
    for (const auto& [type, button] : buttons_) {
        if (!type)
            continue;
        button->setFrame({kPadding, y, b.width() - 2 * kPadding, kRowHeight});
        y += kRowHeight;
    }
    y += kGap;
    // Cancel uses the narrower side margin of 8, so it is wider than the rows above it. With one
    // activity it starts at 117 and ends at 174, the height that cardHeight() counts before the
    // bottom inset.
    if (auto cancelButton = buttonForActivity(std::nullopt))
        cancelButton->setFrame({kGap, y, b.width() - 2 * kGap, kRowHeight});
}

std::shared_ptr<Button> ActivityViewController::buttonForActivity(
    const std::optional<ActivityType>& activityType) const {
    for (const auto& [type, button] : buttons_) {
        // Two empty optionals compare equal, which is how nullopt finds the Cancel button.
        if (type == activityType)
            return button;
    }
    return nullptr;
}

// --- Choosing -----------------------------------------------------------------------------------

void ActivityViewController::performActivity(const ActivityType& activityType) {
    if (finished_)
        return;
    auto available = availableActivityTypes();
    // A type that is excluded or not offered here is logged and the sheet stays open: finished_ is
    // not set, so the user can still choose.
    if (std::find(available.begin(), available.end(), activityType) == available.end()) {
        logger().error("The activity " + activityType + " is not offered");
        return;
    }
    std::optional<base::Error> error;
    if (activityType == ActivityTypeSaveToFiles)
        error = saveToFiles();
    finish(activityType, !error, error);
}

void ActivityViewController::cancel() {
    if (finished_)
        return;
    finish(std::nullopt, false, std::nullopt);
}

void ActivityViewController::finish(std::optional<ActivityType> type,
                                    bool completed,
                                    std::optional<base::Error> error) {
    // Set before the dismissal starts, so that taps during the animation are ignored. The report
    // holds the controller strongly and so keeps it alive until the completion has run.
    // completion_ is read at that moment, so a handler replaced during the dismissal is the one
    // called.
    finished_ = true;
    auto self = base::sharedFrom(this);
    auto report = [self, type, completed, error] {
        if (self->completion_)
            self->completion_(type, completed, {}, error);
    };
    if (presentingViewController())
        dismissViewControllerAnimated(true, report);
    else
        report();
}

std::optional<base::Error> ActivityViewController::saveToFiles() {
    fs::path outbox = outboxDirectory();
    if (auto error = base::createDirectories(outbox))
        return error;
    // The time is cut to seconds, so eight characters of a fresh UUID keep two saves within the
    // same second apart.
    std::string name =
        compactStamp(base::Date::now().iso8601()) + "-" + base::UUID().uuidString().substr(0, 8);
    // The partial folder lies next to the final one, so the rename at the end stays within one
    // directory and takes effect in a single step. The leading dot hides it from ordinary
    // listings.
    fs::path partial = outbox / ("." + name + ".partial");
    fs::path folder = outbox / name;
    if (auto error = base::createDirectories(partial))
        return error;

    // Names handed out in this save. The folder is new, so there is no need to look at the disk.
    // Three texts become "Text.txt", "Text 2.txt" and "Text 3.txt".
    std::set<std::string> used;
    auto uniqueName = [&used](const std::string& stem, const std::string& extension) {
        std::string candidate = stem + extension;
        for (int n = 2; used.count(candidate); ++n)
            candidate = stem + " " + std::to_string(n) + extension;
        used.insert(candidate);
        return candidate;
    };
    auto write = [&](const ActivityItem& item) -> std::optional<base::Error> {
        if (auto* text = std::get_if<std::string>(&item)) {
            return base::writeFileAtomically(partial / uniqueName("Text", ".txt"), *text);
        }
        if (auto* url = std::get_if<base::URL>(&item)) {
            if (!url->isFileURL()) {
                std::string address = url->absoluteString();
                // The format is read line by line, so a line break inside the address would end
                // the URL entry and start another.
                std::erase_if(address, [](char c) { return c == '\r' || c == '\n'; });
                std::string stem = sanitizedName(url->host().value_or(""), "Link");
                return base::writeFileAtomically(partial / uniqueName(stem, ".url"),
                                                 "[InternetShortcut]\nURL=" + address + "\n");
            }
            fs::path source(url->path());
            std::error_code code;
            // Does not follow links, so a link is seen as a link and handled by its own branch
            // below. A missing file may show up as a status without an error code, which is why a
            // code is supplied for that case.
            auto status = fs::symlink_status(source, code);
            if (code || !fs::exists(status))
                return fileError(
                    code ? code : std::make_error_code(std::errc::no_such_file_or_directory),
                    source, "share " + source.string());
            fs::path filename = source.filename();
            // sanitizedName() also strips the leading dot, so it is put back afterwards: ".gz"
            // becomes "gz" and then ".gz". For "photo.tar.gz" the stem is "photo.tar".
            std::string extension = sanitizedName(filename.extension().string(), "");
            if (!extension.empty() && extension.front() != '.')
                extension = "." + extension;
            std::string stem = sanitizedName(filename.stem().string(), "File");
            fs::path target = partial / uniqueName(stem, fs::is_directory(status) ? "" : extension);
            if (fs::is_directory(status)) {
                // Links inside the folder are copied as links, so the copy does not pull in what
                // they point to.
                fs::copy(source, target,
                         fs::copy_options::recursive | fs::copy_options::copy_symlinks, code);
            } else if (fs::is_symlink(status)) {
                // The file it names, not the link.
                fs::copy_file(fs::canonical(source, code), target, code);
            } else {
                fs::copy_file(source, target, code);
            }
            if (code)
                return fileError(code, source, "copy " + source.string());
            return std::nullopt;
        }
        if (auto* image = std::get_if<std::shared_ptr<gfx::Image>>(&item)) {
            // A null image is passed over and does not count as a failure.
            if (!*image)
                return std::nullopt;
            return (*image)->writePNG((partial / uniqueName("Image", ".png")).string());
        }
        return std::nullopt;
    };

    std::optional<base::Error> failure;
    // Sources are asked for their item here, while the save runs. A null source, one that gives
    // nothing and one that gives another source are skipped, and the first failure ends the loop.
    // If nothing is left to write, an empty folder still appears and the save counts as completed.
    for (const auto& entry : items_) {
        ActivityItem item = entry;
        if (auto* source = std::get_if<std::shared_ptr<ActivityItemSource>>(&entry)) {
            if (!*source)
                continue;
            auto given = (*source)->itemForActivityType(*this, ActivityTypeSaveToFiles);
            if (!given || std::holds_alternative<std::shared_ptr<ActivityItemSource>>(*given))
                continue;
            item = *given;
        }
        failure = write(item);
        if (failure)
            break;
    }
    if (!failure) {
        std::error_code code;
        fs::rename(partial, folder, code);
        if (code)
            failure = fileError(code, folder, "rename " + partial.string());
    }
    if (failure) {
        logger().error("Save to Files failed: " + failure->localizedDescription());
        // The caller gets the error that stopped the save; trouble while cleaning up is merely
        // logged, so that it does not hide the cause.
        if (auto removal = base::removeItem(partial))
            logger().error("The partial save stays behind: " + removal->localizedDescription());
        return failure;
    }
    // Set after the rename has succeeded, so after a failed save it still names the folder of the
    // last good one.
    lastFolder_ = folder;
    return std::nullopt;
}

}  // namespace ui
