// The procedural meshes of the diorama: flat-shaded bevelled blocks for the
// board, rounded shapes for the characters, all with vertex colours.
#include "look/DioramaShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

namespace trio {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Color Rgb(float r, float g, float b, float a = 1) {
    return Color{r, g, b, a};
}

// Collects vertices and triangles part by part. Triangles are wound from the
// vertices' normals, so every generator only has to get the normals right.
class ShapeBuilder {
  public:
    void BeginPart(std::string name) {
        CloseLastPart();
        parts_.push_back(MeshPart{std::move(name), static_cast<uint32_t>(triangles_.size()), 0});
    }

    uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const Color& c) {
        vertices_.push_back(p);
        normals_.push_back(n);
        colors_.push_back(c);
        return static_cast<uint32_t>(vertices_.size() - 1);
    }

    // Winds a, b, c clockwise seen from the side their normals point to; a
    // triangle without area is left out.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        glm::vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        if (glm::dot(face, face) < 1e-14f) return;
        glm::vec3 outward = normals_[a] + normals_[b] + normals_[c];
        if (glm::dot(face, outward) < 0) std::swap(b, c);
        triangles_.insert(triangles_.end(), {a, b, c});
    }

    // A flat four-cornered face, corners in order around it.
    void Quad(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
              const glm::vec3& normal, const Color& c) {
        uint32_t a = Vertex(p0, normal, c), b = Vertex(p1, normal, c);
        uint32_t d = Vertex(p2, normal, c), e = Vertex(p3, normal, c);
        Triangle(a, b, d);
        Triangle(a, d, e);
    }

    // A box from lo to hi whose top edges are cut at 45 degrees by bevel.
    void BevelBox(const glm::vec3& lo, const glm::vec3& hi, float bevel, const Color& top, const Color& side,
                  const Color& bottom) {
        float b = std::clamp(bevel, 0.0f, 0.5f * std::min({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}));
        float x0 = lo.x, x1 = hi.x, y0 = lo.y, y1 = hi.y, z0 = lo.z, z1 = hi.z;
        float ys = y1 - b;  // where the sides end and the bevel begins
        Quad({x0 + b, y1, z0 + b}, {x1 - b, y1, z0 + b}, {x1 - b, y1, z1 - b}, {x0 + b, y1, z1 - b},
             {0, 1, 0}, top);
        if (b > 0) {
            const float d = std::numbers::sqrt2_v<float> / 2;
            Quad({x0 + b, y1, z0 + b}, {x1 - b, y1, z0 + b}, {x1, ys, z0}, {x0, ys, z0}, {0, d, -d}, top);
            Quad({x0 + b, y1, z1 - b}, {x1 - b, y1, z1 - b}, {x1, ys, z1}, {x0, ys, z1}, {0, d, d}, top);
            Quad({x0 + b, y1, z0 + b}, {x0 + b, y1, z1 - b}, {x0, ys, z1}, {x0, ys, z0}, {-d, d, 0}, top);
            Quad({x1 - b, y1, z0 + b}, {x1 - b, y1, z1 - b}, {x1, ys, z1}, {x1, ys, z0}, {d, d, 0}, top);
        }
        Quad({x0, ys, z0}, {x1, ys, z0}, {x1, y0, z0}, {x0, y0, z0}, {0, 0, -1}, side);
        Quad({x0, ys, z1}, {x1, ys, z1}, {x1, y0, z1}, {x0, y0, z1}, {0, 0, 1}, side);
        Quad({x0, ys, z0}, {x0, ys, z1}, {x0, y0, z1}, {x0, y0, z0}, {-1, 0, 0}, side);
        Quad({x1, ys, z0}, {x1, ys, z1}, {x1, y0, z1}, {x1, y0, z0}, {1, 0, 0}, side);
        Quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0}, bottom);
    }

    void Box(const glm::vec3& lo, const glm::vec3& hi, const Color& c) { BevelBox(lo, hi, 0, c, c, c); }

    // A smooth ellipsoid, turned by rotation about its centre.
    void Ellipsoid(const glm::vec3& centre, const glm::vec3& radii, const Color& c, int around = 16,
                   const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
        const int rings = std::max(2, around / 2);
        const uint32_t first = static_cast<uint32_t>(vertices_.size());
        for (int j = 0; j <= rings; ++j) {
            float phi = kPi * static_cast<float>(j) / static_cast<float>(rings);
            for (int i = 0; i <= around; ++i) {
                float theta = 2 * kPi * static_cast<float>(i) / static_cast<float>(around);
                glm::vec3 unit{std::sin(phi) * std::cos(theta), std::cos(phi),
                               std::sin(phi) * std::sin(theta)};
                glm::vec3 p = unit * radii;
                glm::vec3 n = glm::normalize(unit / glm::max(radii, glm::vec3(1e-4f)));
                Vertex(centre + rotation * p, rotation * n, c);
            }
        }
        const uint32_t row = static_cast<uint32_t>(around + 1);
        for (uint32_t j = 0; j < static_cast<uint32_t>(rings); ++j)
            for (uint32_t i = 0; i < static_cast<uint32_t>(around); ++i) {
                uint32_t u0 = first + j * row + i, u1 = u0 + 1, l0 = u0 + row, l1 = l0 + 1;
                Triangle(l0, u0, u1);
                Triangle(l0, u1, l1);
            }
    }

    // A ring of radius r around the y axis at height y, as points.
    static glm::vec3 Around(float r, float y, int i, int segments) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        return {r * std::cos(a), y, r * std::sin(a)};
    }

    // An upright cylinder from y0 to y1 with its top cap (its foot stands on something).
    void Cylinder(float r, float y0, float y1, const Color& side, const Color& top, int segments) {
        Tube(0, r, y0, y1, side, top, segments);
    }

    // An upright ring between radii inner and outer from y0 to y1: top, outer
    // and inner walls (a solid cylinder when inner is 0).
    void Tube(float inner, float outer, float y0, float y1, const Color& side, const Color& top,
              int segments) {
        for (int i = 0; i < segments; ++i) {
            glm::vec3 a0 = Around(outer, y0, i, segments), a1 = Around(outer, y0, i + 1, segments);
            glm::vec3 b0 = Around(outer, y1, i, segments), b1 = Around(outer, y1, i + 1, segments);
            glm::vec3 n0 = glm::normalize(glm::vec3(a0.x, 0, a0.z)),
                      n1 = glm::normalize(glm::vec3(a1.x, 0, a1.z));
            uint32_t v0 = Vertex(a0, n0, side), v1 = Vertex(b0, n0, side);
            uint32_t v2 = Vertex(b1, n1, side), v3 = Vertex(a1, n1, side);
            Triangle(v0, v1, v2);
            Triangle(v0, v2, v3);
            if (inner > 0) {
                glm::vec3 c0 = Around(inner, y0, i, segments), c1 = Around(inner, y0, i + 1, segments);
                glm::vec3 d0 = Around(inner, y1, i, segments), d1 = Around(inner, y1, i + 1, segments);
                uint32_t w0 = Vertex(c0, -n0, side), w1 = Vertex(d0, -n0, side);
                uint32_t w2 = Vertex(d1, -n1, side), w3 = Vertex(c1, -n1, side);
                Triangle(w0, w1, w2);
                Triangle(w0, w2, w3);
                Quad(d0, b0, b1, d1, {0, 1, 0}, top);
            } else {
                uint32_t c = Vertex({0, y1, 0}, {0, 1, 0}, top);
                Triangle(c, Vertex(b0, {0, 1, 0}, top), Vertex(b1, {0, 1, 0}, top));
            }
        }
    }

    // A flat disc facing up at height y, its colour blending from centre to rim.
    void Disc(float r, float y, const Color& centre, const Color& rim, int segments) {
        uint32_t c = Vertex({0, y, 0}, {0, 1, 0}, centre);
        uint32_t first = static_cast<uint32_t>(vertices_.size());
        for (int i = 0; i < segments; ++i) Vertex(Around(r, y, i, segments), {0, 1, 0}, rim);
        for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
            Triangle(c, first + i, first + (i + 1) % static_cast<uint32_t>(segments));
    }

    // A torus standing in the xy plane around centre: ring radius R, tube radius r.
    void Torus(const glm::vec3& centre, float R, float r, const Color& c, int around, int tube) {
        const uint32_t first = static_cast<uint32_t>(vertices_.size());
        for (int i = 0; i <= around; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(around);
            glm::vec3 radial{std::cos(a), std::sin(a), 0};
            for (int j = 0; j <= tube; ++j) {
                float b = 2 * kPi * static_cast<float>(j) / static_cast<float>(tube);
                glm::vec3 n = radial * std::cos(b) + glm::vec3(0, 0, 1) * std::sin(b);
                Vertex(centre + radial * R + n * r, n, c);
            }
        }
        const uint32_t row = static_cast<uint32_t>(tube + 1);
        for (uint32_t i = 0; i < static_cast<uint32_t>(around); ++i)
            for (uint32_t j = 0; j < static_cast<uint32_t>(tube); ++j) {
                uint32_t a = first + i * row + j, b = a + 1, d = a + row, e = d + 1;
                Triangle(a, d, e);
                Triangle(a, e, b);
            }
    }

    Mesh Build(const std::string& name) {
        CloseLastPart();
        if (parts_.empty()) parts_.push_back(MeshPart{"All", 0, static_cast<uint32_t>(triangles_.size())});
        Mesh out(name);
        out.SetVertices(std::move(vertices_));
        out.SetNormals(std::move(normals_));
        out.SetColors(std::move(colors_));
        out.SetTriangles(std::move(triangles_));
        out.SetParts(std::move(parts_));
        return out;
    }

  private:
    void CloseLastPart() {
        if (!parts_.empty())
            parts_.back().indexCount = static_cast<uint32_t>(triangles_.size()) - parts_.back().firstIndex;
    }

    std::vector<glm::vec3> vertices_, normals_;
    std::vector<Color> colors_;
    std::vector<uint32_t> triangles_;
    std::vector<MeshPart> parts_;
};

