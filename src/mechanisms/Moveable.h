// Moveable: the parts of a level that move in steps and carry tiles, and which
// characters stand on them.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class ChangeVertexColors;

enum class MoveableTypes { Spinner = 0, Mover = 1, WeightedPlatform = 2, Sled = 3 };

template <>
struct EnumNames<MoveableTypes> {
    using T = MoveableTypes;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::Spinner, "Spinner"},
                                                                 {T::Mover, "Mover"},
                                                                 {T::WeightedPlatform, "WeightedPlatform"},
                                                                 {T::Sled, "Sled"}};
};

// A moving part with the tiles that ride on it, stepping between whole-numbered
// stops. Requests add up in targetMoveablePosition; each move goes one stop and
// the next starts when it lands. While a move is in its middle window it is not
// safe to step on or off, and its blockers stand.
class Moveable : public Component {
  public:
    MoveableTypes moveableType = MoveableTypes::Spinner;
    // Elapsed share of a move (0..1) to progress.
    AnimationCurve lerpAdjuster = AnimationCurve::Linear(0, 0, 1, 1);
    // Seconds per unit of travel (the kinds give it their own meaning).
    float moveSpeed = 1;
    float lerpTime = 1;
    float currentLerpTime = 0;
    float lerpPercent = 0;
    bool useLerp = false;
    bool canTriggerLerp = true;
    // Direction of the latest request: towards higher stops.
    bool forward = false;
    std::vector<Ref<GameObject>> blockers;
    float blockersUpTime = 0.1f;
    bool blockersUpTriggered = false;
    float blockersDownTime = 0.8f;
    bool blockersDownTriggered = false;
    std::vector<int> playersOnPlatform;
    int currentMoveablePosition = 0;
    int currentTargetMoveablePosition = 0;
    int targetMoveablePosition = 0;
    int startMoveablePosition = 0;
    bool previousDirection = false;
    // Colourers tinted in the colour of the character whose button drives this.
    std::vector<Ref<ChangeVertexColors>> changeVertexColors;

    // Not moving, progress 0, blockers down.
    void Start() override;
    // Advances a move under way; it lands when its time is used up and the
    // next step starts while the requested stop is not reached. Standing
    // still it sleeps until a move starts.
    void Update() override;
    void Describe(Fields& f) override;

    // Shifts the home stop and all positions by offset stops (before play).
    virtual void ApplyOffset(int offset);
    // A character (by number) has stepped onto one of the moveable's tiles;
    // reset is true while a restore point is being loaded.
    virtual void AddPlayer(int player, bool reset);
    // A character has stepped off.
    virtual void RemovePlayer(int player, bool reset);
    // Asks for one stop further forwards (isPlayerAdded) or backwards. A
    // request against the running move turns it round; one along it waits
    // for the move to land.
    virtual void SetTargetPosition(bool isPlayerAdded, bool reset);
    // True when no move is under way or the move is outside its middle window.
    bool SafeToMove() const;

  protected:
    // Starts a move of one stop (a reversal when moveStopped: 0.5 s longer,
    // blockers up at once). Nothing while canTriggerLerp is false.
    virtual void StartLerp(bool moveStopped, bool reset);
    // What the kind moves each frame of a move.
    virtual void LerpActions() {}

  private:
    void SetBlockers(bool on);
};

// A sled that carries a character down its track once.
class MoveableSled : public Moveable {
  public:
    // What a character boarding the sled turns to face.
    Ref<GameObject> lookTarget;

    void Describe(Fields& f) override;
};

}  // namespace trio
