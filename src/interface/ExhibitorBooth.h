// ExhibitorBooth: a trade-show booth's loop. Nobody at the menu for a while,
// the booth plays a level by itself; a visitor's input takes over the level
// where it stands; a visitor who walks away from the idle notice leaves the
// booth to reset at the menu.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace trio {

class AutoActions;

// Kept across scenes, in Exhibitor mode only (the game's start creates it).
//   Menu: at the main menu, menuIdleTime seconds without input load
//     demoLevel from its start and go to Demonstrating.
//   Demonstrating: the level's AutoActions play (the in-game idle notice is
//     held off); the first input hands the level over (Visitor). Once the
//     script is done, demoEndTime seconds later the booth returns to the menu.
//   Visitor: the level is the visitor's. The idle notice standing unanswered
//     for leaveTime seconds, or the visitor going back to the menu, returns
//     the booth to the menu, whose load resets the booth's settings and
//     progress (GameManager::ResetExpoMode).
// The times are real seconds: the idle notice pauses the game.
class ExhibitorBooth : public Component, public Singleton<ExhibitorBooth> {
  public:
    enum class BoothStates { Menu, Demonstrating, Visitor };

    float menuIdleTime = 20;
    float leaveTime = 30;
    float demoEndTime = 6;
    std::string demoLevel = "Level1_1";
    BoothStates boothState = BoothStates::Menu;

    void Awake() override;
    void Update() override;
    void Describe(Fields& f) override;

    // Seconds without input (in the current state, since it was entered).
    float IdleTime() const;
    // The script the booth is playing, once its level is loaded.
    AutoActions* Playing() const { return playing_.get(); }

  private:
    void Enter(BoothStates state);
    void AtMenu();
    void Demonstrate();
    void WatchVisitor();
    void BackToMenu();

    float since_ = 0;      // when the current state was entered (unscaled time)
    float lastInput_ = 0;  // the game manager's last input when last looked at
    float noticeSince_ = -1;
    float finishedSince_ = -1;
    bool loading_ = false;
    Ref<AutoActions> playing_;
};

template <>
struct EnumNames<ExhibitorBooth::BoothStates> {
    using T = ExhibitorBooth::BoothStates;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Menu, "Menu"}, {T::Demonstrating, "Demonstrating"}, {T::Visitor, "Visitor"}};
};

}  // namespace trio