// A shape's colours: its own palette without any; one colour for every entry
// (but the eyes of a character, which stay readable); else exactly one per entry.
bool Palette(const MeshShape& shape, std::vector<Color> palette, size_t keep, std::vector<Color>& out,
             std::string& error) {
    const size_t n = palette.size();
    if (shape.colors.empty()) {
        out = std::move(palette);
    } else if (shape.colors.size() == 1) {
        out = palette;
        for (size_t i = 0; i < n && i < keep; ++i) out[i] = shape.colors.front();
    } else if (shape.colors.size() == n) {
        out = shape.colors;
    } else {
        error = shape.name + " takes 1 or " + std::to_string(n) + " colours, not " +
                std::to_string(shape.colors.size());
        return false;
    }
    return true;
}

Color Darker(const Color& c, float f) {
    return Color{c.r * f, c.g * f, c.b * f, c.a};
}

using Generator = std::function<bool(const MeshShape&, ShapeBuilder&, std::string&)>;

bool Tile(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.64f, 0.80f, 0.55f), Rgb(0.86f, 0.74f, 0.58f)}, 2, c, error)) return false;
    glm::vec3 half{s.size.x * 0.5f, 0, s.size.z * 0.5f};
    b.BevelBox({-half.x, -s.size.y, -half.z}, {half.x, 0, half.z}, 0.06f, c[0], c[1], Darker(c[1], 0.8f));
    return true;
}

