// Meshes: positions, normals, texture coordinates, vertex colours and
// triangles; procedural shapes made by name (box, quad, cylinder, sphere and
// whatever the game registers), and the library that shares them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Curve.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

namespace trio {

// A run of a mesh's triangles that moves as one (a figure's head, a lever's
// handle): a renderer with part poses draws each part where its pose puts it.
struct MeshPart {
    std::string name;
    uint32_t firstIndex = 0;  // into the mesh's triangle indices
    uint32_t indexCount = 0;

    friend bool operator==(const MeshPart&, const MeshPart&) = default;
};

// Triangles wind clockwise seen from their front: for corners a, b, c the face
// normal is normalize(cross(b - a, c - a)) (the world is left-handed).
class Mesh {
  public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<uint32_t>& triangles() const { return triangles_; }

    // Replaces the positions; normals, texture coordinates and colours of another
    // length are dropped, triangles naming a missing vertex too.
    void SetVertices(std::vector<glm::vec3> vertices);
    // Each of these takes one entry per vertex (or none); false with a log line,
    // and the mesh unchanged, when the count differs.
    bool SetNormals(std::vector<glm::vec3> normals);
    bool SetUV(std::vector<glm::vec2> uv);
    bool SetColors(std::vector<Color> colors);
    // Every vertex takes one colour; the version stays when they all had it already.
    void SetColor(const Color& color);
    // Three indices per triangle, each below vertexCount; false with a log line,
    // and the triangles unchanged, otherwise.
    bool SetTriangles(std::vector<uint32_t> triangles);
    // Normals from the triangles' faces, averaged where vertices are shared.
    void RecalculateNormals();

    // The mesh's parts in order (none: it is only ever drawn whole). New
    // triangles drop them.
    const std::vector<MeshPart>& parts() const { return parts_; }
    // Each part a run of whole triangles within the triangles; false with a
    // log line, and the parts unchanged, otherwise.
    bool SetParts(std::vector<MeshPart> parts);

    // The smallest box around the vertices (both corners 0 without vertices).
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;

    // Names the mesh's contents: every change takes a new number from one
    // count shared by all meshes, so equal versions mean equal contents (a copy
    // keeps its source's version until either changes). The renderer uploads
    // a mesh only when its version is new to it.
    uint64_t version() const { return version_; }

  private:
    static uint64_t NextVersion();

    std::string name_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv_;
    std::vector<Color> colors_;
    std::optional<Color> oneColor_;  // every vertex's colour, when SetColor gave them one
    std::vector<uint32_t> triangles_;
    std::vector<MeshPart> parts_;
    uint64_t version_ = 0;
};

// Which procedural mesh a renderer draws: a shape name and its parameters.
// The built-in shapes read them as follows (all centred on the origin):
//   "Box"      size = full extents; colors: 1 for all faces or 6 in the order
//              right (+x), left (-x), top (+y), bottom (-y), front (+z), back (-z).
//   "Quad"     size.x by size.y in the xy plane, facing -z; colors: 1.
//   "Cylinder" around the y axis, height size.y, diameters size.x and size.z,
//              `segments` sides (at least 3); colors: 1, or 3 for side, top, bottom.
//   "Sphere"   diameters size, `segments` around (at least 3) and half as many
//              from pole to pole; colors: 1.
// Without colours a shape is white.
struct MeshShape {
    std::string name;
    glm::vec3 size{1, 1, 1};
    int segments = 16;
    std::vector<Color> colors;

    void Describe(Fields& f);
    friend bool operator==(const MeshShape&, const MeshShape&) = default;
    // False, with a message naming the shape, for a negative size: every generator's first check.
    bool CheckSize(std::string& error) const;
};

// The generators of procedural meshes by shape name. The built-in shapes are
// always there; the game adds its own.
class MeshShapes {
  public:
    // Builds the mesh of a shape; nullopt with a message in error for bad parameters.
    using Generator = std::function<std::optional<Mesh>(const MeshShape& shape, std::string& error)>;

    static void Register(const std::string& name, Generator generator);
    static bool Has(std::string_view name);
    // The mesh of a shape; nullopt with a message in error for an unknown name or bad parameters.
    static std::optional<Mesh> Make(const MeshShape& shape, std::string& error);

  private:
    static std::map<std::string, Generator, std::less<>>& generators();
};

// The shared meshes of the running engine: one mesh per distinct shape, made on
// first use, and meshes built by code under a name of their own.
class MeshLibrary : public EngineSystem {
  public:
    // The running engine's library.
    static MeshLibrary& Current();

    // The shared mesh of a shape: a mesh added under shape.name wins over the
    // generators. nullptr (and one log line per shape) when it cannot be made.
    std::shared_ptr<Mesh> Get(const MeshShape& shape);
    // Shares a mesh built by code under a name (replacing one of that name).
    std::shared_ptr<Mesh> Add(const std::string& name, Mesh mesh);
    // The mesh added under name; nullptr when none.
    std::shared_ptr<Mesh> Find(std::string_view name) const;

  private:
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> named_;
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> generated_;  // by the shape's JSON
    std::map<std::string, std::string, std::less<>> failed_;               // shape JSON -> error
};

}  // namespace trio
