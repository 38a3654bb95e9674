// The moving mechanisms' meshes: wood, iron and snow in the diorama's soft
// palette, built from boxes, turned boxes and prisms about the z axis.
#include "look/MoverShapes.h"

namespace trio {

namespace {

// A box of half extents `half` about `centre`, turned by `turn`.
void TurnedBox(ShapeBuilder& b, const glm::vec3& centre, const glm::vec3& half, const glm::quat& turn,
               const Color& c) {
    // The bits of n pick the signs: bit 0 is +x, bit 1 is +y, bit 2 is +z, so corner 5 (binary
    // 101) lies at +x, -y, +z before the turn.
    glm::vec3 corner[8];
    for (int n = 0; n < 8; ++n)
        corner[n] = centre + turn * glm::vec3(n & 1 ? half.x : -half.x, n & 2 ? half.y : -half.y,
                                              n & 4 ? half.z : -half.z);
    // The turned axes serve as face normals. They must point outward, because Triangle winds each
    // face by them.
    const glm::vec3 x = turn * glm::vec3(1, 0, 0), y = turn * glm::vec3(0, 1, 0),
                    z = turn * glm::vec3(0, 0, 1);
    // Each Quad takes its corners in order round the face; a crossed order would fold it. The
    // shades follow the box's own axes, so a turned box carries its darker underside round with
    // it.
    b.Quad(corner[2], corner[3], corner[7], corner[6], y, c);
    b.Quad(corner[0], corner[1], corner[5], corner[4], -y, Darker(c, 0.8f));
    b.Quad(corner[1], corner[3], corner[7], corner[5], x, Darker(c, 0.92f));
    b.Quad(corner[0], corner[2], corner[6], corner[4], -x, Darker(c, 0.92f));
    b.Quad(corner[4], corner[5], corner[7], corner[6], z, c);
    b.Quad(corner[0], corner[1], corner[3], corner[2], -z, Darker(c, 0.88f));
}

// A positive angle turns +x towards +y, so a box turned by a has its local x along (cos a, sin a):
// x is the radial size, y the tangential one and z the thickness along the axle.
glm::quat AboutZ(float radians) {
    return glm::angleAxis(radians, glm::vec3(0, 0, 1));
}

// A round prism about the z axis from z0 to z1 (its caps facing -z and +z).
void ZCylinder(ShapeBuilder& b, float r, float z0, float z1, const Color& side, const Color& cap,
               int segments) {
    // Point i = segments comes back round to point 0, so the last segment closes the prism without
    // a special case.
    const auto at = [&](int i, float z) {
        const float a = 2 * kShapePi * static_cast<float>(i) / static_cast<float>(segments);
        return glm::vec3(r * std::cos(a), r * std::sin(a), z);
    };
    // Neighbouring segments use the same radial normal at their shared edge, which makes the side
    // look round. The caps get vertices of their own, so the rim stays a hard edge. r must be
    // above 0, or there is no direction to normalize.
    for (int i = 0; i < segments; ++i) {
        const glm::vec3 a0 = at(i, z0), a1 = at(i + 1, z0), b0 = at(i, z1), b1 = at(i + 1, z1);
        const glm::vec3 n0 = glm::normalize(glm::vec3(a0.x, a0.y, 0)),
                        n1 = glm::normalize(glm::vec3(a1.x, a1.y, 0));
        const uint32_t v0 = b.Vertex(a0, n0, side), v1 = b.Vertex(b0, n0, side);
        const uint32_t v2 = b.Vertex(b1, n1, side), v3 = b.Vertex(a1, n1, side);
        b.Triangle(v0, v1, v2);
        b.Triangle(v0, v2, v3);
        // Both caps list their points in the same order; the normal's sign makes Triangle wind
        // them to opposite sides.
        for (const auto& [z, normal] : {std::pair{z0, -1.0f}, std::pair{z1, 1.0f}}) {
            const glm::vec3 n{0, 0, normal};
            b.Triangle(b.Vertex({0, 0, z}, n, cap), b.Vertex(at(i, z), n, cap),
                       b.Vertex(at(i + 1, z), n, cap));
        }
    }
}

// The bar width and height are fixed; size only moves the bars apart. The last two bars fit
// between the first two, so no corner is drawn twice: with size.z 1 they run from z -0.43 to 0.43.
// size.z must stay above 0.14, twice the bar width.
bool Trim(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.95f, 0.82f, 0.45f)}, 1, c, error)) return false;
    const float hx = 0.5f * s.size.x, hz = 0.5f * s.size.z, w = 0.07f, h = 0.03f;
    b.Box({-hx, 0, -hz}, {hx, h, -hz + w}, c[0]);
    b.Box({-hx, 0, hz - w}, {hx, h, hz}, c[0]);
    b.Box({-hx, 0, -hz + w}, {-hx + w, h, hz - w}, c[0]);
    b.Box({hx - w, 0, -hz + w}, {hx, h, hz - w}, c[0]);
    return true;
}

