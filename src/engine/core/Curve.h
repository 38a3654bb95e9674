// Colours, animation curves (key frames with tangents, Hermite segments) and
// gradients (colour and alpha keys): the designer-set shapes of motion and tint.
#pragma once

#include <string>
#include <vector>

namespace trio {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }
    // Linear blend of every channel; t clamped to 0..1.
    static Color Lerp(const Color& from, const Color& to, float t);
    // Parses "#RRGGBB" or "#RRGGBBAA"; false on anything else.
    static bool Parse(const std::string& text, Color& out);
    std::string ToHex() const;

    friend bool operator==(const Color&, const Color&) = default;
};

// A curve through key frames. Between two keys it follows the cubic Hermite
// segment given by the keys' tangents; outside the keys it holds the end values.
class AnimationCurve {
  public:
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
    };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Key> keys);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S-shaped ease from (t0, v0) to (t1, v1), flat at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // The value at time t; 0 for a curve without keys.
    float Evaluate(float t) const;
    const std::vector<Key>& keys() const { return keys_; }
    void AddKey(const Key& key);

  private:
    std::vector<Key> keys_;  // ordered by time
};

class Gradient {
  public:
    enum class Mode { Blend, Fixed };
    struct ColorKey {
        float time = 0;
        Color color;
    };
    struct AlphaKey {
        float time = 0;
        float alpha = 1;
    };

    Gradient() = default;
    Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas, Mode mode = Mode::Blend);
    static Gradient Solid(const Color& color);

    // The colour at t in 0..1: colour and alpha keys are blended separately (or,
    // in Fixed mode, each segment takes the key at its right end). White without keys.
    Color Evaluate(float t) const;

    const std::vector<ColorKey>& colorKeys() const { return colors_; }
    const std::vector<AlphaKey>& alphaKeys() const { return alphas_; }
    Mode mode() const { return mode_; }
    void SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas);
    void SetMode(Mode mode) { mode_ = mode; }

  private:
    std::vector<ColorKey> colors_;
    std::vector<AlphaKey> alphas_;
    Mode mode_ = Mode::Blend;
};

}  // namespace trio
