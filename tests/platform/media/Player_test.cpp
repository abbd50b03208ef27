/*
 * Drives a player from a manual clock, so that playing, pausing, boundary observers and the end of
 * the item are checked without waiting in real time. The playlist is built in memory and its
 * addresses lead to a port that refuses, so length and position come from the playlist while no
 * picture arrives. The test that looks at failed fetches does run the loop until both have
 * settled. Remote commands are checked on their own, without a player.
 */
#include "media/Player.h"

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "media/AudioSession.h"
#include "media/RemoteCommandCenter.h"
#include "media/StreamDecoder.h"

namespace {

using media::MediaTime;

// Splits the length into two equal segments, so 10 gives 5 + 5 and a settled count of 2 once both
// fetches are over. Both share one address, as their content is never used.
std::shared_ptr<media::Player> playerOfLength(double seconds) {
    media::Playlist playlist;
    const auto url = *base::URL::parse("http://127.0.0.1:9/v/stream.m3u8");
    playlist.segments.push_back({seconds / 2, url});
    playlist.segments.push_back({seconds / 2, url});
    playlist.ended = true;
    auto asset = std::make_shared<media::Asset>(url, playlist);
    return std::make_shared<media::Player>(std::make_shared<media::PlayerItem>(asset));
}

class PlayerTest : public ::testing::Test {
  protected:
    base::ScopedManualClock clock;

    // Moving the clock is not enough: the loop has to run for work that has become due to take
    // place.
    void advance(double seconds) {
        clock->advance(seconds);
        base::RunLoop::main().runUntilIdle();
    }
};

TEST_F(PlayerTest, TimeRunsOnTheClockWhilePlaying) {
    auto player = playerOfLength(10);
    EXPECT_EQ(player->currentItem()->duration(), MediaTime::make(10, 1));
    player->play();
    advance(3);
    EXPECT_EQ(player->currentTime(), MediaTime::make(3, 1));
    player->pause();
    advance(5);
    // The five seconds spent paused are not added to the position.
    EXPECT_EQ(player->currentTime(), MediaTime::make(3, 1));
    EXPECT_EQ(player->rate(), 0.0f);
}

TEST_F(PlayerTest, BoundaryObserverFiresOnceWhenCrossed) {
    auto player = playerOfLength(10);
    int fired = 0;
    MediaTime seenAt;
    // The callback holds references to locals of the test, and its token is what removes it again.
    auto token = player->addBoundaryTimeObserver({MediaTime::make(8, 1)}, nullptr, [&] {
        ++fired;
        seenAt = player->currentTime();
    });
    player->play();
    advance(7.5);
    EXPECT_EQ(fired, 0);
    advance(1);
    EXPECT_EQ(fired, 1);
    // The clock jumps from 7.5 to 8.5 s, yet inside the callback the player reads 8 s: the
    // observer sees its boundary, not the end of the jump.
    EXPECT_EQ(seenAt, MediaTime::make(8, 1));
    player->removeTimeObserver(token);
    advance(5);
    EXPECT_EQ(fired, 1);
}

TEST_F(PlayerTest, RemovedObserverNeverFires) {
    auto player = playerOfLength(10);
    int fired = 0;
    auto token =
        player->addBoundaryTimeObserver({MediaTime::make(8, 1)}, nullptr, [&] { ++fired; });
    player->play();
    advance(5);
    // Removed at 5 s, before the boundary at 8 s; the clock then runs on past both the boundary
    // and the end.
    player->removeTimeObserver(token);
    advance(10);
    EXPECT_EQ(fired, 0);
}

TEST_F(PlayerTest, StopsAtTheEndAndPostsPlayedToEnd) {
    auto player = playerOfLength(10);
    int ended = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        media::PlayerItem::didPlayToEndTimeNotification, player->currentItem(), nullptr,
        [&](const base::Notification&) { ++ended; });
    player->play();
    // Two seconds more than the item has: the position stops at 10, the rate drops to 0 and the
    // notification comes once.
    advance(12);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(player->currentTime(), MediaTime::make(10, 1));
    EXPECT_EQ(player->rate(), 0.0f);
}

TEST_F(PlayerTest, WithoutNetworkTimeRunsButNoPictureShows) {
    // Port 9 refuses: the segments never arrive.
    auto player = playerOfLength(10);
    player->play();
    EXPECT_EQ(player->currentPicture(), nullptr);
    ASSERT_TRUE(player->stream());
    // A failed fetch counts as settled too, so two refused segments end the wait.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return player->stream()->settledSegmentCount() == 2; }, 10));
    ASSERT_TRUE(player->stream()->error());
    EXPECT_EQ(player->stream()->error()->domain(), base::kUrlErrorDomain);
    advance(4);
    EXPECT_EQ(player->currentPicture(), nullptr);
    // The position is exactly 4 s because the wait on the loop did not move the manual clock, and
    // failed fetches do not hold time back.
    EXPECT_EQ(player->currentTime(), MediaTime::make(4, 1));
}

TEST_F(PlayerTest, WithoutAnItemNothingPlays) {
    media::Player player(std::nullopt);
    EXPECT_EQ(player.currentItem(), nullptr);
    // With no item, play() leaves the rate at zero.
    player.play();
    EXPECT_EQ(player.rate(), 0.0f);
    EXPECT_EQ(player.currentTime(), MediaTime::zero());
    EXPECT_EQ(player.currentPicture(), nullptr);
}

TEST(RemoteCommand, RunsTargetsOnlyWhileEnabled) {
    media::RemoteCommand command;
    int calls = 0;
    auto token = command.addTarget([&] {
        ++calls;
        return media::RemoteCommand::Status::Success;
    });
    // A new command is disabled, so it fails even though it has a target.
    EXPECT_EQ(command.send(), media::RemoteCommand::Status::CommandFailed);
    command.setEnabled(true);
    EXPECT_EQ(command.send(), media::RemoteCommand::Status::Success);
    command.removeTarget(token);
    // Still enabled, but with no target left to run, so it fails again. Of the three sends just
    // the middle one reached the target.
    EXPECT_EQ(command.send(), media::RemoteCommand::Status::CommandFailed);
    EXPECT_EQ(calls, 1);
}

}  // namespace
