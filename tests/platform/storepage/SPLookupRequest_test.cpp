// The store library's lookup, found by name as an app finds it: one GET with
// the request's parameters to the store service, items read from the answer,
// and an error for every answer that is not a lookup.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <future>

#include "HealthContentServer.h"
#include "base/HttpClient.h"
#include "base/URL.h"
#include "storepage/SPLookupRequest.h"
#include "storepage/SPProductViewController.h"
#include "support/TempDir.h"

namespace {

// Loads the store library at run time, reaches it purely through symbol and class names, and runs
// lookups against a local server. Library turns names into class objects and string constants. The
// fixture points the shared HTTP client's "store" address at the server and clears it afterwards,
// and lookUp() sends one request and blocks until its outcome is there.
struct Library {
    Library() {
        // RTLD_NOW resolves undefined functions while loading, so a missing one is reported here
        // by dlerror and not at a first call later on.
        handle = dlopen(
            (testing_support::binaryDir() / "bin" / "health" / storepage::kLibraryFileName).c_str(),
            RTLD_NOW);
        EXPECT_NE(handle, nullptr) << dlerror();
        lookup = reinterpret_cast<storepage::ClassLookupFunction>(
            dlsym(handle, storepage::kClassLookupSymbol));
    }
    // Class has to be the type that belongs to the name; the cast from an untyped pointer cannot
    // check it.
    template <typename Class>
    const Class& classNamed(const char* name) const {
        return *static_cast<const Class*>(lookup(name));
    }
    // dlsym returns the address of the exported variable, which is itself a pointer to the text,
    // hence the extra dereference.
    std::string text(const char* symbol) const {
        return *static_cast<const char* const*>(dlsym(handle, symbol));
    }
    void* handle = nullptr;
    storepage::ClassLookupFunction lookup = nullptr;
};

struct Outcome {
    std::shared_ptr<storepage::SPLookupResponse> response;
    std::optional<base::Error> error;
};

class SPLookupRequestTest : public ::testing::Test {
  protected:
    SPLookupRequestTest() {
        EXPECT_TRUE(server_.start());
        base::HttpClient::shared().setBaseURL("store", base::URL::parse(server_.storeBaseURL()));
    }
    ~SPLookupRequestTest() override {
        base::HttpClient::shared().setBaseURL("store", std::nullopt);
    }

    Outcome lookUp(std::initializer_list<int64_t> ids) {
        auto request =
            library_.classNamed<storepage::SPLookupRequestClass>(storepage::kLookupRequestClassName)
                .make();
        base::Value::Array list(ids.begin(), ids.end());
        request->setValueForRequestParameter(
            base::Value(std::move(list)),
            library_.text(storepage::kLookupItemIdentifiersKeySymbol));
        request->setValueForRequestParameter(
            base::Value("2"), library_.text(storepage::kLookupProtocolVersionKeySymbol));
        request->setKeyProfile(library_.text(storepage::kLookupKeyProfileLockupSymbol));
        // Shows up in decimal in the query, as filters=65535.
        request->setResultFilters(0xffff);
        // Local, yet safe to capture by reference, because get() below keeps this frame alive
        // until the block has run. No run loop turns meanwhile, so the block has to come from
        // another thread or during the start call.
        std::promise<Outcome> done;
        request->startWithLookupBlock([&](auto response, auto error) {
            done.set_value({std::move(response), std::move(error)});
        });
        return done.get_future().get();
    }

    Library library_;
    healthcontent::HealthContentServer server_;
};

TEST_F(SPLookupRequestTest, SendsTheParametersAndReadsTheItems) {
    auto outcome = lookUp({1002, 1001, 4242});
    ASSERT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.response);
    ASSERT_EQ(outcome.response->items.size(), 2u);  // nothing for an unknown item
    // The parameters appear sorted by name, not in the order they were set, while the ids keep the
    // caller's order.
    EXPECT_EQ(server_.requests().back(),
              "/store/lookup?filters=65535&id=1002,1001,4242&profile=lockup&version=2");
    // Items need not follow the order of the ids: 1002 was asked for first, but 1001 leads the
    // answer.
    const auto& item = *outcome.response->items[0];
    EXPECT_EQ(item.storeIdentifier(), 1001);
    EXPECT_EQ(item.displayName(), "Stride Log");
    EXPECT_EQ(item.bundleIdentifier(), "com.example.apps.1001");
    ASSERT_EQ(item.offers().size(), 1u);
    EXPECT_EQ(item.offers()[0].formattedPrice, "$1.99");
    ASSERT_EQ(item.artwork().size(), 1u);
    const std::string png = library_.text(storepage::kArtworkFormatPNGSymbol);
    EXPECT_EQ(item.artwork()[0]->URLWithHeight(120, 120, png),
              server_.storeBaseURL() + "/artwork/1001/120x120.png");
    // A width of zero gives no address at all instead of one for an empty picture.
    EXPECT_EQ(item.artwork()[0]->URLWithHeight(0, 120, png), std::nullopt);
    // An item made again from its dictionary reads the same.
    auto again = library_.classNamed<storepage::SPLookupItemClass>(storepage::kLookupItemClassName)
                     .makeWithLookupDictionary(item.lookupDictionary());
    EXPECT_EQ(again->displayName(), item.displayName());
}

TEST_F(SPLookupRequestTest, AnswersThatAreNoLookupAreErrors) {
    server_.setFailing(true);
    auto failed = lookUp({1001, 1002, 1003});
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->domain(), storepage::kErrorDomain);
    EXPECT_EQ(failed.error->code(), storepage::ErrorCodeLookupFailed);
    EXPECT_FALSE(failed.response);

    // No service set, and a service that went away.
    base::HttpClient::shared().setBaseURL("store", base::URL::parse("http://127.0.0.1:1/store"));
    // Each lookup uses the address set just before it, so the client can be pointed elsewhere in
    // the middle of a test.
    EXPECT_TRUE(lookUp({1001, 1002, 1003}).error);
    base::HttpClient::shared().setBaseURL("store", std::nullopt);
    EXPECT_TRUE(lookUp({1001, 1002, 1003}).error);
}

}  // namespace
