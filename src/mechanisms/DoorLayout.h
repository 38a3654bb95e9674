// DoorLayout: where each shape of the lock's pieces carries its three
// channels — the grooves that show a channel's fill and the openings where
// its connectors sit — in the piece's own plane. The door's builder places
// connectors by it, the look carves the grooves by it, and the level check
// solves the puzzle by it.
#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "mechanisms/Door.h"

namespace trio {

// A straight run of a groove, from one point of the piece's plane to another.
struct GrooveRun {
    glm::vec2 from{0};
    glm::vec2 to{0};
};

// One channel of a shape. Points are in the piece's plane: x and y of the
// vec2 are the piece's local x and z, the piece spanning -0.5..0.5 on both;
// the middle of an edge is where a neighbour's opening meets this one.
struct ChannelLayout {
    std::vector<GrooveRun> grooves;
    std::vector<glm::vec2> openings;
    // Where the stone sits when this channel holds it.
    glm::vec2 stone{0};
    // The opening at the piece's middle, where a T's arms meet; a stone sitting
    // there closes it, so that its arms do not pass power to one another.
    bool meetsAtMiddle = false;
};

// A shape's three channels (an Empty piece's have no groove and no opening).
struct PieceLayout {
    std::array<ChannelLayout, 3> channels;
};

// The layout of a shape; the empty layout for a value outside the shapes.
//   Straight  along z: the lower third, the middle, the upper third.
//   Corner    from +z round to +x: the arm to +z, the bend, the arm to +x.
//   EndCap    towards +z: the cap at the middle, the inner and the outer part.
//   T         arms to +z, +x and -x, meeting at the middle.
const PieceLayout& LayoutOf(DoorPiece::Pieces shape);

// The openings of a channel of a piece: a stone piece's T arms leave out the
// one at the middle.
std::vector<glm::vec2> OpeningsOf(DoorPiece::Pieces shape, int channel, bool stonePiece);

// A point of the piece's plane turned as the piece's turning part turns by
// `degrees` about its axis (a forward turn is -90).
glm::vec2 Turned(const glm::vec2& point, float degrees);

// The radius of a connector's volume, in piece units: openings closer than
// twice this meet.
inline constexpr float kConnectorRadius = 0.06f;

}  // namespace trio