bool Base(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.58f, 0.72f, 0.50f), Rgb(0.80f, 0.68f, 0.54f), Rgb(0.62f, 0.58f, 0.58f)}, 3, c,
                 error))
        return false;
    float hx = s.size.x * 0.5f, hz = s.size.z * 0.5f, depth = s.size.y;
    float layer = depth * 0.4f;
    float inset = std::min({0.25f, hx * 0.2f, hz * 0.2f});
    b.BevelBox({-hx, -layer, -hz}, {hx, 0, hz}, 0.12f, c[0], c[1], Darker(c[1], 0.8f));
    b.BevelBox({-hx + inset, -depth, -hz + inset}, {hx - inset, -layer, hz - inset}, 0, c[2], c[2],
               Darker(c[2], 0.8f));
    return true;
}

bool Ladder(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.70f, 0.50f, 0.32f)}, 1, c, error)) return false;
    float hw = s.size.x * 0.5f, h = s.size.y, t = 0.035f;
    b.Box({-hw, 0, -t}, {-hw + 2 * t, h, t}, c[0]);
    b.Box({hw - 2 * t, 0, -t}, {hw, h, t}, c[0]);
    for (float y = 0.18f; y < h - 0.05f; y += 0.25f)
        b.Box({-hw + 2 * t, y - 0.025f, -0.025f}, {hw - 2 * t, y + 0.025f, 0.025f}, Darker(c[0], 1.08f));
    return true;
}

bool Lever(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.55f, 0.52f, 0.50f), Rgb(0.62f, 0.44f, 0.28f), Rgb(0.92f, 0.38f, 0.32f)}, 3, c,
                 error))
        return false;
    glm::vec3 k = s.size;
    b.BeginPart("Block");
    b.BevelBox(glm::vec3(-0.22f, 0, -0.14f) * k, glm::vec3(0.22f, 0.18f, 0.14f) * k, 0.04f, c[0], c[0],
               Darker(c[0], 0.8f));
    b.BeginPart("Handle");
    b.Box(glm::vec3(-0.03f, 0.12f, -0.03f) * k, glm::vec3(0.03f, 0.68f, 0.03f) * k, c[1]);
    b.Ellipsoid(glm::vec3(0, 0.70f, 0) * k, glm::vec3(0.07f) * k, c[2], 12);
    return true;
}

