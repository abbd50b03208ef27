// Sound reaches the device only where a window is shown, decoded ahead of
// the picture by the look-ahead, and a paused device keeps it queued.

#include "media/AudioOutput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/RunLoop.h"
#include "media/Asset.h"
#include "media/StreamDecoder.h"
#include "support/SmallMovie.h"

namespace {

TEST(AudioOutputTest, OnlyAWindowedRunQueuesTheSoundDecodedAheadOfThePicture) {
    // Headless: SDL's video never started.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(media::AudioOutput::openIfWindowed(), nullptr);

    // A window on SDL's stand-in drivers.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    auto output = media::AudioOutput::openIfWindowed();
    ASSERT_TRUE(output);

    media_test::MovieServer server;
    ASSERT_TRUE(server.start());
    auto playlist = media::Asset(server.streamURL()).playlist();
    ASSERT_TRUE(playlist);
    auto stream = std::make_shared<media::StreamDecoder>(*playlist);
    media::AudioOutput* device = output.get();
    stream->setSoundHandler(
        [device](const int16_t* samples, size_t frames) { device->queue(samples, frames); }, 0.5);
    stream->load();
    ASSERT_TRUE(
        base::RunLoop::main().runUntil([&] { return stream->settledSegmentCount() == 2; }, 10));

    // Paused, nothing drains: at least a second and the half-second
    // look-ahead stay queued (the stream carries sound a little ahead of
    // the picture), never the whole segment.
    ASSERT_TRUE(stream->pictureAt(1));
    EXPECT_GE(output->queuedFrames(), 1.5 * 48000 - 1024) << output->queuedFrames();
    EXPECT_LE(output->queuedFrames(), 2.5 * 48000) << output->queuedFrames();
    output->clear();
    EXPECT_EQ(output->queuedFrames(), 0u);

    output.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
