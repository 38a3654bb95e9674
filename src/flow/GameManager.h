// GameManager: the state of a run of the game across scene loads — mode, the
// kind of scene showing, the checkpoint the level was entered at, switches.
#pragma once

#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Singleton.h"

namespace trio {

enum class GameModes { Normal = 0, Exhibitor = 1, Demo = 2 };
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
struct EnumNames<GameModes> {
    using T = GameModes;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Normal, "Normal"}, {T::Exhibitor, "Exhibitor"}, {T::Demo, "Demo"}};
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

// The one global object of a run; reached through Instance.
class GameManager : public Component, public Singleton<GameManager> {
  public:
    GameModes gameMode = GameModes::Normal;
    GameStates gameState = GameStates::MainMenu;
    // The checkpoint at which the loaded level was entered: 0 fresh, 1 restart, k > 1 checkpoint k.
    int CurrentCheckpoint = 0;
    bool useWalkTargets = true;
    bool ButtonsAlwaysOn = false;

    // Becomes the instance, or destroys this duplicate's object.
    void Awake() override;
    void Describe(Fields& f) override;
};

}  // namespace trio