void PadRimOf(float k, const Color& rim, ShapeBuilder& b) {
    b.Tube(0.36f * k, 0.44f * k, 0, 0.05f, rim, rim, 28);
}

void PadLightOf(float k, const Color& pad, ShapeBuilder& b) {
    b.Cylinder(0.35f * k, 0, 0.07f, Darker(pad, 0.9f), pad, 28);
}

bool Pad(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.86f, 0.83f, 0.76f), Rgb(0.60f, 0.57f, 0.55f)}, 2, c, error)) return false;
    PadRimOf(s.size.x, c[1], b);
    PadLightOf(s.size.x, c[0], b);
    return true;
}

bool PadRim(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.60f, 0.57f, 0.55f)}, 1, c, error)) return false;
    PadRimOf(s.size.x, c[0], b);
    return true;
}

bool PadLight(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.86f, 0.83f, 0.76f)}, 1, c, error)) return false;
    PadLightOf(s.size.x, c[0], b);
    return true;
}

void RuneStoneOf(const glm::vec3& size, const Color& stone, ShapeBuilder& b) {
    float h = 0.6f * size.y, w = 0.18f * size.x, d = 0.07f * size.z;
    b.BevelBox({-w, 0, -d}, {w, h, d}, 0.04f, stone, stone, Darker(stone, 0.8f));
}

// The glyph: a diamond standing out of the front face, and of the back one,
// so that it shows whichever way the stone is turned.
void RuneGlyphOf(const glm::vec3& size, const Color& glyph, ShapeBuilder& b) {
    float h = 0.6f * size.y, w = 0.18f * size.x, d = 0.07f * size.z;
    float cy = h * 0.55f, gy = h * 0.2f, gx = w * 0.5f;
    for (float side : {1.0f, -1.0f}) {
        float z0 = side * d, z1 = side * (d + 0.02f);
        glm::vec3 face[4] = {{0, cy + gy, z1}, {gx, cy, z1}, {0, cy - gy, z1}, {-gx, cy, z1}};
        glm::vec3 base[4] = {{0, cy + gy, z0}, {gx, cy, z0}, {0, cy - gy, z0}, {-gx, cy, z0}};
        b.Quad(face[0], face[1], face[2], face[3], {0, 0, side}, glyph);
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) % 4;
            glm::vec3 mid = (face[i] + face[j]) * 0.5f;
            glm::vec3 n = glm::normalize(glm::vec3(mid.x, mid.y - cy, 0));
            b.Quad(face[i], face[j], base[j], base[i], n, glyph);
        }
    }
}

bool Rune(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.66f, 0.64f, 0.62f), Rgb(0.45f, 0.85f, 0.95f)}, 2, c, error)) return false;
    RuneStoneOf(s.size, c[0], b);
    RuneGlyphOf(s.size, c[1], b);
    return true;
}

bool RuneStone(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.66f, 0.64f, 0.62f)}, 1, c, error)) return false;
    RuneStoneOf(s.size, c[0], b);
    return true;
}

bool RuneGlyph(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.45f, 0.85f, 0.95f)}, 1, c, error)) return false;
    RuneGlyphOf(s.size, c[0], b);
    return true;
}

bool Portal(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.60f, 0.52f, 0.72f), Rgb(0.55f, 0.82f, 1.0f, 0.5f)}, 2, c, error)) return false;
    float R = 0.42f * s.size.y, r = 0.06f * s.size.y;
    glm::vec3 centre{0, R + r, 0};
    b.Torus(centre, R, r, c[0], 28, 8);
    // The veil, seen from both sides.
    for (float side : {1.0f, -1.0f}) {
        uint32_t mid = b.Vertex(centre, {0, 0, side}, c[1]);
        uint32_t first = 0;
        for (int i = 0; i < 28; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / 28;
            uint32_t v = b.Vertex(centre + glm::vec3(std::cos(a), std::sin(a), 0) * R, {0, 0, side},
                                  Color{c[1].r, c[1].g, c[1].b, c[1].a * 0.6f});
            if (i == 0) first = v;
        }
        for (uint32_t i = 0; i < 28; ++i) b.Triangle(mid, first + i, first + (i + 1) % 28);
    }
    return true;
}

