// The procedural meshes of the diorama: flat-shaded bevelled blocks for the
// board, rounded shapes for the characters, all with vertex colours.
#include "look/DioramaShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "look/MoverShapes.h"
#include "look/ShapeBuilder.h"

namespace trio {

namespace {

constexpr float kPi = kShapePi;

// The top face lies at y = 0 and the block hangs below it, so a thicker tile does not lift what
// stands on it: size (1, 0.4, 1) fills y from -0.4 to 0. When Palette returns false, this and the
// other generators stop before adding any geometry and pass the failure on.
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
    // The upper block takes 40 percent of the depth and the lower one the rest: a depth of 1 gives
    // 0 to -0.4 and -0.4 to -1.
    float layer = depth * 0.4f;
    // The step is at most 0.25 and at most a fifth of either half-width, so a narrow base keeps a
    // lower block of positive width. With hx = 0.5 the inset is 0.1 and the lower half-width 0.4.
    float inset = std::min({0.25f, hx * 0.2f, hz * 0.2f});
    b.BevelBox({-hx, -layer, -hz}, {hx, 0, hz}, 0.12f, c[0], c[1], Darker(c[1], 0.8f));
    b.BevelBox({-hx + inset, -depth, -hz + inset}, {hx - inset, -layer, hz - inset}, 0, c[2], c[2],
               Darker(c[2], 0.8f));
    return true;
}

bool Ladder(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.70f, 0.50f, 0.32f)}, 1, c, error)) return false;
    // The thickness is fixed and size.z is not used: scaling changes the ladder's width and height
    // but not how stout its rails and rungs are.
    float hw = s.size.x * 0.5f, h = s.size.y, t = 0.035f;
    b.Box({-hw, 0, -t}, {-hw + 2 * t, h, t}, c[0]);
    b.Box({hw - 2 * t, 0, -t}, {hw, h, t}, c[0]);
    // A taller ladder gets more rungs, not wider spacing. At height 1 they sit at 0.18, 0.43, 0.68
    // and 0.93; the limit of 0.95 keeps a rung from reaching the top of the rails.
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
    // A part of its own, so that it can be posed apart from the block. The rod starts at 0.12,
    // inside the block whose top is at 0.18, and ends at 0.68 inside the knob, which spans 0.63 to
    // 0.77, so no gap shows at either end.
    b.BeginPart("Handle");
    b.Box(glm::vec3(-0.03f, 0.12f, -0.03f) * k, glm::vec3(0.03f, 0.68f, 0.03f) * k, c[1]);
    b.Ellipsoid(glm::vec3(0, 0.70f, 0) * k, glm::vec3(0.07f) * k, c[2], 12);
    return true;
}

// Shared by the whole pad and the separate rim, so the two cannot drift apart. Only the radii
// scale with k; the height stays 0.05 at any size.
void PadRimOf(float k, const Color& rim, ShapeBuilder& b) {
    b.Tube(0.36f * k, 0.44f * k, 0, 0.05f, rim, rim, 28);
}

void PadLightOf(float k, const Color& pad, ShapeBuilder& b) {
    // The radius stays 0.01 * k inside the rim's inner edge, so their walls never coincide, and
    // the top at 0.07 stands 0.02 above the rim.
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
    // The rim's colour is the first one here, while the whole pad takes it as its second.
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
    // RuneGlyphOf works out the same h, w and d. Change both together, or the glyph sinks into the
    // stone or floats off it.
    float h = 0.6f * size.y, w = 0.18f * size.x, d = 0.07f * size.z;
    b.BevelBox({-w, 0, -d}, {w, h, d}, 0.04f, stone, stone, Darker(stone, 0.8f));
}

