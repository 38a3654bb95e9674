/*
 * Holds the groove geometry of the piece shapes as flat coordinates around the piece's centre,
 * with the edges at 0.5. Small builders make up each shape but the empty one from three channels,
 * LayoutOf serves them from tables built once, and OpeningsOf lists where a channel can meet
 * others. Turned rotates such a point.
 */
#include "mechanisms/DoorLayout.h"

#include "engine/core/Math.h"

namespace trio {

namespace {

// Where the inner thirds of a straight groove end, and a bend's arms.
constexpr float kThird = 0.17f;
constexpr float kEdge = 0.5f;

// Opens at both ends, so runs that share an end point meet there.
ChannelLayout Run(glm::vec2 from, glm::vec2 to, glm::vec2 stone) {
    return ChannelLayout{{{from, to}}, {from, to}, stone, false};
}

PieceLayout Straight() {
    return {{Run({0, -kEdge}, {0, -kThird}, {0, -0.33f}), Run({0, -kThird}, {0, kThird}, {0, 0}),
             Run({0, kThird}, {0, kEdge}, {0, 0.33f})}};
}

PieceLayout Corner() {
    // Two strokes, but no opening at their corner (0, 0).
    ChannelLayout bend{
        {{{0, kThird}, {0, 0}}, {{0, 0}, {kThird, 0}}}, {{0, kThird}, {kThird, 0}}, {0, 0}, false};
    return {{Run({0, kEdge}, {0, kThird}, {0, 0.33f}), bend, Run({kThird, 0}, {kEdge, 0}, {0.33f, 0})}};
}

PieceLayout EndCap() {
    // The single opening makes the cap a dead end.
    ChannelLayout cap{{{{0, -0.22f}, {0, 0}}}, {{0, 0}}, {0, -0.11f}, false};
    return {{cap, Run({0, 0}, {0, 0.25f}, {0, 0.12f}), Run({0, 0.25f}, {0, kEdge}, {0, 0.37f})}};
}

ChannelLayout Arm(glm::vec2 edge) {
    return ChannelLayout{{{edge, {0, 0}}}, {edge, {0, 0}}, {0, 0}, true};
}

PieceLayout TShape() {
    return {{Arm({0, kEdge}), Arm({kEdge, 0}), Arm({-kEdge, 0})}};
}

}  // namespace

const PieceLayout& LayoutOf(DoorPiece::Pieces shape) {
    static const PieceLayout empty{};
    static const PieceLayout straight = Straight();
    static const PieceLayout corner = Corner();
    static const PieceLayout endCap = EndCap();
    static const PieceLayout t = TShape();
    switch (shape) {
        case DoorPiece::Pieces::Straight:
            return straight;
        case DoorPiece::Pieces::Corner:
            return corner;
        case DoorPiece::Pieces::EndCap:
            return endCap;
        case DoorPiece::Pieces::T:
            return t;
        case DoorPiece::Pieces::Empty:
            break;
    }
    return empty;
}

// The top arm of a T gives (0, 0.5) and (0, 0). On a stone piece the second, at distance 0, is
// dropped, so the arms no longer join at the centre.
std::vector<glm::vec2> OpeningsOf(DoorPiece::Pieces shape, int channel, bool stonePiece) {
    if (channel < 0 || channel >= 3) return {};
    const ChannelLayout& layout = LayoutOf(shape).channels[static_cast<size_t>(channel)];
    std::vector<glm::vec2> openings;
    for (const glm::vec2& opening : layout.openings)
        if (!(stonePiece && layout.meetsAtMiddle && glm::length(opening) < kConnectorRadius))
            openings.push_back(opening);
    return openings;
}

// The second coordinate is z, because the turn is about the vertical axis.
glm::vec2 Turned(const glm::vec2& point, float degrees) {
    const glm::vec3 turned = math::AngleAxis(degrees, math::kUp) * glm::vec3(point.x, 0, point.y);
    return {turned.x, turned.z};
}

}  // namespace trio