bool Character(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.84f, 0.84f, 0.84f), Rgb(1, 1, 1), Rgb(0.08f, 0.07f, 0.10f)}, 2, c, error))
        return false;
    glm::vec3 k = s.size;
    b.BeginPart("Body");
    b.Ellipsoid(glm::vec3(0, 0.30f, 0) * k, glm::vec3(0.25f, 0.30f, 0.23f) * k, c[0], 18);
    b.Ellipsoid(glm::vec3(0, 0.27f, 0.12f) * k, glm::vec3(0.17f, 0.19f, 0.13f) * k, c[1], 14);
    b.BeginPart("Head");
    b.Ellipsoid(glm::vec3(0, 0.76f, 0.02f) * k, glm::vec3(0.22f, 0.20f, 0.21f) * k, c[0], 18);
    b.Ellipsoid(glm::vec3(0, 0.97f, -0.02f) * k, glm::vec3(0.05f, 0.09f, 0.05f) * k, c[0], 10,
                glm::angleAxis(-0.4f, glm::vec3(1, 0, 0)));
    b.BeginPart("Eyes");
    for (float x : {-0.08f, 0.08f})
        b.Ellipsoid(glm::vec3(x, 0.79f, 0.20f) * k, glm::vec3(0.035f, 0.055f, 0.03f) * k, c[2], 10);
    return true;
}

bool TapMarker(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(1.0f, 0.96f, 0.75f)}, 1, c, error)) return false;
    float k = s.size.x, y = 0.03f;
    b.Tube(0.30f * k, 0.38f * k, 0.0f, y, c[0], c[0], 32);
    // Four arrows pointing in at the tile.
    for (int i = 0; i < 4; ++i) {
        float a = kPi * 0.5f * static_cast<float>(i) + kPi * 0.25f;
        glm::vec3 dir{std::cos(a), 0, std::sin(a)}, across{-dir.z, 0, dir.x};
        glm::vec3 tip = dir * (0.42f * k) + glm::vec3(0, y, 0);
        glm::vec3 l = dir * (0.54f * k) + across * (0.07f * k) + glm::vec3(0, y, 0);
        glm::vec3 r = dir * (0.54f * k) - across * (0.07f * k) + glm::vec3(0, y, 0);
        b.Triangle(b.Vertex(tip, {0, 1, 0}, c[0]), b.Vertex(l, {0, 1, 0}, c[0]),
                   b.Vertex(r, {0, 1, 0}, c[0]));
    }
    return true;
}

bool Shadow(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0, 0, 0, 0.35f)}, 1, c, error)) return false;
    b.Disc(0.5f * s.size.x, 0.015f, c[0], Color{c[0].r, c[0].g, c[0].b, 0}, 24);
    return true;
}

bool Door(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.68f, 0.64f, 0.62f), Rgb(0.46f, 0.40f, 0.42f)}, 2, c, error)) return false;
    glm::vec3 k = s.size;
    // Two posts and a lintel around a dark recess, the lock's niche.
    b.BeginPart("Frame");
    b.BevelBox(glm::vec3(-1.0f, 0, -0.25f) * k, glm::vec3(-0.7f, 2.2f, 0.2f) * k, 0.05f, c[0], c[0],
               Darker(c[0], 0.8f));
    b.BevelBox(glm::vec3(0.7f, 0, -0.25f) * k, glm::vec3(1.0f, 2.2f, 0.2f) * k, 0.05f, c[0], c[0],
               Darker(c[0], 0.8f));
    b.BevelBox(glm::vec3(-1.1f, 2.2f, -0.3f) * k, glm::vec3(1.1f, 2.6f, 0.25f) * k, 0.08f, c[0], c[0],
               Darker(c[0], 0.8f));
    b.Box(glm::vec3(-0.7f, 0, -0.25f) * k, glm::vec3(0.7f, 2.2f, -0.2f) * k, Darker(c[1], 0.6f));
    // The two leaves, hinged on the posts; their pose swings them open.
    b.BeginPart("LeftLeaf");
    b.BevelBox(glm::vec3(-0.7f, 0.02f, 0.0f) * k, glm::vec3(-0.01f, 2.18f, kDoorLeafDepth) * k, 0.02f, c[1],
               c[1], Darker(c[1], 0.8f));
    b.BeginPart("RightLeaf");
    b.BevelBox(glm::vec3(0.01f, 0.02f, 0.0f) * k, glm::vec3(0.7f, 2.18f, kDoorLeafDepth) * k, 0.02f, c[1],
               c[1], Darker(c[1], 0.8f));
    return true;
}

