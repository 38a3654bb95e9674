// The icon is a handful of shapes in a unit square (y down), each drawn by its
// distance from the pixel so that its edges are smooth at every size.
#include "app/GameIcon.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/glm.hpp>

namespace trio {

namespace {

using Shape = std::function<float(glm::vec2)>;  // distance from the edge, negative inside

struct Rgba {
    float r, g, b, a;
};

Shape Circle(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

// Nearly exact for the gentle ellipses of the icon.
Shape Ellipse(glm::vec2 centre, glm::vec2 radii) {
    return [=](glm::vec2 p) {
        const glm::vec2 q = (p - centre) / radii;
        return (glm::length(q) - 1) * std::min(radii.x, radii.y);
    };
}

Shape RoundedBox(glm::vec2 lo, glm::vec2 hi, float radius) {
    return [=](glm::vec2 p) {
        const glm::vec2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
        const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(radius);
        return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

// A triangle pointing down from its top edge (the rock under the island).
Shape DownTriangle(glm::vec2 topLeft, glm::vec2 topRight, glm::vec2 tip) {
    return [=](glm::vec2 p) {
        auto side = [&](glm::vec2 a, glm::vec2 b) {
            const glm::vec2 edge = glm::normalize(b - a);
            return (p - a).x * edge.y - (p - a).y * edge.x;
        };
        return std::max({side(topLeft, topRight), side(topRight, tip), side(tip, topLeft)});
    };
}

class Canvas {
  public:
    explicit Canvas(int size) : size_(size), rgba_(static_cast<size_t>(size * size) * 4, 0.0f) {}

    // Lays a shape over what is there; colour takes the place's height (0 top, 1 bottom) when given as two.
    void Fill(const Shape& shape, Rgba top, Rgba bottom) {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const glm::vec2 p{(x + 0.5f) / size_, (y + 0.5f) / size_};
                const float cover = std::clamp(0.5f - shape(p) * size_, 0.0f, 1.0f);
                if (cover <= 0) continue;
                const float t = p.y;
                const Rgba c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                             top.b + (bottom.b - top.b) * t, (top.a + (bottom.a - top.a) * t) * cover};
                float* d = &rgba_[(static_cast<size_t>(y) * size_ + x) * 4];
                const float a = c.a + d[3] * (1 - c.a);
                if (a <= 0) continue;
                d[0] = (c.r * c.a + d[0] * d[3] * (1 - c.a)) / a;
                d[1] = (c.g * c.a + d[1] * d[3] * (1 - c.a)) / a;
                d[2] = (c.b * c.a + d[2] * d[3] * (1 - c.a)) / a;
                d[3] = a;
            }
    }
    void Fill(const Shape& shape, Rgba colour) { Fill(shape, colour, colour); }

    Pixels Take() const {
        Pixels out;
        out.width = out.height = size_;
        out.rgba.resize(rgba_.size());
        for (size_t i = 0; i < rgba_.size(); ++i)
            out.rgba[i] = static_cast<unsigned char>(std::lround(std::clamp(rgba_[i], 0.0f, 1.0f) * 255));
        return out;
    }

  private:
    int size_;
    std::vector<float> rgba_;
};

Rgba Shade(Rgba c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// One friend standing on the island at x, its feet at y.
void Friend(Canvas& canvas, float x, float feet, Rgba body) {
    const glm::vec2 belly{x, feet - 0.088f}, head{x, feet - 0.2f};
    const Rgba edge = Shade(body, 0.62f);
    canvas.Fill(Ellipse(belly, {0.088f, 0.098f}), edge);
    canvas.Fill(Circle(head, 0.078f), edge);
    canvas.Fill(Ellipse(belly, {0.076f, 0.086f}), body);
    canvas.Fill(Circle(head, 0.066f), body);
    canvas.Fill(Ellipse(belly + glm::vec2(0, 0.014f), {0.046f, 0.052f}), {1, 1, 1, 0.35f});
    const Rgba eye{0.10f, 0.08f, 0.12f, 1};
    for (float side : {-0.026f, 0.026f})
        canvas.Fill(Ellipse(head + glm::vec2(side, 0.004f), {0.011f, 0.017f}), eye);
    canvas.Fill(Ellipse(head - glm::vec2(0, 0.08f), {0.014f, 0.024f}), body);
}

}  // namespace

Pixels PaintGameIcon(int size) {
    Canvas canvas(std::max(size, 1));
    // The sky on a rounded square, a morning sun.
    canvas.Fill(RoundedBox({0.04f, 0.04f}, {0.96f, 0.96f}, 0.2f), {0.47f, 0.68f, 0.93f, 1},
                {1.0f, 0.89f, 0.74f, 1});
    canvas.Fill(Circle({0.74f, 0.25f}, 0.1f), {1.0f, 0.94f, 0.70f, 1});
    // The floating island: grass over earth over a hanging rock.
    canvas.Fill(DownTriangle({0.28f, 0.79f}, {0.72f, 0.79f}, {0.5f, 0.93f}), {0.46f, 0.41f, 0.46f, 1});
    canvas.Fill(RoundedBox({0.15f, 0.72f}, {0.85f, 0.81f}, 0.03f), {0.56f, 0.43f, 0.32f, 1});
    canvas.Fill(RoundedBox({0.12f, 0.66f}, {0.88f, 0.745f}, 0.035f), {0.55f, 0.77f, 0.46f, 1});
    // Green, orange, and blue in front between them.
    Friend(canvas, 0.3f, 0.69f, {0.47f, 0.78f, 0.40f, 1});
    Friend(canvas, 0.7f, 0.69f, {0.97f, 0.62f, 0.30f, 1});
    Friend(canvas, 0.5f, 0.71f, {0.40f, 0.62f, 0.92f, 1});
    return canvas.Take();
}

}  // namespace trio
