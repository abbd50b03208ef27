// The product page of this machine's store library: a bar with Done, the
// item's identifier, a store button and a message. No store service answers
// here, so every load ends with ErrorCodeStoreUnavailable and says so.
#include <algorithm>
#include <cstring>
#include <utility>

#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "storepage/SPLookupRequest.h"
#include "storepage/SPProductViewController.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/NavigationBar.h"
#include "ui/controls/NavigationItem.h"
#include "ui/text/Label.h"

// Shows a product page whose loads all end in an error, and exports the function through which an
// app finds the library's classes by name. A load records the identifier and a message whether or
// not the view exists yet; showItem copies them into the labels, either at once or when loadView
// has built the views. Layout then stacks the visible parts under the bar. StorePageClassNamed
// hands out pointers to constant class records, and a page is made through the function in its
// record.
extern "C" __attribute__((visibility("default")))
const char* const StorePageParameterItemIdentifier;

namespace storepage {
namespace {

constexpr double kMargin = 20;
constexpr double kGap = 12;

std::string text(const char* english) {
    return base::localizedString(english, "StorePage", english);
}

class ProductPage final : public SPProductViewController {
  public:
    std::string className() const override { return kProductViewControllerClassName; }

    // The result is null once the delegate has been destroyed, since the page holds it weakly.
    std::shared_ptr<SPProductViewControllerDelegate> delegate() const override {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<SPProductViewControllerDelegate> delegate) override {
        delegate_ = std::move(delegate);
    }

    bool showsStoreButton() const override { return showsStoreButton_; }
    // Before the view is loaded there is no button, so just the flag is kept and loadView applies
    // it. Afterwards a new layout is asked for, because a hidden button takes up no room and the
    // message moves up.
    void setShowsStoreButton(bool shows) override {
        showsStoreButton_ = shows;
        if (storeButton_) {
            storeButton_->setHidden(!shows);
            view()->setNeedsLayout();
        }
    }

    std::optional<std::string> itemIdentifier() const override { return itemIdentifier_; }

    // Both branches set an error, so the completion hears false whatever was asked. The difference
    // lies in the state: a missing or empty identifier clears the one from an earlier load, while
    // a named item is remembered and shown in the title.
    void loadProductWithParameters(const Parameters& parameters,
                                   LoadCompletion completion) override {
        auto entry = parameters.find(StorePageParameterItemIdentifier);
        std::optional<base::Error> error;
        if (entry == parameters.end() || entry->second.empty()) {
            itemIdentifier_.reset();
            error = base::Error(kErrorDomain, ErrorCodeNoItemIdentifier,
                                {{base::Error::kDescriptionKey, text("No item was named.")}});
        } else {
            itemIdentifier_ = entry->second;
            error = base::Error(kErrorDomain, ErrorCodeStoreUnavailable,
                                {{base::Error::kDescriptionKey,
                                  text("The store isn't available on this device.")}});
        }
        // Kept as a member because a load may come before the view exists; loadView then shows it
        // through showItem.
        message_ = error->localizedDescription();
        if (isViewLoaded())
            showItem();
        if (!completion)
            return;
        // Queued even though the outcome is already known, so the completion does not run before
        // this call returns. The block owns its copies and does not refer to the page, which may
        // be gone by then.
        base::DispatchQueue::main()->async(
            [completion = std::move(completion), error = std::move(error)] {
                completion(false, error);
            });
    }

    // ui::ViewController:
    void loadView() override {
        auto root = base::make<ui::View>();
        root->setBackgroundColor(gfx::Color::systemBackground());
        // The root has to be set before showItem runs at the end, since that asks view() for a new
        // layout.
        setView(root);

        bar_ = base::make<ui::NavigationBar>();
        auto item = base::make<ui::NavigationItem>();
        // The page owns the bar, which leads to the item and its button with this handler. A
        // strong pointer here would close that circle and keep the page alive for ever.
        std::weak_ptr<ViewController> weak = weak_from_this();
        item->setRightBarButtonItem(base::make<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Done, [weak](ui::BarButtonItem&) {
                if (auto self = std::static_pointer_cast<ProductPage>(weak.lock()))
                    self->finish();
            }));
        bar_->pushNavigationItem(item, false);
        root->addSubview(bar_);

        titleLabel_ = base::make<ui::Label>();
        titleLabel_->setPreferredFont(gfx::TextStyle::Title2);
        titleLabel_->setNumberOfLines(0);
        root->addSubview(titleLabel_);

        storeButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
        storeButton_->setTitle(text("View in Store"), ui::ControlStateNormal);
        // Nothing to open without a store service.
        storeButton_->setEnabled(false);
        // Picks up a setShowsStoreButton call made before the view was loaded.
        storeButton_->setHidden(!showsStoreButton_);
        root->addSubview(storeButton_);

        messageLabel_ = base::make<ui::Label>();
        messageLabel_->setPreferredFont(gfx::TextStyle::Body);
        messageLabel_->setTextColor(gfx::Color::secondaryLabel());
        messageLabel_->setNumberOfLines(0);
        root->addSubview(messageLabel_);
        showItem();
    }

    // Places the bar below the top inset and stacks the rest in one column. A view 390 wide leaves
    // 350 for the column, and a view narrower than both margins leaves 0 and not a negative width.
    void viewDidLayoutSubviews() override {
        const auto bounds = view()->bounds();
        const auto insets = view()->safeAreaInsets();
        const double width = std::max(0.0, bounds.width() - 2 * kMargin);
        bar_->setFrame({0, insets.top, bounds.width(), ui::NavigationBar::DefaultHeight});
        double y = bar_->frame().maxY() + kGap;
        auto place = [&](ui::View& subview) {
            // A hidden view is skipped together with its gap. Otherwise a view 28 high placed at y
            // 100 moves the next one to 140.
            if (subview.isHidden())
                return;
            const auto size = subview.sizeThatFits({width, 0});
            subview.setFrame({kMargin, y, width, size.height});
            y += size.height + kGap;
        };
        place(*titleLabel_);
        place(*storeButton_);
        place(*messageLabel_);
    }

  private:
    // Needs the labels from loadView, so loadProductWithParameters calls it only once the view is
    // loaded. Without an identifier the title is emptied.
    void showItem() {
        titleLabel_->setText(itemIdentifier_ ? text("Item") + " " + *itemIdentifier_ : "");
        messageLabel_->setText(message_);
        view()->setNeedsLayout();
    }

    // With a living delegate the page does not dismiss itself; that is left to the delegate. The
    // locked pointer keeps the delegate alive during the call.
    void finish() {
        if (auto delegate = delegate_.lock())
            delegate->productViewControllerDidFinish(*this);
        else
            dismissViewControllerAnimated(true);
    }

    std::weak_ptr<SPProductViewControllerDelegate> delegate_;
    bool showsStoreButton_ = true;
    // Empty until a load names an item, and empty again after one that does not.
    std::optional<std::string> itemIdentifier_;
    std::string message_;
    std::shared_ptr<ui::NavigationBar> bar_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> storeButton_;
    std::shared_ptr<ui::Label> messageLabel_;
};

std::shared_ptr<SPProductViewController> makeProductPage() {
    return base::make<ProductPage>();
}

// Lives as long as the library is loaded, so StorePageClassNamed can hand out its address.
const SPProductViewControllerClass productPageClass{kProductViewControllerClassName,
                                                    &makeProductPage};

}  // namespace

// The lookup's classes (SPLookupRequestImpl.cpp).
extern const SPLookupRequestClass lookupRequestClass;
extern const SPLookupItemClass lookupItemClass;
extern const SPArtworkClass artworkClass;

}  // namespace storepage

extern "C" {

// External although it is const, because the exported declaration at the top of the file comes
// first; removing that one would make this name private to the file.
const char* const StorePageParameterItemIdentifier = "storepage.item-identifier";

// The result is untyped, so the caller must cast it to the struct that belongs to the name asked
// for; a wrong cast is not noticed here. The records are static objects that the caller does not
// own. A null or unknown name gives null.
__attribute__((visibility("default"))) const void* StorePageClassNamed(const char* name) {
    if (name && std::strcmp(name, storepage::kProductViewControllerClassName) == 0)
        return &storepage::productPageClass;
    if (name && std::strcmp(name, storepage::kLookupRequestClassName) == 0)
        return &storepage::lookupRequestClass;
    if (name && std::strcmp(name, storepage::kLookupItemClassName) == 0)
        return &storepage::lookupItemClass;
    if (name && std::strcmp(name, storepage::kArtworkClassName) == 0)
        return &storepage::artworkClass;
    return nullptr;
}

}  // extern "C"