// The glyph: a diamond standing out of the front face, and of the back one,
// so that it shows whichever way the stone is turned.
void RuneGlyphOf(const glm::vec3& size, const Color& glyph, ShapeBuilder& b) {
    float h = 0.6f * size.y, w = 0.18f * size.x, d = 0.07f * size.z;
    // At size 1 the stone is 0.6 high, so the diamond is centred at 0.33, reaches from 0.21 to
    // 0.45 and is 0.09 wide to either side, half of the stone's own 0.18.
    float cy = h * 0.55f, gy = h * 0.2f, gx = w * 0.5f;
    for (float side : {1.0f, -1.0f}) {
        // z0 lies on the stone's face and z1 in front of it. The 0.02 of relief does not scale, so
        // a thin stone's glyph stands out as far as a thick one's.
        float z0 = side * d, z1 = side * (d + 0.02f);
        glm::vec3 face[4] = {{0, cy + gy, z1}, {gx, cy, z1}, {0, cy - gy, z1}, {-gx, cy, z1}};
        glm::vec3 base[4] = {{0, cy + gy, z0}, {gx, cy, z0}, {0, cy - gy, z0}, {-gx, cy, z0}};
        b.Quad(face[0], face[1], face[2], face[3], {0, 0, side}, glyph);
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) % 4;
            glm::vec3 mid = (face[i] + face[j]) * 0.5f;
            // The edge's midpoint seen from the glyph's centre gives an outward direction for the
            // side wall. At size 1 the first edge gives (0.045, 0.06), which normalises to (0.6,
            // 0.8).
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
    // Only size.y counts, so the ring stays round. Centring it at R + r rests it on the floor: at
    // size 1 the centre is at 0.48 and the ring spans 0 to 0.96.
    float R = 0.42f * s.size.y, r = 0.06f * s.size.y;
    glm::vec3 centre{0, R + r, 0};
    b.Torus(centre, R, r, c[0], 28, 8);
    // The veil, seen from both sides.
    for (float side : {1.0f, -1.0f}) {
        // Each side gets vertices of its own because a vertex carries one normal, and the two
        // sides face opposite ways.
        uint32_t mid = b.Vertex(centre, {0, 0, side}, c[1]);
        uint32_t first = 0;
        for (int i = 0; i < 28; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / 28;
            // The rim has 0.6 of the centre's opacity, so the veil thins outwards: the default 0.5
            // falls to 0.3.
            uint32_t v = b.Vertex(centre + glm::vec3(std::cos(a), std::sin(a), 0) * R, {0, 0, side},
                                  Color{c[1].r, c[1].g, c[1].b, c[1].a * 0.6f});
            if (i == 0) first = v;
        }
        // Counts on the rim's vertices having consecutive indices from first on. The remainder
        // closes the fan: the last triangle joins first + 27 to first.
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
    // The belly overlaps the body and reaches z = 0.25, just past the body's front at 0.23, so it
    // shows as a patch on the front only.
    b.Ellipsoid(glm::vec3(0, 0.27f, 0.12f) * k, glm::vec3(0.17f, 0.19f, 0.13f) * k, c[1], 14);
    b.BeginPart("Head");
    b.Ellipsoid(glm::vec3(0, 0.76f, 0.02f) * k, glm::vec3(0.22f, 0.20f, 0.21f) * k, c[0], 18);
    // The negative angle about x leans the tuft back towards -z, away from the face.
    b.Ellipsoid(glm::vec3(0, 0.97f, -0.02f) * k, glm::vec3(0.05f, 0.09f, 0.05f) * k, c[0], 10,
                glm::angleAxis(-0.4f, glm::vec3(1, 0, 0)));
    b.BeginPart("Eyes");
    // The eyes are half sunk into the head. Its surface at that spot is near z = 0.21 and an eye
    // spans 0.17 to 0.23, so only a shallow bulge shows.
    for (float x : {-0.08f, 0.08f})
        b.Ellipsoid(glm::vec3(x, 0.79f, 0.20f) * k, glm::vec3(0.035f, 0.055f, 0.03f) * k, c[2], 10);
    return true;
}

bool TapMarker(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(1.0f, 0.96f, 0.75f)}, 1, c, error)) return false;
    // size.x scales the marker in both floor directions, while the height stays at 0.03.
    float k = s.size.x, y = 0.03f;
    b.Tube(0.30f * k, 0.38f * k, 0.0f, y, c[0], c[0], 32);
    // Four arrows pointing in at the tile.
    for (int i = 0; i < 4; ++i) {
        // The extra eighth of a turn puts the arrows on the diagonals. The first points along
        // (0.71, 0, 0.71), and at size 1 its tip is 0.42 out, just beyond the ring's edge at 0.38.
        float a = kPi * 0.5f * static_cast<float>(i) + kPi * 0.25f;
        // across is dir turned a quarter within the floor plane, so the two base corners lie
        // evenly on either side of the arrow's axis.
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
    // The rim has opacity 0, which gives the shadow a soft edge. The lift of 0.015 keeps it from
    // sharing a plane with a floor at y = 0, where the two would flicker.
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
    // Fills the opening at the back of the frame. Its front is at z = -0.2 and the leaves start at
    // z = 0, which leaves the recess between them.
    b.Box(glm::vec3(-0.7f, 0, -0.25f) * k, glm::vec3(0.7f, 2.2f, -0.2f) * k, Darker(c[1], 0.6f));
    // The two leaves, hinged on the posts; their pose swings them open.
    b.BeginPart("LeftLeaf");
    // The leaves stop 0.02 short of the floor, the lintel and each other. Without that clearance
    // their faces would touch where they meet.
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
    // A piece without arms gets no hub either and stays a plain stone.
    if (arms.size() > 0) b.Box(glm::vec3(-w, top, -w) * k, glm::vec3(w, top + lift, w) * k, c[1]);
    for (const glm::vec2& arm : arms) {
        // Only the sign of an arm's components matters. An arm runs from the hub's edge to the
        // stone's edge and is as wide as the hub across: (0, 1) gives x from -0.09 to 0.09 and z
        // from 0.09 to 0.45. Starting at the edge keeps it from overlapping the hub.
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
    // At 0.11 wide it fits into the channel's 0.18 with 0.035 to spare on either side. Its height
    // of 0.03 is more than the channel's 0.012, so it shows when laid on the stone at the same
    // level.
    b.Box(glm::vec3(-0.055f, 0, -0.5f) * k, glm::vec3(0.055f, 0.03f, 0.5f) * k, c[0]);
    return true;
}

// A power stone: a cut gem on a piece's channel.
bool PowerStone(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.9f, 0.9f, 0.9f)}, 1, c, error)) return false;
    glm::vec3 k = s.size;
    // Six segments are few enough to read as facets. The gem reaches down to y = -0.04, so it is
    // set into the surface it is placed on.
    b.Ellipsoid(glm::vec3(0, 0.07f, 0) * k, glm::vec3(0.14f, 0.11f, 0.14f) * k, c[0], 6);
    return true;
}

