/*
 * Drives a multi-line text view through touches and keys sent to its window, and checks wrapping,
 * editing, scrolling, line limits, capitalisation and links. The fixture places a 300 by 120 view
 * at (20, 100), and the touch points and scroll limits in the tests follow from that frame. A
 * recording delegate keeps questions and notices in one list, so the order of an edit can be
 * compared exactly. Selection ranges count UTF-16 units.
 */
#include "ui/text/TextView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "input/InputTestSupport.h"
#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/app/Pasteboard.h"
#include "ui/gestures/PanGestureRecognizer.h"
#include "ui/views/Window.h"

using namespace ui;
using input_test::commandKey;
using input_test::Hand;
using input_test::press;
using input_test::type;
using Log = std::vector<std::string>;

namespace {

// Has to be long enough to need clearly more lines at 150 points than at 300, and more than three
// at 150 for the line-limit test.
const char* kParagraph =
    "A text view wraps its text at its width, line after line, and grows taller "
    "as the text gets longer; a narrow view needs more lines than a wide one.";

class RecordingDelegate : public TextViewDelegate {
  public:
    bool textViewShouldBeginEditing(TextView&) override {
        log.push_back("shouldBegin");
        return true;
    }
    void textViewDidBeginEditing(TextView&) override { log.push_back("didBegin"); }
    void textViewDidEndEditing(TextView&) override { log.push_back("didEnd"); }
    bool textViewShouldChangeTextInRange(TextView&,
                                         base::Range range,
                                         const std::string& replacement) override {
        // A line break is written as a backslash and an n, so that it stays readable in a failure
        // message.
        log.push_back(std::to_string(range.location) + "," + std::to_string(range.length) + ":" +
                      (replacement == "\n" ? "\\n" : replacement));
        // The exclamation mark stands for a refused edit; other replacements, including deletions,
        // go through.
        return replacement != "!";
    }
    void textViewDidChange(TextView&) override { log.push_back("didChange"); }
    Log log;
};

// The runtime directory is set before each test body and unset afterwards, so it does not carry
// over to the next test. The temporary directory is the first member and so is destroyed last.
class TextViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SUITE_RUNTIME_DIR", runtime.str().c_str(), 1);
        window->addSubview(textView);
    }
    void TearDown() override { unsetenv("SUITE_RUNTIME_DIR"); }

    testing_support::TempDir runtime;
    base::ScopedManualClock clock;
    std::shared_ptr<Window> window = ui_test::makeWindow();
    std::shared_ptr<TextView> textView = base::make<TextView>(gfx::Rect{20, 100, 300, 120});
};

}  // namespace

TEST_F(TextViewTest, WrapsAtItsWidthAndGrowsInSizeThatFits) {
    textView->setText(kParagraph);
    EXPECT_EQ(textView->dumpText(), kParagraph);
    // The width is a limit and the zero height leaves the height open, so the result says how tall
    // the wrapped text is.
    gfx::Size wide = textView->sizeThatFits({300, 0});
    gfx::Size narrow = textView->sizeThatFits({150, 0});
    EXPECT_EQ(wide.width, 300);
    EXPECT_EQ(narrow.width, 150);
    EXPECT_GT(narrow.height, wide.height + textView->font().lineHeight());

    // Each line more is one line height more, inside the container inset.
    double line = textView->font().lineHeight();
    textView->setText("one line");
    double one = textView->sizeThatFits({300, 0}).height;
    // The 16 points are the top and bottom inset together; the same sum gives 40 once the inset is
    // set to 20 and 20 below.
    EXPECT_NEAR(one, std::ceil(16 + line), 1);
    textView->setText("one line\ntwo lines\nthree lines");
    EXPECT_NEAR(textView->sizeThatFits({300, 0}).height, std::ceil(16 + 3 * line), 1);
    textView->setTextContainerInset({20, 10, 20, 10});
    EXPECT_NEAR(textView->sizeThatFits({300, 0}).height, std::ceil(40 + 3 * line), 1);
    // The natural width of a short text, with the padding on both sides.
    textView->setText("i");
    // With no width given, the view reports what the single letter needs and not its own 300
    // points.
    EXPECT_LT(textView->sizeThatFits({0, 0}).width, 40);
}

