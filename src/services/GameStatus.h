// GameStatus: what the presentation services read of the state of the run.
// The game manager (flow/, the layer above) implements it and provides itself
// when it wakes; without one the services read nothing.
#pragma once

#include <string_view>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/Injected.h"

namespace trio {

// The kind of scene showing; each scene's reset object writes its own.
enum class GameStates {
    MainMenu = 0,
    InGame = 1,
    Intro = 2,
    Outro = 3,
    Credits = 4,
    Gold = 5,
    SplashScreen = 6
};

template <>
struct EnumNames<GameStates> {
    using T = GameStates;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::MainMenu, "MainMenu"},
                                                                 {T::InGame, "InGame"},
                                                                 {T::Intro, "Intro"},
                                                                 {T::Outro, "Outro"},
                                                                 {T::Credits, "Credits"},
                                                                 {T::Gold, "Gold"},
                                                                 {T::SplashScreen, "SplashScreen"}};
};

class GameStatus : public Injected<GameStatus> {
  public:
    // The kind of scene showing (the songs of menus and story scenes follow it).
    virtual GameStates GameState() const = 0;
    // The main menu is showing (its voices test stays audible while unpaused).
    virtual bool InMainMenu() const = 0;
    // The run is a trade-show booth's (Exhibitor mode): nothing of a visitor's is kept on the device.
    virtual bool InExhibitorMode() const = 0;
    // The loaded level's number counted over all worlds (the "LevelNumber" text).
    virtual int loadedTotalLevel() const = 0;
    // The checkpoint the loaded level was entered at: 0 fresh, 1 from the first, k from checkpoint k.
    virtual int currentCheckpoint() const = 0;
    // The renderer's quality level, 0 or 1 (the "CurrentQuality" text).
    virtual int Quality() const = 0;
    // Characters that are not selected are shown faded (useCharacterHighlighting).
    virtual bool CharacterHighlighting() const = 0;
    // Ground buttons show their characters' colours from the start (ButtonsAlwaysOn).
    virtual bool PadsAlwaysOn() const = 0;
    // Panning and scrolling run the other way ("Invert").
    virtual bool ScrollInverted() const = 0;

  protected:
    ~GameStatus() = default;
};

}  // namespace trio
