// StateDump: the headless runner's picture of the game as JSON — sections by
// key, keys sorted, numbers rounded to 4 decimals — so that the same run gives
// the same bytes.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace trio {

class Engine;
class Selectable;

// A control the player can see on the screen (a selectable, or a button that
// answers a press of the pointer: control null): its object's name, its
// label's text (the first text on it or beneath it), whether it answers, and
// the middle of where it is drawn (screen pixels from the lower left).
struct ShownControl {
    Selectable* control = nullptr;
    std::string name;
    std::string text;
    bool interactable = false;
    glm::vec2 middle{0};
};

// Every control drawn on the screen now, in the order the interface draws
// them: active, on an enabled canvas, not faded out by a canvas group, its
// middle on the screen.
std::vector<ShownControl> ShownControls();

// The sections of the dump, each written by its own function when the dump is
// taken. A mechanism shows its state by adding a section under its own key.
class StateDump {
  public:
    using Json = nlohmann::json;
    using Section = std::function<Json()>;

    // Adds the section written under key, in place of one of that key.
    void Add(const std::string& key, Section section);
    // Every section now, numbers rounded to 4 decimals (-0 written as 0).
    Json Take() const;
    // A dump as text: two-space indent, one trailing newline.
    static std::string Text(const Json& dump);

  private:
    std::map<std::string, Section> sections_;
};

// The game's sections: scene, frame, time, activePlayer, playersMoving,
// inputMode; game (gameMode, gameState, CurrentCheckpoint, inputMethod, pause,
// checkpoint_canMovePlayers, popup_canMovePlayers, popup_canSwitchPlayers,
// UIState, UsingCursor);
// players (by number: number, tile, state, boostedMode, position, path,
// canControl); tiles (by id: playerUsing, playerPathUsing, walkable,
// activated, active: false while a mechanism hides it); checkpoints (index,
// checkpointMode, checkpointState, restorePoints, movesToSolve, undoCounter,
// timeToSolve, players: the characters counted on it); buttons (by tile id:
// currentState, active); door (doorState, movesToSolve, timeToSolve, pieces
// by "column,row": piece, rotation, rotating, stone, lit, fullPower; null
// without a door); the small mechanisms' sections (app/SmallMechanismDump.h);
// the moving and switching mechanisms' sections (app/MechanismDump.h); look
// (what the render model draws: look/LookSummary.h); audio (song: event,
// parameters Layer, Solve, Ending, Env, Env_Rotate, position, completed;
// songs; volumes; paused; focusHeld; buses by path: volume, paused; playing:
// the events of the instances playing); ui (every text on the screen by its
// object's path, "MainMenu/TitlePage/Play/Label": text, font, fontSize, rect [x, y,
// width, height] in screen pixels from the lower left corner, and key for a
// text that follows the language; beside them "state", the in-game
// interface's state: UIState, the pocket menu's page and the level pop-up's
// state, forceUndo, allowInGameInput, expoModeTimeOutTimer and the selected
// control's name; and "widgets", the controls shown (ShownControls): name,
// text, interactable, and a slider's value or a toggle's isOn); language
// (currentLanguage, its languageName, and languages: languageName,
// nativeName, included); log (the lines in `log`, which must outlive the
// dump); achievements (the names of the
// unlocked ones); gameService (signedIn; screen: null, or while the service's
// achievements screen is open each achievement's row with achievement,
// unlocked, emblem, name, info); achievementBanner (shown, emblem, number,
// name, info); colors (useFade; sky: top, bottom, ramp; characters by number:
// profile, name, player, primary, highlight, blend); story (null outside the
// story and end scenes: state and stateTime of the scene's animation; scroll:
// null, or animTime, dragging, triggeredNextScene; skip: null, or visible,
// fill, triggered; buttons: the controls and continue buttons there are;
// selected; texts: the words the story canvas shows); screen (width, height,
// safeArea [x, y, width, height], landscape: how the main camera sees it,
// safeAreaPanels: each panel's anchors [minX, minY, maxX, maxY]); the main
// menu's and the progress store's sections (app/MenuDump.h).
void AddGameSections(StateDump& dump, Engine& engine, const std::vector<std::string>& log);

}  // namespace trio
