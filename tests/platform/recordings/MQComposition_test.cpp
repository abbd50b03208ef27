// Compositions as values: ranges replaced, inserted, kept and deleted across
// fragment boundaries; manifests that name files outside the folder are
// refused; and the small helpers (peaks, duration text, share file names).

#include <gtest/gtest.h>

#include <fstream>

#include "recordings/MQAudioFile.h"
#include "recordings/MQComposition.h"
#include "recordings/MQLocalizedRecordingDuration.h"
#include "recordings/MQShareMemoViewController.h"
#include "recordings/MQWaveformDataSource.h"
#include "support/RecordingsTestSupport.h"

namespace {

using namespace recordings_testing;

// Fragments described as "file:begin+count", for readable expectations.
std::vector<std::string> describe(const MQComposition& composition) {
    std::vector<std::string> parts;
    // An open-ended fragment prints its count as -1, which no real count can be: {"b", 0, nullopt}
    // reads "b:0+-1".
    for (const auto& f : composition.fragments())
        parts.push_back(f.fileName + ":" + std::to_string(f.beginFrame) + "+" +
                        std::to_string(f.frameCount.value_or(-1)));
    return parts;
}

TEST(Composition, RangesAcrossFragments) {
    // Two fragments: a0..a100 then b0..b50 (frames).
    MQComposition base("/nowhere", {{"a", 0, 100}, {"b", 0, 50}});
    // Ten frames, so the take's share of every result is easy to tell from a (100 frames) and b
    // (50).
    MQCompositionFragment take{"t", 0, 10};
    struct Case {
        const char* name;
        MQComposition result;
        std::vector<std::string> expected;
    };
    // Positions are frames of the composition, while the expected text counts within each file:
    // composition frame 110 is frame 10 of b, since a takes up the first 100. Replacing 90 to 110
    // therefore cuts ten frames from the end of a and ten from the start of b. All results come
    // from the same base, so an edit must return a new value and leave the one it is called on
    // unchanged.
    const Case cases[] = {
        {"insert inside a",
         base.replacingRange(40, 40, take),
         {"a:0+40", "t:0+10", "a:40+60", "b:0+50"}},
        {"insert at the seam",
         base.replacingRange(100, 100, take),
         {"a:0+100", "t:0+10", "b:0+50"}},
        {"insert at the start", base.replacingRange(0, 0, take), {"t:0+10", "a:0+100", "b:0+50"}},
        {"append past the end",
         base.replacingRange(500, 500, take),
         {"a:0+100", "b:0+50", "t:0+10"}},
        {"replace across the seam",
         base.replacingRange(90, 110, take),
         {"a:0+90", "t:0+10", "b:10+40"}},
        {"replace everything", base.replacingRange(0, 150, take), {"t:0+10"}},
        {"keep across the seam", base.keepingRange(90, 110), {"a:90+10", "b:0+10"}},
        {"delete inside b", base.deletingRange(110, 120), {"a:0+100", "b:0+10", "b:20+30"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(c.result), c.expected);
    }
    // 150 frames less the 20 replaced, plus the take's 10.
    EXPECT_EQ(base.replacingRange(90, 110, take).composedFrameCount(), 140);
}

TEST(Composition, ManifestsNamingFilesOutsideTheFolderAreRefused) {
    testing_support::TempDir dir;
    // A step up, an absolute path, a leading dot and a subfolder; the rest of the manifest stays
    // the same, so only the name differs between rounds.
    for (const char* name : {"../escape.wav", "/etc/passwd", ".hidden", "a/b.wav"}) {
        SCOPED_TRACE(name);
        // The unnamed stream is closed at the end of this statement, so the manifest is complete
        // on disk before load reads it. Opening it again truncates the previous round's text.
        std::ofstream(dir / "composition.json")
            << R"({"fragments":[{"file":")" << name << R"(","begin":0,"frames":10}]})";
        EXPECT_FALSE(MQComposition::load(dir.path()));
    }
    std::ofstream(dir / "composition.json") << "not json";
    EXPECT_FALSE(MQComposition::load(dir.path()));
    // What save writes, load reads back.
    MQComposition saved(dir.path(), {{"take.wav", 5, 10}, {"open.wav", 0, std::nullopt}});
    // The result holds an error, so false means the manifest was written.
    ASSERT_FALSE(saved.save());
    auto loaded = MQComposition::load(dir.path());
    ASSERT_TRUE(loaded);
    // The open end has to come back as no count rather than as a number. Neither audio file exists
    // here, so load must keep fragments whose files are absent.
    EXPECT_EQ(loaded->fragments(), saved.fragments());
}

TEST(Composition, ReadingFramesJoinsFragments) {
    testing_support::TempDir dir;
    auto a = tone(1, 440, 0.5);
    auto b = tone(1, 880, 0.25);
    ASSERT_FALSE(MQWriteAudioFileAtomically(dir / "a.wav", a));
    ASSERT_FALSE(MQWriteAudioFileAtomically(dir / "b.wav", b));
    // Half a second from each file at 44100 frames a second. The part of b starts at frame 22050
    // both in its file and in the composition, so the same slice times fit both sides below.
    MQComposition composition(dir.path(), {{"a.wav", 0, 22050}, {"b.wav", 22050, 22050}});
    auto samples = composition.readFrames();
    ASSERT_TRUE(samples);
    ASSERT_EQ(samples->size(), 44100u);
    EXPECT_LT(maxDifference(slice(*samples, 0, 0.5), slice(a, 0, 0.5)), 1e-3f);
    EXPECT_LT(maxDifference(slice(*samples, 0.5, 1), slice(b, 0.5, 1)), 1e-3f);
    // Frames 22000 to 22100 straddle the seam at 22050, so the read needs 50 frames from each
    // file.
    auto middle = composition.readFrames(22000, 100);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->size(), 100u);
}

TEST(Waveform, PeaksPerSegment) {
    std::vector<float> samples = {0.1f, -0.5f, 0.2f, 0.0f, 0.9f, -0.3f};
    // Two samples to a segment, and the largest magnitude wins: 0.1 and -0.5 give 0.5.
    EXPECT_EQ(MQWaveformDataSource::peaks(samples, 3), (std::vector<float>{0.5f, 0.2f, 0.9f}));
    // No samples still give one zero per segment, and more segments than samples still give the
    // number asked for.
    EXPECT_EQ(MQWaveformDataSource::peaks({}, 2), (std::vector<float>{0, 0}));
    EXPECT_EQ(MQWaveformDataSource::peaks(samples, 12).size(), 12u);
}

TEST(Helpers, DurationTextAndShareFileNames) {
    // Fractions of a second are dropped, not rounded. Hours appear only when there are some (3723
    // is 3600 + 120 + 3), and a negative length reads as zero.
    EXPECT_EQ(MQLocalizedRecordingDuration(3.7), "0:03");
    EXPECT_EQ(MQLocalizedRecordingDuration(65), "1:05");
    EXPECT_EQ(MQLocalizedRecordingDuration(3723), "1:02:03");
    EXPECT_EQ(MQLocalizedRecordingDuration(-1), "0:00");
    // Slashes turn into dashes and leading dots go, so "../../etc/passwd" passes through
    // "..-..-etc-passwd" and loses its first two dots. A title with nothing in it falls back to
    // "Recording".
    EXPECT_EQ(MQShareMemoViewController::fileNameForTitle("../../etc/passwd"), "-..-etc-passwd");
    EXPECT_EQ(MQShareMemoViewController::fileNameForTitle(".hidden"), "hidden");
    EXPECT_EQ(MQShareMemoViewController::fileNameForTitle(""), "Recording");
    EXPECT_EQ(MQShareMemoViewController::fileNameForTitle("Lecture 3"), "Lecture 3");
}

}  // namespace
