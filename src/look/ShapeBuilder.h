// ShapeBuilder: how the game's procedural meshes are made — vertices and
// triangles part by part, flat faces, boxes, ellipsoids, tubes, discs and tori
// with vertex colours — and the palette rule every shape follows.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Mesh.h"

namespace trio {

inline constexpr float kShapePi = std::numbers::pi_v<float>;

inline Color Rgb(float r, float g, float b, float a = 1) {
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
            float phi = kShapePi * static_cast<float>(j) / static_cast<float>(rings);
            for (int i = 0; i <= around; ++i) {
                float theta = 2 * kShapePi * static_cast<float>(i) / static_cast<float>(around);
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
        float a = 2 * kShapePi * static_cast<float>(i) / static_cast<float>(segments);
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
            float a = 2 * kShapePi * static_cast<float>(i) / static_cast<float>(around);
            glm::vec3 radial{std::cos(a), std::sin(a), 0};
            for (int j = 0; j <= tube; ++j) {
                float b = 2 * kShapePi * static_cast<float>(j) / static_cast<float>(tube);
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

// A shape's colours: its own palette without any; one colour for the first
// `keep` entries (a character keeps its eyes readable this way); else exactly
// one per entry. False, with a message, for another count.
inline bool Palette(const MeshShape& shape, std::vector<Color> palette, size_t keep, std::vector<Color>& out,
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

inline Color Darker(const Color& c, float f) {
    return Color{c.r * f, c.g * f, c.b * f, c.a};
}

// A shape's generator: builds the shape into the builder; false, with a message, for bad parameters.
using ShapeGenerator = std::function<bool(const MeshShape&, ShapeBuilder&, std::string&)>;

struct ShapeInfo {
    ShapeGenerator generator;
    bool posed = false;  // its ShapePose moves its parts from its object's animation
};

// The shapes by name.
using ShapeTable = std::map<std::string, ShapeInfo, std::less<>>;

}  // namespace trio
