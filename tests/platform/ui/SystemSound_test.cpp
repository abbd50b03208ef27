// System sounds into the host's audio sink: each played sound is appended to
// one WAV file and logged, unknown sounds play nothing, and the
// keyboard-click property is checked and kept per sound.

#include <gtest/gtest.h>

#include <fstream>

#include "base/FileSystem.h"
#include "support/TempDir.h"
#include "ui/app/SystemSound.h"

namespace {

using ui::SystemSound;

// Each test gets a fresh temporary directory as the application data directory, and output is
// forced to the sink, so that files and the log of played sounds can be inspected without an audio
// device. The directory is a member, so it exists before SetUp runs and is destroyed only after
// TearDown has pointed the settings elsewhere.
class SystemSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base::setApplicationDataDirectory(data.path());
        SystemSound::setOutput(SystemSound::Output::Sink);
    }
    void TearDown() override {
        SystemSound::setOutput(SystemSound::Output::Automatic);
        base::setApplicationDataDirectory({});
    }
    testing_support::TempDir data;
};

TEST_F(SystemSoundTest, SinkAppendsEachSoundToOneWAVFile) {
    EXPECT_TRUE(SystemSound::audioSinkSounds().empty());
    SystemSound::play(ui::SystemSoundKeyboardClick);
    SystemSound::play(4242);  // unknown: nothing
    SystemSound::play(ui::SystemSoundKeyboardClick);
    // Both plays of the click are logged in order, and the unknown id between them leaves no
    // entry.
    EXPECT_EQ(SystemSound::audioSinkSounds(), (std::vector<ui::SystemSoundID>{1104, 1104}));
    EXPECT_EQ(SystemSound::audioSinkWAVFile(), data.path() / "AudioSink" / "sounds.wav");

    auto bytes = base::readFile(SystemSound::audioSinkWAVFile());
    ASSERT_TRUE(bytes.ok());
    const std::string& wav = *bytes;
    size_t samples = SystemSound::samples(ui::SystemSoundKeyboardClick).size();
    ASSERT_GT(samples, 100u);
    // A 44-byte header is followed by two plays at 2 bytes a sample. With 1000 samples a play that
    // would be 44 + 4000 = 4044 bytes. The assertion also guards the fixed offsets read below.
    ASSERT_EQ(wav.size(), 44 + 2 * 2 * samples);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav.substr(36, 4), "data");
    // WAV stores numbers with the lowest byte first. Going through unsigned char keeps bytes from
    // 0x80 up from being sign-extended: 44 AC 00 00 must read as 44100.
    auto le32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(wav[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(wav[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(wav[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(wav[at + 3])) << 24;
    };
    // Both length fields have to cover the two plays, so appending must rewrite the header as well
    // as add samples. The RIFF length leaves out its own first 8 bytes.
    EXPECT_EQ(le32(4), wav.size() - 8);
    EXPECT_EQ(le32(24), 44100u);
    EXPECT_EQ(le32(40), 2 * 2 * samples);
    // The click is not silence.
    EXPECT_NE(wav.substr(44, 2 * samples), std::string(2 * samples, '\0'));
}

TEST_F(SystemSoundTest, AFileThatIsNotOursStartsAgain) {
    // A returned error code converts to false when there was no error. The directory has to be
    // made first because an ofstream does not create it.
    EXPECT_FALSE(base::createDirectories(SystemSound::audioSinkDirectory()));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // sound is played.
    std::ofstream(SystemSound::audioSinkWAVFile()) << "garbage";
    SystemSound::play(ui::SystemSoundKeyboardClick);
    auto bytes = base::readFile(SystemSound::audioSinkWAVFile());
    ASSERT_TRUE(bytes.ok());
    // The size is one header and one play, which shows that the old bytes were dropped and not
    // appended to.
    EXPECT_EQ(bytes->size(), 44 + 2 * SystemSound::samples(ui::SystemSoundKeyboardClick).size());
}

TEST_F(SystemSoundTest, KeyboardClickPropertyIsCheckedAndKept) {
    EXPECT_EQ(ui::AudioServicesPropertyKeyboardClick, 0x61637421u);  // "act!"
    ui::SystemSoundID click = ui::SystemSoundKeyboardClick;
    uint32_t on = 1;
    // The sound id travels as a pointer plus a byte count, and so does the value, which is why
    // both sizes can be checked.
    EXPECT_EQ(SystemSound::setProperty(ui::AudioServicesPropertyKeyboardClick, &click, sizeof click,
                                       &on, sizeof on),
              ui::AudioServicesNoError);
    EXPECT_EQ(SystemSound::property(ui::AudioServicesPropertyKeyboardClick, click), 1u);
    EXPECT_EQ(
        SystemSound::setProperty(ui::fourCharCode("nope"), &click, sizeof click, &on, sizeof on),
        ui::AudioServicesUnsupportedPropertyError);
    // The number itself names a known sound, so only its width can be the reason for the refusal.
    uint16_t shortSpecifier = 1104;
    EXPECT_EQ(SystemSound::setProperty(ui::AudioServicesPropertyKeyboardClick, &shortSpecifier,
                                       sizeof shortSpecifier, &on, sizeof on),
              ui::AudioServicesBadSpecifierSizeError);
    ui::SystemSoundID unknown = 7;
    EXPECT_EQ(SystemSound::setProperty(ui::AudioServicesPropertyKeyboardClick, &unknown,
                                       sizeof unknown, &on, sizeof on),
              ui::AudioServicesUnknownSoundError);
    // An unknown sound reads back as no value at all, which callers can tell apart from a stored
    // 0.
    EXPECT_EQ(SystemSound::property(ui::AudioServicesPropertyKeyboardClick, unknown), std::nullopt);
}

}  // namespace
