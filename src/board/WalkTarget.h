// WalkTarget: the tap marker that shows the tile a character is walking to.
#pragma once

#include <string_view>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Player;
class Waypoint;

// A child object of its character. It sits on followWaypoint (or on that
// tile's ground target) after all updates of each frame; "Hide" on its
// animator hides it while inactive.
class WalkTarget : public Component {
  public:
    enum class States { inactive = 0, searchForTarget = 1, targetLocked = 2 };

    States State = States::inactive;
    Ref<Animator> animator;
    Ref<Waypoint> followWaypoint;
    Ref<Player> player;

    // Finds the character on the parent object.
    void OnEnable() override;
    // Moves the marker onto its tile.
    void LateUpdate() override;
    void Describe(Fields& f) override;

    // Stores the state; inactive forgets the tile and hides the marker, the
    // other states show it.
    void SwitchState(States targetState);
    void FollowWaypoint(Waypoint* waypoint) { followWaypoint = waypoint; }
};

template <>
struct EnumNames<WalkTarget::States> {
    using T = WalkTarget::States;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::inactive, "inactive"},
                                                                 {T::searchForTarget, "searchForTarget"},
                                                                 {T::targetLocked, "targetLocked"}};
};

}  // namespace trio
