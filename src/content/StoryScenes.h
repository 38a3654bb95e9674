// StoryScenes: the scenes around the levels, registered with the scene
// manager by name and built by code — the splash screen (build index 0), the
// story's "Intro" and "Outro", the "WinScreen", the "Gold" reward, the booth's
// "DemoEnd" and "LevelManager", the way back to the menus. Each is drawn from
// the game's shapes and texts, in portrait and landscape alike.
#pragma once

namespace trio {

class SceneManager;

// Registers the scenes and the components they are made of.
void RegisterStoryScenes(SceneManager& scenes);

}  // namespace trio
