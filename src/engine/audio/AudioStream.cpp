// The lock-free ring between the mixer and the device.
#include "engine/audio/AudioStream.h"

#include <algorithm>
#include <cstring>

namespace trio {

// A capacity below one is raised to one, so the modulo in Write and Read never divides by zero.
// Each frame takes two floats.
AudioStream::AudioStream(int capacityFrames)
    : ring_(static_cast<size_t>(std::max(1, capacityFrames)) * 2, 0.0f),
      capacity_(static_cast<uint64_t>(std::max(1, capacityFrames))) {}

int AudioStream::Write(const float* interleaved, int frames) {
    if (frames <= 0) return 0;
    uint64_t w = written_.load(std::memory_order_relaxed);
    uint64_t r = read_.load(std::memory_order_acquire);
    // The counts keep growing and are never wrapped, so w - r is the fill. With capacity 8, w = 14
    // and r = 9, five frames are held and three fit.
    uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(frames), capacity_ - (w - r));
    uint64_t at = w % capacity_;
    // In that example writing starts at slot 6, so two frames go before the end and one wraps to
    // the start.
    uint64_t first = std::min(n, capacity_ - at);
    std::memcpy(ring_.data() + at * 2, interleaved, first * 2 * sizeof(float));
    std::memcpy(ring_.data(), interleaved + first * 2, (n - first) * 2 * sizeof(float));
    // Published only after the copies, so Read's acquire load never sees a count whose samples are
    // missing.
    written_.store(w + n, std::memory_order_release);
    if (n < static_cast<uint64_t>(frames))
        dropped_.fetch_add(static_cast<uint64_t>(frames) - n, std::memory_order_relaxed);
    return static_cast<int>(n);
}

void AudioStream::Read(float* interleaved, int frames) {
    if (frames <= 0) return;
    uint64_t r = read_.load(std::memory_order_relaxed);
    uint64_t w = written_.load(std::memory_order_acquire);
    uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(frames), w - r);
    uint64_t at = r % capacity_;
    uint64_t first = std::min(n, capacity_ - at);
    std::memcpy(interleaved, ring_.data() + at * 2, first * 2 * sizeof(float));
    std::memcpy(interleaved + first * 2, ring_.data(), (n - first) * 2 * sizeof(float));
    // Advancing read_ last keeps Write from reusing these slots while they are being copied out.
    read_.store(r + n, std::memory_order_release);
    if (n < static_cast<uint64_t>(frames)) {
        std::memset(interleaved + n * 2, 0, (static_cast<uint64_t>(frames) - n) * 2 * sizeof(float));
        underrun_.fetch_add(static_cast<uint64_t>(frames) - n, std::memory_order_relaxed);
    }
}

int AudioStream::buffered() const {
    return static_cast<int>(written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire));
}

}  // namespace trio
