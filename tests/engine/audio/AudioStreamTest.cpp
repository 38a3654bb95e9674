// The hand-over ring between the mixer and the device's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/audio/AudioStream.h"

namespace trio {
namespace {

// Stereo frames whose left sample counts up from `first` and right one is its negative.
std::vector<float> Frames(int first, int count) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<float>(first + i));
        out.push_back(-static_cast<float>(first + i));
    }
    return out;
}

TEST(AudioStream, HandsFramesOverInOrderAcrossTheWrap) {
    // Room for 8 frames against rounds of 5: the second round starts at slot 5 and has to continue
    // at slot 0, and later rounds cross the end at other offsets.
    AudioStream stream(8);
    std::vector<float> out(2 * 5);
    int next = 0, expected = 0;
    for (int round = 0; round < 6; ++round) {
        EXPECT_EQ(stream.Write(Frames(next, 5).data(), 5), 5);
        next += 5;
        EXPECT_EQ(stream.buffered(), 5);
        stream.Read(out.data(), 5);
        for (int i = 0; i < 5; ++i, ++expected) {
            EXPECT_EQ(out[2 * i], static_cast<float>(expected));
            EXPECT_EQ(out[2 * i + 1], -static_cast<float>(expected));
        }
    }
    EXPECT_EQ(stream.underrunFrames(), 0u);
    EXPECT_EQ(stream.droppedFrames(), 0u);
}

TEST(AudioStream, AShortReadIsPaddedWithSilenceAndAFullRingDrops) {
    AudioStream stream(4);
    EXPECT_EQ(stream.Write(Frames(1, 3).data(), 3), 3);
    // Filled with 9 so that the zeros at the end must have been written by Read and can't be
    // leftovers.
    std::vector<float> out(2 * 5, 9.0f);
    stream.Read(out.data(), 5);
    EXPECT_EQ(out, (std::vector<float>{1, -1, 2, -2, 3, -3, 0, 0, 0, 0}));
    EXPECT_EQ(stream.underrunFrames(), 2u);

    // The ring is empty again, so four of the six frames fit. The newest two are refused, and
    // those already stored are not overwritten.
    EXPECT_EQ(stream.Write(Frames(10, 6).data(), 6), 4);
    EXPECT_EQ(stream.droppedFrames(), 2u);
    EXPECT_EQ(stream.buffered(), 4);
    std::vector<float> kept(2 * 4);
    stream.Read(kept.data(), 4);
    EXPECT_EQ(kept, Frames(10, 4));
}

TEST(AudioStream, AReaderOnItsOwnThreadSeesEveryFrameInOrder) {
    AudioStream stream(512);
    // A multiple of the reader's 64 frames (3125 reads). With a remainder the reader would wait
    // forever for a last full chunk.
    constexpr int kTotal = 200000;
    std::atomic<bool> failed{false};
    std::thread reader([&] {
        std::vector<float> out(2 * 64);
        int expected = 0;
        while (expected < kTotal) {
            int before = stream.buffered();
            // Only this thread takes frames out, so the 64 seen here are still there when Read
            // runs, and no underrun can be counted.
            if (before < 64) {
                std::this_thread::yield();
                continue;
            }
            stream.Read(out.data(), 64);
            for (int i = 0; i < 64; ++i, ++expected)
                if (out[2 * i] != static_cast<float>(expected) ||
                    out[2 * i + 1] != -static_cast<float>(expected))
                    failed = true;
        }
    });
    for (int written = 0; written < kTotal;) {
        int n = std::min(100, kTotal - written);
        // Advances by what was accepted. Frames refused by a full ring are built again from the
        // new position in the next round, so none is lost.
        written += stream.Write(Frames(written, n).data(), n);
        if (stream.buffered() > 400) std::this_thread::yield();
    }
    // Joining first makes the reader's last write to failed visible to the check.
    reader.join();
    EXPECT_FALSE(failed);
    EXPECT_EQ(stream.underrunFrames(), 0u);
}

}  // namespace
}  // namespace trio