// The ring the stone sits in.
bool PowerStoneRim(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.7f, 0.7f, 0.7f)}, 1, c, error)) return false;
    // The inner radius of 0.15 clears the power stone's 0.14 at equal size.
    b.Tube(0.15f * s.size.x, 0.21f * s.size.x, 0, 0.05f * s.size.y, c[0], c[0], 18);
    return true;
}

bool Pot(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.80f, 0.52f, 0.36f), Rgb(0.62f, 0.38f, 0.26f)}, 2, c, error)) return false;
    glm::vec3 k = s.size;
    b.Ellipsoid(glm::vec3(0, 0.24f, 0) * k, glm::vec3(0.22f, 0.24f, 0.22f) * k, c[0], 16);
    // The neck starts at 0.42, where the body is still about 0.15 in radius at size 1. Its outer
    // radius of 0.12 is therefore buried there and the join shows no gap.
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
        // The index sets the turn and the size, so the pieces differ but come out the same in
        // every run: turns of 0, 0.9, 1.8 and 2.7 radians, half-lengths from 0.07 down to 0.04.
        glm::quat turn = glm::angleAxis(0.9f * static_cast<float>(i), glm::vec3(0, 1, 0));
        glm::vec3 half = glm::vec3(0.07f - 0.01f * static_cast<float>(i), 0.02f, 0.05f) * k;
        // Raised by half its thickness, so that the piece lies on the floor and not halfway
        // through it.
        glm::vec3 centre = at[i] * k + glm::vec3(0, half.y, 0);
        glm::vec3 corner[8];
        // The bits of n choose the corner: 1 is +x, 2 is +y, 4 is +z. Corner 5, for example, is
        // right, bottom, front. The faces below are picked by these numbers.
        for (int n = 0; n < 8; ++n)
            corner[n] = centre + turn * glm::vec3(n & 1 ? half.x : -half.x, n & 2 ? half.y : -half.y,
                                                  n & 4 ? half.z : -half.z);
        glm::vec3 up = turn * glm::vec3(0, 1, 0), right = turn * glm::vec3(1, 0, 0),
                  front = turn * glm::vec3(0, 0, 1);
        // Five faces are enough: the underside lies on the floor and is left out.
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
        // The cross product's sign depends on the order of the corners, so the normal is turned to
        // face up here, and down for the lower facets.
        if (crown.y < 0) crown = -crown;
        const Color lit = Darker(c[0], 0.9f + 0.1f * static_cast<float>(i % 2));
        b.Quad(a, d, td, ta, crown, lit);
        // The lower facets meet at the origin, so the gem stands on its point and the object's
        // position is that point.
        glm::vec3 tip{0, 0, 0};
        glm::vec3 pavilion = glm::normalize(glm::cross(d - a, tip - a));
        if (pavilion.y > 0) pavilion = -pavilion;
        b.Triangle(b.Vertex(a, pavilion, Darker(lit, 0.75f)), b.Vertex(d, pavilion, Darker(lit, 0.75f)),
                   b.Vertex(tip, pavilion, Darker(lit, 0.75f)));
    }
    // Closes the flat top that the upper facets leave open at radius 0.06.
    b.Disc(table, top, Rgb(1, 0.95f, 0.75f), c[0], 8);
    return true;
}

