// The inner loops of the mixer: a straight copy at rate 1, linear interpolation otherwise.
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace trio {

namespace {

// This is 1.0 in 32.32 fixed point: the upper 32 bits of a position hold the whole frame, the
// lower 32 the fraction, so `kOne - 1` masks out the fraction.
constexpr uint64_t kOne = uint64_t{1} << 32;

}  // namespace

void MixVoice(Voice& voice, float* block, int frames, float targetLeft, float targetRight, float rate) {
    const std::vector<float>& samples = voice.sound->samples;
    const uint64_t length = samples.size();
    if (voice.sound->ready() < length) {
        // One frame more for the interpolation; a block that wraps round needs all of it.
        const uint64_t reach =
            (voice.position >> 32) + static_cast<uint64_t>(std::ceil(static_cast<double>(frames) * rate)) + 2;
        // From frame 100, 512 frames at rate 1.5 reach 100 + 768 + 2 = 870; the clamp keeps the
        // request within the source.
        voice.sound->Prepare(static_cast<size_t>(std::min(reach, length)));
    }
    // With the gains set to their targets, both steps below come out as 0 and the first block
    // starts at full level.
    if (!voice.started) {
        voice.gainLeft = targetLeft;
        voice.gainRight = targetRight;
        voice.started = true;
    }
    voice.rate = rate;
    // This must come before the divisions by `frames`. An empty source ends even a looping voice.
    if (length == 0 || frames <= 0) {
        voice.done = voice.done || length == 0;
        return;
    }
    const float* s = samples.data();
    float left = voice.gainLeft, right = voice.gainRight;
    const float stepLeft = (targetLeft - left) / static_cast<float>(frames);
    const float stepRight = (targetRight - right) / static_cast<float>(frames);
    // Adding 0.5 rounds to the nearest step; a rate of exactly 1 gives exactly `kOne` and selects
    // the copying loop.
    const uint64_t step = static_cast<uint64_t>(static_cast<double>(rate) * static_cast<double>(kOne) + 0.5);
    uint64_t position = voice.position;
    int i = 0;
    if (step == kOne) {
        uint64_t index = position >> 32;
        while (i < frames) {
            if (index >= length) {
                if (!voice.loop) {
                    voice.done = true;
                    break;
                }
                index = 0;
            }
            // Each run stops at the block's or the source's end, so the inner loop needs no wrap
            // test. At index 900 of a looping 1000 frames, a 512-frame block takes 100, then 412.
            int n = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(frames - i), length - index));
            const float* src = s + index;
            float* out = block + 2 * i;
            for (int k = 0; k < n; ++k) {
                left += stepLeft;
                right += stepRight;
                out[2 * k] += src[k] * left;
                out[2 * k + 1] += src[k] * right;
            }
            index += static_cast<uint64_t>(n);
            i += n;
        }
        if (index >= length && !voice.loop) voice.done = true;
        // The fraction is carried through unchanged, so a later block at another rate goes on from
        // the same point.
        position = (index << 32) | (position & (kOne - 1));
    } else {
        const uint64_t end = length << 32;
        for (; i < frames; ++i) {
            if (position >= end) {
                if (!voice.loop) {
                    voice.done = true;
                    break;
                }
                // Subtracting the length, rather than going back to 0, keeps the overshoot and its
                // fraction, so the loop stays in time.
                position -= end;
            }
            uint64_t index = position >> 32;
            float frac = static_cast<float>(position & (kOne - 1)) * (1.0f / 4294967296.0f);
            float a = s[index];
            // The last frame blends into the first one when looping, and into silence otherwise.
            float b = index + 1 < length ? s[index + 1] : (voice.loop ? s[0] : 0.0f);
            float x = a + (b - a) * frac;
            left += stepLeft;
            right += stepRight;
            block[2 * i] += x * left;
            block[2 * i + 1] += x * right;
            position += step;
        }
        if (position >= end && !voice.loop) voice.done = true;
    }
    voice.position = position;
    // The exact targets are stored, not the summed `left` and `right`, so rounding errors do not
    // build up from block to block.
    voice.gainLeft = targetLeft;
    voice.gainRight = targetRight;
}

}  // namespace trio
