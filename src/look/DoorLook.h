// DoorLook: the door's look — the shell, whose leaves swing open as the door's
// animation opens it, the lock's face, each piece's stone with the grooves of
// its channels (which the piece paints as power fills them) and its power
// stone, and the celebration when the lock opens.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Door;
class Engine;
class ParticleSystem;

// Dresses every door of the running scene (its parts that have no renderer
// yet); the level's dressing calls it.
void DressDoors(Engine& engine);

// On the lock: when the door's animation starts unlocking it, sparks burst
// from the lock in the colours of its stones, once, and the lamps on the
// door's frame light up one after another (a TurnOnObjects on lamps). It
// sleeps until the door is solved, and for good once it has burst.
class DoorCelebration : public Component {
  public:
    Ref<Door> door;
    Ref<ParticleSystem> sparks;
    Ref<GameObject> lamps;

    void LateUpdate() override;
    void Describe(Fields& f) override;

    // {"door": its object's path, "lit": lamps shown, "lamps": lamps in all,
    // "flicker": where each lit lamp is in its flicker, 0..1, two decimals}.
    nlohmann::json LampsSummary() const;

  private:
    bool burst_ = false;
};

}  // namespace trio
