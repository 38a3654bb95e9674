// The diorama's procedural shapes: where they stand, which way their faces
// look, their parts, their colours and their registration by name.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "look/DioramaShapes.h"

namespace trio::test {
namespace {

// An empty colour list asks for no override, so the mesh is made with the shape's own colours.
// Only name, size and colours are set here; whatever else a MeshShape holds keeps its default.
MeshShape Shape(const std::string& name, glm::vec3 size = glm::vec3(1), std::vector<Color> colors = {}) {
    MeshShape shape;
    shape.name = name;
    shape.size = size;
    shape.colors = std::move(colors);
    return shape;
}

// A shape that fails to build is recorded with its error text, but the test goes on with an empty
// Mesh. Callers that then index parts or triangles therefore need a name and size that do build.
Mesh Make(const MeshShape& shape) {
    std::string error;
    std::optional<Mesh> made = MakeDioramaShape(shape, error);
    EXPECT_TRUE(made) << shape.name << ": " << error;
    return made ? std::move(*made) : Mesh{};
}

// Here t is the position of a triangle's first corner in the index list, not the triangle's
// number, so callers step by 3. The result is not normalised and only its sign against another
// vector means anything. Corners (0,0,0), (0,0,1), (1,0,0) give (0,1,0), a face that looks up.
glm::vec3 FaceNormal(const Mesh& mesh, size_t t) {
    const auto& v = mesh.vertices();
    const auto& i = mesh.triangles();
    return glm::cross(v[i[t + 1]] - v[i[t]], v[i[t + 2]] - v[i[t]]);
}

// Beyond the heights, this pins down what drawing by parts relies on: a normal and a colour for
// each vertex, and parts that share out the index list completely.
TEST(DioramaShapes, EveryShapeStandsOnItsOriginWithPartsCoveringItsTriangles) {
    struct Case {
        const char* name;
        float lowest, highest;  // the mesh's lowest and highest point at size 1
    };
    // Tiles, the base and the laser slab hang down from their origin, so their top is the height
    // things stand at, while most others rise from 0. The shadow is a flat sheet with equal bounds
    // at 0.015; the 0.01 tolerance is small enough to fail if it lay at 0.
    const Case cases[] = {
        {shapes::kTile, -1, 0},
        {shapes::kBase, -1, 0},
        {shapes::kLadder, 0, 1},
        {shapes::kLever, 0, 0.78f},
        {shapes::kPad, 0, 0.07f},
        {shapes::kRune, 0, 0.6f},
        {shapes::kPortal, 0, 0.96f},
        {shapes::kCharacter, 0, 1.05f},
        {shapes::kTapMarker, 0, 0.03f},
        {shapes::kShadow, 0.015f, 0.015f},
        {shapes::kDoor, 0, 2.6f},
        {shapes::kPieceEmpty, 0, 0.15f},
        {shapes::kPieceT, 0, 0.162f},
        {shapes::kPot, 0, 0.54f},
        {shapes::kPotShards, 0, 0.04f},
        {shapes::kPadRim, 0, 0.05f},
        {shapes::kPadLight, 0, 0.07f},
        {shapes::kRuneStone, 0, 0.6f},
        {shapes::kRuneGlyph, 0.21f, 0.45f},
        {shapes::kCollectable, 0, 0.3f},
        {shapes::kLaserSlab, -1, 0},
        {shapes::kLaserEmitter, -0.1f, 0.065f},
        {shapes::kCollapseBridge, -0.25f, 0.26f},
        {shapes::kLadderMiddle, -0.2f, 0.2f},
    };
    for (const Case& c : cases) {
        const Mesh mesh = Make(Shape(c.name));
        // Ends the whole test rather than this one case, since the bounds of a mesh without
        // triangles would say nothing.
        ASSERT_GT(mesh.triangles().size(), 0u) << c.name;
        EXPECT_NEAR(mesh.boundsMin().y, c.lowest, 0.01f) << c.name;
        EXPECT_NEAR(mesh.boundsMax().y, c.highest, 0.01f) << c.name;
        EXPECT_EQ(mesh.normals().size(), mesh.vertices().size()) << c.name;
        EXPECT_EQ(mesh.colors().size(), mesh.vertices().size()) << c.name;
        // The parts must follow one another from index 0 with no gap or overlap. Parts of 30 and
        // 12 indices, for example, must start at 0 and 30, and the index list must then be 42
        // long.
        uint32_t covered = 0;
        for (const MeshPart& part : mesh.parts()) {
            EXPECT_EQ(part.firstIndex, covered) << c.name << " " << part.name;
            covered += part.indexCount;
        }
        EXPECT_EQ(covered, mesh.triangles().size()) << c.name;
    }
}

TEST(DioramaShapes, PosedShapesAreTheOnesWithMovingParts) {
    for (const char* name : {shapes::kCharacter, shapes::kLever, shapes::kTapMarker, shapes::kLaserSlab,
                             shapes::kCollapseBridge})
        EXPECT_TRUE(IsPosedShape(name));
    for (const char* name : {shapes::kTile, shapes::kLadder, shapes::kShadow, "Box"})
        EXPECT_FALSE(IsPosedShape(name));
    // A posed mesh is given one matrix for each of its parts, so a change in these counts also
    // changes how many matrices its pose has to supply.
    EXPECT_EQ(Make(Shape(shapes::kCharacter)).parts().size(), 3u);
    EXPECT_EQ(Make(Shape(shapes::kLever)).parts().size(), 2u);
    EXPECT_EQ(Make(Shape(shapes::kCollapseBridge)).parts().size(), 2u) << "posts and the deck that falls";
    EXPECT_EQ(Make(Shape(shapes::kLadderMiddle)).parts().size(), 2u) << "a plate and the chevron that turns";
}

TEST(DioramaShapes, BlocksAndRoundShapesFaceOutwards) {
    // Clockwise seen from the front: every triangle's winding normal points
    // away from the middle of its closed, convex piece.
    struct Case {
        MeshShape shape;
        glm::vec3 middle;
    };
    // For a tile the middle is half its height below the origin, so height 2 gives -1 and 0.3
    // gives -0.15. The shadow is flat and encloses nothing; a point 1 below it makes the same
    // check demand that all its triangles look up.
    const Case cases[] = {
        {Shape(shapes::kTile, {1, 2, 1}), {0, -1, 0}},
        {Shape(shapes::kTile, {3, 0.3f, 2}), {0, -0.15f, 0}},
        {Shape(shapes::kShadow), {0, -1, 0}},
    };
    for (const Case& c : cases) {
        const Mesh mesh = Make(c.shape);
        for (size_t t = 0; t + 2 < mesh.triangles().size(); t += 3) {
            glm::vec3 centre =
                (mesh.vertices()[mesh.triangles()[t]] + mesh.vertices()[mesh.triangles()[t + 1]] +
                 mesh.vertices()[mesh.triangles()[t + 2]]) /
                3.0f;
            EXPECT_GT(glm::dot(FaceNormal(mesh, t), centre - c.middle), 0)
                << c.shape.name << " triangle " << t / 3;
        }
    }
    // The character's head: every triangle of the head's ellipsoid looks away from its centre.
    const Mesh character = Make(Shape(shapes::kCharacter));
    // The parts are picked by position, 1 for the head and 2 for the eyes, and the name check
    // after it stops the test if that order changes.
    const MeshPart& head = character.parts()[1];
    ASSERT_EQ(head.name, "Head");
    // This centre and the radii below repeat the numbers the head is built with. If the two drift
    // apart, the head's vertices no longer pass the filter and the count of triangles checked
    // falls short.
    const glm::vec3 headCentre{0, 0.76f, 0.02f};
    int outward = 0, total = 0;
    for (uint32_t t = head.firstIndex; t < head.firstIndex + head.indexCount; t += 3) {
        const Mesh& mesh = character;
        glm::vec3 a = mesh.vertices()[mesh.triangles()[t]];
        // Dividing by the radii turns the ellipsoid into a unit sphere, so a vertex on the head's
        // surface has length 1. A point 0.20 above the centre gives (0,1,0) and is kept; one 0.25
        // above gives 1.25 and is skipped.
        glm::vec3 unit = (a - headCentre) / glm::vec3(0.22f, 0.20f, 0.21f);
        if (std::abs(glm::length(unit) - 1) > 0.01f) continue;  // the tuft
        ++total;
        // One corner is enough: all points of a triangle's plane give the same dot product with
        // its normal, so another corner would give the same sign.
        if (glm::dot(FaceNormal(mesh, t), a - headCentre) > 0) ++outward;
    }
    // Without a minimum, a filter that let nothing through would leave 0 equal to 0 and the test
    // would pass having checked no triangle.
    EXPECT_GT(total, 100);
    EXPECT_EQ(outward, total);
}

TEST(DioramaShapes, TileSizeGivesFootprintAndDepth) {
    // Width and depth are centred on the origin while height only goes down: size {2, 0.5, 3}
    // spans x from -1 to 1, z from -1.5 to 1.5 and y from -0.5 to 0.
    const Mesh made = Make(Shape(shapes::kTile, {2, 0.5f, 3}));
    EXPECT_NEAR(made.boundsMin().x, -1, 1e-5f);
    EXPECT_NEAR(made.boundsMax().z, 1.5f, 1e-5f);
    EXPECT_NEAR(made.boundsMin().y, -0.5f, 1e-5f);
    // The top is flat at the standing height and takes the first colour.
    Color top{0.1f, 0.2f, 0.3f, 1}, side{0.4f, 0.5f, 0.6f, 1};
    const Mesh coloured = Make(Shape(shapes::kTile, glm::vec3(1), {top, side}));
    for (size_t i = 0; i < coloured.vertices().size(); ++i) {
        // Only vertices whose normal is nearly straight up or nearly level are judged. Slanted
        // edges between top and side, and the underside, match neither branch and may take either
        // colour.
        if (coloured.normals()[i].y > 0.99f) {
            EXPECT_EQ(coloured.colors()[i], top);
        } else if (std::abs(coloured.normals()[i].y) < 0.01f) {
            EXPECT_EQ(coloured.colors()[i], side);
        }
    }
}

TEST(DioramaShapes, ColoursAreCheckedAndOneColourKeepsTheEyesDark) {
    std::string error;
    // The same error string serves all three failing calls, so each failure must replace the text
    // of the one before it for the exact comparisons to hold.
    EXPECT_FALSE(MakeDioramaShape(
        Shape(shapes::kTile, glm::vec3(1), {Color::White(), Color::White(), Color::White()}), error));
    EXPECT_EQ(error, "Tile takes 1 or 2 colours, not 3");
    EXPECT_FALSE(MakeDioramaShape(Shape(shapes::kLadder, {1, -1, 1}), error));
    EXPECT_EQ(error, "Ladder size must not be negative");
    EXPECT_FALSE(MakeDioramaShape(Shape("Teapot"), error));
    EXPECT_EQ(error, "unknown mesh shape \"Teapot\"");

    Color red{1, 0, 0, 1};
    const Mesh character = Make(Shape(shapes::kCharacter, glm::vec3(1), {red}));
    const MeshPart& eyes = character.parts()[2];
    ASSERT_EQ(eyes.name, "Eyes");
    // A part's firstIndex points into the index list, not the vertex list, so the colour is
    // reached through triangles(). Index 0 further down belongs to the first part, which does take
    // the given colour.
    const Color eye = character.colors()[character.triangles()[eyes.firstIndex]];
    EXPECT_LT(eye.r, 0.2f) << "the eyes keep their own dark colour";
    EXPECT_EQ(character.colors()[character.triangles()[0]], red);
}

TEST(DioramaShapes, RegisteredShapesAreMadeByTheMeshLibraryHeadless) {
    Log::SetEcho(false);
    Engine engine;
    // The second call checks that registering the same names again does no harm. The log capture
    // opens after both, so it hears only what making the shapes reports.
    RegisterDioramaShapes();
    RegisterDioramaShapes();
    LogCapture log;
    for (const char* name : {shapes::kTile, shapes::kCharacter, shapes::kPortal}) {
        std::shared_ptr<Mesh> mesh = MeshLibrary::Current().Get(Shape(name));
        ASSERT_TRUE(mesh) << name;
        EXPECT_GT(mesh->vertexCount(), 0) << name;
        // The library's mesh is compared with one built directly, so a part table lost on the way
        // through the library would show here.
        EXPECT_EQ(mesh->parts(), Make(Shape(name)).parts()) << name << " keeps its parts in the library";
    }
    EXPECT_TRUE(log.lines().empty());
    Log::SetEcho(true);
}

}  // namespace
}  // namespace trio::test
