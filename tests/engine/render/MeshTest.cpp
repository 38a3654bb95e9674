// Meshes: the built-in procedural shapes, vertex colours, parts, the
// library's sharing, and a renderer's own copy.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

using MeshTest = EngineTest;

// Fills in a unit size, 16 segments and no colours, so that a test names just what it varies. A
// shape without colours comes out white.
MeshShape Shape(std::string name, glm::vec3 size = {1, 1, 1}, int segments = 16,
                std::vector<Color> colors = {}) {
    MeshShape s;
    s.name = std::move(name);
    s.size = size;
    s.segments = segments;
    s.colors = std::move(colors);
    return s;
}

// Every triangle winds clockwise seen from outside: its face normal points
// away from the centre (the shapes are convex around the origin; a quad faces
// -z), and agrees with its vertices' normals.
TEST_F(MeshTest, BuiltInShapesFaceOutwards) {
    // Uneven sizes and low segment counts are used on purpose: three sides is the fewest a
    // cylinder may have, and stretched shapes show up normals that were not adapted to the size.
    const MeshShape shapes[] = {Shape("Box", {2, 1, 3}),          Shape("Quad", {2, 1, 0}),
                                Shape("Cylinder", {1, 2, 1}, 12), Shape("Cylinder", {2, 1, 0.5f}, 3),
                                Shape("Sphere", {1, 1, 1}, 8),    Shape("Sphere", {2, 1, 1}, 5)};
    for (const MeshShape& shape : shapes) {
        std::string error;
        std::optional<Mesh> mesh = MeshShapes::Make(shape, error);
        ASSERT_TRUE(mesh) << shape.name << ": " << error;
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& t = mesh->triangles();
        // Without this check an empty mesh would pass, as the loop below would have nothing to
        // test.
        ASSERT_FALSE(t.empty()) << shape.name;
        ASSERT_EQ(n.size(), v.size()) << shape.name;
        ASSERT_EQ(mesh->colors().size(), v.size()) << shape.name;
        ASSERT_EQ(mesh->uv().size(), v.size()) << shape.name;
        for (size_t i = 0; i < t.size(); i += 3) {
            glm::vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
            // The order of the corners gives the direction. For (0,0,0), (0,1,0), (1,0,0) the
            // product is (0, 0, -1), so the face looks towards -z. Swapping two corners would turn
            // it round.
            glm::vec3 face = glm::cross(b - a, c - a);
            ASSERT_GT(glm::length(face), 1e-6f) << shape.name << " triangle " << i / 3 << " has no area";
            // For a convex shape around the origin, the middle of a triangle points outwards. The
            // quad lies in the plane of the origin, where that would give a direction along the
            // face and a product of zero, so -z is used.
            glm::vec3 outward = shape.name == "Quad" ? glm::vec3(0, 0, -1) : (a + b + c) / 3.0f;
            EXPECT_GT(glm::dot(face, outward), 0) << shape.name << " triangle " << i / 3 << " faces inwards";
            // A positive product is enough: the normals of round shapes may lean away from the
            // flat face, but not to its other side.
            for (uint32_t k : {t[i], t[i + 1], t[i + 2]})
                EXPECT_GT(glm::dot(face, n[k]), 0) << shape.name << " vertex " << k << " normal disagrees";
        }
        // The poles and caps reach the full height.
        glm::vec3 extent = mesh->boundsMax() - mesh->boundsMin();
        // Height alone is compared. A cylinder or sphere with few segments need not reach its full
        // width.
        EXPECT_NEAR(extent.y, shape.size.y, 1e-4f) << shape.name;
    }
}

TEST_F(MeshTest, BoxTakesAColourPerFace) {
    std::vector<Color> faces = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    std::string error;
    std::optional<Mesh> box = MeshShapes::Make(Shape("Box", {1, 1, 1}, 16, faces), error);
    ASSERT_TRUE(box) << error;
    // In the same order as the six colours: +x, -x, +y, -y, +z, -z. Content that lists six colours
    // depends on this order.
    const glm::vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < box->vertexCount(); ++i) {
        const glm::vec3& n = box->normals()[static_cast<size_t>(i)];
        for (int f = 0; f < 6; ++f)
            if (n == normals[f]) {
                EXPECT_EQ(box->colors()[static_cast<size_t>(i)], faces[f]) << "face " << f;
            }
    }
}