TEST_F(TextViewTest, EditsAskTheDelegateAndReturnBreaksTheLine) {
    auto delegate = std::make_shared<RecordingDelegate>();
    textView->setDelegate(delegate);
    textView->setText("ab");
    // The view covers y from 100 to 220, so this point is inside it but below its one line of
    // text.
    input_test::tap(*window, clock.clock(), {200, 200});
    EXPECT_TRUE(textView->isEditing());
    // The tap below the text put the caret at its end.
    EXPECT_EQ(textView->selectedRange(), (base::Range{2, 0}));
    type(*window, "c!");
    press(*window, input_test::returnKey());
    type(*window, "\U0001F469\u200D\U0001F4BB");  // one composed character of three code points
    EXPECT_EQ(textView->text(), "abc\n\U0001F469\u200D\U0001F4BB");
    press(*window, input_test::backspaceKey());
    EXPECT_EQ(textView->text(), "abc\n");
    // The caret stands at 2 for "c" and at 3 for both "!" and the return. The emoji's parts then
    // arrive at 4, 6 and 7 and end at 9, and one backspace removes all five units from 4. The
    // refused "!" has no "didChange" after it.
    EXPECT_EQ(delegate->log,
              (Log{"shouldBegin", "didBegin", "2,0:c", "didChange", "3,0:!", "3,0:\\n", "didChange",
                   "4,0:\U0001F469", "didChange", "6,0:\u200D", "didChange", "7,0:\U0001F4BB",
                   "didChange", "4,5:", "didChange"}));

    // Copy and paste through the pasteboard.
    press(*window, commandKey("a"));
    press(*window, commandKey("c"));
    EXPECT_EQ(Pasteboard::general().string(), "abc\n");
    // Collapses the selection to its end, so the paste adds a second copy and does not replace the
    // first.
    press(*window, input_test::rightKey());
    press(*window, commandKey("v"));
    EXPECT_EQ(textView->text(), "abc\nabc\n");

    textView->resignFirstResponder();
    EXPECT_EQ(delegate->log.back(), "didEnd");
    EXPECT_FALSE(textView->isEditing());
}

TEST_F(TextViewTest, ANotEditableViewSelectsAndCopiesButDoesNotChange) {
    textView->setEditable(false);
    textView->setText("read only");
    input_test::tap(*window, clock.clock(), {60, 110});
    // The view takes the focus so that selecting and copying work, but this does not count as
    // editing.
    EXPECT_TRUE(textView->isFirstResponder());
    EXPECT_FALSE(textView->isEditing());
    type(*window, "x");
    press(*window, input_test::backspaceKey());
    EXPECT_EQ(textView->text(), "read only");
    press(*window, commandKey("a"));
    press(*window, commandKey("c"));
    EXPECT_EQ(Pasteboard::general().string(), "read only");

    textView->setSelectable(false);
    // Without editing or selecting there is no use for the focus, so the view gives it up at once.
    EXPECT_FALSE(textView->isFirstResponder());
    EXPECT_FALSE(textView->canBecomeFirstResponder());
}

