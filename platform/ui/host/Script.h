#pragma once
// The host's scripts: one event a line, '#' starts a comment line, blank lines
// are skipped. Coordinates are screen points, durations milliseconds.
//
//   tap X Y                  a finger down and up again (3 frames later)
//   press X Y MS             a finger held for MS
//   forcepress X Y MS [commit|hold]
//                            a finger pressing firmly enough to peek for MS, then
//                            lifting; with commit it presses on to commit first;
//                            with hold it stays down, and a following drag moves it
//   drag X1 Y1 X2 Y2 MS      a finger moved in frame steps from one point to the other
//   pinch X Y SCALE MS       two fingers on a horizontal line through (X, Y), starting
//                            50 points either side of it and ending 50 × SCALE points
//                            either side, in frame steps
//   type TEXT                the rest of the line, one key press a character
//   key NAME                 one key: enter, escape, backspace/delete, tab, space, up,
//                            down, left, right or a character, with modifiers (cmd+c)
//   wait MS                  time passes (the manual clock, in frame steps, headless)
//   settle MS                time passes no faster than the wall clock, so answers of
//                            servers and other processes can arrive (headless)
//   rotate                   turns the device between portrait and landscape
//   background | foreground  the app leaves or comes back to the foreground
//   fetch                    a background fetch
//   url URL                  a URL to open
//   shortcut TYPE            a quick action to perform
//   locale ID                the current locale changes
//   screenshot PATH          a PNG of the screen
//   dump PATH                the view tree as JSON
//
// Parsing checks everything before a script runs; the first bad line is the error.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/views/Press.h"

namespace ui::host {

struct ScriptEvent {
    enum class Kind {
        Tap,
        Press,
        ForcePress,
        Drag,
        Pinch,
        Type,
        Key,
        Wait,
        Settle,
        Rotate,
        Background,
        Foreground,
        Fetch,
        Shake,
        URL,
        Shortcut,
        Locale,
        Screenshot,
        Dump,
    };
    Kind kind = Kind::Wait;
    int line = 0;
    gfx::Point point;     // tap, press, drag start, pinch centre
    gfx::Point endPoint;  // drag end
    double scale = 1;     // pinch
    double milliseconds = 0;
    enum class Force { Peek, Commit, Hold };
    Force force = Force::Peek;  // forcepress
    // type: the text; url, shortcut, locale: the argument; screenshot, dump: the path.
    std::string text;
    Key key;  // key
};

struct ScriptError {
    int line = 0;
    std::string message;
};

std::optional<std::vector<ScriptEvent>> parseScript(std::string_view text, ScriptError& error);

// The name of an event kind as scripts write it ("tap").
const char* scriptEventName(ScriptEvent::Kind kind);

}  // namespace ui::host