bool HubRing(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.95f, 0.82f, 0.45f)}, 1, c, error)) return false;
    b.Tube(0.27f * s.size.x, 0.35f * s.size.x, -0.08f, 0.02f, c[0], c[0], 24);
    return true;
}

// Only z is a unit length, since Stretch scales the object along z; gauge and thickness stay the
// same however long the run is.
bool Rail(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.48f, 0.46f, 0.50f)}, 1, c, error)) return false;
    for (float x : {-0.3f, 0.3f}) b.Box({x - 0.035f, -0.05f, 0}, {x + 0.035f, 0.02f, 1}, c[0]);
    return true;
}

bool Beam(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.55f, 0.95f, 1.0f, 0.75f)}, 1, c, error)) return false;
    ZCylinder(b, 0.045f * s.size.x, -1, 0, c[0], c[0], 10);
    return true;
}

// size.y is a depth measured from the origin, not the post's length: 1.3 gives a post from -1.3 to
// -0.1 with the cap on top of it. It has to exceed 0.1. Tube draws no bottom face, so the foot is
// open.
bool Hub(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.66f, 0.63f, 0.62f), Rgb(0.74f, 0.56f, 0.38f)}, 2, c, error)) return false;
    const float r = 0.25f * s.size.x;
    b.Tube(0, r, -s.size.y, -0.1f, c[0], c[0], 20);
    b.Tube(0, r * 1.15f, -0.1f, -0.04f, c[1], c[1], 20);
    return true;
}

// The bar hangs 0.14 to 0.24 below its own z axis, so a line drawn from centre to tile leaves it
// underneath both.
bool Spoke(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.66f, 0.48f, 0.32f)}, 1, c, error)) return false;
    b.Box({-0.07f, -0.24f, 0}, {0.07f, -0.14f, 1}, c[0]);
    return true;
}

bool Cradle(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.62f, 0.45f, 0.30f)}, 1, c, error)) return false;
    const float t = 0.04f;
    for (float x : {-0.42f, 0.42f}) b.Box({x - t, 0, -t}, {x + t, 1, t}, c[0]);
    // A factor above 1 makes Darker lighten. The bar is centred on y = 1, sinking 0.04 into the
    // post tops, and sticks out 0.02 past them on each side.
    b.Box({-0.48f, 1 - t, -t}, {0.48f, 1 + t, t}, Darker(c[0], 1.1f));
    return true;
}

bool Rope(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.86f, 0.76f, 0.55f)}, 1, c, error)) return false;
    ZCylinder(b, 0.022f * s.size.x, 0, 1, c[0], c[0], 6);
    return true;
}

bool Pulley(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.66f, 0.48f, 0.32f), Rgb(0.45f, 0.43f, 0.47f)}, 2, c, error)) return false;
    // k scales the radii only; the thickness along z is fixed, with the axle showing 0.1 beyond
    // each face.
    const float k = s.size.x;
    ZCylinder(b, 0.42f * k, -0.06f, 0.06f, c[0], Darker(c[0], 1.08f), 24);
    ZCylinder(b, 0.08f * k, -0.16f, 0.16f, c[1], c[1], 10);
    return true;
}

