// GameContent: finding the content folder, loading what every scene relies on
// into the running engine, and the game-wide services made before the first
// scene. The desktop game, the headless runner and the tools share it.
#pragma once

#include <filesystem>
#include <string>

namespace trio {

class GameManager;

// The content folder: `option` (--content) when given, else $TRIO_CONTENT_DIR,
// else the source tree's content folder this build was made from, else
// ../share/trio/content beside the binary. A folder named by the option or the
// variable must exist; the others are tried in turn. Empty, with a message,
// when none is found.
std::filesystem::path LocateContentFolder(const std::string& option, std::string& error);

// Loads, into the running engine: the names of the components content builds,
// the game's shapes by name (look/DioramaShapes.h), the physics layers
// (physics/layers.json), the folder of the animation controllers (animation/),
// the input bindings (input/bindings.json), the sound bank (audio/bank.json),
// the characters' colours (colors.json), the languages (languages/), every
// level of levels/, each dressed in the game's look as it loads, the story
// and end scenes (content/StoryScenes.h) and the worlds file (worlds.json).
// False, with a message, when the layers cannot be read (nothing can be built
// without them); problems with the others are written to the log and the rest
// goes on.
bool LoadGameContent(const std::filesystem::path& folder, std::string& error);

// The game-wide services the first scenes make (game manager, the progress
// store over the registered levels and the save file, sound, the languages
// with the saved or the device's choice, the colour manager with the
// characters' profiles, achievements, the input dispatcher, path search,
// party), made now and kept across scene loads;
// a level loaded next re-arms the dispatcher for itself. Call it after
// LoadGameContent: the store's catalogue is the levels registered then.
// Returns the game manager, for the caller to set the mode and entry checkpoint.
// systemPointer keeps the system's mouse pointer shown (a desktop window played
// with a mouse); otherwise the game hides it, as on a touch screen.
GameManager& CreateGlobalServices(bool systemPointer = false);

}  // namespace trio
