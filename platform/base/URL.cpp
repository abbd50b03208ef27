/*
 * Splits URL text into percent-encoded parts, checks each part against the characters it may hold,
 * and joins the parts back into one string. The parts are the source of truth and string_ is
 * derived from them, so code that changes a part calls rebuildString before the URL is handed out;
 * comparison and absoluteString read only string_. Accessors decode on demand, after splitting, so
 * an escaped delimiter never acts as a real one. URLComponents goes the other way: it joins loose
 * parts, sends the text through URL::parse and accepts it only if the same parts come back.
 */
#include "base/URL.h"

#include <arpa/inet.h>

#include <charconv>
#include <filesystem>
#include <system_error>

#include "base/Assert.h"

namespace base {

namespace {

constexpr std::string_view kAlpha = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
// Counted in decoded bytes; the encoded form may be three times as long.
constexpr size_t kMaxHostLength = 255;

bool isAlpha(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
// Gives -1 for a byte that is not a hex digit, so callers must test for a negative result before
// combining digits.
int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (auto part : parts)
        out += part;
    return out;
}

// The characters RFC 3986 lets each part hold unencoded.
const std::string kUnreserved = join({kAlpha, kDigits, "-._~"});
const std::string kSubDelims = "!$&'()*+,;=";
// The sets below describe what the parser accepts; the public ...Allowed sets describe what the
// encoder leaves as it is. The two differ on purpose in places, for example ";" in paths. Each set
// is built once, on first use.
const URLCharacterSet& regNameChars() {
    static const URLCharacterSet set(kUnreserved + kSubDelims);
    return set;
}
// The colon is accepted because a password may hold one: in "a:b:c" the split at the first colon
// leaves "b:c" as the password.
const URLCharacterSet& userInfoChars() {
    static const URLCharacterSet set(kUnreserved + kSubDelims + ":");
    return set;
}
const URLCharacterSet& pathChars() {
    static const URLCharacterSet set(kUnreserved + kSubDelims + ":@/");
    return set;
}
// Serves for both query and fragment. "#" is not in the set, so a second "#" in a URL makes the
// parse fail.
const URLCharacterSet& queryChars() {
    static const URLCharacterSet set(kUnreserved + kSubDelims + ":@/?");
    return set;
}

// Every byte is allowed or starts a well-formed %XX escape.
bool isWellFormed(std::string_view text, const URLCharacterSet& allowed) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // i is below size() here, so the subtraction cannot wrap. A text ending in "%4" has
            // only two characters left and is refused.
            if (text.size() - i < 3)
                return false;
            if (hexValue(static_cast<unsigned char>(text[i + 1])) < 0 ||
                hexValue(static_cast<unsigned char>(text[i + 2])) < 0)
                return false;
            // Steps over the two digits; the loop's own increment steps over the "%".
            i += 2;
        } else if (!allowed.contains(c)) {
            return false;
        }
    }
    return true;
}

