/*
 * Opens four platform libraries on demand and turns their exported names into typed references,
 * strings and function pointers. A public getter asks for its library's handle, resolves a symbol
 * in it and, for a class, calls the resolved lookup function with the class name. Results are kept
 * in one of two ways: three getters swap a function pointer once bound, the others use a
 * function-local static. Every failure ends in abort(), so callers need not test for null. Handles
 * are not closed here, which keeps the stored pointers valid.
 */
#include "VLRuntimeClasses.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "base/FileSystem.h"

namespace {

// A function-local static exists from its first use, whatever the order in which files are
// initialised. An empty path means that no override is set.
std::filesystem::path& libraryDirectoryOverride() {
    static std::filesystem::path directory;
    return directory;
}

// The format must hold exactly one %s. Loader text is passed as the argument and never as the
// format, so a percent sign in it is printed as it stands. The explicit flush is there because
// abort() need not flush streams.
[[noreturn]] void stop(const char* format, const char* text) {
    std::fprintf(stderr, format, text);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

[[noreturn]] void stopWithLoaderError(const char* fallback) {
    // dlerror() clears the error as it returns it, so it is called once and the result kept. It
    // can be null, for instance when a symbol exists but its address is null; the fallback name is
    // printed then.
    const char* error = dlerror();
    stop("%s", error ? error : fallback);
}

void* openLibrary(const char* fileName) {
    const auto& override = libraryDirectoryOverride();
    // Joining a directory puts a slash in the name, and dlopen() treats such a name as a path
    // instead of searching for it.
    const auto path = (override.empty() ? base::executableDirectory() : override) / fileName;
    // With RTLD_NOW an unresolved function fails here, where the loader's text can be shown, and
    // not at some later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW);
    if (!handle)
        stopWithLoaderError(fileName);
    return handle;
}

// One handle per library, shared by every getter of that library.
void* deviceConfigLibrary() {
    static void* handle = openLibrary(deviceconfig::kLibraryFileName);
    return handle;
}

// Shared by the two binders below and by storePageText() and storePageClass(), so all of them see
// one copy of the library.
void* storePageLibrary() {
    static void* handle = openLibrary(storepage::kLibraryFileName);
    return handle;
}

void* sosLibrary() {
    static void* handle = openLibrary(sos::kLibraryFileName);
    return handle;
}

void* iconLibrary() {
    static void* handle = openLibrary(appicons::kLibraryFileName);
    return handle;
}

void* lookUpSymbol(void* library, const char* name) {
    // Discards any older error, so that text read after a failed dlsym() belongs to this lookup.
    dlerror();
    void* symbol = dlsym(library, name);
    if (!symbol)
        stopWithLoaderError(name);
    return symbol;
}

// Works in two steps: the library exports one lookup function, found by symbol, and that function
// maps a class name to an object. Neither cast is checked, so Class and Lookup must match what the
// library really provides. The reference points at the library's own object, not at a copy.
template <typename Class, typename Lookup>
const Class& lookUpClass(void* library, const char* lookupSymbol, const char* className) {
    auto lookup = reinterpret_cast<Lookup>(lookUpSymbol(library, lookupSymbol));
    const void* found = lookup(className);
    // The loader has no error to report here, since the symbol was found and only the class name
    // is unknown; hence the separate message.
    if (!found)
        stop("Unable to find class %s", className);
    return *static_cast<const Class*>(found);
}

// Each getter starts at its binder, which swaps in the plain getter of its slot.
const deviceconfig::DCProfileConnectionClass* profileConnectionClassSlot = nullptr;
// Declared ahead because the pointer below starts at the binder, while the binder's body assigns
// that pointer.
const deviceconfig::DCProfileConnectionClass& bindProfileConnectionClass();
// Reached only through the swapped pointer, when the slot is already filled, so it needs no null
// check.
const deviceconfig::DCProfileConnectionClass& boundProfileConnectionClass() {
    return *profileConnectionClassSlot;
}
const deviceconfig::DCProfileConnectionClass& (*getProfileConnectionClass)() =
    &bindProfileConnectionClass;

const deviceconfig::DCProfileConnectionClass& bindProfileConnectionClass() {
    // The slot is filled before the pointer is swapped, as the plain getter dereferences it
    // unchecked. The first call passes through here; the second goes straight to the plain getter
    // with no lookup. These are ordinary variables without a lock, which is why callers must share
    // one thread.
    profileConnectionClassSlot =
        &lookUpClass<deviceconfig::DCProfileConnectionClass, deviceconfig::ClassLookupFunction>(
            deviceConfigLibrary(), deviceconfig::kClassLookupSymbol,
            deviceconfig::kProfileConnectionClassName);
    getProfileConnectionClass = &boundProfileConnectionClass;
    return *profileConnectionClassSlot;
}

const storepage::SPProductViewControllerClass* productViewControllerClassSlot = nullptr;
const storepage::SPProductViewControllerClass& bindProductViewControllerClass();
const storepage::SPProductViewControllerClass& boundProductViewControllerClass() {
    return *productViewControllerClassSlot;
}
const storepage::SPProductViewControllerClass& (*getProductViewControllerClass)() =
    &bindProductViewControllerClass;

const storepage::SPProductViewControllerClass& bindProductViewControllerClass() {
    productViewControllerClassSlot =
        &lookUpClass<storepage::SPProductViewControllerClass, storepage::ClassLookupFunction>(
            storePageLibrary(), storepage::kClassLookupSymbol,
            storepage::kProductViewControllerClassName);
    getProductViewControllerClass = &boundProductViewControllerClass;
    return *productViewControllerClassSlot;
}

// A copy of the library's text, empty until the binder has run.
std::string itemIdentifierKeySlot;
const std::string& bindItemIdentifierKey();
const std::string& boundItemIdentifierKey() {
    return itemIdentifierKeySlot;
}
const std::string& (*getItemIdentifierKey)() = &bindItemIdentifierKey;

const std::string& bindItemIdentifierKey() {
    // dlsym() gives the address of the exported variable, not its value, so one dereference is
    // needed to reach the text.
    auto symbol = static_cast<const char* const*>(
        lookUpSymbol(storePageLibrary(), storepage::kItemIdentifierKeySymbol));
    // The variable can exist and still hold null, and building a std::string from null is
    // undefined.
    if (!*symbol)
        stop("%s", storepage::kItemIdentifierKeySymbol);
    itemIdentifierKeySlot = *symbol;
    getItemIdentifierKey = &boundItemIdentifierKey;
    return itemIdentifierKeySlot;
}

}  // namespace

const deviceconfig::DCProfileConnectionClass& VLProfileConnectionClass() {
    return getProfileConnectionClass();
}

const storepage::SPProductViewControllerClass& VLProductViewControllerClass() {
    return getProductViewControllerClass();
}

const std::string& VLProductParameterItemIdentifierKey() {
    return getItemIdentifierKey();
}

// Looked up once each, on first use.
const sos::SOSContactsManager& VLSOSContactsManager() {
    // The static is a reference, so nothing is copied. If the lookup fails the process stops
    // before the static is set.
    static const auto& manager = lookUpClass<sos::SOSContactsManager, sos::ClassLookupFunction>(
        sosLibrary(), sos::kClassLookupSymbol, "SOSContactsManager");
    return manager;
}

const sos::SOSUtilities& VLSOSUtilities() {
    static const auto& utilities = lookUpClass<sos::SOSUtilities, sos::ClassLookupFunction>(
        sosLibrary(), sos::kClassLookupSymbol, "SOSUtilities");
    return utilities;
}

const sos::SOSManager& VLSOSManager() {
    static const auto& manager = lookUpClass<sos::SOSManager, sos::ClassLookupFunction>(
        sosLibrary(), sos::kClassLookupSymbol, "SOSManager");
    return manager;
}

namespace {

// An exported `const char* const` of the store library, read once.
std::string storePageText(const char* symbolName) {
    // Same double indirection as in bindItemIdentifierKey(). The result is returned by value, and
    // each caller stores it in a static.
    auto symbol = static_cast<const char* const*>(lookUpSymbol(storePageLibrary(), symbolName));
    if (!*symbol)
        stop("%s", symbolName);
    return *symbol;
}

// Fixes the library and its lookup symbol, leaving the getters below to name only the type and the
// class.
template <typename Class>
const Class& storePageClass(const char* className) {
    return lookUpClass<Class, storepage::ClassLookupFunction>(
        storePageLibrary(), storepage::kClassLookupSymbol, className);
}

}  // namespace

const storepage::SPLookupRequestClass& VLLookupRequestClass() {
    static const auto& found =
        storePageClass<storepage::SPLookupRequestClass>(storepage::kLookupRequestClassName);
    return found;
}

const storepage::SPLookupItemClass& VLLookupItemClass() {
    static const auto& found =
        storePageClass<storepage::SPLookupItemClass>(storepage::kLookupItemClassName);
    return found;
}

const storepage::SPArtworkClass& VLArtworkClass() {
    static const auto& found =
        storePageClass<storepage::SPArtworkClass>(storepage::kArtworkClassName);
    return found;
}

const std::string& VLLookupItemIdentifiersParameterKey() {
    static const std::string key = storePageText(storepage::kLookupItemIdentifiersKeySymbol);
    return key;
}

const std::string& VLLookupProtocolVersionParameterKey() {
    static const std::string key = storePageText(storepage::kLookupProtocolVersionKeySymbol);
    return key;
}

const std::string& VLLookupKeyProfileLockup() {
    static const std::string key = storePageText(storepage::kLookupKeyProfileLockupSymbol);
    return key;
}

const std::string& VLArtworkFormatPNG() {
    static const std::string key = storePageText(storepage::kArtworkFormatPNGSymbol);
    return key;
}

// A plain exported function needs no class lookup: the symbol's address is the result. The cast
// from void* to a function pointer is one that POSIX systems support for dlsym().
appicons::VariantForFormatFunction VLAppIconVariantForFormat() {
    static const auto function = reinterpret_cast<appicons::VariantForFormatFunction>(
        lookUpSymbol(iconLibrary(), appicons::kVariantForFormatSymbol));
    return function;
}

appicons::OutputSizeFunction VLAppIconOutputSizeForVariant() {
    static const auto function = reinterpret_cast<appicons::OutputSizeFunction>(
        lookUpSymbol(iconLibrary(), appicons::kOutputSizeSymbol));
    return function;
}

// Handles already kept are unaffected. After VLSOSManager() has run, a new directory no longer
// matters to that library but still applies to the icon library if it is unopened.
void VLSetRuntimeLibraryDirectory(std::filesystem::path directory) {
    libraryDirectoryOverride() = std::move(directory);
}
