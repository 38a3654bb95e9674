// The state dump's section of the in-game messages and tutorials.
#pragma once

namespace trio {

class Engine;
class StateDump;

// messages, null outside a level's interface: current (the shown message's
// key, null for none), type, text (what shows of it so far: a chat line's
// typed characters, a hint's or count's label, a tutorial's text), typing,
// gatesMovement (it keeps the characters from walking while it shows),
// queued (the keys waiting, the shown one first), popUp (the pop-up's
// animation state), bubble (null, or the speaker it floats over and its
// anchor on the screen) and speaker (a chat line's name label and colour);
// tutorials (each of the level's by kind: atCheckpoint, enabled; stuck: one
// entry an arrangement with its checkpoint, whether it is stuck and whether
// its stuck player stands on its spot).
void AddMessageSections(StateDump& dump, Engine& engine);

}  // namespace trio