TEST_F(MeshTest, BadShapesAreRefusedWithAReason) {
    struct Case {
        MeshShape shape;
        const char* error;
    };
    // The segment count is tried below and far above its range, and the colour count against two
    // shapes with different rules.
    const Case cases[] = {
        {Shape("Lava"), "unknown mesh shape \"Lava\""},
        {Shape("Box", {1, 1, 1}, 16, {Color::White(), Color::Black()}), "Box takes 1 or 6 colours, not 2"},
        {Shape("Quad", {1, 1, 1}, 16, {Color::White(), Color::Black()}), "Quad takes 1 colours, not 2"},
        {Shape("Cylinder", {1, 1, 1}, 2), "segments must be 3 to 256, not 2"},
        {Shape("Sphere", {1, 1, 1}, 100000), "segments must be 3 to 256"},
        {Shape("Box", {1, -1, 1}), "size must not be negative"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(MeshShapes::Make(c.shape, error)) << c.error;
        // A part of the message is enough, so an entry may leave out details such as the number
        // that was refused.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(MeshTest, PerVertexArraysMustMatchTheVertexCount) {
    LogCapture log;
    Mesh m("Strip");
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    // One colour for three vertices is refused as a whole, and the mesh keeps the empty list it
    // had.
    EXPECT_FALSE(m.SetColors({Color::White()}));
    EXPECT_TRUE(log.Contains("Mesh \"Strip\": 1 colours for 3 vertices"));
    EXPECT_TRUE(m.colors().empty());
    // Three vertices allow the indices 0 to 2, so 3 is out of range. The next call fails because
    // two indices do not make a triangle.
    EXPECT_FALSE(m.SetTriangles({0, 1, 3}));
    EXPECT_FALSE(m.SetTriangles({0, 1}));
    EXPECT_TRUE(m.SetTriangles({0, 1, 2}));
    // One colour is spread over all the vertices, so the count always fits.
    m.SetColor({0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(m.colors().size(), 3u);
    m.RecalculateNormals();
    EXPECT_NEAR(m.normals()[0].z, -1, 1e-6f);
    // Fewer vertices drop what no longer fits.
    m.SetVertices({{0, 0, 0}, {0, 1, 0}});
    // Two vertices remain, so three colours and a triangle that uses index 2 no longer fit. Both
    // have to be set again after such a change.
    EXPECT_TRUE(m.colors().empty());
    EXPECT_TRUE(m.triangles().empty());
}

TEST_F(MeshTest, LibrarySharesOneMeshPerShapeAndNamedMeshesWin) {
    MeshLibrary& library = MeshLibrary::Current();
    auto a = library.Get(Shape("Box"));
    auto b = library.Get(Shape("Box"));
    // The size is part of what tells shapes apart, so a wider box is a different mesh.
    auto c = library.Get(Shape("Box", {2, 1, 1}));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);

    Mesh tile;
    tile.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    // The mesh is moved into the library and takes the name given here. A later Get() finds it by
    // that name, although "Tile" is not a built-in shape.
    auto added = library.Add("Tile", std::move(tile));
    EXPECT_EQ(library.Get(Shape("Tile")), added);
    EXPECT_EQ(added->name(), "Tile");

    LogCapture log;
    EXPECT_EQ(library.Get(Shape("Lava")), nullptr);
    // The second request fails in the same way but adds no line, so a renderer that asks again and
    // again does not flood the log.
    EXPECT_EQ(library.Get(Shape("Lava")), nullptr);
    EXPECT_EQ(log.lines().size(), 1u) << "an unknown shape is reported once";
}

TEST_F(MeshTest, OwnMeshCopyTakesVertexColoursAlone) {
    auto& a = GameObject::Create("A").AddComponent<MeshRenderer>();
    auto& b = GameObject::Create("B").AddComponent<MeshRenderer>();
    a.SetShape(Shape("Cylinder"));
    b.SetShape(Shape("Cylinder"));
    ASSERT_EQ(a.sharedMesh(), b.sharedMesh());
    // The first call to mesh() gives this renderer a copy to change. Painting the shared mesh
    // instead would colour b as well.
    Mesh& own = a.mesh();
    own.SetColor({0, 1, 0, 1});
    EXPECT_TRUE(a.hasOwnMesh());
    EXPECT_EQ(a.drawnMesh(), &own);
    EXPECT_EQ(b.sharedMesh()->colors().front(), Color::White());
    EXPECT_EQ(own.vertexCount(), b.sharedMesh()->vertexCount());
}

// Parts are runs of whole triangles: a part that is not is refused with a
// reason; a renderer's own copy keeps them, new triangles drop them, and a new
// shape drops the renderer's part poses.
TEST_F(MeshTest, PartsAreRunsOfWholeTrianglesThatCopiesKeep) {
    std::string error;
    std::optional<Mesh> box = MeshShapes::Make(Shape("Box"), error);
    ASSERT_TRUE(box) << error;
    // Taken from the mesh itself, so the cases below hold however many triangles the box has.
    const uint32_t indices = static_cast<uint32_t>(box->triangles().size());
    LogCapture log;
    struct Case {
        MeshPart part;
        bool accepted;
    };
    // A part is a name, a first index and a count, and both numbers must be multiples of 3. Six
    // indices from 0 are two triangles; a count of 4 or a start of 1 cuts through one; and 6 +
    // indices runs past the end.
    const Case cases[] = {
        {{"Lid", 0, 6}, true},
        {{"Rest", 6, indices - 6}, true},
        {{"Half a triangle", 0, 4}, false},
        {{"Off the end", 6, indices}, false},
        {{"Askew", 1, 3}, false},
    };
    for (const Case& c : cases) {
        // Each case works on a fresh copy, so a refused part has to leave the list empty.
        Mesh mesh = *box;
        EXPECT_EQ(mesh.SetParts({c.part}), c.accepted) << c.part.name;
        EXPECT_EQ(mesh.parts().size(), c.accepted ? 1u : 0u) << c.part.name;
    }
    // One line for each of the three refused parts, and none for the two that were accepted.
    ASSERT_EQ(log.lines().size(), 3u);
    const std::string among = std::to_string(indices);
    EXPECT_EQ(log.lines()[0],
              "Mesh \"Box\": part \"Half a triangle\" (indices 0 + 4) is not a run of "
              "whole triangles among " +
                  among + " indices");

    auto& renderer = GameObject::Create("A").AddComponent<MeshRenderer>();
    renderer.SetShape(Shape("Box"));
    ASSERT_TRUE(renderer.mesh().SetParts({{"Lid", 0, 6}, {"Rest", 6, indices - 6}}));
    // One pose for each of the two parts. Their values do not matter here, just that they are gone
    // once the shape changes.
    renderer.SetPartPoses({glm::mat4(1), glm::mat4(2)});
    Mesh copy = renderer.mesh();
    EXPECT_EQ(copy.parts(), renderer.mesh().parts());
    // The very same triangles are set again, and the parts are dropped all the same. Code that
    // sets both must set the triangles first.
    copy.SetTriangles(copy.triangles());
    EXPECT_TRUE(copy.parts().empty()) << "new triangles have parts of their own";
    renderer.SetShape(Shape("Cylinder"));
    EXPECT_TRUE(renderer.partPoses().empty()) << "another shape, drawn whole until posed";
}

// The renderer keeps uploads by mesh address and version: two copies of one
// mesh changed once each, or a new mesh where an old one was, must not be
// taken for each other.
TEST_F(MeshTest, VersionsNameContentsAcrossMeshes) {
    std::string error;
    std::optional<Mesh> source = MeshShapes::Make(Shape("Box"), error);
    ASSERT_TRUE(source);
    Mesh a = *source, b = *source;
    EXPECT_EQ(a.version(), source->version()) << "an unchanged copy holds the same contents";
    // Both copies start from the same version and change once. If each mesh counted for itself,
    // both would arrive at the same number with different colours.
    a.SetColor({1, 0, 0, 1});
    b.SetColor({0, 0, 1, 1});
    EXPECT_NE(a.version(), b.version());
    EXPECT_NE(a.version(), source->version());
    uint64_t before = b.version();
    b.RecalculateNormals();
    // A change gives a higher number, not just a different one.
    EXPECT_GT(b.version(), before);

    // The same colour again changes nothing; after other colours it paints again.
    const Color red{1, 0, 0, 1};
    const uint64_t painted = a.version();
    a.SetColor(red);
    EXPECT_EQ(a.version(), painted);
    // This changes the colours by another route. If SetColor() compared only with the colour it
    // was last given, the next call would be skipped and the mesh would stay white.
    ASSERT_TRUE(a.SetColors(std::vector<Color>(static_cast<size_t>(a.vertexCount()), Color::White())));
    a.SetColor(red);
    EXPECT_EQ(a.colors().back(), red);
    EXPECT_GT(a.version(), painted);
}

}  // namespace
}  // namespace trio::test