bool LaserSlab(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.55f, 0.92f, 1.0f, 0.45f)}, 1, c, error)) return false;
    // The slab fills its whole length along z but only 0.9 of its width, so slabs laid end to end
    // join up while a margin stays free at the sides.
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
    // The lit strip sits on the casing's top at 0.05 and rises 0.015 above it.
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
    // The ropes further down are added to this part as well, so posing the deck takes them along
    // and leaves the posts standing.
    b.BeginPart("Deck");
    // Five planks across the bridge with gaps between them, a shade apart.
    for (int i = 0; i < 5; ++i) {
        // The centres run from -0.4 to 0.4 in steps of 0.2. A plank is 0.17 deep, which leaves
        // gaps of 0.03.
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
    // The plate faces +z and lies at 0.01 * k. The chevron is at 0.02 * k, in front of it, so the
    // two do not fight for the same depth.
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
        // across is the bar's direction turned a quarter within the plate's plane; scaled to 0.03
        // * k it is half the bar's width.
        glm::vec3 along = glm::normalize(hi - lo), across{-along.y, along.x, 0};
        across *= 0.03f * k;
        b.Quad(lo - across, lo + across, hi + across, hi - across, {0, 0, 1}, c[1]);
    }
    return true;
}

// The story screens' props.

// A pseudo-random number in 0..1 from a whole number: the same prop comes out the same in every run.
float Jitter(int i) {
    const float x = std::sin(static_cast<float>(i) * 12.9898f) * 43758.547f;
    // Taking off the floor leaves a fraction from 0 up to 1 for negative values too: -2.25 becomes
    // 0.75.
    return x - std::floor(x);
}

// A faceted cone on the floor: `segments` faces from a ring of radii r (x and
// z; each corner pulled in a little by jitter) up to height h; faces above
// snowLine of the height take the top colour.
void Cone(ShapeBuilder& b, glm::vec3 foot, glm::vec2 r, float h, int segments, float snowLine,
          const Color& side, const Color& top, int seed) {
    const glm::vec3 apex = foot + glm::vec3(0, h, 0);
    std::vector<glm::vec3> ring;
    for (int i = 0; i < segments; ++i) {
        // A corner moves forward by at most 0.3 of a step, so neighbours keep at least 0.7 of a
        // step between them and never change order. That keeps the ring from folding over itself.
        const float a =
            2 * kPi * (static_cast<float>(i) + 0.3f * Jitter(seed + i)) / static_cast<float>(segments);
        // The radius shrinks by up to 22 percent. The different index draws another number than
        // the angle's, so the two are not tied together.
        const float k = 1 - 0.22f * Jitter(seed + 31 * i + 7);
        ring.push_back(foot + glm::vec3(std::cos(a) * r.x, 0, std::sin(a) * r.y) * k);
    }
    for (int i = 0; i < segments; ++i) {
        const glm::vec3 p0 = ring[static_cast<size_t>(i)];
        const glm::vec3 p1 = ring[static_cast<size_t>((i + 1) % segments)];
        glm::vec3 n = glm::normalize(glm::cross(p1 - p0, apex - p0));
        const glm::vec3 out = (p0 + p1) * 0.5f - foot;
        // Compared with the horizontal direction from the foot's centre, an inward normal is
        // flipped, so lighting does not depend on the ring's winding.
        if (glm::dot(n, glm::vec3(out.x, 0, out.z)) < 0) n = -n;
        // snowLine is the fraction of the way from the floor to the tip: 0.68 changes colour at 68
        // percent of the height. At 1 both points fall on the apex, the side colour covers the
        // whole cone and the cap has no area.
        const glm::vec3 m0 = glm::mix(p0, apex, snowLine), m1 = glm::mix(p1, apex, snowLine);
        b.Quad(p0, p1, m1, m0, n, side);
        b.Triangle(b.Vertex(m0, n, top), b.Vertex(m1, n, top), b.Vertex(apex, n, top));
    }
}

