/*
 * Checks URL parsing, reference resolution, building from components, percent-encoding and path
 * editing, mostly through tables of input and expected result. Text enters through URL::parse or
 * through the setters of URLComponents, and a refusal shows as an empty optional. Two ideas recur:
 * text is split at its raw delimiters before anything is decoded, and an absent part differs from
 * an empty one. Many tests also write a URL out and read it back, so parser and writer have to
 * agree.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/URL.h"
#include "support/TempDir.h"

namespace {

using base::URL;
using base::URLComponents;
using base::URLQueryItem;

struct ParseCase {
    const char* text;
    std::optional<std::string> scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> host;
    std::optional<int> port;
    std::string path;  // decoded
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

const std::nullopt_t none = std::nullopt;

TEST(URL, ParsesTheParts) {
    const ParseCase cases[] = {
        {"https://example.com", "https", none, none, "example.com", none, "", none, none},
        {"https://u:p@example.com:8443/a/b.json?x=1&y#top", "https", "u", "p", "example.com", 8443,
         "/a/b.json", "x=1&y", "top"},
        {"http://[::1]:8080/ping", "http", none, none, "::1", 8080, "/ping", none, none},
        {"http://[2001:db8::7]/", "http", none, none, "2001:db8::7", none, "/", none, none},
        {"http://127.0.0.1/", "http", none, none, "127.0.0.1", none, "/", none, none},
        {"http://h:/x", "http", none, none, "h", none, "/x", none, none},
        {"http://@h/x", "http", "", none, "h", none, "/x", none, none},
        {"http://us%40r:p%3Aw@h", "http", "us@r", "p:w", "h", none, "", none, none},
        {"file:///tmp/My%20File.txt", "file", none, none, "", none, "/tmp/My File.txt", none, none},
        {"mailto:someone@example.com", "mailto", none, none, none, none, "someone@example.com",
         none, none},
        {"prefs:root=Privacy", "prefs", none, none, none, none, "root=Privacy", none, none},
        {"a/b/../c?q", none, none, none, none, none, "a/b/../c", "q", none},
        {"//host/x", none, none, none, "host", none, "/x", none, none},
        {"?only", none, none, none, none, none, "", "only", none},
        {"#frag", none, none, none, none, none, "", none, "frag"},
        {"https://h/dir/", "https", none, none, "h", none, "/dir", none, none},
        {"https://h/?a=%26&b=%3D#x?y/z", "https", none, none, "h", none, "/", "a=%26&b=%3D",
         "x?y/z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = URL::parse(c.text);
        // A failed ASSERT leaves the whole test, so the optional is never dereferenced when empty,
        // but later rows are then not run.
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->user(), c.user);
        EXPECT_EQ(url->password(), c.password);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->query(), c.query);
        EXPECT_EQ(url->fragment(), c.fragment);
        // What it writes reads back as the same URL.
        auto again = URL::parse(url->absoluteString());
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, *url);
    }
}

// Parsing is strict and repairs nothing: spaces, control characters and non-ASCII bytes must
// arrive percent-encoded, and each "%" needs two hex digits. A port may not exceed 65535, so 65536
// fails. An encoded zero byte is refused although its syntax is valid, since the decoded path
// would hold a character that ends a C string.
TEST(URL, RejectsMalformedText) {
    const char* cases[] = {
        "",
        "http://exa mple.com/",
        "http://example.com/a b",
        "http://example.com/\x01",
        "http://example.com/\x7f",
        "http://example.com/tab\there",
        "http://example.com/line\nbreak",
        "http://example.com/%",
        "http://example.com/%4",
        "http://example.com/%G0",
        "http://example.com/?q=%zz",
        "http://example.com/#%",
        "http://example.com:65536/",
        "http://example.com:-1/",
        "http://example.com:80a/",
        "http://example.com:123456/",
        "http://example.com:80:90/",
        "http://[::1/",
        "http://[::1]x/",
        "http://[12345::]/",
        "http://[v1.abc]/",
        "http://::1/",
        "http://a@b@c/",
        "http://h/a#b#c",
        "http://h/<script>",
        "http://h/\"quoted\"",
        "http://h/back\\slash",
        "http://h/caf\xc3\xa9",
        "1http://h/",
        ":nothing",
        "a%20b:c",
        "file:///etc/passwd%00.txt",
    };
    for (const char* text : cases) {
        // PrintToString escapes control characters and raw bytes, which keeps the trace of a
        // failing case readable.
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_FALSE(URL::parse(text).has_value());
    }
    EXPECT_FALSE(URL::parse("http://" + std::string(300, 'a') + "/").has_value());
    EXPECT_FALSE(URL::parse("http://h/" + std::string(URL::kMaxLength, 'a')).has_value());
    EXPECT_TRUE(URL::parse("http://h/" + std::string(100000, 'a')).has_value());
}

TEST(URL, ResolvesReferencesAgainstABase) {
    // The examples of RFC 3986, section 5.4.
    auto base = URL::parse("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/../y", "http://a/b/c/y"},
    };
    for (const auto& [reference, expected] : cases) {
        SCOPED_TRACE(reference);
        auto resolved = URL::parse(reference, *base);
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(resolved->absoluteString(), expected);
    }
    auto host = URL::parse("https://svc.example");
    // The base has no path at all, so a slash has to be inserted; otherwise the reference would
    // run into the host name.
    EXPECT_EQ(URL::parse("v1/quote", *host)->absoluteString(), "https://svc.example/v1/quote");
    EXPECT_FALSE(URL::parse("a b", *base).has_value());
    // A result path that would read as an authority is guarded.
    auto opaque = URL::parse("x:/a/b");
    // Merging gives "/a/..//evil", which collapses to "//evil". Written straight after "x:", that
    // would read back as host "evil", so "/." is put in front to keep it a path.
    auto odd = URL::parse("..//evil", *opaque);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->absoluteString(), "x:/.//evil");
    EXPECT_FALSE(URL::parse(odd->absoluteString())->hasAuthority());
}

TEST(URL, EqualityIsByText) {
    EXPECT_EQ(*URL::parse("http://h/a"), *URL::parse("http://h/a"));
    // path() returns "/a" for both of these, so comparing decoded parts would not tell them apart.
    // Scheme case counts as well, since nothing is normalized before comparing.
    EXPECT_NE(*URL::parse("http://h/a"), *URL::parse("http://h/a/"));
    EXPECT_NE(*URL::parse("http://h/a"), *URL::parse("HTTP://h/a"));
}

TEST(URLComponents, QueryItemsAreSplitAndDecoded) {
    // Items are split at "&" and then at the first "=", so "k=v=w" gives the value "v=w", and the
    // empty piece in "&&" is skipped. Decoding comes last, which keeps the "%26" in q from
    // splitting its value. A plus sign stays a plus sign and does not become a space.
    auto components = URLComponents::parse("https://h/s?q=a%20b%26c&flag&empty=&k=v=w&&n%3D=1+2");
    ASSERT_TRUE(components);
    auto items = components->queryItems();
    ASSERT_TRUE(items);
    std::vector<URLQueryItem> expected = {
        {"q", "a b&c"}, {"flag", none}, {"empty", ""}, {"k", "v=w"}, {"n=", "1+2"}};
    EXPECT_EQ(*items, expected);
    // Without a query there is no list at all, as opposed to an empty list.
    EXPECT_FALSE(URLComponents::parse("https://h/s")->queryItems().has_value());
}

TEST(URLComponents, BuildsFromDecodedPartsAndRoundTrips) {
    URLComponents components;
    components.setScheme("https");
    components.setHost("quotes.example");
    components.setPort(8443);
    components.setPath("/v1/sym bols/ä");
    // Names and values are given decoded, so "&", "=", "+" and "#" inside them must be escaped or
    // they would split the query or end it. Escaping "+" also protects it from readers that take a
    // bare plus for a space. An item without a value is written as "x", one with an empty value as
    // "e=".
    components.setQueryItems(
        std::vector<URLQueryItem>{{"s", "AAPL&MSFT"}, {"f", "a=b+c#d"}, {"x", none}, {"e", ""}});
    components.setFragment("top part");
    auto url = components.url();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(),
              "https://quotes.example:8443/v1/sym%20bols/%C3%A4"
              "?s=AAPL%26MSFT&f=a%3Db%2Bc%23d&x&e=#top%20part");
    EXPECT_EQ(url->path(), "/v1/sym bols/ä");
    EXPECT_EQ(URLComponents(*url).queryItems(), components.queryItems());

    URLComponents ipv6;
    ipv6.setScheme("http");
    // A host with colons needs brackets, or its colons would be taken for a port separator. They
    // are added when missing and not doubled when given.
    ipv6.setHost("::1");
    ipv6.setPath("/");
    EXPECT_EQ(ipv6.string(), "http://[::1]/");
    ipv6.setHost("[::1]");
    EXPECT_EQ(ipv6.string(), "http://[::1]/");

    URLComponents user;
    user.setScheme("ftp");
    user.setHost("h");
    // Left bare, the "@" would end the user part and the ":" would start the password.
    user.setUser("a@b:c");
    user.setPassword("p@ss:w/rd");
    EXPECT_EQ(user.string(), "ftp://a%40b%3Ac:p%40ss%3Aw%2Frd@h");
    EXPECT_EQ(URL::parse(*user.string())->password(), "p@ss:w/rd");
}

TEST(URLComponents, RefusesPartsThatMakeNoURL) {
    struct Case {
        const char* label;
        URLComponents components;
    };
    auto make = [](auto edit) {
        URLComponents c;
        c.setScheme("http");
        c.setHost("h");
        c.setPath("/p");
        edit(c);
        return c;
    };
    Case cases[] = {
        {"bad scheme", make([](auto& c) { c.setScheme("1http"); })},
        {"scheme with space", make([](auto& c) { c.setScheme("ht tp"); })},
        {"port too big", make([](auto& c) { c.setPort(70000); })},
        {"negative port", make([](auto& c) { c.setPort(-1); })},
        {"relative path after host", make([](auto& c) { c.setPercentEncodedPath("p"); })},
        {"bad encoded path", make([](auto& c) { c.setPercentEncodedPath("/a%2"); })},
        {"path with space", make([](auto& c) { c.setPercentEncodedPath("/a b"); })},
        {"query with hash", make([](auto& c) { c.setPercentEncodedQuery("a#b"); })},
        {"bad ipv6", make([](auto& c) { c.setHost("1:2:3"); })},
        {"host with slash", make([](auto& c) { c.setPercentEncodedHost("a/b"); })},
        {"user without host", make([](auto& c) {
             // The host goes first, because a user is valid as long as there is a host for it to
             // precede.
             c.setHost(std::nullopt);
             c.setUser("u");
         })},
        {"path like an authority", make([](auto& c) {
             // With no host in front, "//x" would be read back as host "x" instead of a path.
             c.setHost(std::nullopt);
             c.setPercentEncodedPath("//x");
         })},
        {"colon in first segment", make([](auto& c) {
             // With neither scheme nor host, the text "a:b" would be read back as scheme "a".
             c.setScheme(std::nullopt);
             c.setHost(std::nullopt);
             c.setPercentEncodedPath("a:b");
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The setters accept bad parts without throwing, so callers have to check the result of
        // url().
        EXPECT_FALSE(c.components.url().has_value());
    }
}

TEST(PercentEncoding, EncodesOutsideTheAllowedSetAndDecodesStrictly) {
    using base::URLCharacterSet;
    // The allowed set decides what stays bare: "?" is escaped in a path but not in a query, while
    // "#" is escaped in both because it would start the fragment.
    EXPECT_EQ(base::percentEncode("a b/c?d#e", URLCharacterSet::pathAllowed()), "a%20b/c%3Fd%23e");
    EXPECT_EQ(base::percentEncode("a b/c?d#e", URLCharacterSet::queryAllowed()), "a%20b/c?d%23e");
    EXPECT_EQ(base::percentEncode("a:b@c/d", URLCharacterSet::userAllowed()), "a%3Ab%40c%2Fd");
    EXPECT_EQ(base::percentEncode("[::1]", URLCharacterSet::hostAllowed()), "[::1]");
    EXPECT_EQ(base::percentEncode("x#y", URLCharacterSet::fragmentAllowed()), "x%23y");
    EXPECT_EQ(base::percentEncode("\xE2\x82\xAC", URLCharacterSet::pathAllowed()), "%E2%82%AC");
    // A default-constructed set allows nothing, so even the letter x becomes "%78". The explicit
    // length keeps the leading zero byte in the input.
    EXPECT_EQ(base::percentEncode(std::string("\0x", 2), URLCharacterSet()), "%00%78");

    // Hex digits may be in either case, and "+" passes through unchanged.
    EXPECT_EQ(base::percentDecode("%E2%82%ac+%20"), "\xE2\x82\xAC+ ");
    for (const char* bad : {"%", "%2", "%2g", "abc%", "%%20"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(base::percentDecode(bad).has_value());
    }
}

TEST(URL, FileURLs) {
    // The second argument says whether the path is a directory. Encoding "#" is essential here, or
    // the rest of the file name would become a fragment.
    auto url = URL::fileURLWithPath("/var/data/My Notes #1.txt", false);
    EXPECT_EQ(url.absoluteString(), "file:///var/data/My%20Notes%20%231.txt");
    EXPECT_TRUE(url.isFileURL());
    EXPECT_EQ(url.path(), "/var/data/My Notes #1.txt");
    EXPECT_EQ(url.lastPathComponent(), "My Notes #1.txt");
    EXPECT_EQ(url.pathExtension(), "txt");
    EXPECT_EQ(URL::parse(url.absoluteString()), url);

    auto folder = url.deletingLastPathComponent();
    // The parent keeps its trailing slash in the text, while path() hides it. Deleting again
    // removes "data" as a whole, not just that slash, and the root stays the root.
    EXPECT_EQ(folder.absoluteString(), "file:///var/data/");
    EXPECT_EQ(folder.path(), "/var/data");
    EXPECT_TRUE(folder.hasDirectoryPath());
    EXPECT_EQ(folder.deletingLastPathComponent().absoluteString(), "file:///var/");
    EXPECT_EQ(URL::fileURLWithPath("/", true).deletingLastPathComponent().absoluteString(),
              "file:///");

    auto appended = folder.appendingPathComponent("sub dir", true).appendingPathComponent("a.b.c");
    EXPECT_EQ(appended.absoluteString(), "file:///var/data/sub%20dir/a.b.c");
    EXPECT_EQ(appended.pathExtension(), "c");

    testing_support::TempDir dir;
    // Without the flag, the existing directory on disk is recognized as one.
    auto detected = URL::fileURLWithPath(dir.str());
    EXPECT_TRUE(detected.hasDirectoryPath());
    EXPECT_EQ(detected.path(), dir.str());

    // Only a dot inside the last component counts, so "/a.d/plain" has no extension. A leading
    // dot, as in ".profile", or a final one, as in "name.", gives none either.
    const std::pair<const char*, const char*> extensions[] = {
        {"/a/archive.tar.gz", "gz"}, {"/a/.profile", ""}, {"/a/name.", ""}, {"/a/plain", ""},
        {"/a.d/plain", ""},          {"/", ""},
    };
    for (const auto& [path, extension] : extensions) {
        SCOPED_TRACE(path);
        EXPECT_EQ(URL::fileURLWithPath(path, false).pathExtension(), extension);
    }
    EXPECT_EQ(URL::fileURLWithPath("/", true).lastPathComponent(), "/");
}

TEST(URL, PathEditingOnWebURLsKeepsQueryAndFragment) {
    auto url = URL::parse("https://h/api?key=1#f");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->appendingPathComponent("v1/quote").absoluteString(),
              "https://h/api/v1/quote?key=1#f");
    EXPECT_EQ(URL::parse("https://h")->appendingPathComponent("x").absoluteString(), "https://h/x");
    // The query belongs to the whole URL, not to the last component, so removing "api" leaves it
    // in place behind "/".
    EXPECT_EQ(url->deletingLastPathComponent().absoluteString(), "https://h/?key=1#f");
    // The encoded slash does not separate components, so "a%2Fb" is a single one, decoded only
    // after the split.
    EXPECT_EQ(URL::parse("https://h/a%2Fb")->lastPathComponent(), "a/b");
}

}  // namespace
