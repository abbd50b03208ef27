#pragma once
// The app-store library's product page: a screen that shows one store item,
// named by its store identifier, with a Done button and an optional store
// button. This machine has no store service, so a page says the item is not
// available here instead of showing its offer. Apps do not link the library;
// they load libstorepage.so at run time and make pages through the class
// that StorePageClassNamed answers.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/Error.h"
#include "ui/controllers/ViewController.h"

namespace storepage {

// The library's file, loaded at run time from the app's folder.
inline constexpr const char* kLibraryFileName = "libstorepage.so";
// The exported C function that answers a class by its name, or null.
inline constexpr const char* kClassLookupSymbol = "StorePageClassNamed";
using ClassLookupFunction = const void* (*)(const char* name);
// The exported `const char* const` that holds the parameter key for an item's
// store identifier.
inline constexpr const char* kItemIdentifierKeySymbol = "StorePageParameterItemIdentifier";

inline constexpr const char* kErrorDomain = "storepage";
enum ErrorCode : int64_t {
    ErrorCodeNoItemIdentifier = 1,  // the parameters name no item
    ErrorCodeStoreUnavailable = 2,  // no store service answers on this device
};

class SPProductViewController;

class SPProductViewControllerDelegate {
  public:
    virtual ~SPProductViewControllerDelegate() = default;
    // Done was tapped; the delegate dismisses the page.
    virtual void productViewControllerDidFinish(SPProductViewController& controller) = 0;
};

class SPProductViewController : public ui::ViewController {
  public:
    using Parameters = std::map<std::string, std::string>;
    // Called once on the main queue: whether the item loaded, and why not.
    using LoadCompletion = std::function<void(bool loaded, std::optional<base::Error> error)>;

    virtual std::shared_ptr<SPProductViewControllerDelegate> delegate() const = 0;
    virtual void setDelegate(std::weak_ptr<SPProductViewControllerDelegate> delegate) = 0;

    virtual bool showsStoreButton() const = 0;
    virtual void setShowsStoreButton(bool shows) = 0;

    // The item under the item-identifier key of `parameters`. The completion
    // may be empty.
    virtual void loadProductWithParameters(const Parameters& parameters,
                                           LoadCompletion completion) = 0;
    // The identifier of the last load, if it named one.
    virtual std::optional<std::string> itemIdentifier() const = 0;
};

// The product-page class, as StorePageClassNamed answers it for
// kProductViewControllerClassName.
inline constexpr const char* kProductViewControllerClassName = "SPProductViewController";
struct SPProductViewControllerClass {
    const char* name;
    // A new page, made with base::make.
    std::shared_ptr<SPProductViewController> (*make)();
};

}  // namespace storepage
