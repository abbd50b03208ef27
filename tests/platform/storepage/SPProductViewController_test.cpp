// The app-store library's product page, made through the class that the
// library answers by name, as an app makes it after loading the library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "platform/ui/support/UiTestSupport.h"
#include "storepage/SPProductViewController.h"
#include "support/ChildProcess.h"
#include "support/Finger.h"
#include "support/TempDir.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"

namespace {

// Both the fixture's dlopen and the symbol check at the end of the file go through this path, so
// they look at one and the same library.
std::filesystem::path libraryPath() {
    return testing_support::binaryDir() / "bin" / "health" / storepage::kLibraryFileName;
}

struct FinishRecorder : storepage::SPProductViewControllerDelegate {
    int finished = 0;
    storepage::SPProductViewController* last = nullptr;
    void productViewControllerDidFinish(storepage::SPProductViewController& controller) override {
        ++finished;
        last = &controller;
    }
};

// Views below `view` of a class, in tree order.
void collect(const ui::View& view,
             const std::string& className,
             std::vector<const ui::View*>& out) {
    // The starting view is tested as well, and before its subviews, so out fills parent first. The
    // names are compared whole, and callers rely on that when they static_cast the results to
    // Label or Button.
    if (view.className() == className)
        out.push_back(&view);
    for (const auto& subview : view.subviews())
        collect(*subview, className, out);
}

class SPProductViewControllerTest : public ::testing::Test {
  protected:
    base::ScopedManualClock clock;
    std::shared_ptr<ui::Window> window = ui_test::makeWindow();
    std::shared_ptr<ui::ViewController> root = base::make<ui::ViewController>();
    std::shared_ptr<storepage::SPProductViewController> page;
    std::string itemKey;

    void SetUp() override {
        // RTLD_NOW binds undefined functions at load, so one that the executable fails to provide
        // shows up here with dlerror's text and not at some later call. The handle is not closed,
        // which keeps the code behind page mapped while the fixture is torn down.
        void* library = dlopen(libraryPath().c_str(), RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        auto lookup = reinterpret_cast<storepage::ClassLookupFunction>(
            dlsym(library, storepage::kClassLookupSymbol));
        ASSERT_NE(lookup, nullptr) << dlerror();
        EXPECT_EQ(lookup("SPProductViewControllerX"), nullptr);
        auto pageClass = static_cast<const storepage::SPProductViewControllerClass*>(
            lookup(storepage::kProductViewControllerClassName));
        ASSERT_NE(pageClass, nullptr);
        // dlsym gives the address of the exported variable, not its value, so the result is a
        // pointer to a const char* and is dereferenced once to reach the key's text.
        auto key =
            static_cast<const char* const*>(dlsym(library, storepage::kItemIdentifierKeySymbol));
        ASSERT_NE(key, nullptr) << dlerror();
        itemKey = *key;
        page = pageClass->make();
        window->setRootViewController(root);
        window->layoutIfNeeded();
    }

    void present() {
        root->presentViewController(page, false);
        base::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
    }
    // Button titles are among the labels, which is why Done and View in Store turn up in the
    // expected list. Only a label's own hidden flag is checked, not that of the views above it.
    std::vector<std::string> labelTexts() const {
        std::vector<const ui::View*> labels;
        collect(*page->view(), "Label", labels);
        std::vector<std::string> texts;
        for (auto* label : labels) {
            if (!label->isHidden())
                texts.push_back(static_cast<const ui::Label*>(label)->text());
        }
        return texts;
    }
    // Finds the button by title whether hidden or not, because the hiding test needs it in both
    // states. Null means that no button has that title.
    const ui::View* storeButton() const {
        std::vector<const ui::View*> buttons;
        collect(*page->view(), "Button", buttons);
        for (auto* button : buttons) {
            if (static_cast<const ui::Button*>(button)->currentTitle() == "View in Store")
                return button;
        }
        return nullptr;
    }
    // Searches the whole window and converts the centre to window coordinates, because the finger
    // touches the window. Returns after the first match, so one call is one tap; a missing button
    // is recorded without stopping the calling test.
    void tapDone() {
        std::vector<const ui::View*> buttons;
        collect(*window, "Button", buttons);
        for (auto* button : buttons) {
            if (static_cast<const ui::Button*>(button)->currentTitle() == "Done") {
                const auto centre =
                    button->convertPointToView(button->bounds().center(), window.get());
                testing_support::Finger(*window, centre).lift();
                base::RunLoop::main().runUntilIdle();
                return;
            }
        }
        ADD_FAILURE() << "no Done button";
    }
};

TEST_F(SPProductViewControllerTest, LoadsTheNamedItemAndSaysTheStoreIsNotHere) {
    present();
    std::optional<base::Error> error;
    bool called = false;
    page->loadProductWithParameters({{itemKey, "1234567"}}, [&](bool loaded, auto e) {
        EXPECT_FALSE(loaded);
        called = true;
        error = e;
    });
    EXPECT_FALSE(called);  // answered on the main queue, not inside the call
    // If the wait gives up, error is still empty and the ASSERT stops the test before it is
    // dereferenced.
    base::RunLoop::main().runUntil([&] { return called; }, 5);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), storepage::kErrorDomain);
    EXPECT_EQ(error->code(), storepage::ErrorCodeStoreUnavailable);
    EXPECT_EQ(page->itemIdentifier(), "1234567");
    window->layoutIfNeeded();
    EXPECT_EQ(labelTexts(),
              (std::vector<std::string>{"Done", "Item 1234567", "View in Store",
                                        "The store isn't available on this device."}));
}

