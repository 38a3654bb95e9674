// The hand-over of mixed audio from the game thread to the audio device's thread: a
// ring of stereo frames with one writer and one reader and no lock between them.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace trio {

// The game thread mixes each frame's audio and writes it here; the device's callback
// reads from its own thread. Neither side ever waits for the other: a reader that
// finds too little gets silence for the rest, a writer that finds the ring full drops
// what does not fit. The capacity bounds the delay between mixing and hearing.
class AudioStream {
  public:
    explicit AudioStream(int capacityFrames);
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Writer: appends up to `frames` interleaved stereo frames; returns how many fit
    // (the rest are dropped and counted).
    int Write(const float* interleaved, int frames);
    // Reader: fills `frames` interleaved stereo frames; frames not yet written are
    // silence (counted as underrun). Never blocks, locks or allocates.
    void Read(float* interleaved, int frames);

    // Frames written and not yet read.
    int buffered() const;
    uint64_t droppedFrames() const { return dropped_.load(std::memory_order_relaxed); }
    uint64_t underrunFrames() const { return underrun_.load(std::memory_order_relaxed); }

  private:
    std::vector<float> ring_;
    uint64_t capacity_;
    // Frame counts since the start; each is written by one side only.
    std::atomic<uint64_t> written_{0};
    std::atomic<uint64_t> read_{0};
    std::atomic<uint64_t> dropped_{0};
    std::atomic<uint64_t> underrun_{0};
};

}  // namespace trio
