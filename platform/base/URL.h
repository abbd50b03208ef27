#pragma once
// A URL after RFC 3986: an absolute URL ("https://host/path?q#f") or a relative
// reference, parsed strictly (a malformed text gives no URL), kept in its
// percent-encoded form. URLComponents takes one apart and builds one from
// decoded parts; URLCharacterSet and the percent helpers encode and decode.
// Not a network or file-system object: nothing here touches either, except
// fileURLWithPath, which may ask whether a path is a folder.

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// A set of ASCII characters that may stay as they are; every other byte is
// percent-encoded.
class URLCharacterSet {
  public:
    explicit URLCharacterSet(std::string_view characters = {});

    static const URLCharacterSet& userAllowed();
    static const URLCharacterSet& passwordAllowed();
    static const URLCharacterSet& hostAllowed();
    static const URLCharacterSet& pathAllowed();
    static const URLCharacterSet& queryAllowed();
    static const URLCharacterSet& fragmentAllowed();

    bool contains(unsigned char c) const { return c < 128 && set_[c]; }
    URLCharacterSet removing(std::string_view characters) const;
    URLCharacterSet adding(std::string_view characters) const;

  private:
    std::bitset<128> set_;
};

// Percent-encodes every byte not in the allowed set (upper-case hex digits).
std::string percentEncode(std::string_view text, const URLCharacterSet& allowed);
// Decodes %XX escapes; a "%" without two hex digits gives no result.
std::optional<std::string> percentDecode(std::string_view text);

struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;  // absent for "?flag", empty for "?flag="
    bool operator==(const URLQueryItem&) const = default;
};

class URL {
  public:
    // The longest text parse accepts.
    static constexpr size_t kMaxLength = 1 << 20;

    // A URL or a relative reference; no result for malformed text (bad percent
    // escapes, spaces or control characters, characters a URL may not hold, a
    // bad port or IPv6 literal, an over-long text).
    static std::optional<URL> parse(std::string_view text);
    // The reference resolved against base (RFC 3986, section 5).
    static std::optional<URL> parse(std::string_view reference, const URL& base);

    // A file URL for a path; a relative path is taken from the working folder.
    // Without isDirectory, the file system says whether the path is a folder.
    static URL fileURLWithPath(std::string_view path, std::optional<bool> isDirectory = {});

    const std::string& absoluteString() const { return string_; }

    // Percent-encoded, as they stand in the URL, except where noted.
    const std::optional<std::string>& scheme() const { return scheme_; }
    std::optional<std::string> user() const;      // decoded
    std::optional<std::string> password() const;  // decoded
    std::optional<std::string> host() const;      // decoded; an IPv6 literal without brackets
    std::optional<int> port() const { return port_; }
    // The decoded path, without a trailing slash (except the root "/").
    std::string path() const;
    const std::string& percentEncodedPath() const { return path_; }
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }

    bool hasAuthority() const { return hasAuthority_; }
    bool hasDirectoryPath() const { return !path_.empty() && path_.back() == '/'; }
    bool isFileURL() const;

    // The decoded path's last component ("/" for the root, "" for an empty path).
    std::string lastPathComponent() const;
    // The last component's text after its last dot ("" when there is none, or
    // when the only dot leads the name).
    std::string pathExtension() const;
    // This URL with a component added to its path (query and fragment kept).
    URL appendingPathComponent(std::string_view component, bool isDirectory = false) const;
    // This URL with the last path component removed; the result is a folder.
    URL deletingLastPathComponent() const;

    bool operator==(const URL& other) const { return string_ == other.string_; }
    bool operator<(const URL& other) const { return string_ < other.string_; }

  private:
    friend class URLComponents;
    URL() = default;
    void rebuildString();

    std::string string_;
    std::optional<std::string> scheme_;
    bool hasAuthority_ = false;
    std::optional<std::string> user_;      // encoded
    std::optional<std::string> password_;  // encoded
    std::optional<std::string> host_;      // encoded; IPv6 without brackets
    std::optional<int> port_;
    std::string path_;  // encoded
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// The parts of a URL, to read or to build one. Setters take decoded text and
// encode it; the percentEncoded setters take text as it stands in a URL and are
// checked when url() builds.
class URLComponents {
  public:
    URLComponents() = default;
    explicit URLComponents(const URL& url);
    static std::optional<URLComponents> parse(std::string_view text);

    // The URL these parts make; none when a part is malformed (a bad scheme, a
    // port outside 0...65535, a path that does not begin with "/" after a host).
    std::optional<URL> url() const;
    std::optional<std::string> string() const;

    const std::optional<std::string>& scheme() const { return scheme_; }
    void setScheme(std::optional<std::string> scheme) { scheme_ = std::move(scheme); }

    std::optional<std::string> user() const;
    void setUser(const std::optional<std::string>& user);
    const std::optional<std::string>& percentEncodedUser() const { return user_; }
    void setPercentEncodedUser(std::optional<std::string> user) { user_ = std::move(user); }

    std::optional<std::string> password() const;
    void setPassword(const std::optional<std::string>& password);
    const std::optional<std::string>& percentEncodedPassword() const { return password_; }
    void setPercentEncodedPassword(std::optional<std::string> p) { password_ = std::move(p); }

    // An IPv6 literal without brackets.
    std::optional<std::string> host() const;
    void setHost(const std::optional<std::string>& host);
    const std::optional<std::string>& percentEncodedHost() const { return host_; }
    void setPercentEncodedHost(std::optional<std::string> host) { host_ = std::move(host); }

    const std::optional<int>& port() const { return port_; }
    void setPort(std::optional<int> port) { port_ = port; }

    std::string path() const;
    void setPath(std::string_view path);
    const std::string& percentEncodedPath() const { return path_; }
    void setPercentEncodedPath(std::string path) { path_ = std::move(path); }

    std::optional<std::string> query() const;
    void setQuery(const std::optional<std::string>& query);
    const std::optional<std::string>& percentEncodedQuery() const { return query_; }
    void setPercentEncodedQuery(std::optional<std::string> q) { query_ = std::move(q); }

    // The query as name/value pairs split at "&" and the first "=", decoded.
    // Setting them encodes "&", "=", "+" and "#" inside names and values too.
    std::optional<std::vector<URLQueryItem>> queryItems() const;
    void setQueryItems(const std::optional<std::vector<URLQueryItem>>& items);

    std::optional<std::string> fragment() const;
    void setFragment(const std::optional<std::string>& fragment);
    const std::optional<std::string>& percentEncodedFragment() const { return fragment_; }
    void setPercentEncodedFragment(std::optional<std::string> f) { fragment_ = std::move(f); }

    bool operator==(const URLComponents&) const = default;

  private:
    std::optional<std::string> scheme_;
    std::optional<std::string> user_;
    std::optional<std::string> password_;
    std::optional<std::string> host_;
    std::optional<int> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

}  // namespace base