bool Peak(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.56f, 0.58f, 0.68f), Rgb(0.96f, 0.97f, 1.0f)}, 2, c, error)) return false;
    // Fewer than three sides would enclose nothing. The count is also the jitter's seed below, so
    // peaks with the same count share one outline, stretched to their size.
    const int segments = std::max(3, s.segments);
    Cone(b, glm::vec3(0), glm::vec2(s.size.x, s.size.z) * 0.5f, s.size.y, segments, 0.68f, c[0], c[1],
         segments);
    return true;
}

bool Tree(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.45f, 0.68f, 0.40f), Rgb(0.55f, 0.40f, 0.28f)}, 1, c, error)) return false;
    glm::vec3 k = s.size;
    b.Cylinder(0.07f * k.x, 0, 0.5f * k.y, c[1], c[1], 8);
    // The crown reaches down to 0.44 and the trunk up to 0.5, so they overlap and the joint stays
    // hidden.
    b.Ellipsoid(glm::vec3(0, 0.80f, 0) * k, glm::vec3(0.36f, 0.36f, 0.36f) * k, c[0], 14);
    b.Ellipsoid(glm::vec3(0.2f, 0.64f, 0.08f) * k, glm::vec3(0.22f, 0.2f, 0.22f) * k, Darker(c[0], 0.92f),
                12);
    return true;
}

bool Pine(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.30f, 0.55f, 0.42f), Rgb(0.50f, 0.36f, 0.26f)}, 1, c, error)) return false;
    glm::vec3 k = s.size;
    b.Cylinder(0.06f * k.x, 0, 0.3f * k.y, c[1], c[1], 8);
    const glm::vec2 r = glm::vec2(k.x, k.z) * 0.5f;
    // The three tiers span 0.22 to 0.67, 0.45 to 0.83 and 0.66 to 1.0 of the height. A tier starts
    // below the tip of the one beneath it, so no gap opens. The different seeds keep their corners
    // from lining up.
    Cone(b, glm::vec3(0, 0.22f, 0) * k, r, 0.45f * k.y, 7, 1, c[0], c[0], 3);
    Cone(b, glm::vec3(0, 0.45f, 0) * k, r * 0.78f, 0.38f * k.y, 7, 1, Darker(c[0], 1.06f), c[0], 11);
    Cone(b, glm::vec3(0, 0.66f, 0) * k, r * 0.55f, 0.34f * k.y, 7, 1, Darker(c[0], 1.12f), c[0], 23);
    return true;
}

bool Lamp(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(1.0f, 0.86f, 0.52f)}, 1, c, error)) return false;
    // Centred on its origin, unlike the props that stand on the floor, so it is placed by its
    // middle. The size is its full diameter.
    b.Ellipsoid(glm::vec3(0), 0.5f * s.size, c[0], 10);
    return true;
}

bool Cloud(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(1, 1, 1)}, 1, c, error)) return false;
    glm::vec3 k = s.size;
    // The four puffs reach down to about the same height, -0.25 to -0.24, which gives the cloud a
    // level underside. Move one and its bottom should stay near there.
    b.Ellipsoid(glm::vec3(0, 0.05f, 0) * k, glm::vec3(0.28f, 0.3f, 0.26f) * k, c[0], 14);
    b.Ellipsoid(glm::vec3(-0.26f, -0.04f, 0.02f) * k, glm::vec3(0.22f, 0.2f, 0.2f) * k, c[0], 12);
    b.Ellipsoid(glm::vec3(0.27f, -0.06f, -0.02f) * k, glm::vec3(0.24f, 0.18f, 0.2f) * k, c[0], 12);
    b.Ellipsoid(glm::vec3(0, -0.12f, 0) * k, glm::vec3(0.5f, 0.12f, 0.24f) * k, Darker(c[0], 0.96f), 14);
    return true;
}

