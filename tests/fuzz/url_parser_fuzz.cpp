// Feeds arbitrary bytes to the URL parser and the percent helpers; any crash,
// sanitizer report or broken round trip is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/URL.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto url = base::URL::parse(text)) {
        // What a URL writes reads back as the same URL, and its parts rebuild it.
        auto again = base::URL::parse(url->absoluteString());
        check(again && *again == *url);
        auto rebuilt = base::URLComponents(*url).url();
        check(rebuilt && *rebuilt == *url);
        (void)url->path();
        (void)url->lastPathComponent();
        (void)url->pathExtension();
        (void)url->deletingLastPathComponent();
        (void)base::URLComponents(*url).queryItems();
    }

    static const auto base = *base::URL::parse("http://a/b/c/d;p?q");
    if (auto resolved = base::URL::parse(text, base)) {
        auto again = base::URL::parse(resolved->absoluteString());
        check(again && *again == *resolved);
    }

    auto encoded = base::percentEncode(text, base::URLCharacterSet::pathAllowed());
    auto decoded = base::percentDecode(encoded);
    check(decoded && *decoded == text);
    (void)base::percentDecode(text);

    // Decoded parts set from the input build a URL that reads back, or none.
    base::URLComponents components;
    components.setScheme("https");
    components.setHost(std::string(text.substr(0, size / 2)));
    components.setPath("/" + std::string(text));
    components.setQueryItems(
        std::vector<base::URLQueryItem>{{std::string(text), std::string(text)}});
    components.setFragment(std::string(text));
    if (auto url = components.url()) {
        auto again = base::URL::parse(url->absoluteString());
        check(again && *again == *url);
        auto items = base::URLComponents(*url).queryItems();
        check(items && items->size() == 1 && (*items)[0].name == text);
    }
    return 0;
}
