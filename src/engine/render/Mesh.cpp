/*
 * Holds mesh arrays under checks that keep them consistent, builds the built-in shapes, and caches
 * the results. A per-vertex array is either empty or as long as the vertices, and triangle indices
 * stay below the vertex count, so vertices are set first, then triangles, then parts. A shape
 * request goes from MeshLibrary::Get through MeshShapes::Make to a generator, which fills a
 * Builder whose Build passes the arrays to the mesh setters in that order. Failed requests are
 * remembered as well as finished meshes.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"

namespace trio {

// One counter serves all meshes, so a number drawn for one mesh is not drawn again for another.
// Being atomic, it also gives distinct numbers to several threads.
uint64_t Mesh::NextVersion() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

// With an unchanged count the other arrays survive, so a deformed mesh keeps its texture
// coordinates and colours; its normals stay too, until they are set or RecalculateNormals is
// called.
void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    vertices_ = std::move(vertices);
    size_t n = vertices_.size();
    if (normals_.size() != n) normals_.clear();
    if (uv_.size() != n) uv_.clear();
    // The remembered colour must go with the array, or a later SetColor with the same colour would
    // return early and leave the new vertices unpainted.
    if (colors_.size() != n) {
        colors_.clear();
        oneColor_.reset();
    }
    // One index out of range drops the whole list: going from 8 vertices to 4 clears it if any
    // index is 4 or more. Parts are ranges of that list, so they go too.
    if (std::any_of(triangles_.begin(), triangles_.end(), [n](uint32_t i) { return i >= n; })) {
        triangles_.clear();
        parts_.clear();
    }
    version_ = NextVersion();
}

namespace {

// An empty array is accepted and means the mesh has none of these values. On a wrong length the
// target is left untouched.
template <class T>
bool SetPerVertex(std::vector<T>& target, std::vector<T> values, size_t vertexCount, const std::string& mesh,
                  const char* what) {
    if (!values.empty() && values.size() != vertexCount) {
        Log::Line("Mesh \"" + mesh + "\": " + std::to_string(values.size()) + " " + what + " for " +
                  std::to_string(vertexCount) + " vertices");
        return false;
    }
    target = std::move(values);
    return true;
}

}  // namespace

bool Mesh::SetNormals(std::vector<glm::vec3> normals) {
    if (!SetPerVertex(normals_, std::move(normals), vertices_.size(), name_, "normals")) return false;
    version_ = NextVersion();
    return true;
}

bool Mesh::SetUV(std::vector<glm::vec2> uv) {
    if (!SetPerVertex(uv_, std::move(uv), vertices_.size(), name_, "texture coordinates")) return false;
    version_ = NextVersion();
    return true;
}

bool Mesh::SetColors(std::vector<Color> colors) {
    if (!SetPerVertex(colors_, std::move(colors), vertices_.size(), name_, "colours")) return false;
    // The new colours may be mixed; SetColor finds out by comparing them when it next needs to
    // know.
    oneColor_.reset();
    version_ = NextVersion();
    return true;
}

void Mesh::SetColor(const Color& color) {
    // Painted the same again (a colour held from frame to frame): nothing to
    // upload, and once known nothing to compare.
    if (oneColor_ && *oneColor_ == color) return;
    // Reached when the colours came from SetColors, for instance from a generator. The scan's
    // result is remembered, so repeating the same colour costs one comparison.
    if (colors_.size() == vertices_.size() &&
        std::all_of(colors_.begin(), colors_.end(), [&color](const Color& c) { return c == color; })) {
        oneColor_ = color;
        return;
    }
    colors_.assign(vertices_.size(), color);
    oneColor_ = color;
    version_ = NextVersion();
}

bool Mesh::SetTriangles(std::vector<uint32_t> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Line("Mesh \"" + name_ + "\": " + std::to_string(triangles.size()) +
                  " triangle indices, not a multiple of 3");
        return false;
    }
    // All indices are checked before anything is replaced, so a refused list leaves the old
    // triangles and parts in place.
    for (uint32_t i : triangles)
        if (i >= vertices_.size()) {
            Log::Line("Mesh \"" + name_ + "\": triangle index " + std::to_string(i) + " but only " +
                      std::to_string(vertices_.size()) + " vertices");
            return false;
        }
    triangles_ = std::move(triangles);
    // Parts describe ranges of the old list, so they must be set again after the triangles.
    parts_.clear();
    version_ = NextVersion();
    return true;
}

bool Mesh::SetParts(std::vector<MeshPart> parts) {
    // With 12 indices, a part of 6 + 6 passes and 6 + 9 fails. The sum is made in 64 bits so that
    // two large values cannot wrap round to a small one. Parts may overlap or leave triangles out.
    for (const MeshPart& part : parts)
        if (part.firstIndex % 3 != 0 || part.indexCount % 3 != 0 ||
            part.firstIndex + static_cast<uint64_t>(part.indexCount) > triangles_.size()) {
            Log::Line("Mesh \"" + name_ + "\": part \"" + part.name + "\" (indices " +
                      std::to_string(part.firstIndex) + " + " + std::to_string(part.indexCount) +
                      ") is not a run of whole triangles among " + std::to_string(triangles_.size()) +
                      " indices");
            return false;
        }
    parts_ = std::move(parts);
    version_ = NextVersion();
    return true;
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> sums(vertices_.size(), glm::vec3(0));
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger faces weigh more in a shared vertex's normal. Vertices that are duplicated rather
        // than shared are not smoothed together.
        glm::vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
    for (glm::vec3& n : sums) {
        float length = glm::length(n);
        // A vertex without a triangle, or only in triangles of no area, has a zero sum and gets
        // the up direction instead of a division by zero.
        n = length > 0 ? n / length : glm::vec3(0, 1, 0);
    }
    normals_ = std::move(sums);
    version_ = NextVersion();
}

// Scans the vertices on each call; nothing is cached. An empty mesh gives the origin for both
// corners.
glm::vec3 Mesh::boundsMin() const {
    if (vertices_.empty()) return glm::vec3(0);
    glm::vec3 m = vertices_.front();
    for (const glm::vec3& v : vertices_) m = glm::min(m, v);
    return m;
}

glm::vec3 Mesh::boundsMax() const {
    if (vertices_.empty()) return glm::vec3(0);
    glm::vec3 m = vertices_.front();
    for (const glm::vec3& v : vertices_) m = glm::max(m, v);
    return m;
}

// Zero is allowed and gives a flat shape, which the generators have to cope with.
bool MeshShape::CheckSize(std::string& error) const {
    if (size.x < 0 || size.y < 0 || size.z < 0) {
        error = name + " size must not be negative";
        return false;
    }
    return true;
}

// MeshLibrary::Get uses this output as its cache key, so a field that changes the generated mesh
// must be listed here, or different shapes would share one mesh.
void MeshShape::Describe(Fields& f) {
    f("name", name)("size", size)("segments", segments)("colors", colors);
}

// The built-in shapes.

namespace {

// Collects a mesh's arrays while a generator adds faces.
struct Builder {
    // Vertex adds to these four arrays together, so their lengths stay equal, as the mesh setters
    // require.
    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec2> uv;
    std::vector<Color> colors;
    std::vector<uint32_t> triangles;

    uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& t, const Color& c) {
        vertices.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        colors.push_back(c);
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) { triangles.insert(triangles.end(), {a, b, c}); }

    // A flat rectangle facing n: corners (n ± u ± v) * half, with u = cross(n, v)
    // so that the corners run clockwise seen from the front.
    void Face(const glm::vec3& n, const glm::vec3& v, const glm::vec3& half, const Color& c,
              float depth = 1) {
        // n and v must be perpendicular unit vectors. For n = (1,0,0) and v = (0,1,0), u is
        // (0,0,1), and with half = (0.5,1,1.5) the first corner is (0.5,-1,-1.5). A depth of 0
        // puts the rectangle through the origin.
        glm::vec3 u = glm::cross(n, v);
        glm::vec3 centre = n * depth;
        uint32_t p0 = Vertex((centre - u - v) * half, n, {0, 0}, c);
        uint32_t p1 = Vertex((centre - u + v) * half, n, {0, 1}, c);
        uint32_t p2 = Vertex((centre + u + v) * half, n, {1, 1}, c);
        uint32_t p3 = Vertex((centre + u - v) * half, n, {1, 0}, c);
        Triangle(p0, p1, p2);
        Triangle(p0, p2, p3);
    }

    // Moves the arrays out, so a builder is good for one mesh. The vertices go first because the
    // other setters check against their count.
    Mesh Build(const std::string& name) {
        Mesh mesh(name);
        mesh.SetVertices(std::move(vertices));
        mesh.SetNormals(std::move(normals));
        mesh.SetUV(std::move(uv));
        mesh.SetColors(std::move(colors));
        mesh.SetTriangles(std::move(triangles));
        return mesh;
    }
};

// The shape's colours when there are 1 or `perPart` of them; white without any.
bool PartColors(const MeshShape& shape, size_t perPart, std::vector<Color>& out, std::string& error) {
    if (shape.colors.empty()) {
        out.assign(perPart, Color::White());
    } else if (shape.colors.size() == 1) {
        out.assign(perPart, shape.colors.front());
    } else if (shape.colors.size() == perPart) {
        out = shape.colors;
    } else {
        error = shape.name + " takes 1" + (perPart > 1 ? " or " + std::to_string(perPart) : std::string()) +
                " colours, not " + std::to_string(shape.colors.size());
        return false;
    }
    return true;
}

// Both limits are inclusive; fewer than 3 points could not enclose an area.
bool CheckSegments(const MeshShape& shape, std::string& error) {
    if (shape.segments < 3 || shape.segments > 256) {
        error = shape.name + " segments must be 3 to 256, not " + std::to_string(shape.segments);
        return false;
    }
    return true;
}

// Colours go to +x, -x, +y, -y, +z, -z in that order. Each face has its own 4 vertices, 24 in all,
// so that the edges stay sharp. The y faces take z as their second axis, since y would be parallel
// to their normal.
std::optional<Mesh> MakeBox(const MeshShape& shape, std::string& error) {
    std::vector<Color> c;
    if (!shape.CheckSize(error) || !PartColors(shape, 6, c, error)) return std::nullopt;
    glm::vec3 half = shape.size * 0.5f;
    Builder b;
    b.Face({1, 0, 0}, {0, 1, 0}, half, c[0]);
    b.Face({-1, 0, 0}, {0, 1, 0}, half, c[1]);
    b.Face({0, 1, 0}, {0, 0, 1}, half, c[2]);
    b.Face({0, -1, 0}, {0, 0, 1}, half, c[3]);
    b.Face({0, 0, 1}, {0, 1, 0}, half, c[4]);
    b.Face({0, 0, -1}, {0, 1, 0}, half, c[5]);
    return b.Build(shape.name);
}

// A single face towards -z in the plane z = 0; size.z is checked for its sign but otherwise
// unused.
std::optional<Mesh> MakeQuad(const MeshShape& shape, std::string& error) {
    std::vector<Color> c;
    if (!shape.CheckSize(error) || !PartColors(shape, 1, c, error)) return std::nullopt;
    Builder b;
    b.Face({0, 0, -1}, {0, 1, 0}, {shape.size.x * 0.5f, shape.size.y * 0.5f, 0}, c[0], 0);
    return b.Build(shape.name);
}

// The outward normal of an ellipse or ellipsoid with these radii at point p.
glm::vec3 SurfaceNormal(const glm::vec3& p, const glm::vec3& radii, const glm::vec3& fallback) {
    glm::vec3 n(0);
    // Dividing by the squared radius gives the surface's gradient, which differs from the
    // direction of p when the radii differ: radii (2,1,1) and p = (1.2,0.8,0) give (0.3,0.8,0),
    // about (0.35,0.94,0) once normalised. An axis with zero radius is left out to avoid dividing
    // by zero.
    for (int i = 0; i < 3; ++i) n[i] = radii[i] > 0 ? p[i] / (radii[i] * radii[i]) : 0.0f;
    float length = glm::length(n);
    return length > 0 ? n / length : fallback;
}

// Colours are side, top, bottom. With 8 segments there are 18 side vertices and 9 for each cap;
// the caps need their own because their normals differ from the side's.
std::optional<Mesh> MakeCylinder(const MeshShape& shape, std::string& error) {
    std::vector<Color> c;
    if (!shape.CheckSize(error) || !CheckSegments(shape, error) || !PartColors(shape, 3, c, error))
        return std::nullopt;
    const int n = shape.segments;
    const glm::vec3 radii{shape.size.x * 0.5f, 0, shape.size.z * 0.5f};
    const float h = shape.size.y * 0.5f;
    auto ring = [&](int i, float y) {
        float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        return glm::vec3(radii.x * std::cos(a), y, radii.z * std::sin(a));
    };
    Builder b;
    // Side: bottom and top of each seam, clockwise seen from outside.
    for (int i = 0; i <= n; ++i) {
        glm::vec3 bottom = ring(i, -h);
        glm::vec3 normal = SurfaceNormal({bottom.x, 0, bottom.z}, radii, {1, 0, 0});
        // The column at i = n repeats the place of i = 0 with u = 1; if they were shared, the last
        // strip's texture would run backwards from 7/8 to 0 with 8 segments.
        float u = static_cast<float>(i) / static_cast<float>(n);
        b.Vertex(bottom, normal, {u, 0}, c[0]);
        b.Vertex(ring(i, h), normal, {u, 1}, c[0]);
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
        // Each column added a bottom (even) and a top (odd) vertex, so i = 2 joins 4 and 5 to 6
        // and 7.
        uint32_t b0 = 2 * i, t0 = 2 * i + 1, b1 = 2 * i + 2, t1 = 2 * i + 3;
        b.Triangle(b0, t0, t1);
        b.Triangle(b0, t1, b1);
    }
    // Caps: a centre and a ring each.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? h : -h;
        glm::vec3 normal{0, cap == 0 ? 1.0f : -1.0f, 0};
        const Color& colour = c[1 + cap];
        uint32_t centre = b.Vertex({0, y, 0}, normal, {0.5f, 0.5f}, colour);
        uint32_t first = static_cast<uint32_t>(b.vertices.size());
        for (int i = 0; i < n; ++i) {
            glm::vec3 p = ring(i, y);
            glm::vec2 t{0.5f + 0.5f * std::cos(2 * std::numbers::pi_v<float> * static_cast<float>(i) / n),
                        0.5f + 0.5f * std::sin(2 * std::numbers::pi_v<float> * static_cast<float>(i) / n)};
            b.Vertex(p, normal, t, colour);
        }
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
            // The modulo closes the ring on its first point. No repeated point is needed, since
            // these texture coordinates come from the angle and meet there.
            uint32_t r0 = first + i, r1 = first + (i + 1) % static_cast<uint32_t>(n);
            // The ring runs from +x towards +z, so the two caps need opposite orders for both to
            // face outwards.
            if (cap == 0)
                b.Triangle(centre, r1, r0);
            else
                b.Triangle(centre, r0, r1);
        }
    }
    return b.Build(shape.name);
}

std::optional<Mesh> MakeSphere(const MeshShape& shape, std::string& error) {
    std::vector<Color> c;
    if (!shape.CheckSize(error) || !CheckSegments(shape, error) || !PartColors(shape, 1, c, error))
        return std::nullopt;
    const int around = shape.segments;
    // 16 segments give 8 rings. 3 would give 1, which has only the two poles, so at least 2 are
    // used to keep a row between them.
    const int rings = std::max(2, around / 2);
    const glm::vec3 radii = shape.size * 0.5f;
    Builder b;
    // Rows from the top pole (j = 0) to the bottom pole (j = rings).
    for (int j = 0; j <= rings; ++j) {
        float phi = std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(rings);
        for (int i = 0; i <= around; ++i) {
            float theta = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(around);
            glm::vec3 p{radii.x * std::sin(phi) * std::cos(theta), radii.y * std::cos(phi),
                        radii.z * std::sin(phi) * std::sin(theta)};
            glm::vec3 pole{0, j * 2 < rings ? 1.0f : -1.0f, 0};
            // The pole normals are set directly, since the sine of pi is not exactly 0 in floating
            // point and a flattened sphere has no usable gradient there.
            glm::vec3 normal = (j == 0 || j == rings) ? pole : SurfaceNormal(p, radii, pole);
            b.Vertex(p, normal,
                     {static_cast<float>(i) / static_cast<float>(around),
                      1 - static_cast<float>(j) / static_cast<float>(rings)},
                     c[0]);
        }
    }
    const uint32_t row = static_cast<uint32_t>(around + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(rings); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(around); ++i) {
            // Rows are around + 1 long because the seam vertex is repeated: with 16 segments, j =
            // 1 and i = 0 give upper 17 and lower 34.
            uint32_t upper0 = j * row + i, upper1 = upper0 + 1;
            uint32_t lower0 = upper0 + row, lower1 = lower0 + 1;
            // The triangle touching a pole would have no area there.
            if (j != 0) b.Triangle(lower0, upper0, upper1);
            if (j + 1 != static_cast<uint32_t>(rings)) b.Triangle(lower0, upper1, lower1);
        }
    return b.Build(shape.name);
}

}  // namespace

std::map<std::string, MeshShapes::Generator, std::less<>>& MeshShapes::generators() {
    // Created on first use, so Register works even when called during static initialisation
    // elsewhere.
    static std::map<std::string, Generator, std::less<>> all = {
        {"Box", MakeBox}, {"Quad", MakeQuad}, {"Cylinder", MakeCylinder}, {"Sphere", MakeSphere}};
    return all;
}

// Replaces a generator of the same name, built-in ones included. Meshes and failures that a
// MeshLibrary has already cached are not renewed.
void MeshShapes::Register(const std::string& name, Generator generator) {
    generators()[name] = std::move(generator);
}

bool MeshShapes::Has(std::string_view name) {
    return generators().find(name) != generators().end();
}

std::optional<Mesh> MeshShapes::Make(const MeshShape& shape, std::string& error) {
    auto it = generators().find(shape.name);
    if (it == generators().end()) {
        error = "unknown mesh shape \"" + shape.name + "\"";
        return std::nullopt;
    }
    return it->second(shape, error);
}

MeshLibrary& MeshLibrary::Current() {
    return Engine::Current().System<MeshLibrary>();
}

std::shared_ptr<Mesh> MeshLibrary::Get(const MeshShape& shape) {
    if (shape.name.empty()) return nullptr;
    // A mesh added under this name wins over the generator, and the shape's size, segments and
    // colours are then ignored.
    if (auto named = Find(shape.name)) return named;
    Json key;
    Fields dump = Fields::Dumper(key);
    // Describe is not const, so a copy is dumped rather than the caller's shape.
    MeshShape copy = shape;
    copy.Describe(dump);
    std::string text = key.dump();
    if (auto it = generated_.find(text); it != generated_.end()) return it->second;
    // A failed shape is logged once and not tried again, even if its generator is registered
    // later.
    if (failed_.contains(text)) return nullptr;
    std::string error;
    std::optional<Mesh> made = MeshShapes::Make(shape, error);
    if (!made) {
        Log::Line("Mesh " + text + ": " + error);
        failed_.emplace(text, error);
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>(std::move(*made));
    // Equal shapes share this one mesh, so a change made through one pointer shows for all its
    // holders.
    generated_.emplace(text, mesh);
    return mesh;
}

// Adding a name again replaces the entry, but those who hold the old pointer keep the old mesh.
std::shared_ptr<Mesh> MeshLibrary::Add(const std::string& name, Mesh mesh) {
    mesh.SetName(name);
    auto shared = std::make_shared<Mesh>(std::move(mesh));
    named_[name] = shared;
    return shared;
}

std::shared_ptr<Mesh> MeshLibrary::Find(std::string_view name) const {
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : it->second;
}

}  // namespace trio
