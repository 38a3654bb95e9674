// The game's menus, registered for the desktop game and the headless runner
// alike beside the levels and the story scenes of the content.
#pragma once

namespace trio {

class Engine;

// Registers the main menu at build index 1, where the splash screen, the
// levels' way back and the end of the story lead.
void RegisterMenuScenes(Engine& engine);

}  // namespace trio
