/*
 * Parses and blends colours and evaluates scalar curves and colour gradients over time. Key lists
 * are put in time order when they come in, and the evaluators depend on that order to find the two
 * keys around a time. Before the first key and after the last, the end values hold. Colour
 * channels are floats, with hex bytes 0 to 255 mapped onto 0 to 1.
 */
#include "engine/core/Curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Math.h"

namespace trio {

Color Color::Lerp(const Color& from, const Color& to, float t) {
    t = math::Clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

bool Color::Parse(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    // Alpha starts at 255, so the seven-character form is opaque. `out` is written only after
    // every digit has passed, so a failed parse leaves it alone.
    unsigned channels[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned v = 0;
        // Channel i has its two digits at 1 + 2i and 2 + 2i. In "#FF8000" channel 1 reads "80", 8
        // * 16 + 0 = 128, which becomes about 0.502.
        for (size_t j = 1 + i * 2; j < 3 + i * 2; ++j) {
            char c = text[j];
            v *= 16;
            if (c >= '0' && c <= '9')
                v += static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v += static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v += static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
        }
        channels[i] = v;
    }
    out = {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
    return true;
}

std::string Color::ToHex() const {
    // Clamping first keeps each channel within two hex digits; 0.5 gives 127.5, rounds to 128 and
    // prints as "80".
    auto byte = [](float v) { return static_cast<unsigned>(std::lround(math::Clamp01(v) * 255.0f)); };
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
    return buffer;
}

AnimationCurve::AnimationCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // The same slope at both inner ends makes the cubic a straight line: from (0, 0) to (2, 6) it
    // is 3, and time 1 gives 3. Equal times take slope 0 to avoid dividing by zero.
    float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Flat tangents at both ends make the value start and stop gently.
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

void AnimationCurve::AddKey(const Key& key) {
    // Goes in after keys of the same time, the order the constructor's stable sort gives too.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Key& k) { return t < k.time; });
    keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // t now lies strictly between the first and last times, so this finds neither the first key
    // nor the end, and next - 1 is valid.
    auto next =
        std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& k1 = *next;
    const Key& k0 = *(next - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    // An infinite tangent makes the segment a step.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    float s = (t - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    // Cubic Hermite weights. Tangents are slopes per unit of time while s runs from 0 to 1, hence
    // the dt factors below. With flat tangents from 0 to 1, s = 0.25 gives h01 = 0.15625.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

Gradient::Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas, Mode mode) : mode_(mode) {
    SetKeys(std::move(colors), std::move(alphas));
}

Gradient Gradient::Solid(const Color& color) {
    return Gradient({{0, color}, {1, color}}, {{0, color.a}, {1, color.a}});
}

// Colours and alphas are separate lists, so their counts and times need not match.
void Gradient::SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas) {
    colors_ = std::move(colors);
    alphas_ = std::move(alphas);
    std::stable_sort(colors_.begin(), colors_.end(),
                     [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
    std::stable_sort(alphas_.begin(), alphas_.end(),
                     [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
}

namespace {

// Index of the last key at or before t (keys sorted by time, at least one key).
template <class KeyT>
size_t KeyBefore(const std::vector<KeyT>& keys, float t) {
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    return i;
}

template <class KeyT>
size_t KeyAtOrAfter(const std::vector<KeyT>& keys, float t) {
    // In Fixed mode a key's value holds up to and including its own time: with keys at 0.5 and 1,
    // 0.5 takes the first and 0.6 the second.
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].time >= t) return i;
    // Past the last key its value holds. The list must not be empty, or the subtraction wraps.
    return keys.size() - 1;
}

}  // namespace

Color Gradient::Evaluate(float t) const {
    t = math::Clamp01(t);
    // An empty colour list gives white, and an empty alpha list gives full opacity.
    Color rgb = Color::White();
    float alpha = 1;
    if (!colors_.empty()) {
        if (mode_ == Mode::Fixed) {
            rgb = colors_[KeyAtOrAfter(colors_, t)].color;
        } else if (t <= colors_.front().time) {
            rgb = colors_.front().color;
        } else if (t >= colors_.back().time) {
            rgb = colors_.back().color;
        } else {
            // t is inside the keyed range, so key i + 1 exists and is later than t, even where
            // keys share a time; the divisor below is above zero.
            size_t i = KeyBefore(colors_, t);
            const ColorKey& a = colors_[i];
            const ColorKey& b = colors_[i + 1];
            rgb = Color::Lerp(a.color, b.color, (t - a.time) / (b.time - a.time));
        }
    }
    if (!alphas_.empty()) {
        if (mode_ == Mode::Fixed) {
            alpha = alphas_[KeyAtOrAfter(alphas_, t)].alpha;
        } else if (t <= alphas_.front().time) {
            alpha = alphas_.front().alpha;
        } else if (t >= alphas_.back().time) {
            alpha = alphas_.back().alpha;
        } else {
            size_t i = KeyBefore(alphas_, t);
            const AlphaKey& a = alphas_[i];
            const AlphaKey& b = alphas_[i + 1];
            alpha = math::LerpUnclamped(a.alpha, b.alpha, (t - a.time) / (b.time - a.time));
        }
    }
    // Alpha comes from the alpha list alone; that of the colour keys is overwritten.
    rgb.a = alpha;
    return rgb;
}

}  // namespace trio