TEST_F(TextViewTest, ScrollsItsOwnContentAndKeepsTheCaretInView) {
    // With nothing to scroll a drag goes to the pan behind the view.
    auto outer = base::make<PanGestureRecognizer>();
    auto outerLog = input_test::logStates(*outer);
    window->addGestureRecognizer(outer);
    textView->setText("short");
    {
        // Scoped so that this hand is gone before the next one touches the window.
        Hand h(*window, clock.clock(), {{100, 200}});
        h.moveTo({{100, 150}});
        h.lift();
    }
    EXPECT_EQ(*outerLog, (Log{"began", "ended"}));
    // Taken off so that it cannot compete for the drag that has to scroll the text.
    window->removeGestureRecognizer(outer);

    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += "Line " + std::to_string(i) + "\n";
    textView->setText(text);
    window->layoutIfNeeded();
    gfx::Size content = textView->contentSize();
    EXPECT_GT(content.height, 600);
    EXPECT_EQ(textView->contentOffset(), (gfx::Point{0, 0}));

    // A drag up moves the content up, within its range.
    Hand h(*window, clock.clock(), {{100, 200}});
    for (int i = 1; i <= 5; ++i)
        h.moveTo({{100, 200.0 - 20 * i}});
    h.lift();
    // Five moves of 20 points scroll exactly 100: the distance spent on recognising the drag is
    // not lost.
    EXPECT_NEAR(textView->contentOffset().y, 100, 1e-6);
    textView->setContentOffset({0, 1e6});
    // The largest offset puts the end of the content at the view's bottom edge, 120 points below
    // the offset.
    EXPECT_NEAR(textView->contentOffset().y, content.height - 120, 1e-6);

    // Editing at the start scrolls back to show the caret.
    textView->becomeFirstResponder();
    textView->setSelectedRange({0, 0});
    // The view is at its far end, and typing at index 0 has to bring the top back into sight.
    type(*window, "X");
    auto caret = textView->caretRect();
    ASSERT_TRUE(caret);
    // The caret is given in content coordinates, so the visible part runs from the offset to 120
    // points below it.
    EXPECT_GE(caret->minY(), textView->contentOffset().y);
    EXPECT_LE(caret->maxY(), textView->contentOffset().y + 120);
    EXPECT_EQ(textView->text().substr(0, 6), "XLine ");

    // Shrinking the text pulls the offset back into range.
    textView->setText("short");
    // The new content size is applied by layout, and the offset is checked after that.
    window->layoutIfNeeded();
    EXPECT_EQ(textView->contentOffset(), (gfx::Point{0, 0}));
}

TEST_F(TextViewTest, AViewWithoutScrollingStaysPutAndReportsItsHeight) {
    textView->setScrollEnabled(false);
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += "Line " + std::to_string(i) + "\n";
    textView->setText(text);
    window->layoutIfNeeded();
    textView->setContentOffset({0, 200});
    // With scrolling off, an offset set from code has no effect, although the content is taller
    // than the view.
    EXPECT_EQ(textView->contentOffset(), (gfx::Point{0, 0}));
    // Typing at the end does not scroll to the caret either.
    textView->becomeFirstResponder();
    type(*window, "x");
    EXPECT_EQ(textView->contentOffset(), (gfx::Point{0, 0}));
    // The natural height is the one for the view's present width of 300. The width itself is left
    // to the layout.
    EXPECT_EQ(textView->intrinsicContentSize().height, textView->sizeThatFits({300, 0}).height);
    EXPECT_EQ(textView->intrinsicContentSize().width, View::NoIntrinsicMetric);
    textView->setScrollEnabled(true);
    // A scrolling view can show its text at whatever height it gets, so it stops asking for one.
    EXPECT_EQ(textView->intrinsicContentSize().height, View::NoIntrinsicMetric);
}

TEST_F(TextViewTest, AtMostSoManyLinesTruncatedAtTheTail) {
    textView->setText(kParagraph);
    // Measured before the limit is set, as proof that the text needs more than two lines at this
    // width.
    double all = textView->sizeThatFits({150, 0}).height;
    textView->setMaximumNumberOfLines(2);
    textView->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    textView->setLineFragmentPadding(0);
    double line = textView->font().lineHeight();
    double two = textView->sizeThatFits({150, 0}).height;
    EXPECT_NEAR(two, std::ceil(16 + 2 * line), 1.5);
    EXPECT_GT(all, two + line);
    // Zero removes the limit, so the height grows past two lines again.
    textView->setMaximumNumberOfLines(0);
    EXPECT_GT(textView->sizeThatFits({150, 0}).height, two + line);
}

