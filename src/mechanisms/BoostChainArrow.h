// BoostChainArrow: one arrow of a hint chain that shows which character should
// stand where in a stacking manoeuvre, shown and dismissed with its message.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class LineRenderer;
class Text;
class WaypointGlobals;

// Points at a tile. Each frame it takes the colour of the character that
// should stand there (the one standing there, or the selected one, or the last
// it names) and its step is complete once one it allows stands there; the
// character that completed the arrow before it is not allowed on it. Its
// animation's "Target" marks the next step of the chain.
class BoostChainArrow : public Component {
  public:
    Ref<BoostChainArrow> previousArrow;
    bool complete = false;
    // The opacity, driven by the arrow's animation.
    float alpha = 0;
    std::vector<Ref<Text>> texts;
    std::vector<Ref<LineRenderer>> lines;
    // The character whose colour the arrow shows; 0 none.
    int CurrentPlayerColor = 0;
    Color startingColor = Color::White();
    Ref<Animator> anim;
    Ref<WaypointGlobals> targetWaypoint;
    // The characters that may complete the step.
    std::vector<int> playerRequired;
    // playerRequired without the character that completed the previous arrow; every frame.
    std::vector<int> allowablePlayers;

    // Its "TurnOff" animation event turns it off.
    void Awake() override;
    // Takes the animation, paints itself in startingColor at alpha 0 and turns
    // its object off until its message shows it.
    void Start() override;
    // Shown again, its animation starts afresh (from "Appear", not dismissed).
    void OnEnable() override;
    // "Target" from the last frame's steps, then this frame's colour and step, painted.
    void Update() override;
    void Describe(Fields& f) override;

    // Its message has gone: "Dismiss" plays, and turns it off at its end.
    void Dismiss();
    // Turns its object off.
    void TurnOff();

    // Works out allowablePlayers, CurrentPlayerColor and complete, and
    // returns the colour to show: the accent colour of CurrentPlayerColor's
    // current profile (startingColor for none), at `alpha`.
    Color TargetColor();

  private:
    void Paint(const Color& color);
    // The opacity the animation's current state gives.
    float AlphaOfState() const;
};

}  // namespace trio