TEST_F(SPProductViewControllerTest, ParametersWithoutTheItemKeyNameNoItem) {
    for (const auto& parameters : {storepage::SPProductViewController::Parameters{},
                                   {{"other", "1234567"}},
                                   {{itemKey, ""}}}) {
        // Fresh in each pass, so that the wait below can't be satisfied by the answer to the
        // previous load.
        std::optional<base::Error> error;
        page->loadProductWithParameters(parameters, [&](bool, auto e) { error = e; });
        base::RunLoop::main().runUntil([&] { return error.has_value(); }, 5);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), storepage::ErrorCodeNoItemIdentifier);
        EXPECT_EQ(page->itemIdentifier(), std::nullopt);
    }
    page->loadProductWithParameters({{itemKey, "1"}}, nullptr);  // no completion is fine
    base::RunLoop::main().runUntilIdle();
}

TEST_F(SPProductViewControllerTest, HidesItsStoreButtonOnRequest) {
    EXPECT_TRUE(page->showsStoreButton());
    page->setShowsStoreButton(false);  // before the view exists
    present();
    ASSERT_NE(storeButton(), nullptr);
    EXPECT_TRUE(storeButton()->isHidden());
    page->setShowsStoreButton(true);
    window->layoutIfNeeded();
    EXPECT_FALSE(storeButton()->isHidden());
    EXPECT_FALSE(page->showsStoreButton() && storeButton()->isHidden());
}

TEST_F(SPProductViewControllerTest, DoneTellsTheDelegateAndClosesByItselfWithoutOne) {
    auto recorder = std::make_shared<FinishRecorder>();
    page->setDelegate(recorder);
    EXPECT_EQ(page->delegate(), recorder);
    present();
    tapDone();
    EXPECT_EQ(recorder->finished, 1);
    EXPECT_EQ(recorder->last, page.get());
    EXPECT_EQ(root->presentedViewController(), page);  // the delegate dismisses

    // This drops the last strong reference. The page holds its delegate weakly, so the second tap
    // finds none and the page dismisses itself.
    recorder.reset();
    tapDone();
    clock.clock().advance(1);
    base::RunLoop::main().runUntil([&] { return !root->presentedViewController(); }, 5);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// The page is a view controller of the executable's toolkit: the library
// defines nothing of base, gfx or ui itself (inline and template code aside),
// and its constructor calls reach the executable's.
TEST(SPProductViewControllerLibrary, BindsToTheExecutablesToolkit) {
    testing_support::ChildProcess nm("/usr/bin/nm", {"-D", libraryPath().string()},
                                     {.output = testing_support::ChildProcess::Output::Capture});
    ASSERT_TRUE(nm.started()) << nm.errors();
    nm.wait();
    std::istringstream lines(nm.output());
    // Matches mangled names of the three namespaces: _ZN2ui... for members, _ZNK... for const
    // ones, and _ZTV, _ZTI, _ZTS or _ZTT before the N for vtables and type information. A
    // namespace is written with its length first, as in 3gfx.
    const std::regex ours("^_Z(T[VIST])?NK?(2ui|3gfx|4base)");
    std::string line;
    bool refersToViewController = false;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string first, second, third;
        fields >> first >> second >> third;
        // A defined symbol prints as address, type, name. An undefined one has no address, so "U
        // _ZN2ui..." fills just first and second, and the fields shift by one.
        const std::string type = third.empty() ? first : second;
        const std::string name = third.empty() ? second : third;
        if (!std::regex_search(name, ours))
            continue;
        // U is undefined; W, V and u are weak or unique symbols, which inline and template code
        // produces. A strong definition, such as T or D, fails here.
        EXPECT_TRUE(type == "U" || type == "W" || type == "V" || type == "u")
            << "the library defines " << name << " (" << type << ")";
        // C2 is the base-object constructor, the one a derived class's constructor calls. Seeing
        // it undefined shows that the library expects ViewController from outside.
        if (type == "U" && name == "_ZN2ui14ViewControllerC2Ev")
            refersToViewController = true;
    }
    EXPECT_TRUE(refersToViewController);
}

}  // namespace