bool Lantri(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s,
                 {Rgb(1.0f, 0.82f, 0.42f), Rgb(1.0f, 0.95f, 0.76f), Rgb(0.42f, 0.36f, 0.44f),
                  Rgb(0.16f, 0.12f, 0.16f)},
                 2, c, error))
        return false;
    glm::vec3 k = s.size;
    // A round lantern of a body with a glowing belly, a cap with a ring to hang by, and two eyes.
    b.Ellipsoid(glm::vec3(0, 0.42f, 0) * k, glm::vec3(0.30f, 0.34f, 0.30f) * k, c[0], 20);
    b.Ellipsoid(glm::vec3(0, 0.36f, 0.15f) * k, glm::vec3(0.2f, 0.22f, 0.16f) * k, c[1], 16);
    // The inner radius of 0 makes this a solid disc. It starts at 0.70, below the body's top at
    // 0.76, so the cap sits down over the body.
    b.Tube(0, 0.19f * k.x, 0.70f * k.y, 0.80f * k.y, c[2], c[2], 16);
    b.Ellipsoid(glm::vec3(0, 0.80f, 0) * k, glm::vec3(0.19f, 0.07f, 0.19f) * k, c[2], 16);
    // The ring's lowest point is at 0.84, inside the cap's dome, which rises to 0.87, so the ring
    // looks fixed to it.
    b.Torus(glm::vec3(0, 0.93f, 0) * k, 0.07f * k.x, 0.02f * k.x, c[2], 16, 8);
    for (float x : {-0.1f, 0.1f})
        b.Ellipsoid(glm::vec3(x, 0.5f, 0.27f) * k, glm::vec3(0.035f, 0.05f, 0.03f) * k, c[3], 10);
    return true;
}

bool Chest(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.62f, 0.40f, 0.24f), Rgb(0.86f, 0.70f, 0.32f)}, 1, c, error)) return false;
    glm::vec3 k = s.size;
    b.BevelBox(glm::vec3(-0.5f, 0, -0.32f) * k, glm::vec3(0.5f, 0.48f, 0.32f) * k, 0.03f, c[0], c[0],
               Darker(c[0], 0.8f));
    // The bands stand 0.02 proud of the front and back and 0.01 above the top. Flush with the
    // wood, their faces would share its planes and flicker.
    for (float x : {-0.32f, 0.32f})
        b.Box(glm::vec3(x - 0.05f, 0, -0.34f) * k, glm::vec3(x + 0.05f, 0.49f, 0.34f) * k, c[1]);
    b.Box(glm::vec3(-0.07f, 0.3f, 0.32f) * k, glm::vec3(0.07f, 0.46f, 0.36f) * k, c[1]);
    return true;
}

// The chest's lid, hinged at its back edge: it lies from z = 0 (the hinge) to the front, +z.
bool ChestLid(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.66f, 0.43f, 0.26f), Rgb(0.86f, 0.70f, 0.32f)}, 1, c, error)) return false;
    glm::vec3 k = s.size;
    // The depth of 0.64 is the chest's own, -0.32 to 0.32. At equal size the closed lid therefore
    // belongs at (0, 0.48, -0.32) times the size, and turning it about x there opens it.
    b.BevelBox(glm::vec3(-0.5f, 0, 0) * k, glm::vec3(0.5f, 0.2f, 0.64f) * k, 0.06f, c[0], c[0],
               Darker(c[0], 0.8f));
    // Same x as the chest's bands, so they run on across the closed lid.
    for (float x : {-0.32f, 0.32f})
        b.Box(glm::vec3(x - 0.05f, -0.01f, -0.02f) * k, glm::vec3(x + 0.05f, 0.21f, 0.66f) * k, c[1]);
    return true;
}

bool Coins(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(1.0f, 0.80f, 0.26f)}, 1, c, error)) return false;
    glm::vec3 k = s.size;
    // A heap, and coins lying on it and around it.
    b.Ellipsoid(glm::vec3(0), glm::vec3(0.42f, 0.26f, 0.34f) * k, Darker(c[0], 0.9f), 16);
    for (int i = 0; i < 14; ++i) {
        // The square root spreads the coins evenly over the area; a plain random distance would
        // crowd them at the middle.
        const float a = 2 * kPi * Jitter(i * 5 + 1), d = 0.48f * std::sqrt(Jitter(i * 7 + 2));
        glm::vec3 at{std::cos(a) * d * 0.9f, 0, std::sin(a) * d * 0.75f};
        // Tests the spot against the heap's outline, since 0.18 and 0.12 are close to 0.42 and
        // 0.34 squared. At x = 0.3, z = 0 it gives 0.5, so the coin lies at 0.26 * 0.71 = 0.18.
        // Outside the outline it is not positive and the coin lies on the floor.
        const float over = 1 - (at.x * at.x) / 0.18f - (at.z * at.z) / 0.12f;
        at.y = over > 0 ? 0.26f * std::sqrt(over) : 0;
        // The box is given by its low corner, so half the coin's width is taken off to centre it
        // on the spot.
        const glm::vec3 lo = at * k + glm::vec3(-0.07f, 0, -0.07f) * k;
        b.BevelBox(lo, lo + glm::vec3(0.14f, 0.03f, 0.14f) * k, 0.01f, c[0], Darker(c[0], 0.85f), c[0]);
    }
    return true;
}