bool Gear(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.56f, 0.54f, 0.58f), Rgb(0.80f, 0.64f, 0.36f)}, 2, c, error)) return false;
    const float k = s.size.x;
    ZCylinder(b, 0.36f * k, -0.07f, 0.07f, c[0], Darker(c[0], 1.08f), 28);
    constexpr int kTeeth = 10;
    for (int i = 0; i < kTeeth; ++i) {
        const float a = 2 * kShapePi * static_cast<float>(i) / kTeeth;
        // At k = 1 a tooth spans radius 0.34 to 0.46, so its foot is sunk into the 0.36 disc and
        // no gap shows.
        TurnedBox(b, glm::vec3(std::cos(a), std::sin(a), 0) * (0.4f * k), glm::vec3(0.06f, 0.05f, 0.06f) * k,
                  AboutZ(a), c[0]);
    }
    ZCylinder(b, 0.1f * k, -0.1f, 0.1f, c[1], c[1], 12);
    return true;
}

bool Sled(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.78f, 0.32f, 0.28f), Rgb(0.46f, 0.44f, 0.48f)}, 2, c, error)) return false;
    // Size applies per axis here, so a sled can be made longer without growing wider; the deck's
    // bevel keeps its 0.03.
    const glm::vec3 k = s.size;
    b.BevelBox(glm::vec3(-0.34f, -0.15f, -0.42f) * k, glm::vec3(0.34f, -0.02f, 0.4f) * k, 0.03f, c[0], c[0],
               Darker(c[0], 0.8f));
    // A low back at -z, runners under the deck curling up at the front.
    b.Box(glm::vec3(-0.34f, -0.02f, -0.42f) * k, glm::vec3(0.34f, 0.16f, -0.36f) * k, Darker(c[0], 0.9f));
    for (float x : {-0.27f, 0.27f}) {
        b.Box(glm::vec3(x - 0.03f, -0.25f, -0.45f) * k, glm::vec3(x + 0.03f, -0.21f, 0.4f) * k, c[1]);
        // A negative turn about x lifts the +z end. At size 1 the piece rises from about y -0.23,
        // z 0.41, where the runner ends, to about y -0.07, z 0.53.
        TurnedBox(b, glm::vec3(x, -0.15f, 0.47f) * k, glm::vec3(0.03f, 0.02f, 0.1f) * k,
                  glm::angleAxis(-0.9f, glm::vec3(1, 0, 0)), c[1]);
        // These struts fill the gap between the runner's top at -0.21 and the deck's underside at
        // -0.15.
        for (float z : {-0.3f, 0.2f})
            b.Box(glm::vec3(x - 0.02f, -0.21f, z) * k, glm::vec3(x + 0.02f, -0.15f, z + 0.04f) * k, c[1]);
    }
    return true;
}

bool SledChute(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.95f, 0.97f, 1.0f), Rgb(0.80f, 0.84f, 0.92f)}, 2, c, error)) return false;
    b.Box({-0.45f, -0.4f, 0}, {0.45f, -0.27f, 1}, c[0]);
    // x is each wall's lower edge, hence the uneven pair: -0.45 and 0.38 + 0.07 both end flush
    // with the bed. At size 1 the sled's runners reach down to -0.25 and out to 0.30, which clears
    // the bed at -0.27 and the walls.
    for (float x : {-0.45f, 0.38f}) b.Box({x, -0.27f, 0}, {x + 0.07f, -0.17f, 1}, c[1]);
    return true;
}

