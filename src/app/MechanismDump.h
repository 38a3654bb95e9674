// The state dump's sections of the mechanisms that switch and move: levers,
// moveables, walls and water wheels.
#pragma once

#include "app/StateDump.h"

namespace trio {

// levers (by tile id: activated, pose: the lever's animation state,
// blocking: its collider on); moveables (by id: kind, currentMoveablePosition,
// currentTargetMoveablePosition, targetMoveablePosition, startMoveablePosition,
// moving, lerpPercent, safeToMove, canTriggerLerp, audioPlaying: its motion
// sound plays, playersOnPlatform, and
// where the moving part is: a slider's or weighted platform's position, a
// spinner's currentRotation, a sled's position along its track and rider);
// walls (by id, for walls with one: active, and a sinking wall's lowered
// 0..1 and blocking); waterWheels (by object name: angle in degrees).
void AddMechanismSections(StateDump& dump, Engine& engine);

}  // namespace trio
