// PlayerManager: the party of three characters — which one is selected, how
// many are walking, what taps may do — and the Players flag set.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/core/WakeUpList.h"
#include "flow/PartyControl.h"

namespace trio {

class Camera;
class GameManager;
class Player;

// A set of characters, one bit (1 << number) per character.
enum class Players : int { None = 0, Player1_Green = 2, Player2_Blue = 4, Player3_Orange = 8, All = 14 };

constexpr Players operator|(Players a, Players b) {
    return static_cast<Players>(static_cast<int>(a) | static_cast<int>(b));
}
// Whether the set holds character `number` (1..3); false for any other number.
constexpr bool HasPlayer(Players set, int number) {
    return number >= 1 && number <= 3 && (static_cast<int>(set) & (1 << number)) != 0;
}

// The party controller; one instance for the whole game. It prepares the party
// when a level scene starts, changes the selected character, gates what taps
// may do, and runs the short sequence of a rune checkpoint. The game's flow
// reaches it as its PartyControl.
class PlayerManager : public Component, public Singleton<PlayerManager>, public PartyControl {
  public:
    enum class InputModes { normal = 0, door = 1, justBreakables = 2, noInput = 3 };

    Ref<GameManager> gameManager;
    float playerSpeed = 3.5f;
    // The camera the characters turn to while they sit; taken at level start.
    Ref<Camera> camera;
    // Characters by number; entry 0 is unused.
    std::array<Ref<Player>, 4> player;
    int activePlayer = 0;
    int playersMoving = 0;
    float nextCharacterSwitchTime = 0;
    float nextCharacterSwitchInterval = 0.2f;
    bool checkpoint_canMovePlayers = true;
    // Which characters a tap may select (messages and tutorials narrow it).
    Players popup_canSwitchPlayers = Players::All;
    bool popup_canMovePlayers = true;
    InputModes inputMode = InputModes::normal;
    // Sleepers that follow the selection (ground buttons), woken whenever it changes.
    WakeUpList selectionFollowers;

    // Becomes the instance, or destroys this duplicate's object.
    void Awake() override;
    // Takes the game manager the first time.
    void OnEnable() override;
    void Describe(Fields& f) override;

    // The selected character; none before the first selection or for a bad number.
    Player* ActivePlayer() const;
    // Character `number`; none for a number outside 1..3 or an empty slot.
    Player* GetPlayer(int number) const;
    // Taps may send characters: neither a rune checkpoint nor a message holds them.
    bool CanMovePlayers() const { return checkpoint_canMovePlayers && popup_canMovePlayers; }

    // Prepares the party for the game state of the scene just loaded: in a
    // level, resets the switches and characters, opens input after 5 s (0.5 s
    // when resuming, door mode on the last checkpoint), selects the first
    // character and saves the first restore point. Credits and Outro only
    // seat the characters with input off; other states change nothing.
    void ResetSettings();
    // Selects character pNum. Refused (nothing happens) within
    // nextCharacterSwitchInterval of the last change unless forceSwitch, for a
    // number without a character, and with refusal feedback when another
    // path has reserved its tile. The selected one again gives reselect
    // feedback (only the sound while it walks). stopMove stops the newly
    // selected character after its current step.
    void SwitchPlayer(int pNum, bool stopMove, bool forceSwitch);
    // Sets inputMode at once.
    void SwitchInputMode(InputModes targetTapMode);
    // Taps only break pots for waitTime seconds, then inputMode = targetTapMode.
    void SwitchInputMode(InputModes targetTapMode, float waitTime);
    Sequence WaitAndSwitchInputMode(InputModes targetTapMode, float waitTime);
    // All three characters stand on a rune checkpoint: moves stop, the
    // checkpoint count goes up and the section's runes and camera follow.
    Sequence CheckpointReachedRune();
    // Level end for every character (no master tile, no tile action).
    void StopLevel() override;
    // Switches the party's object off.
    void DisableParty() override;
    // Shows each character's high-detail body and hides the low-detail one, or the reverse.
    void UseHighResCharacters();
    void UseLowResCharacters();

  private:
    void ShowBodies(bool highRes);
    int FirstSelection() const;
};

template <>
struct EnumNames<PlayerManager::InputModes> {
    using T = PlayerManager::InputModes;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::normal, "normal"},
                                                                 {T::door, "door"},
                                                                 {T::justBreakables, "justBreakables"},
                                                                 {T::noInput, "noInput"}};
};

}  // namespace trio
