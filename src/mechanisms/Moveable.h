// Moveable: the parts of a level that move in steps and carry tiles, and which
// characters stand on them.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

enum class MoveableTypes { Spinner = 0, Mover = 1, WeightedPlatform = 2, Sled = 3 };

template <>
struct EnumNames<MoveableTypes> {
    using T = MoveableTypes;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::Spinner, "Spinner"},
                                                                 {T::Mover, "Mover"},
                                                                 {T::WeightedPlatform, "WeightedPlatform"},
                                                                 {T::Sled, "Sled"}};
};

// A moving part with the tiles that ride on it. While a move is in its middle
// window it is not safe to step on or off.
class Moveable : public Component {
  public:
    MoveableTypes moveableType = MoveableTypes::Spinner;
    float lerpPercent = 0;
    bool useLerp = false;
    float blockersUpTime = 0.1f;
    float blockersDownTime = 0.8f;
    std::vector<int> playersOnPlatform;

    void Describe(Fields& f) override;

    // A character (by number) has stepped onto one of the moveable's tiles;
    // reset is true while a restore point is being loaded.
    virtual void AddPlayer(int player, bool reset);
    // A character has stepped off.
    virtual void RemovePlayer(int player, bool reset);
    // True when no move is under way or the move is outside its middle window.
    bool SafeToMove() const;
};

// A sled that carries a character down its track once.
class MoveableSled : public Moveable {
  public:
    // What a character boarding the sled turns to face.
    Ref<GameObject> lookTarget;

    void Describe(Fields& f) override;
};

}  // namespace trio
