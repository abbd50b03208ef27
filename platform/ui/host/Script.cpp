/*
 * Turns a script text into a list of ScriptEvent values, or into one error with its line number.
 * parseScript walks the text line by line, looks the first word up in the table of kindsByName,
 * splits the rest into tokens and lets a switch on the kind check the arguments and fill in the
 * event. Its local helpers write the error themselves, so a failing case just returns. The first
 * bad line ends the parse and drops the events gathered so far, and nothing is run here.
 * scriptEventName reads the same table backwards.
 */
#include "ui/host/Script.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include "base/URL.h"
#include "ui/host/HostOptions.h"
#include "ui/host/KeyInput.h"

namespace ui::host {

namespace {

using Kind = ScriptEvent::Kind;

// Parsing and scriptEventName share this table, so a new kind needs an entry here as well as a
// case in the switch of parseScript. Names match exactly, in lower case, unlike key names, which
// keyForName lowers first.
const std::map<std::string, Kind, std::less<>>& kindsByName() {
    static const std::map<std::string, Kind, std::less<>> kinds = {
        {"tap", Kind::Tap},
        {"press", Kind::Press},
        {"forcepress", Kind::ForcePress},
        {"drag", Kind::Drag},
        {"pinch", Kind::Pinch},
        {"type", Kind::Type},
        {"key", Kind::Key},
        {"wait", Kind::Wait},
        {"settle", Kind::Settle},
        {"rotate", Kind::Rotate},
        {"background", Kind::Background},
        {"foreground", Kind::Foreground},
        {"fetch", Kind::Fetch},
        {"shake", Kind::Shake},
        {"url", Kind::URL},
        {"shortcut", Kind::Shortcut},
        {"locale", Kind::Locale},
        {"screenshot", Kind::Screenshot},
        {"dump", Kind::Dump},
    };
    return kinds;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// Runs of blanks count as one separator and no token is empty, so the size of the result is the
// number of arguments.
std::vector<std::string> tokens(std::string_view text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        size_t start = i;
        while (i < text.size() && !isSpace(text[i]))
            ++i;
        if (i > start)
            out.emplace_back(text.substr(start, i - start));
    }
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<double> number(const std::string& token) {
    char* end = nullptr;
    double value = std::strtod(token.c_str(), &end);
    // The whole token must be consumed: for "12px" strtod stops at the 'p' and the token is
    // refused. The isfinite test turns away "inf", "nan" and values that overflow, such as
    // "1e999", which strtod would otherwise accept.
    if (token.empty() || end != token.c_str() + token.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

const char* scriptEventName(ScriptEvent::Kind kind) {
    // The reference binding matters: name refers to the key inside the static map, so the returned
    // pointer stays valid after the loop. Binding to a copy would leave it dangling.
    for (const auto& [name, k] : kindsByName()) {
        if (k == kind)
            return name.c_str();
    }
    return "?";
}

std::optional<std::vector<ScriptEvent>> parseScript(std::string_view text, ScriptError& error) {
    std::vector<ScriptEvent> events;
    int lineNumber = 0;
    size_t position = 0;
    // The bound is inclusive so that the piece after a final newline, or an empty text, is still
    // looked at as an empty line. An empty text thus gives an empty list, not an error.
    while (position <= text.size()) {
        size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(position, end - position);
        position = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++lineNumber;
        // Scripts with CRLF line ends: isSpace doesn't cover '\r', so it would otherwise stick to
        // the last argument.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Trimming takes blanks off the end of a `type` text too. "type  hi " becomes "type  hi",
        // and with one separator removed the text is " hi".
        std::string_view content = trim(line);
        if (content.empty() || content.front() == '#') {
            if (end == text.size())
                break;
            continue;
        }

        // Returns the empty optional itself, so a case can set the error and leave in one
        // statement.
        auto fail = [&](std::string message) -> std::optional<std::vector<ScriptEvent>> {
            error.line = lineNumber;
            error.message = std::move(message);
            return std::nullopt;
        };

        size_t nameEnd = 0;
        while (nameEnd < content.size() && !isSpace(content[nameEnd]))
            ++nameEnd;
        std::string name(content.substr(0, nameEnd));
        // The rest after one separator: `type` keeps its spaces.
        std::string_view rest =
            nameEnd < content.size() ? content.substr(nameEnd + 1) : std::string_view();
        auto kind = kindsByName().find(name);
        if (kind == kindsByName().end())
            return fail("unknown event \"" + name + "\"");

        ScriptEvent event;
        event.kind = kind->second;
        event.line = lineNumber;
        std::vector<std::string> args = tokens(rest);

        // Numbers in order; false (with the error set) when a count or a number is wrong.
        auto numbers = [&](const std::vector<const char*>& names,
                           std::vector<double>& values) -> bool {
            // The count is checked before the values, so the error shows the usage, such as "tap X
            // Y", and names[i] below always has a matching argument.
            if (args.size() != names.size()) {
                std::string usage = name;
                for (const char* n : names)
                    usage += std::string(" ") + n;
                error.line = lineNumber;
                error.message = "expects \"" + usage + "\"";
                return false;
            }
            for (size_t i = 0; i < args.size(); ++i) {
                auto v = number(args[i]);
                if (!v) {
                    error.line = lineNumber;
                    error.message = std::string(names[i]) + " is not a number: \"" + args[i] + "\"";
                    return false;
                }
                values.push_back(*v);
            }
            return true;
        };
        // Zero is allowed. Callers put this after numbers() in an || chain: the short circuit
        // keeps v[2] and the like from being read when numbers() has failed and v is too short.
        auto duration = [&](double ms) -> bool {
            if (ms < 0) {
                error.line = lineNumber;
                error.message = "MS must not be negative";
                return false;
            }
            event.milliseconds = ms;
            return true;
        };

        std::vector<double> v;
        switch (event.kind) {
            case Kind::Tap:
                if (!numbers({"X", "Y"}, v))
                    return std::nullopt;
                event.point = {v[0], v[1]};
                break;
            case Kind::Press:
                if (!numbers({"X", "Y", "MS"}, v) || !duration(v[2]))
                    return std::nullopt;
                event.point = {v[0], v[1]};
                break;
            case Kind::ForcePress: {
                std::string mode;
                // The optional fourth word is taken off before numbers() runs, as that expects
                // exactly three. With no mode word the force stays Peek; an unknown word is
                // refused only once the numbers have passed.
                if (args.size() == 4) {
                    mode = args.back();
                    args.pop_back();
                }
                if (!numbers({"X", "Y", "MS"}, v) || !duration(v[2]))
                    return std::nullopt;
                if (mode == "commit") {
                    event.force = ScriptEvent::Force::Commit;
                } else if (mode == "hold") {
                    event.force = ScriptEvent::Force::Hold;
                } else if (!mode.empty()) {
                    return fail("expects \"forcepress X Y MS [commit|hold]\"");
                }
                event.point = {v[0], v[1]};
                break;
            }
            case Kind::Drag:
                if (!numbers({"X1", "Y1", "X2", "Y2", "MS"}, v) || !duration(v[4])) {
                    return std::nullopt;
                }
                event.point = {v[0], v[1]};
                event.endPoint = {v[2], v[3]};
                break;
            case Kind::Pinch:
                if (!numbers({"X", "Y", "SCALE", "MS"}, v) || !duration(v[3]))
                    return std::nullopt;
                // A scale of 0 or less is refused; 0.5 brings the fingers together and 2 spreads
                // them.
                if (v[2] <= 0)
                    return fail("SCALE must be above 0");
                event.point = {v[0], v[1]};
                event.scale = v[2];
                break;
            case Kind::Wait:
            case Kind::Settle:
                if (!numbers({"MS"}, v) || !duration(v[0]))
                    return std::nullopt;
                break;
            case Kind::Type:
                // Tests rest and not args, since the text may hold spaces and is kept as one
                // string.
                if (rest.empty())
                    return fail("expects \"type TEXT\"");
                event.text = std::string(rest);
                break;
            case Kind::Key: {
                if (args.size() != 1)
                    return fail("expects \"key NAME\"");
                std::string why;
                // The key name is one token, so the space bar has to be written as "space". The
                // reason from keyForName becomes the message of this line.
                auto key = keyForName(args[0], why);
                if (!key)
                    return fail(why);
                event.key = *key;
                break;
            }
            case Kind::Rotate:
            case Kind::Background:
            case Kind::Foreground:
            case Kind::Fetch:
            case Kind::Shake:
                if (!args.empty())
                    return fail("\"" + name + "\" takes no arguments");
                break;
            case Kind::URL: {
                if (args.size() != 1)
                    return fail("expects \"url URL\"");
                auto url = base::URL::parse(args[0]);
                // A URL that parses but has no scheme is refused as relative. The event keeps the
                // text as written, not the parsed form.
                if (!url || !url->scheme())
                    return fail("not an absolute URL: \"" + args[0] + "\"");
                event.text = args[0];
                break;
            }
            case Kind::Shortcut:
                if (args.size() != 1)
                    return fail("expects \"shortcut TYPE\"");
                event.text = args[0];
                break;
            case Kind::Locale: {
                if (args.size() != 1)
                    return fail("expects \"locale ID\"");
                auto id = canonicalLocaleIdentifier(args[0]);
                if (!id)
                    return fail("unknown locale \"" + args[0] + "\"");
                // Stores the canonical identifier, which may differ from what the script wrote.
                event.text = *id;
                break;
            }
            case Kind::Screenshot:
            case Kind::Dump: {
                // The path is the whole rest of the line, so it may contain spaces without quotes.
                std::string_view path = trim(rest);
                if (path.empty())
                    return fail("expects \"" + name + " PATH\"");
                event.text = std::string(path);
                break;
            }
        }
        events.push_back(std::move(event));
        if (end == text.size())
            break;
    }
    return events;
}

}  // namespace ui::host