bool isScheme(std::string_view text) {
    if (text.empty() || !isAlpha(static_cast<unsigned char>(text[0])))
        return false;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// 45 characters is the longest an IPv6 address can be in text form. The copy is needed because
// inet_pton wants a NUL-terminated string, which a view does not promise.
bool isIPv6(std::string_view text) {
    if (text.empty() || text.size() > 45)
        return false;
    std::string copy(text);
    unsigned char buffer[16];
    return inet_pton(AF_INET6, copy.c_str(), buffer) == 1;
}

bool isHost(std::string_view host) {
    if (host.find(':') != std::string_view::npos)
        return isIPv6(host);
    // A decoded byte takes at most three encoded characters, so more than 765 can never fit, and a
    // longer text is refused before any decoding.
    if (host.size() > kMaxHostLength * 3 || !isWellFormed(host, regNameChars()))
        return false;
    auto decoded = percentDecode(host);
    return decoded && decoded->size() <= kMaxHostLength;
}

std::optional<int> parsePort(std::string_view text) {
    // At most five digits keeps the value at or below 99999, so the int cannot overflow. Leading
    // zeros count: "00080" gives 80, but "000080" is refused.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int value = 0;
    for (char ch : text) {
        if (!isDigit(static_cast<unsigned char>(ch)))
            return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    if (value > 65535)
        return std::nullopt;
    return value;
}

// Folds ASCII letters only and so does not depend on the locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// RFC 3986, 5.2.4.
std::string removeDotSegments(std::string_view input) {
    std::string output;
    // Each pass shortens input, moving whole segments to output or dropping dot segments. For
    // "/a/b/../c" it moves "/a" and "/b", then "/../" takes "/b" back off and leaves "/c", giving
    // "/a/c".
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            // Removes "/." only; the second slash stays to begin the next segment.
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            // A final "/.." becomes "/", so the result still ends as a folder: "/a/b/.." gives
            // "/a/".
            if (input == "/..")
                input = "/";
            else
                input.remove_prefix(3);
            // Drops the last segment together with its slash. With nothing left to drop, the
            // output stays empty, so "/../a" gives "/a" rather than climbing above the root.
            auto slash = output.rfind('/');
            output.erase(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // Skips a leading slash in the search, so a segment carries its own slash and stops
            // before the next one. Empty segments survive: "/a//b" is unchanged.
            size_t start = input[0] == '/' ? 1 : 0;
            size_t end = input.find('/', start);
            if (end == std::string_view::npos)
                end = input.size();
            output.append(input.substr(0, end));
            input.remove_prefix(end);
        }
    }
    return output;
}

// A path that begins with "/" has an empty first segment, so the colon checks built on this ignore
// absolute paths.
std::string_view firstSegment(std::string_view path) {
    return path.substr(0, path.find('/'));
}

// Works on the encoded path, where "%2F" is part of a name and not a separator. "/a/b/" gives "b",
// "/" gives "/", and an empty path gives an empty result.
std::string encodedLastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    if (path == "/")
        return "/";
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// MARK: - URLCharacterSet

URLCharacterSet::URLCharacterSet(std::string_view characters) {
    for (char c : characters) {
        auto u = static_cast<unsigned char>(c);
        // Bytes of 128 and above are dropped without notice; contains is false for them, so they
        // always get encoded.
        if (u < 128)
            set_.set(u);
    }
}

// Changes a copy, so the shared static sets can be used as a starting point without being altered.
URLCharacterSet URLCharacterSet::removing(std::string_view characters) const {
    URLCharacterSet copy = *this;
    for (char c : characters) {
        auto u = static_cast<unsigned char>(c);
        if (u < 128)
            copy.set_.reset(u);
    }
    return copy;
}

URLCharacterSet URLCharacterSet::adding(std::string_view characters) const {
    URLCharacterSet copy = *this;
    for (char c : characters) {
        auto u = static_cast<unsigned char>(c);
        if (u < 128)
            copy.set_.set(u);
    }
    return copy;
}

// The colon is left out because it separates user from password: a user "a:b" is encoded as
// "a%3Ab" and stays one part.
const URLCharacterSet& URLCharacterSet::userAllowed() {
    static const URLCharacterSet set(kUnreserved + kSubDelims);
    return set;
}
const URLCharacterSet& URLCharacterSet::passwordAllowed() {
    static const URLCharacterSet set(kUnreserved + kSubDelims);
    return set;
}
// The colon and brackets are there for IPv6 literals; setHost takes the brackets out again.
const URLCharacterSet& URLCharacterSet::hostAllowed() {
    static const URLCharacterSet set(kUnreserved + kSubDelims + ":[]");
    return set;
}
const URLCharacterSet& URLCharacterSet::pathAllowed() {
    // ";" is left out, as path parameters once used it.
    static const URLCharacterSet set(kUnreserved + "!$&'()*+,=" + ":@/");
    return set;
}
const URLCharacterSet& URLCharacterSet::queryAllowed() {
    static const URLCharacterSet set(kUnreserved + kSubDelims + ":@/?");
    return set;
}
const URLCharacterSet& URLCharacterSet::fragmentAllowed() {
    static const URLCharacterSet set(kUnreserved + kSubDelims + ":@/?");
    return set;
}

// MARK: - Percent encoding

std::string percentEncode(std::string_view text, const URLCharacterSet& allowed) {
    // "%" is encoded like any other byte outside the set, so the input must be plain text.
    // Encoding twice changes it: "a b" becomes "a%20b", then "a%2520b".
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // The cast matters for bytes above 127: where char is signed, the shift would otherwise
        // give a negative index into kHex.
        auto c = static_cast<unsigned char>(ch);
        if (allowed.contains(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// The result is raw bytes and may hold a NUL or text that is not valid UTF-8. "+" stays "+"; it is
// not turned into a space.
std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (text.size() - i < 3)
            return std::nullopt;
        int high = hexValue(static_cast<unsigned char>(text[i + 1]));
        int low = hexValue(static_cast<unsigned char>(text[i + 2]));
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

// MARK: - URL

std::optional<URL> URL::parse(std::string_view text) {
    if (text.empty() || text.size() > kMaxLength)
        return std::nullopt;
    URL url;

    // Scheme: letters, digits, "+-." before the first ":", beginning with a letter.
    auto delimiter = text.find_first_of(":/?#");
    // The colon counts only when it comes before any "/", "?" or "#", so "a/b:c" is a relative
    // path. ":x" fails because its scheme would be empty.
    if (delimiter != std::string_view::npos && text[delimiter] == ':') {
        auto scheme = text.substr(0, delimiter);
        // A relative reference may not have a colon in its first segment.
        if (!isScheme(scheme))
            return std::nullopt;
        url.scheme_ = std::string(scheme);
        text.remove_prefix(delimiter + 1);
    }

    // The order of cuts matters. The fragment goes first because it may hold "?", then the query
    // because it may hold "/": "p?a/b#f?g" gives path "p", query "a/b" and fragment "f?g".
    auto hash = text.find('#');
    if (hash != std::string_view::npos) {
        auto fragment = text.substr(hash + 1);
        if (!isWellFormed(fragment, queryChars()))
            return std::nullopt;
        url.fragment_ = std::string(fragment);
        text = text.substr(0, hash);
    }
    auto question = text.find('?');
    if (question != std::string_view::npos) {
        auto query = text.substr(question + 1);
        if (!isWellFormed(query, queryChars()))
            return std::nullopt;
        url.query_ = std::string(query);
        text = text.substr(0, question);
    }

    if (text.starts_with("//")) {
        text.remove_prefix(2);
        // Query and fragment are already gone, so only a slash can end the authority.
        auto slash = text.find('/');
        auto authority = text.substr(0, slash);
        // The slash stays with the path, so after an authority the path is either empty or begins
        // with "/".
        text = slash == std::string_view::npos ? std::string_view{} : text.substr(slash);
        url.hasAuthority_ = true;

        // Splits at the first "@". In "a@b@c" the rest, "b@c", is then refused as a host because
        // "@" may not stand there unencoded.
        auto at = authority.find('@');
        if (at != std::string_view::npos) {
            auto userInfo = authority.substr(0, at);
            authority.remove_prefix(at + 1);
            auto colon = userInfo.find(':');
            auto user = userInfo.substr(0, colon);
            if (!isWellFormed(user, userInfoChars()))
                return std::nullopt;
            url.user_ = std::string(user);
            // "u:@h" sets an empty password and "u@h" sets none; keeping them apart lets the
            // string be rebuilt with or without the colon.
            if (colon != std::string_view::npos) {
                auto password = userInfo.substr(colon + 1);
                if (!isWellFormed(password, userInfoChars()))
                    return std::nullopt;
                url.password_ = std::string(password);
            }
        }

        std::string_view host;
        std::string_view portText;
        bool hasPort = false;
        if (authority.starts_with('[')) {
            auto close = authority.find(']');
            if (close == std::string_view::npos)
                return std::nullopt;
            // Stored without brackets. rebuildString puts them back when it sees a colon in the
            // host.
            host = authority.substr(1, close - 1);
            if (!isIPv6(host))
                return std::nullopt;
            auto rest = authority.substr(close + 1);
            if (!rest.empty()) {
                if (rest[0] != ':')
                    return std::nullopt;
                hasPort = true;
                portText = rest.substr(1);
            }
        } else {
            auto colon = authority.rfind(':');
            host = authority.substr(0, colon);
            if (colon != std::string_view::npos) {
                hasPort = true;
                portText = authority.substr(colon + 1);
            }
            // The colon test comes first because isHost would accept a bare IPv6 literal. In
            // "1::2:80" the last colon leaves "1::2" as the host, and without brackets that is
            // refused.
            if (host.find(':') != std::string_view::npos || !isHost(host))
                return std::nullopt;
        }
        url.host_ = std::string(host);
        if (hasPort && !portText.empty()) {
            url.port_ = parsePort(portText);
            if (!url.port_)
                return std::nullopt;
        }
    }

    if (!isWellFormed(text, pathChars()))
        return std::nullopt;
    // A NUL would cut a file path short where the system reads it.
    if (url.isFileURL() && text.find("%00") != std::string_view::npos)
        return std::nullopt;
    url.path_ = std::string(text);
    url.rebuildString();
    return url;
}

std::optional<URL> URL::parse(std::string_view reference, const URL& base) {
    // The empty reference is the base itself, without its fragment.
    auto ref = reference.empty() ? std::optional<URL>(URL()) : parse(reference);
    if (!ref)
        return std::nullopt;
    URL target;
    // A reference with its own scheme takes nothing from the base, even when the schemes are
    // equal.
    if (ref->scheme_) {
        target = *ref;
        target.path_ = removeDotSegments(ref->path_);
    } else {
        if (ref->hasAuthority_) {
            target = *ref;
            target.path_ = removeDotSegments(ref->path_);
        } else {
            // User, password, host and port are inherited together, never one by one.
            target.hasAuthority_ = base.hasAuthority_;
            target.user_ = base.user_;
            target.password_ = base.password_;
            target.host_ = base.host_;
            target.port_ = base.port_;
            // With an empty path the base path is kept as it stands. "?x" replaces the base query,
            // while "#f" alone keeps it.
            if (ref->path_.empty()) {
                target.path_ = base.path_;
                target.query_ = ref->query_ ? ref->query_ : base.query_;
            } else {
                if (ref->path_.starts_with('/')) {
                    target.path_ = removeDotSegments(ref->path_);
                } else {
                    std::string merged;
                    if (base.hasAuthority_ && base.path_.empty()) {
                        merged = "/" + ref->path_;
                    } else {
                        // Everything after the base's last slash is replaced: "/b/c/d" with "../g"
                        // merges to "/b/c/../g" and ends as "/b/g".
                        auto slash = base.path_.rfind('/');
                        merged = (slash == std::string::npos ? std::string()
                                                             : base.path_.substr(0, slash + 1)) +
                                 ref->path_;
                    }
                    target.path_ = removeDotSegments(merged);
                }
                target.query_ = ref->query_;
            }
        }
        target.scheme_ = base.scheme_;
    }
    // The base's fragment is never inherited.
    target.fragment_ = ref->fragment_;
    // Keep the result readable as the same URL: a path that would pass for an
    // authority or a scheme is guarded as RFC 3986 suggests.
    if (!target.hasAuthority_ && target.path_.starts_with("//")) {
        // A path "//b" would otherwise be read back as the host "b"; it becomes "/.//b".
        target.path_ = "/." + target.path_;
    } else if (!target.scheme_ && !target.hasAuthority_ &&
               firstSegment(target.path_).find(':') != std::string_view::npos) {
        target.path_ = "./" + target.path_;
    }
    // Checked again because a relative reference has no scheme while it is parsed and becomes a
    // file URL only through the base.
    if (target.isFileURL() && target.path_.find("%00") != std::string::npos)
        return std::nullopt;
    target.rebuildString();
    // Two texts within the limit can exceed it once merged.
    if (target.string_.size() > kMaxLength)
        return std::nullopt;
    return target;
}

URL URL::fileURLWithPath(std::string_view path, std::optional<bool> isDirectory) {
    // Precondition: the path holds no NUL byte.
    BASE_ASSERT(path.find('\0') == std::string_view::npos);
    std::string absolute(path);
    if (absolute.empty() || absolute[0] != '/') {
        std::error_code error;
        auto cwd = std::filesystem::current_path(error);
        // If the working folder cannot be read, the path is taken from the root. From here on
        // absolute is never empty, which the calls to back() below need.
        std::string base = error ? std::string("/") : cwd.string();
        if (base.empty() || base.back() != '/')
            base += '/';
        absolute = base + absolute;
    }
    bool directory = isDirectory ? *isDirectory : [&] {
        std::error_code error;
        return std::filesystem::is_directory(absolute, error);
    }();
    // The trailing slash decides how references resolve: "b" against "/tmp/a" gives "/tmp/b", but
    // against "/tmp/a/" it gives "/tmp/a/b".
    if (directory && absolute.back() != '/')
        absolute += '/';
    URL url;
    url.scheme_ = "file";
    url.hasAuthority_ = true;
    url.host_ = "";
    // The path is plain text, so a file named "100%" is stored as "100%25" and decodes to its real
    // name.
    url.path_ = percentEncode(absolute, URLCharacterSet::pathAllowed());
    url.rebuildString();
    return url;
}

// Call this after every change to a part. A part that is present but empty still writes its
// delimiter, so "p?" keeps its "?".
void URL::rebuildString() {
    std::string s;
    if (scheme_)
        s += *scheme_ + ":";
    if (hasAuthority_) {
        s += "//";
        if (user_) {
            s += *user_;
            if (password_)
                s += ":" + *password_;
            s += "@";
        }
        // A colon here can only mean an IPv6 literal, as a named host holds one only as "%3A".
        const std::string host = host_.value_or("");
        if (host.find(':') != std::string::npos)
            s += "[" + host + "]";
        else
            s += host;
        if (port_)
            s += ":" + std::to_string(*port_);
    }
    s += path_;
    if (query_)
        s += "?" + *query_;
    if (fragment_)
        s += "#" + *fragment_;
    string_ = std::move(s);
}

std::optional<std::string> URL::user() const {
    return user_ ? percentDecode(*user_) : std::nullopt;
}

std::optional<std::string> URL::password() const {
    return password_ ? percentDecode(*password_) : std::nullopt;
}

std::optional<std::string> URL::host() const {
    return host_ ? percentDecode(*host_) : std::nullopt;
}

std::string URL::path() const {
    std::string_view encoded = path_;
    // Slashes are trimmed before decoding, so a final "%2F" survives as part of the name.
    while (encoded.size() > 1 && encoded.back() == '/')
        encoded.remove_suffix(1);
    return percentDecode(encoded).value_or(std::string(encoded));
}

bool URL::isFileURL() const {
    return scheme_ && equalsIgnoringCase(*scheme_, "file");
}

std::string URL::lastPathComponent() const {
    auto last = encodedLastComponent(path_);
    return percentDecode(last).value_or(last);
}

std::string URL::pathExtension() const {
    auto name = lastPathComponent();
    auto dot = name.rfind('.');
    // The extension needs text on both sides of the last dot: "a.tar.gz" gives "gz", while
    // ".profile" and "a." give nothing.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot + 1);
}

// Slashes at both ends of the component are dropped and inner ones kept, so "a/b" adds two
// segments. Dot segments are added as they are, not resolved.
URL URL::appendingPathComponent(std::string_view component, bool isDirectory) const {
    std::string encoded = percentEncode(component, URLCharacterSet::pathAllowed());
    while (!encoded.empty() && encoded.front() == '/')
        encoded.erase(0, 1);
    while (!encoded.empty() && encoded.back() == '/')
        encoded.pop_back();
    URL url = *this;
    if (!encoded.empty()) {
        if (url.path_.empty()) {
            url.path_ = hasAuthority_ ? "/" + encoded : encoded;
            // A first segment with a colon would read as a scheme.
            if (!scheme_ && !hasAuthority_ && encoded.find(':') < encoded.find('/'))
                url.path_ = "./" + url.path_;
        } else {
            if (url.path_.back() != '/')
                url.path_ += '/';
            url.path_ += encoded;
        }
    }
    if (isDirectory && (url.path_.empty() || url.path_.back() != '/'))
        url.path_ += '/';
    // A component with a NUL byte leaves a file URL unchanged instead of failing.
    if (url.isFileURL() && url.path_.find("%00") != std::string::npos)
        return *this;
    url.rebuildString();
    return url;
}

// "/a/b" and "/a/b/" both give "/a/"; the root and an empty path are returned as they are. Query
// and fragment are kept.
URL URL::deletingLastPathComponent() const {
    std::string_view path = path_;
    if (path.empty() || path == "/")
        return *this;
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    URL url = *this;
    auto slash = path.rfind('/');
    // A lone name such as "b" becomes "./" because an empty path, when resolved, would mean the
    // base's own path and not its folder.
    url.path_ = slash == std::string_view::npos ? "./" : std::string(path.substr(0, slash + 1));
    url.rebuildString();
    return url;
}

// MARK: - URLComponents

URLComponents::URLComponents(const URL& url)
    : scheme_(url.scheme_),
      user_(url.user_),
      password_(url.password_),
      host_(url.hasAuthority_ ? std::optional<std::string>(url.host_.value_or("")) : std::nullopt),
      port_(url.port_),
      path_(url.path_),
      query_(url.query_),
      fragment_(url.fragment_) {}

std::optional<URLComponents> URLComponents::parse(std::string_view text) {
    auto url = URL::parse(text);
    if (!url)
        return std::nullopt;
    return URLComponents(*url);
}

std::optional<std::string> URLComponents::string() const {
    auto made = url();
    if (!made)
        return std::nullopt;
    return made->absoluteString();
}

// Refuses combinations that cannot be written, joins the rest and parses the result. Nothing is
// repaired: a bad part gives no URL.
std::optional<URL> URLComponents::url() const {
    if (scheme_ && !isScheme(*scheme_))
        return std::nullopt;
    if (!host_ && (user_ || password_ || port_))
        return std::nullopt;
    if (password_ && !user_)
        return std::nullopt;
    // A raw colon would move the split, turning the end of the user into a password.
    if (user_ && user_->find(':') != std::string::npos)
        return std::nullopt;
    if (port_ && (*port_ < 0 || *port_ > 65535))
        return std::nullopt;
    if (host_) {
        // Without the slash, host "h" and path "a" would run together as the host "ha".
        if (!path_.empty() && path_[0] != '/')
            return std::nullopt;
        // An IPv6 literal must come without brackets here; "[::1]" is refused, and the brackets
        // are added below.
        if (!host_->empty() && !isHost(*host_))
            return std::nullopt;
    } else {
        // With no host, such a path would be read as an authority, and a first segment with a
        // colon as a scheme.
        if (path_.starts_with("//"))
            return std::nullopt;
        if (!scheme_ && firstSegment(path_).find(':') != std::string_view::npos)
            return std::nullopt;
    }
    std::string s;
    if (scheme_)
        s += *scheme_ + ":";
    if (host_) {
        s += "//";
        if (user_) {
            s += *user_;
            if (password_)
                s += ":" + *password_;
            s += "@";
        }
        if (host_->find(':') != std::string::npos)
            s += "[" + *host_ + "]";
        else
            s += *host_;
        if (port_)
            s += ":" + std::to_string(*port_);
    }
    s += path_;
    // The parser splits at the first "?" and "#": a path or query holding one
    // unencoded would not come back as the same parts.
    if (path_.find_first_of("?#") != std::string::npos)
        return std::nullopt;
    if (query_) {
        if (query_->find('#') != std::string::npos)
            return std::nullopt;
        s += "?" + *query_;
    }
    if (fragment_)
        s += "#" + *fragment_;
    if (s.empty())
        return std::nullopt;
    auto url = URL::parse(s);
    // Catches parts that parse but land elsewhere. User "u/x" with host "h" makes "//u/x@h", which
    // parses as host "u" and path "/x@h", so it is refused.
    if (url && URLComponents(*url) != *this)
        return std::nullopt;
    return url;
}

std::optional<std::string> URLComponents::user() const {
    return user_ ? percentDecode(*user_) : std::nullopt;
}
// No value removes the user; an empty string keeps it, and the URL then holds a bare "@".
void URLComponents::setUser(const std::optional<std::string>& user) {
    user_ =
        user ? std::optional(percentEncode(*user, URLCharacterSet::userAllowed())) : std::nullopt;
}

std::optional<std::string> URLComponents::password() const {
    return password_ ? percentDecode(*password_) : std::nullopt;
}
void URLComponents::setPassword(const std::optional<std::string>& password) {
    password_ = password
                    ? std::optional(percentEncode(*password, URLCharacterSet::passwordAllowed()))
                    : std::nullopt;
}

std::optional<std::string> URLComponents::host() const {
    return host_ ? percentDecode(*host_) : std::nullopt;
}
void URLComponents::setHost(const std::optional<std::string>& host) {
    if (!host) {
        host_ = std::nullopt;
        return;
    }
    std::string_view text = *host;
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    // Colons stay raw so that "::1" is still an IPv6 literal. A name such as "a:b" keeps its colon
    // too, and url() then refuses it. Stray brackets are encoded.
    host_ = percentEncode(text, URLCharacterSet::hostAllowed().removing("[]"));
}

std::string URLComponents::path() const {
    // Malformed text from setPercentEncodedPath is returned undecoded. Unlike URL::path, a
    // trailing slash is kept.
    return percentDecode(path_).value_or(path_);
}
void URLComponents::setPath(std::string_view path) {
    path_ = percentEncode(path, URLCharacterSet::pathAllowed());
}

std::optional<std::string> URLComponents::query() const {
    // No result means either no query or one with a bad escape; percentEncodedQuery tells them
    // apart.
    return query_ ? percentDecode(*query_) : std::nullopt;
}
// "&" and "=" stay as they are, so "a=1&b=2" keeps its structure. Use setQueryItems when a value
// may hold them.
void URLComponents::setQuery(const std::optional<std::string>& query) {
    query_ = query ? std::optional(percentEncode(*query, URLCharacterSet::queryAllowed()))
                   : std::nullopt;
}

std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
    if (!query_)
        return std::nullopt;
    std::vector<URLQueryItem> items;
    std::string_view rest = *query_;
    while (true) {
        auto amp = rest.find('&');
        auto piece = rest.substr(0, amp);
        // Empty pieces are skipped: "a&&b" gives two items and an empty query gives an empty list,
        // while an absent query gives no list.
        if (!piece.empty()) {
            // Only the first "=" splits, so "a=b=c" has the value "b=c". Decoding comes after the
            // split, so "%26" can stand inside a name. One bad escape fails the whole list.
            auto eq = piece.find('=');
            auto name = percentDecode(piece.substr(0, eq));
            if (!name)
                return std::nullopt;
            URLQueryItem item{*name, std::nullopt};
            if (eq != std::string_view::npos) {
                item.value = percentDecode(piece.substr(eq + 1));
                if (!item.value)
                    return std::nullopt;
            }
            items.push_back(std::move(item));
        }
        if (amp == std::string_view::npos)
            break;
        rest.remove_prefix(amp + 1);
    }
    return items;
}

void URLComponents::setQueryItems(const std::optional<std::vector<URLQueryItem>>& items) {
    if (!items) {
        query_ = std::nullopt;
        return;
    }
    // "+" is encoded because many form decoders read it as a space. Name "a&b" with value "1+1" is
    // written "a%26b=1%2B1".
    static const URLCharacterSet allowed = URLCharacterSet::queryAllowed().removing("&=+#");
    std::string query;
    for (size_t i = 0; i < items->size(); ++i) {
        const auto& item = (*items)[i];
        if (i > 0)
            query += '&';
        query += percentEncode(item.name, allowed);
        // A missing value writes no "=", so "flag" and "flag=" stay distinct when read back.
        if (item.value)
            query += "=" + percentEncode(*item.value, allowed);
    }
    // An empty list sets an empty query, which still writes "?"; only an absent list removes it.
    query_ = std::move(query);
}

std::optional<std::string> URLComponents::fragment() const {
    return fragment_ ? percentDecode(*fragment_) : std::nullopt;
}
void URLComponents::setFragment(const std::optional<std::string>& fragment) {
    fragment_ = fragment
                    ? std::optional(percentEncode(*fragment, URLCharacterSet::fragmentAllowed()))
                    : std::nullopt;
}

}  // namespace base