// A piece of the door's lock: a flat stone with its channel, by kind.
bool Piece(const MeshShape& s, ShapeBuilder& b, std::string& error, std::initializer_list<glm::vec2> arms) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.72f, 0.68f, 0.64f), Rgb(0.30f, 0.28f, 0.34f)}, 2, c, error)) return false;
    glm::vec3 k = s.size;
    b.BevelBox(glm::vec3(-0.45f, 0, -0.45f) * k, glm::vec3(0.45f, 0.15f, 0.45f) * k, 0.04f, c[0], c[0],
               Darker(c[0], 0.8f));
    // The channel: a hub and an arm towards each open side, just above the stone.
    const float w = 0.09f, top = 0.15f, lift = 0.012f;
    if (arms.size() > 0) b.Box(glm::vec3(-w, top, -w) * k, glm::vec3(w, top + lift, w) * k, c[1]);
    for (const glm::vec2& arm : arms) {
        glm::vec3 lo{arm.x < 0 ? -0.45f : arm.x > 0 ? w : -w, top, arm.y < 0 ? -0.45f : arm.y > 0 ? w : -w};
        glm::vec3 hi{arm.x > 0   ? 0.45f
                     : arm.x < 0 ? -w
                                 : w,
                     top + lift,
                     arm.y > 0   ? 0.45f
                     : arm.y < 0 ? -w
                                 : w};
        b.Box(lo * k, hi * k, c[1]);
    }
    return true;
}

// The fill of one run of a piece's channel: a bar along z, 1 long at size 1.
bool Groove(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.5f, 0.5f, 0.5f)}, 1, c, error)) return false;
    glm::vec3 k = s.size;
    b.Box(glm::vec3(-0.055f, 0, -0.5f) * k, glm::vec3(0.055f, 0.03f, 0.5f) * k, c[0]);
    return true;
}

// A power stone: a cut gem on a piece's channel.
bool PowerStone(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.9f, 0.9f, 0.9f)}, 1, c, error)) return false;
    glm::vec3 k = s.size;
    b.Ellipsoid(glm::vec3(0, 0.07f, 0) * k, glm::vec3(0.14f, 0.11f, 0.14f) * k, c[0], 6);
    return true;
}

// The ring the stone sits in.
bool PowerStoneRim(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.7f, 0.7f, 0.7f)}, 1, c, error)) return false;
    b.Tube(0.15f * s.size.x, 0.21f * s.size.x, 0, 0.05f * s.size.y, c[0], c[0], 18);
    return true;
}

bool Pot(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.80f, 0.52f, 0.36f), Rgb(0.62f, 0.38f, 0.26f)}, 2, c, error)) return false;
    glm::vec3 k = s.size;
    b.Ellipsoid(glm::vec3(0, 0.24f, 0) * k, glm::vec3(0.22f, 0.24f, 0.22f) * k, c[0], 16);
    b.Tube(0.07f * k.x, 0.12f * k.x, 0.42f * k.y, 0.54f * k.y, c[1], c[1], 16);
    return true;
}

bool PotShards(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.80f, 0.52f, 0.36f)}, 1, c, error)) return false;
    glm::vec3 k = s.size;
    // A few flat pieces scattered where the pot stood.
    const glm::vec3 at[] = {{-0.16f, 0, 0.05f}, {0.12f, 0, 0.14f}, {0.05f, 0, -0.17f}, {-0.05f, 0, -0.02f}};
    for (int i = 0; i < 4; ++i) {
        glm::quat turn = glm::angleAxis(0.9f * static_cast<float>(i), glm::vec3(0, 1, 0));
        glm::vec3 half = glm::vec3(0.07f - 0.01f * static_cast<float>(i), 0.02f, 0.05f) * k;
        glm::vec3 centre = at[i] * k + glm::vec3(0, half.y, 0);
        glm::vec3 corner[8];
        for (int n = 0; n < 8; ++n)
            corner[n] = centre + turn * glm::vec3(n & 1 ? half.x : -half.x, n & 2 ? half.y : -half.y,
                                                  n & 4 ? half.z : -half.z);
        glm::vec3 up = turn * glm::vec3(0, 1, 0), right = turn * glm::vec3(1, 0, 0),
                  front = turn * glm::vec3(0, 0, 1);
        b.Quad(corner[2], corner[3], corner[7], corner[6], up, c[0]);
        b.Quad(corner[1], corner[3], corner[7], corner[5], right, c[0]);
        b.Quad(corner[0], corner[2], corner[6], corner[4], -right, c[0]);
        b.Quad(corner[4], corner[5], corner[7], corner[6], front, c[0]);
        b.Quad(corner[0], corner[1], corner[3], corner[2], -front, c[0]);
    }
    return true;
}

