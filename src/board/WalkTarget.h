// WalkTarget: the tap marker that shows the tile a character is walking to,
// and that directional input steps from tile to tile before sending the
// selected character there.
#pragma once

#include <string_view>
#include <utility>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Player;
class Waypoint;

// A child object of its character, used only when GameManager.useWalkTargets
// is set. It sits on followWaypoint (or on that tile's ground target) after
// all updates of each frame; "Hide" on its animator hides it while inactive.
// The marker of the selected character answers the "MoveTargetHorizontal" and
// "MoveTargetVertical" axes (one step per push) and the "ConfirmTarget" button
// while the party may be moved by taps.
class WalkTarget : public Component {
  public:
    enum class States { inactive = 0, searchForTarget = 1, targetLocked = 2 };

    static constexpr std::string_view kHorizontalAxis = "MoveTargetHorizontal";
    static constexpr std::string_view kVerticalAxis = "MoveTargetVertical";
    static constexpr std::string_view kConfirmAction = "ConfirmTarget";

    States State = States::inactive;
    Ref<Animator> animator;
    Ref<Waypoint> followWaypoint;
    Ref<Player> player;

    // Finds the character on the parent object.
    void OnEnable() override;
    // Reads the marker's input for the selected character.
    void Update() override;
    // Moves the marker onto its tile.
    void LateUpdate() override;
    void Describe(Fields& f) override;

    // Stores the state; inactive forgets the tile and hides the marker, the
    // other states show it.
    void SwitchState(States targetState);
    void FollowWaypoint(Waypoint* waypoint) { followWaypoint = waypoint; }
    // Steps the marker to the neighbouring tile in an input direction (each
    // component rounded, halves to even; input x maps to world -x, input y to
    // world -z): at the level with the smallest height difference, among tiles
    // the selected character reaches in one step. Nothing when markers are not
    // in use, there is no selected character, or no tile qualifies.
    void MoveTarget(const glm::vec2& direction);
    // Sends the selected character to the marker's tile, unless it stands there.
    void ConfirmTarget();

  private:
    // Whether taps may send the selected character now; the marker's input follows the same rule.
    bool InputAllowed() const;
    bool stepHeld_ = false;
};

template <>
struct EnumNames<WalkTarget::States> {
    using T = WalkTarget::States;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::inactive, "inactive"},
                                                                 {T::searchForTarget, "searchForTarget"},
                                                                 {T::targetLocked, "targetLocked"}};
};

}  // namespace trio
