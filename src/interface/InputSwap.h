// InputSwap: shows and hides groups of interface objects by the input method in use.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class GameManager;
enum class InputMethods;

// Each method has a list to show and a list to hide; a switch to a method
// enables its Show list, then disables its Hide list, and leaves the other
// lists as they are. While paused it waits for the pause to end unless
// updateOnPause. Empty entries are skipped.
class InputSwap : public Component {
  public:
    bool updateOnPause = false;
    std::vector<Ref<GameObject>> mouseShow;
    std::vector<Ref<GameObject>> mouseHide;
    std::vector<Ref<GameObject>> keyboardShow;
    std::vector<Ref<GameObject>> keyboardHide;
    std::vector<Ref<GameObject>> touchShow;
    std::vector<Ref<GameObject>> touchHide;
    std::vector<Ref<GameObject>> gamepadShow;
    std::vector<Ref<GameObject>> gamepadHide;
    Ref<GameManager> gameManager;
    bool switchAfterPause = false;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void Describe(Fields& f) override;

    // Shows the method's Show list, then hides its Hide list.
    void SwitchForInput(InputMethods method);
};

}  // namespace trio