TEST_F(TextViewTest, WordCapitalisationUppercasesTheFirstLetterOfEachTypedWord) {
    textView->setAutocapitalizationType(TextAutocapitalizationType::Words);
    textView->setReturnKeyType(ReturnKeyType::Done);
    EXPECT_EQ(textView->returnKeyType(), ReturnKeyType::Done);
    textView->becomeFirstResponder();
    type(*window, "new memo 2 ok");
    // Keys arrive one by one, and a letter at the start or after a space is raised. The "2" has no
    // capital and stays as it is.
    EXPECT_EQ(textView->text(), "New Memo 2 Ok");
    // Pasted and code-set text is left as it is.
    Pasteboard::general().setString(" lower");
    press(*window, commandKey("v"));
    EXPECT_EQ(textView->text(), "New Memo 2 Ok lower");
    // Takes effect for the next key: the "z" begins a word and stays small.
    textView->setAutocapitalizationType(TextAutocapitalizationType::None);
    type(*window, " z");
    EXPECT_EQ(textView->text(), "New Memo 2 Ok lower z");
}

namespace {

class LinkDelegate : public TextViewDelegate {
  public:
    bool textViewShouldInteractWithURL(TextView&,
                                       const base::URL& url,
                                       base::Range,
                                       int64_t interaction) override {
        // The interaction is stored as its number after the address: the cases below expect 0 for
        // a quick tap and 1 for a long hold.
        asked.push_back(url.absoluteString() + " " + std::to_string(interaction));
        return allow;
    }
    bool allow = true;
    Log asked;
};

// Reads the list of opened addresses, one per line. When the file does not exist yet the stream
// yields nothing, so the result is an empty string with no lines to count.
std::string openedURLs(const std::filesystem::path& dataDir) {
    std::ifstream file(dataDir / "opened-urls.txt");
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return all;
}

}  // namespace

TEST_F(TextViewTest, ATapOnALinkAsksTheDelegateAndOpensItThroughTheApplication) {
    testing_support::TempDir data;
    // Sends the application's list of opened addresses to a fresh directory, so the count starts
    // at zero.
    base::setApplicationDataDirectory(data.path());
    base::AttributedString text("Read more at the source.");
    // Thirteen characters come before the link and it is ten long, so it covers "the source"
    // without the full stop.
    text.addAttribute(gfx::kLinkAttribute, base::Value("https://example.org/more"), {13, 10});
    textView->setAttributedText(text);
    textView->setEditable(false);
    auto delegate = std::make_shared<LinkDelegate>();
    textView->setDelegate(delegate);
    window->layoutIfNeeded();
    const auto layoutOrigin = textView->convertPointToView({0, 0}, window.get());
    // The 5 and 8 lead from the view's corner to the start of the text. From there 150 points
    // along falls on the link and 20 on the first word, both 10 points down the line.
    const gfx::Point onLink{layoutOrigin.x + 5 + 150, layoutOrigin.y + 8 + 10};
    const gfx::Point offLink{layoutOrigin.x + 5 + 20, layoutOrigin.y + 8 + 10};

    struct Case {
        gfx::Point where;
        double hold;
        bool allow;
        const char* asked;
        bool opens;
    };
    // The two refused rows show that a tap and a hold are reported differently. The third opens
    // the link, and the last misses it, where a null `asked` means that the delegate must not be
    // called.
    const Case cases[] = {
        {onLink, 0.05, false, "https://example.org/more 0", false},
        {onLink, 0.8, false, "https://example.org/more 1", false},
        {onLink, 0.05, true, "https://example.org/more 0", true},
        {offLink, 0.05, true, nullptr, false},
    };
    // Counts over all rows, because the file is not emptied between them and keeps earlier
    // entries.
    size_t opened = 0;
    for (const auto& c : cases) {
        delegate->allow = c.allow;
        delegate->asked.clear();
        input_test::tap(*window, clock.clock(), c.where, c.hold);
        // Runs work queued on the main loop, so that an opening which is put off has reached the
        // file before it is read.
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(delegate->asked, c.asked ? Log{c.asked} : Log{}) << c.hold;
        if (c.opens)
            ++opened;
        const std::string urls = openedURLs(data.path());
        EXPECT_EQ(std::count(urls.begin(), urls.end(), '\n'), static_cast<long>(opened)) << urls;
    }
    EXPECT_FALSE(textView->isEditing());
    // The directory setting is global and `data` is removed at the end of the test, so it is reset
    // for the tests that follow.
    base::setApplicationDataDirectory({});
}