// The small mechanisms.

bool Collectable(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(1.0f, 0.80f, 0.30f)}, 1, c, error)) return false;
    glm::vec3 k = s.size;
    // Eight facets above the girdle and eight below, lit face by face.
    const float girdle = 0.19f * k.y, top = 0.30f * k.y, r = 0.12f * k.x, table = 0.06f * k.x;
    for (int i = 0; i < 8; ++i) {
        glm::vec3 a = ShapeBuilder::Around(r, girdle, i, 8), d = ShapeBuilder::Around(r, girdle, i + 1, 8);
        glm::vec3 ta = ShapeBuilder::Around(table, top, i, 8),
                  td = ShapeBuilder::Around(table, top, i + 1, 8);
        glm::vec3 crown = glm::normalize(glm::cross(d - a, ta - a));
        if (crown.y < 0) crown = -crown;
        const Color lit = Darker(c[0], 0.9f + 0.1f * static_cast<float>(i % 2));
        b.Quad(a, d, td, ta, crown, lit);
        glm::vec3 tip{0, 0, 0};
        glm::vec3 pavilion = glm::normalize(glm::cross(d - a, tip - a));
        if (pavilion.y > 0) pavilion = -pavilion;
        b.Triangle(b.Vertex(a, pavilion, Darker(lit, 0.75f)), b.Vertex(d, pavilion, Darker(lit, 0.75f)),
                   b.Vertex(tip, pavilion, Darker(lit, 0.75f)));
    }
    b.Disc(table, top, Rgb(1, 0.95f, 0.75f), c[0], 8);
    return true;
}

bool LaserSlab(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.55f, 0.92f, 1.0f, 0.45f)}, 1, c, error)) return false;
    glm::vec3 half{s.size.x * 0.45f, 0, s.size.z * 0.5f};
    b.BevelBox({-half.x, -s.size.y, -half.z}, {half.x, 0, half.z}, 0.02f, c[0], Darker(c[0], 0.85f),
               Darker(c[0], 0.7f));
    return true;
}

bool LaserEmitter(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.36f, 0.36f, 0.40f), Rgb(0.55f, 0.92f, 1.0f)}, 2, c, error)) return false;
    glm::vec3 k = s.size;
    b.BevelBox(glm::vec3(-0.47f, -0.1f, -0.05f) * k, glm::vec3(0.47f, 0.05f, 0.05f) * k, 0.015f, c[0], c[0],
               Darker(c[0], 0.8f));
    b.Box(glm::vec3(-0.4f, 0.05f, -0.02f) * k, glm::vec3(0.4f, 0.065f, 0.02f) * k, c[1]);
    return true;
}

bool CollapseBridgeDeck(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.74f, 0.55f, 0.36f), Rgb(0.86f, 0.78f, 0.60f), Rgb(0.52f, 0.38f, 0.26f)}, 3, c,
                 error))
        return false;
    glm::vec3 k = s.size;
    b.BeginPart("Posts");
    for (float x : {-0.47f, 0.47f})
        for (float z : {-0.5f, 0.5f})
            b.BevelBox(glm::vec3(x - 0.035f, -0.25f, z - 0.035f) * k,
                       glm::vec3(x + 0.035f, 0.26f, z + 0.035f) * k, 0.01f, c[2], c[2], Darker(c[2], 0.8f));
    b.BeginPart("Deck");
    // Five planks across the bridge with gaps between them, a shade apart.
    for (int i = 0; i < 5; ++i) {
        const float z = -0.4f + 0.2f * static_cast<float>(i);
        const Color plank = Darker(c[0], i % 2 == 0 ? 1.0f : 0.9f);
        b.BevelBox(glm::vec3(-0.44f, -0.07f, z - 0.085f) * k, glm::vec3(0.44f, 0, z + 0.085f) * k, 0.012f,
                   plank, Darker(plank, 0.85f), Darker(plank, 0.7f));
    }
    // The ropes the planks hang from, from post to post.
    for (float x : {-0.47f, 0.47f})
        b.Box(glm::vec3(x - 0.015f, 0.2f, -0.5f) * k, glm::vec3(x + 0.015f, 0.23f, 0.5f) * k, c[1]);
    return true;
}

