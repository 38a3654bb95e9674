// The exit door's lock: the Door that counts the moves made on its puzzle, and
// the DoorPiece, a stone piece that turns a quarter at a tap.
#pragma once

#include <string_view>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "services/EaseUtility.h"

namespace trio {

class Waypoint;

// The door at the end of a level; its pieces report each turn to it.
class Door : public Component {
  public:
    // The colour of the door pads' lines before a character lights them.
    Color gemColor = Color::Black();
    int movesToSolve = 0;

    void Describe(Fields& f) override;

    // Counts one turn of a piece.
    void IncrementMoveCounter() { ++movesToSolve; }
    bool HasRotatedPieces() const { return movesToSolve > 0; }
};

// One piece of the lock. Its turning part (the first child) turns a quarter
// about the vertical axis per press; presses during a turn add to its target.
class DoorPiece : public Component {
  public:
    enum class Pieces { Empty = 0, Straight = 1, Corner = 2, EndCap = 3, T = 4 };

    // The door pad whose character operates the piece.
    Ref<Waypoint> myWaypoint;
    Ref<Door> myDoor;
    Pieces piece = Pieces::Empty;
    bool canRotate = true;
    AnimationCurve rotateCurve = AnimationCurve::Linear(0, 0, 1, 1);
    Lerp rotateLerp;
    glm::vec3 startRotation{0};
    Ref<GameObject> rotateObject;
    glm::vec3 currentLerpRotation{0};
    glm::vec3 lerpStartRotation{0};
    glm::vec3 lerpTargetRotation{0};

    // Finds its door, takes its first child as the turning part at startRotation.
    void Start() override;
    // Advances a running turn.
    void Update() override;
    void Describe(Fields& f) override;

    // Turns one step: -90 degrees when forward, +90 when not. Nothing when the
    // piece may not turn. The character on myWaypoint plays a press.
    void RotatePiece(bool forward);
    bool Rotating() const { return rotateLerp.useLerp; }
};

template <>
struct EnumNames<DoorPiece::Pieces> {
    using T = DoorPiece::Pieces;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::Empty, "Empty"},
                                                                 {T::Straight, "Straight"},
                                                                 {T::Corner, "Corner"},
                                                                 {T::EndCap, "EndCap"},
                                                                 {T::T, "T"}};
};

}  // namespace trio
