// VisualEffects: the level's small effects — dust where a character lands from
// a hop or a drop, sparkles over the runes of the section being played, and
// the lamps of a door lit one after another as its lock opens.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class Engine;
class GameObject;
class ObjectPooler;

// On a character: when a hop ("Hop") or a drop off a character or onto one
// ("UseBoost") ends, a puff of dust is taken from the level's pool at the
// body's feet.
class LandingDust : public Component {
  public:
    Ref<Animator> anim;
    Ref<GameObject> body;
    Ref<ObjectPooler> puffs;

    // Puffs raised so far.
    int landings = 0;

    void LateUpdate() override;
    void Describe(Fields& f) override;

  private:
    bool airborne_ = false;
};

// A pooled puff of dust: it bursts as it is taken and goes back to the pool
// once its particles have settled.
class DustPuff : public Component {
  public:
    void OnEnable() override;

  private:
    Sequence Settle();
};

// Gives the level's characters their landing dust (one pool of puffs for the
// level), each rune sparkles bound to its section, and each door its lamps.
// Call it with the level's dressing, once the objects have woken.
void DressEffects(Engine& engine);

// The state dump's view of these effects:
//   "dust":     {"pooled", "inUse"} puffs of the level's pool, "raised" in all;
//   "sparkles": [{"object", "start", "end", "started", "ended", "emitting"}]
//               for each rune's sparkles by object path;
//   "doorLamps": [{"door", "lit", "lamps", "flicker"}].
nlohmann::json SummarizeEffects(Engine& engine);

}  // namespace trio
