// GettingStuck_Tutorial: watches a section for an arrangement nobody can get
// out of and makes the player turn back time through the in-game interface.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Checkpoint;
class Lever;
class Moveable;
class Waypoint;

// While myCheckpoint is active: the board is stuck when the stuck player stands
// on one of its tiles (on a resting moveable at stuckPosition, when one is
// named) and the other characters stand where the two lists say. Becoming stuck
// tints the undo hint in FontColor and forces an undo (the pocket menu opens
// with the undo pointed out); once it clears while the hint shows, play resumes.
class GettingStuck_Tutorial : public Component {
  public:
    enum class Operators { And = 0, Or = 1 };

    // A character (0: any) and the tiles it is looked for on.
    struct PlayerAndWaypoints {
        int Player = 0;
        std::vector<Ref<Waypoint>> Waypoints;
        bool AtCorrectPosition = false;
        void Describe(Fields& f);
    };
    // A moveable and the stop at which it strands its rider.
    struct MoveableAndPosition {
        Ref<Moveable> moveable;
        int stuckPosition = 0;
        void Describe(Fields& f);
    };

    Ref<Lever> lever;
    bool searchAfterLeverActive = false;
    PlayerAndWaypoints StuckPlayer;
    Operators CantBeOperator = Operators::Or;
    std::vector<PlayerAndWaypoints> WhereOtherPlayersCantBe;
    Operators MustBeOperator = Operators::Or;
    std::vector<PlayerAndWaypoints> WhereOtherPlayersMustBe;
    MoveableAndPosition PositionWhereMoveableIsStuck;
    Ref<Checkpoint> myCheckpoint;
    Color FontColor{1, 1, 1, 1};
    bool stuck = false;
    bool stuckDelta = false;

    void Update() override;
    void Describe(Fields& f) override;

  private:
    bool StuckSpotTaken();
    void RefreshOthers();
    bool Stuck() const;
    void Changed();
};

template <>
struct EnumNames<GettingStuck_Tutorial::Operators> {
    using T = GettingStuck_Tutorial::Operators;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::And, "and"}, {T::Or, "or"}};
};

}  // namespace trio
