// Measurements on rendered audio for the sound tests: levels and pitch.
#pragma once

#include <cmath>
#include <vector>

#include "engine/audio/AudioSystem.h"

namespace trio::test {

// Renders `seconds` of interleaved stereo from the system.
inline std::vector<float> RenderSeconds(AudioSystem& audio, double seconds) {
    std::vector<float> out(static_cast<size_t>(std::lround(seconds * kSampleRate)) * 2);
    audio.Render(out.data(), static_cast<int>(out.size() / 2));
    return out;
}

// One channel (0 left, 1 right) of interleaved stereo.
inline std::vector<float> Channel(const std::vector<float>& stereo, int channel) {
    std::vector<float> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + static_cast<size_t>(channel)];
    return out;
}

// Root mean square of samples [from, to) seconds.
inline double Rms(const std::vector<float>& mono, double from = 0, double to = 1e9) {
    size_t a = static_cast<size_t>(from * kSampleRate);
    size_t b = std::min(mono.size(), static_cast<size_t>(to * kSampleRate));
    if (b <= a) return 0;
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(mono[i]) * mono[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}

inline float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

// The fundamental frequency of samples [from, to) seconds, from the strongest
// autocorrelation between 50 Hz and 4 kHz; 0 for silence.
inline double Pitch(const std::vector<float>& mono, double from = 0, double to = 1e9) {
    size_t a = static_cast<size_t>(from * kSampleRate);
    size_t b = std::min(mono.size(), static_cast<size_t>(to * kSampleRate));
    const int minLag = kSampleRate / 4000, maxLag = kSampleRate / 50;
    if (b <= a + static_cast<size_t>(maxLag)) return 0;
    auto correlation = [&](int lag) {
        double sum = 0;
        for (size_t i = a; i + static_cast<size_t>(lag) < b; ++i)
            sum += static_cast<double>(mono[i]) * mono[i + lag];
        return sum / static_cast<double>(b - a - static_cast<size_t>(lag));
    };
    double zero = correlation(0);
    if (zero < 1e-9) return 0;
    // The first lag whose correlation comes close to the best one: the period, not a multiple of it.
    std::vector<double> c(static_cast<size_t>(maxLag) + 2);
    double best = 0;
    for (int lag = minLag; lag <= maxLag + 1; ++lag) {
        c[static_cast<size_t>(lag)] = correlation(lag);
        best = std::max(best, c[static_cast<size_t>(lag)]);
    }
    for (int lag = minLag + 1; lag <= maxLag; ++lag) {
        double v = c[static_cast<size_t>(lag)];
        if (v >= 0.9 * best && v >= c[static_cast<size_t>(lag) - 1] && v >= c[static_cast<size_t>(lag) + 1]) {
            // A parabola through the peak and its neighbours finds it between samples.
            double l = c[static_cast<size_t>(lag) - 1], r = c[static_cast<size_t>(lag) + 1];
            double denom = l - 2 * v + r;
            double shift = denom != 0 ? 0.5 * (l - r) / denom : 0;
            return kSampleRate / (lag + shift);
        }
    }
    return 0;
}

}  // namespace trio::test
