// The states of a character; values 4 to 20 also name how a path step is taken.
#pragma once

#include <string_view>
#include <utility>

#include "engine/core/Fields.h"

namespace trio {

// The numbers are written out because MoveMethod turns them into the whole numbers kept on path
// options. Renumbering a state would change what an already stored option means, so a new state
// needs an unused number.
enum class PlayerStates {
    Sitting = 0,
    Sitting_Boosting = 1,
    Idle = 2,
    LaserIdle = 3,
    Walking = 4,
    Teleport = 5,
    JumpToNext = 6,
    HopDown = 7,
    HopUp = 8,
    HopOver = 9,
    LadderUp1 = 10,
    LadderUp2 = 11,
    LadderDown1 = 12,
    LadderDown2 = 13,
    // The four ladder moves into a boosted position follow the plain ones at a distance of 4:
    // LadderUp1 is 10 and its boosted form 14, LadderDown2 is 13 and its form 17.
    LadderUp1_IntoBoosted = 14,
    LadderUp2_IntoBoosted = 15,
    LadderDown1_IntoBoosted = 16,
    LadderDown2_IntoBoosted = 17,
    BoostUp = 18,
    BoostDown = 19,
    BoostUp_IntoBoosted = 20,
    LeverPull = 21,
    LeverPull_FromBoosted = 22,
    // PlayerManager::SwitchPlayer starts no sitting or standing sequence for a character in this
    // state.
    AtDoor_InGame = 23,
};

// The move method stored on a path option as a whole number.
constexpr int MoveMethod(PlayerStates state) {
    return static_cast<int>(state);
}

template <>
struct EnumNames<PlayerStates> {
    using T = PlayerStates;
    // Each row pairs a value with its own name, so the text does not depend on row order. A state
    // added to the enum needs a row here too.
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Sitting, "Sitting"},
        {T::Sitting_Boosting, "Sitting_Boosting"},
        {T::Idle, "Idle"},
        {T::LaserIdle, "LaserIdle"},
        {T::Walking, "Walking"},
        {T::Teleport, "Teleport"},
        {T::JumpToNext, "JumpToNext"},
        {T::HopDown, "HopDown"},
        {T::HopUp, "HopUp"},
        {T::HopOver, "HopOver"},
        {T::LadderUp1, "LadderUp1"},
        {T::LadderUp2, "LadderUp2"},
        {T::LadderDown1, "LadderDown1"},
        {T::LadderDown2, "LadderDown2"},
        {T::LadderUp1_IntoBoosted, "LadderUp1_IntoBoosted"},
        {T::LadderUp2_IntoBoosted, "LadderUp2_IntoBoosted"},
        {T::LadderDown1_IntoBoosted, "LadderDown1_IntoBoosted"},
        {T::LadderDown2_IntoBoosted, "LadderDown2_IntoBoosted"},
        {T::BoostUp, "BoostUp"},
        {T::BoostDown, "BoostDown"},
        {T::BoostUp_IntoBoosted, "BoostUp_IntoBoosted"},
        {T::LeverPull, "LeverPull"},
        {T::LeverPull_FromBoosted, "LeverPull_FromBoosted"},
        {T::AtDoor_InGame, "AtDoor_InGame"},
    };
};

}  // namespace trio
