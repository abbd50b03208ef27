// The shared host-run harness: the command line a run gets from its defaults
// and its own options, and the dump's finders.

#include "support/HostRun.h"

#include <gtest/gtest.h>

namespace {

using testing_support::DumpNode;
using testing_support::HostRun;

// An empty list gives an empty string, and no space goes before the first word.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

// The whole line is compared as one string, so the order of the options is checked along with
// which of them survive.
TEST(HostRunCommandLine, AnOptionOfTheRunReplacesItsDefault) {
    struct Case {
        const char* name;
        std::vector<std::string> defaults;
        std::optional<std::string> now;
        std::vector<std::string> arguments;
        std::string expected;  // after "--headless --data-dir D", before --dump
    };
    // The cases cover a default kept, one replaced by its own name, one replaced by others of its
    // group, and a replacement spelt with '='. In the last, --dark has no value and must stay a
    // group of one word.
    const Case cases[] = {
        {"defaults alone",
         {"--device", "390x844", "--locale", "en_US"},
         {},
         {},
         "--device 390x844 --locale en_US"},
        {"same option", {"--locale", "en_US"}, {}, {"--locale", "de_DE"}, "--locale de_DE"},
        {"size and scale for a device",
         {"--device", "390x844"},
         {},
         {"--size", "400x800", "--scale", "2"},
         "--size 400x800 --scale 2"},
        {"a fixed clock", {}, "2024-01-15T10:00:00Z", {}, "--now 2024-01-15T10:00:00Z"},
        {"the run's own clock",
         {},
         "2024-01-15T10:00:00Z",
         {"--now=2025-01-01T00:00:00Z"},
         "--now=2025-01-01T00:00:00Z"},
        {"flags", {"--dark"}, {}, {"--shortcut", "x"}, "--dark --shortcut x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a host, and so a temporary folder, of its own; the expected paths are
        // therefore built from that host.
        HostRun host;
        host.defaults = c.defaults;
        host.now = c.now;
        // An empty script adds no --script, so the dump option directly follows the run's
        // arguments.
        auto line = host.commandLine("", c.arguments);
        std::string prefix = "--headless --data-dir " + host.data().string();
        std::string dump = "--dump " + host.path("dump.json").string();
        std::string expected = prefix + (c.expected.empty() ? "" : " " + c.expected) + " " + dump;
        EXPECT_EQ(joined(line), expected);
    }

    HostRun host;
    // Here the run replaces what the harness adds by itself: its --data-dir drops the fixed one,
    // and its --dump keeps dump.json from being added. The script comes last because commandLine()
    // appends it to the run's own arguments.
    auto line = host.commandLine("tap 1 2\n", {"--data-dir", "/elsewhere", "--dump", "/x.json"});
    EXPECT_EQ(joined(line), "--headless --data-dir /elsewhere --dump /x.json --script " +
                                host.path("script.txt").string());
    host.dumpAtEnd = false;
    EXPECT_EQ(joined(host.commandLine("", {})), "--headless --data-dir " + host.data().string());
}

TEST(DumpNode, FindsByTextClassAndLabelAcrossWindows) {
    DumpNode dump = DumpNode::parse(R"({
        "screen": {"size": [390, 844], "scale": 3},
        "windows": [
          {"class": "Window", "frame": [0, 0, 390, 844], "children": [
            {"class": "Label", "frame": [10, 20, 100, 30], "text": "Hello", "children": []},
            {"class": "Button", "frame": [0, 100, 50, 40], "text": "Hello",
             "accessibilityLabel": "Greet", "hidden": true, "alpha": 0.5, "children": []}]},
          {"class": "Window", "frame": [0, 0, 390, 844], "children": [
            {"class": "Switch", "frame": [1, 2, 3, 4], "children": []}]}]})");
    ASSERT_TRUE(dump);
    // The label and the button share this text; the label is found because it comes first in the
    // depth-first walk.
    EXPECT_EQ(dump.byText("Hello").className(), "Label");
    DumpNode button = dump.byText("Hello", "Button");
    ASSERT_TRUE(button);
    EXPECT_EQ(button.accessibilityLabel(), "Greet");
    // The frame starts at 0, 100 and measures 50 by 40, so the centre is 0 + 25 and 100 + 20.
    EXPECT_EQ(button.centre(), (gfx::Point{25, 120}));
    // std::to_string writes a double with six decimals.
    EXPECT_EQ(button.tapLine(), "tap 25.000000 120.000000\n");
    // The finders do not filter on visibility, so a hidden node is found like another.
    EXPECT_TRUE(button.isHidden());
    EXPECT_EQ(button.alpha(), 0.5);
    EXPECT_EQ(dump.byAccessibilityLabel("Greet").className(), "Button");
    // The switch is in the second window, so the search has to go on after the first is exhausted.
    EXPECT_TRUE(dump.byClass("Switch"));
    EXPECT_EQ(dump.allOfClass("Window").size(), 2u);
    EXPECT_EQ(dump.byClass("Label").frame(), (gfx::Rect{10, 20, 100, 30}));

    // Nothing found is an absent node, and asking it more finds nothing.
    DumpNode none = dump.byText("Goodbye");
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.byClass("Label"));
    EXPECT_EQ(none.text(), std::nullopt);
    // Malformed text and an unreadable path end the same way, in an absent node and not an
    // exception.
    EXPECT_FALSE(DumpNode::parse("{not json"));
    EXPECT_FALSE(DumpNode::read("/nonexistent/dump.json"));
}

}  // namespace