bool Campfire(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.60f, 0.58f, 0.60f), Rgb(0.50f, 0.34f, 0.22f)}, 1, c, error)) return false;
    glm::vec3 k = s.size;
    // Eight stones evenly round a ring of radius 0.4, scaled by 0.85 to 1.15 so that they do not
    // look alike.
    for (int i = 0; i < 8; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 8;
        b.Ellipsoid(glm::vec3(std::cos(a) * 0.4f, 0.04f, std::sin(a) * 0.4f) * k,
                    glm::vec3(0.09f, 0.06f, 0.08f) * k * (0.85f + 0.3f * Jitter(i)), c[0], 8);
    }
    // Three logs crossing at the centre. The right-hand rotation applies first: a log is tilted to
    // lift one end, then turned about the vertical.
    for (float turn : {0.5f, -0.6f, 1.6f})
        b.Ellipsoid(glm::vec3(0, 0.06f, 0) * k, glm::vec3(0.32f, 0.05f, 0.05f) * k, c[1], 10,
                    glm::angleAxis(turn, glm::vec3(0, 1, 0)) * glm::angleAxis(0.15f, glm::vec3(0, 0, 1)));
    return true;
}

const ShapeTable& Shapes() {
    // Built on the first call and kept for the program's life, so references and iterators into it
    // stay valid. The flag beside a generator marks a shape as posed, which IsPosedShape reports.
    // A new shape needs only its entry here to be both registered and buildable.
    static const ShapeTable all = WithMoverShapes({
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
             // Open towards +z and +x.
             return Piece(s, b, e, {{0, 1}, {1, 0}});
         }}},
        {shapes::kPieceEndCap, {[](const MeshShape& s, ShapeBuilder& b, std::string& e) {
             return Piece(s, b, e, {{0, 1}});
         }}},
        {shapes::kPieceT, {[](const MeshShape& s, ShapeBuilder& b, std::string& e) {
             // Open towards +z, +x and -x; the side towards -z stays closed.
             return Piece(s, b, e, {{0, 1}, {1, 0}, {-1, 0}});
         }}},
        {shapes::kPot, {Pot}},
        {shapes::kPotShards, {PotShards}},
        {shapes::kLaserSlab, {LaserSlab, true}},
        {shapes::kLaserEmitter, {LaserEmitter}},
        {shapes::kCollapseBridge, {CollapseBridgeDeck, true}},
        {shapes::kLadderMiddle, {LadderMiddleHint}},
        {shapes::kLamp, {Lamp, true}},
        {shapes::kCollectable, {Collectable}},
        {shapes::kPeak, {Peak}},
        {shapes::kTree, {Tree}},
        {shapes::kPine, {Pine}},
        {shapes::kCloud, {Cloud}},
        {shapes::kLantri, {Lantri}},
        {shapes::kChest, {Chest}},
        {shapes::kChestLid, {ChestLid}},
        {shapes::kCoins, {Coins}},
        {shapes::kCampfire, {Campfire}},
    });
    return all;
}

}  // namespace

// Failure comes back as nullopt with the reason in error. The size is checked before the generator
// runs, because the generators multiply by it without testing it themselves.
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
    // One function serves all the names, the movers' included, and finds the generator again by
    // shape.name. The name registered must therefore be the table's key.
    for (const auto& [name, info] : Shapes()) MeshShapes::Register(name, MakeDioramaShape);
}

// An unknown name counts as not posed.
bool IsPosedShape(std::string_view name) {
    auto it = Shapes().find(name);
    return it != Shapes().end() && it->second.posed;
}

}  // namespace trio
