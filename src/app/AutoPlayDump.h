// The state dump's section of a booth's automatic play.
#pragma once

#include "app/StateDump.h"

namespace trio {

// autoPlay: "booth", null outside Exhibitor mode, else its "state" (Menu,
// Demonstrating or Visitor), "idle" (seconds without input) and "demoLevel";
// "script", null in a scene without autoActions, else "playing" (the booth
// woke it), "currentAction", "steps", the waiting step's "action" and "wait"
// (seconds left; null once done), "finished" and "handedOver".
void AddAutoPlaySection(StateDump& dump, Engine& engine);

}  // namespace trio