bool LadderMiddleHint(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.30f, 0.24f, 0.20f), Rgb(1.0f, 0.94f, 0.70f)}, 2, c, error)) return false;
    const float k = s.size.x;
    b.BeginPart("Plate");
    const uint32_t centre = b.Vertex({0, 0, 0.01f * k}, {0, 0, 1}, c[0]);
    std::vector<uint32_t> rim;
    for (int i = 0; i < 20; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 20;
        rim.push_back(b.Vertex({0.2f * k * std::cos(a), 0.2f * k * std::sin(a), 0.01f * k}, {0, 0, 1}, c[0]));
    }
    for (size_t i = 0; i < rim.size(); ++i) b.Triangle(centre, rim[i], rim[(i + 1) % rim.size()]);
    b.BeginPart("Chevron");
    // Two bars meeting at the top.
    for (float side : {-1.0f, 1.0f}) {
        glm::vec3 lo{side * 0.12f * k, -0.06f * k, 0.02f * k}, hi{0, 0.08f * k, 0.02f * k};
        glm::vec3 along = glm::normalize(hi - lo), across{-along.y, along.x, 0};
        across *= 0.03f * k;
        b.Quad(lo - across, lo + across, hi + across, hi - across, {0, 0, 1}, c[1]);
    }
    return true;
}

struct ShapeInfo {
    Generator generator;
    bool posed = false;
};

const std::map<std::string, ShapeInfo, std::less<>>& Shapes() {
    static const std::map<std::string, ShapeInfo, std::less<>> all = {
        {shapes::kTile, {Tile}},
        {shapes::kBase, {Base}},
        {shapes::kLadder, {Ladder}},
        {shapes::kLever, {Lever, true}},
        {shapes::kPad, {Pad}},
        {shapes::kPadRim, {PadRim}},
        {shapes::kPadLight, {PadLight}},
        {shapes::kRune, {Rune}},
        {shapes::kRuneStone, {RuneStone}},
        {shapes::kRuneGlyph, {RuneGlyph}},
        {shapes::kPortal, {Portal}},
        {shapes::kCharacter, {Character, true}},
        {shapes::kTapMarker, {TapMarker, true}},
        {shapes::kShadow, {Shadow}},
        {shapes::kDoor, {Door, true}},
        {shapes::kGroove, {Groove}},
        {shapes::kPowerStone, {PowerStone}},
        {shapes::kPowerStoneRim, {PowerStoneRim}},
        {shapes::kPieceEmpty,
         {[](const MeshShape& s, ShapeBuilder& b, std::string& e) { return Piece(s, b, e, {}); }}},
        {shapes::kPieceStraight, {[](const MeshShape& s, ShapeBuilder& b, std::string& e) {
             return Piece(s, b, e, {{0, 1}, {0, -1}});
         }}},
        {shapes::kPieceCorner, {[](const MeshShape& s, ShapeBuilder& b, std::string& e) {
             return Piece(s, b, e, {{0, 1}, {1, 0}});
         }}},
        {shapes::kPieceEndCap, {[](const MeshShape& s, ShapeBuilder& b, std::string& e) {
             return Piece(s, b, e, {{0, 1}});
         }}},
        {shapes::kPieceT, {[](const MeshShape& s, ShapeBuilder& b, std::string& e) {
             return Piece(s, b, e, {{0, 1}, {1, 0}, {-1, 0}});
         }}},
        {shapes::kPot, {Pot}},
        {shapes::kPotShards, {PotShards}},
        {shapes::kLaserSlab, {LaserSlab, true}},
        {shapes::kLaserEmitter, {LaserEmitter}},
        {shapes::kCollapseBridge, {CollapseBridgeDeck, true}},
        {shapes::kLadderMiddle, {LadderMiddleHint}},
        {shapes::kCollectable, {Collectable}},
    };
    return all;
}

}  // namespace

std::optional<Mesh> MakeDioramaShape(const MeshShape& shape, std::string& error) {
    auto it = Shapes().find(shape.name);
    if (it == Shapes().end()) {
        error = "unknown mesh shape \"" + shape.name + "\"";
        return std::nullopt;
    }
    if (!shape.CheckSize(error)) return std::nullopt;
    ShapeBuilder builder;
    if (!it->second.generator(shape, builder, error)) return std::nullopt;
    return builder.Build(shape.name);
}

void RegisterDioramaShapes() {
    for (const auto& [name, info] : Shapes()) MeshShapes::Register(name, MakeDioramaShape);
}

bool IsPosedShape(std::string_view name) {
    auto it = Shapes().find(name);
    return it != Shapes().end() && it->second.posed;
}

}  // namespace trio