bool WaterWheel(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.60f, 0.43f, 0.29f), Rgb(0.72f, 0.54f, 0.36f)}, 2, c, error)) return false;
    const float k = s.size.x;
    constexpr int kRim = 16;
    constexpr int kPaddles = 8;
    const float rim = 0.7f * k;
    for (int i = 0; i < kRim; ++i) {
        // The half step puts the joints between rim pieces at multiples of 22.5 degrees, so each
        // paddle, at a multiple of 45, meets a joint.
        const float a = 2 * kShapePi * (static_cast<float>(i) + 0.5f) / kRim;
        // The chord of one sixteenth of the rim, about 0.273 at k = 1. It already contains k, so
        // the half extents below multiply y by 1 rather than scale it twice; the extra 0.01 makes
        // neighbours overlap.
        const float piece = 2 * rim * std::sin(kShapePi / kRim);
        for (float z : {-0.22f, 0.22f})
            TurnedBox(b, glm::vec3(std::cos(a) * rim, std::sin(a) * rim, z * k),
                      glm::vec3(0.04f, piece * 0.5f + 0.01f, 0.035f) * glm::vec3(k, 1, k), AboutZ(a), c[0]);
    }
    for (int i = 0; i < kPaddles; ++i) {
        const float a = 2 * kShapePi * static_cast<float>(i) / kPaddles;
        const glm::vec3 out{std::cos(a), std::sin(a), 0};
        // The arm runs from the axle to radius 0.72 in the middle plane. The blade, from 0.64 to
        // 0.88 and 0.52 wide, crosses both rims at z ±0.22 and ties them to it.
        TurnedBox(b, out * (0.36f * k), glm::vec3(0.36f, 0.025f, 0.03f) * k, AboutZ(a), c[0]);
        TurnedBox(b, out * (0.76f * k), glm::vec3(0.12f, 0.02f, 0.26f) * k, AboutZ(a), c[1]);
    }
    // The axle's ends at ±0.32 reach just inside the stand's posts, which begin at ±0.31, provided
    // wheel and stand have the same size.x.
    ZCylinder(b, 0.1f * k, -0.32f * k, 0.32f * k, Darker(c[0], 0.8f), Darker(c[0], 0.9f), 10);
    return true;
}

bool WheelStand(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.55f, 0.40f, 0.28f)}, 1, c, error)) return false;
    const float k = s.size.x;
    for (float z : {-0.36f, 0.36f})
        b.Box(glm::vec3(-0.06f, -1.2f, z - 0.05f) * k, glm::vec3(0.06f, 0.08f, z + 0.05f) * k, c[0]);
    // The flume: a trough from behind the wheel out over its rim, on a post.
    b.Box(glm::vec3(-0.2f, 2.1f, -0.16f) * k, glm::vec3(0.75f, 2.15f, 0.16f) * k, c[0]);
    for (float z : {-0.16f, 0.13f})
        b.Box(glm::vec3(-0.2f, 2.15f, z) * k, glm::vec3(0.75f, 2.3f, z + 0.03f) * k, c[0]);
    // The post's top touches the trough's underside at 2.1, and it overlaps the trough's rear end
    // by 0.02 in x.
    b.Box(glm::vec3(-0.28f, -1.2f, -0.05f) * k, glm::vec3(-0.18f, 2.1f, 0.05f) * k, Darker(c[0], 0.9f));
    return true;
}

bool Wall(const MeshShape& s, ShapeBuilder& b, std::string& error) {
    std::vector<Color> c;
    if (!Palette(s, {Rgb(0.80f, 0.70f, 0.60f), Rgb(0.66f, 0.56f, 0.50f)}, 2, c, error)) return false;
    const glm::vec3 half{s.size.x * 0.5f, 0, s.size.z * 0.5f};
    // A named part gives the pose something to move; without BeginPart, Build would put everything
    // in one part called "All".
    b.BeginPart("Wall");
    // The mesh hangs down from y = 0, which is why DressSinkingWall places it at the top of the
    // collider: a box 2 high centred at y = 1 puts the origin at 2 and the foot at 0.
    b.BevelBox({-half.x, -s.size.y, -half.z}, {half.x, 0, half.z}, 0.03f, c[0], c[1], Darker(c[1], 0.8f));
    return true;
}

}  // namespace

ShapeTable WithMoverShapes(ShapeTable table) {
    // insert keeps an entry that is already there, so a shape of the same name in the incoming
    // table wins over the one here. Only the wall is marked as posed.
    table.insert({
        {shapes::kTrim, {Trim}},
        {shapes::kHubRing, {HubRing}},
        {shapes::kRail, {Rail}},
        {shapes::kBeam, {Beam}},
        {shapes::kHub, {Hub}},
        {shapes::kSpoke, {Spoke}},
        {shapes::kCradle, {Cradle}},
        {shapes::kRope, {Rope}},
        {shapes::kPulley, {Pulley}},
        {shapes::kGear, {Gear}},
        {shapes::kSled, {Sled}},
        {shapes::kSledChute, {SledChute}},
        {shapes::kWaterWheel, {WaterWheel}},
        {shapes::kWheelStand, {WheelStand}},
        {shapes::kWall, {Wall, true}},
    });
    return table;
}

}  // namespace trio
