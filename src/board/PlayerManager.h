// PlayerManager: the party of three characters — which one is selected, how
// many are walking, and what taps may do.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace trio {

class Camera;
class Player;

// The party controller; one instance for the whole game.
class PlayerManager : public Component, public Singleton<PlayerManager> {
  public:
    enum class InputModes { normal = 0, door = 1, justBreakables = 2, noInput = 3 };

    float playerSpeed = 3.5f;
    // The camera the characters turn to while they sit.
    Ref<Camera> camera;
    // Characters by number; entry 0 is unused.
    std::array<Ref<Player>, 4> player;
    int activePlayer = 0;
    int playersMoving = 0;
    InputModes inputMode = InputModes::normal;

    // Becomes the instance, or destroys this duplicate's object.
    void Awake() override;
    void Describe(Fields& f) override;

    // The selected character; none before the first selection or for a bad number.
    Player* ActivePlayer() const;
};

template <>
struct EnumNames<PlayerManager::InputModes> {
    using T = PlayerManager::InputModes;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::normal, "normal"},
                                                                 {T::door, "door"},
                                                                 {T::justBreakables, "justBreakables"},
                                                                 {T::noInput, "noInput"}};
};

}  // namespace trio
