/*
 * Checks how command-line words are turned into host options and how bad ones are refused. The
 * first two tests are tables: each row is passed to parseHostOptions with an error object, and a
 * row either yields options that its own check inspects or yields nothing and leaves a message.
 * The last test goes through the host's main to see the same kind of refusal come out as an exit
 * code and text on standard error. The rows share no state, so a new option needs just a row of
 * its own.
 */
#include "ui/host/HostOptions.h"
#include "ui/host/Host.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ui::host::HostOptions;
using ui::host::HostOptionsError;
using ui::host::parseHostOptions;

// The check is a function rather than an expected value, so a row looks at the few fields its
// words should affect and need not spell out the rest.
struct GoodCase {
    const char* name;
    std::vector<std::string> arguments;
    std::function<void(const HostOptions&)> check;
};

TEST(HostOptions, ParsesEveryOption) {
    const std::vector<GoodCase> cases = {
        {"defaults",
         {},
         [](const HostOptions& o) {
             // With no arguments the mode stays Automatic; Headless and Window are set by their
             // own flags in the rows below.
             EXPECT_EQ(o.mode, HostOptions::Mode::Automatic);
             EXPECT_EQ(o.device.name, "390x844");
             EXPECT_EQ(o.orientation, ui::ScreenOrientation::Portrait);
             EXPECT_FALSE(o.dark);
             EXPECT_FALSE(o.scriptFile);
         }},
        {"headless",
         {"--headless"},
         [](const HostOptions& o) {
             EXPECT_EQ(o.mode, HostOptions::Mode::Headless);
             EXPECT_TRUE(o.isHeadless());
         }},
        {"window",
         {"--window"},
         [](const HostOptions& o) {
             EXPECT_EQ(o.mode, HostOptions::Mode::Window);
             EXPECT_FALSE(o.isHeadless());
         }},
        {"device",
         {"--device", "375x667"},
         [](const HostOptions& o) {
             EXPECT_EQ(o.device.name, "375x667");
             EXPECT_EQ(o.device.scale, 2);
         }},
        {"device turned round starts in landscape",
         {"--device=844x390"},
         [](const HostOptions& o) {
             // The device keeps its portrait name although the size was given as 844x390; the
             // swapped order shows up in the orientation alone.
             EXPECT_EQ(o.device.name, "390x844");
             EXPECT_EQ(o.orientation, ui::ScreenOrientation::Landscape);
         }},
        {"custom size and scale",
         {"--size", "400x700", "--scale", "3"},
         [](const HostOptions& o) {
             // Size and scale come from two separate options here; the next row leaves the scale
             // out and gets 2.
             EXPECT_EQ(o.device.portraitSize, (gfx::Size{400, 700}));
             EXPECT_EQ(o.device.scale, 3);
         }},
        {"custom size takes scale 2",
         {"--size", "400x700"},
         [](const HostOptions& o) { EXPECT_EQ(o.device.scale, 2); }},
        {"locale is canonical",
         {"--locale", "de-DE"},
         [](const HostOptions& o) { EXPECT_EQ(o.locale, "de_DE"); }},
        {"time zone",
         {"--time-zone", "Europe/Berlin"},
         [](const HostOptions& o) { EXPECT_EQ(o.timeZone, "Europe/Berlin"); }},
        {"now",
         {"--now", "2024-03-31T12:00:00Z"},
         [](const HostOptions& o) {
             EXPECT_EQ(o.now, base::Date::fromISO8601("2024-03-31T12:00:00Z"));
         }},
        {"content size",
         {"--content-size", "AX2"},
         [](const HostOptions& o) {
             EXPECT_EQ(o.contentSize, gfx::ContentSizeCategory::AccessibilityLarge);
         }},
        {"dark and data dir",
         {"--dark", "--data-dir", "/tmp/x"},
         [](const HostOptions& o) {
             EXPECT_TRUE(o.dark);
             EXPECT_EQ(o.dataDirectory, std::filesystem::path("/tmp/x"));
         }},
        {"launch requests",
         {"--open-url", "app://item/1", "--shortcut", "com.example.new", "--activity", "a.json",
          "--restore", "r.archive", "--background-launch"},
         [](const HostOptions& o) {
             EXPECT_EQ(o.openURL->absoluteString(), "app://item/1");
             EXPECT_EQ(o.shortcutType, "com.example.new");
             EXPECT_EQ(o.activityFile, std::filesystem::path("a.json"));
             EXPECT_EQ(o.restoreFile, std::filesystem::path("r.archive"));
             EXPECT_TRUE(o.backgroundLaunch);
         }},
        {"script and outputs",
         {"--script", "s.txt", "--screenshot", "o.png", "--dump", "t.json"},
         [](const HostOptions& o) {
             EXPECT_EQ(o.scriptFile, std::filesystem::path("s.txt"));
             EXPECT_EQ(o.screenshotPath, std::filesystem::path("o.png"));
             EXPECT_EQ(o.dumpPath, std::filesystem::path("t.json"));
         }},
        {"test",
         {"--run-test", "scroll", "--test-options", "opts.json"},
         [](const HostOptions& o) {
             EXPECT_EQ(o.runTest, "scroll");
             EXPECT_EQ(o.testOptionsFile, std::filesystem::path("opts.json"));
         }},
        {"app's own single-dash words",
         {"-ViewDemo", "--headless"},
         [](const HostOptions& o) {
             // A word with a single dash is passed on to the app instead of being refused as
             // unknown, while --headless beside it is taken by the host and kept out of this list.
             EXPECT_EQ(o.appArguments, std::vector<std::string>{"-ViewDemo"});
         }},
        {"help", {"--help"}, [](const HostOptions& o) { EXPECT_TRUE(o.help); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostOptionsError error;
        auto options = parseHostOptions(c.arguments, error);
        // The next line dereferences the result, so a refused row has to stop the test here; the
        // rows after it are then not run.
        ASSERT_TRUE(options) << error.message;
        c.check(*options);
    }
}

// The text is a part of the message, not the whole, so the wording around it may change without
// breaking the row.
struct BadCase {
    std::vector<std::string> arguments;
    const char* messagePart;
};

// The rows cover misspelt and stray words, missing or malformed values, numbers out of range,
// options that exclude or need each other, repeats, and a value given to a flag that takes none.
TEST(HostOptions, RefusesBadOptionsWithAClearMessage) {
    const std::vector<BadCase> cases = {
        {{"--devcie", "390x844"}, "unknown option --devcie"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--device"}, "--device needs a value"},
        {{"--device", "391x844"}, "no device 391x844"},
        {{"--device", "big"}, "expects WxH"},
        {{"--device", "390x844", "--size", "400x700"}, "--device excludes --size"},
        {{"--scale", "2"}, "--scale needs --size"},
        {{"--size", "400x700", "--scale", "9"}, "scale from 1 to 4"},
        {{"--size", "0x700"}, "expects WxH"},
        {{"--headless", "--window"}, "exclude each other"},
        {{"--dark", "--dark"}, "--dark is given twice"},
        {{"--dark=yes"}, "--dark takes no value"},
        {{"--locale", "xx_YY"}, "unknown locale"},
        {{"--time-zone", "Mars/Olympus"}, "unknown time zone"},
        {{"--now", "yesterday"}, "ISO-8601"},
        {{"--content-size", "huge"}, "unknown content size"},
        {{"--open-url", "no scheme"}, "absolute URL"},
        {{"--test-options", "o.json"}, "--test-options needs --run-test"},
        {{"--script", ""}, "--script: needs a path"},
    };
    for (const auto& c : cases) {
        // The words are joined for the trace, since these rows have no name to tell them apart in
        // a failure.
        std::string joined;
        for (const auto& a : c.arguments)
            joined += a + " ";
        SCOPED_TRACE(joined);
        // The error object is new for each row, so a message left by an earlier row cannot satisfy
        // the search below.
        HostOptionsError error;
        EXPECT_FALSE(parseHostOptions(c.arguments, error));
        EXPECT_NE(error.message.find(c.messagePart), std::string::npos) << error.message;
    }
}

TEST(HostOptions, MainExitsWithTwoOnABadOption) {
    std::vector<std::string> words = {"app", "--bogus"};
    // The pointers lead into the strings' own buffers, so the vector of words must neither change
    // nor go away while argv is in use.
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    testing::internal::CaptureStderr();
    // The null third argument is enough here, because the run ends at the bad option.
    int code = ui::host::main(static_cast<int>(argv.size()), argv.data(), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("unknown option --bogus"), std::string::npos) << err;
    EXPECT_NE(err.find("usage:"), std::string::npos);
}

}  // namespace
