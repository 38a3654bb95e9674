// SDL2 events in the input layer's own vocabulary: keys by their HID scan
// codes, mouse buttons, motion and wheel in pixels from the bottom left,
// fingers as touches, game controllers (SDL's controller database) with
// hot-plug, and the window's focus.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/InputDevices.h"

union SDL_Event;
struct _SDL_GameController;

namespace trio {

// The window's size in the desktop's units (what SDL reports mouse positions
// in) and in pixels (what the engine's screen counts).
struct PointerGeometry {
    glm::vec2 windowSize{1, 1};
    glm::vec2 pixelSize{1, 1};
};

class SdlInput {
  public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Starts SDL's game-controller support; controllers already plugged in
    // arrive as connections among the next events. False when SDL refuses
    // (the game then goes on with keyboard, mouse and touch).
    bool Start();
    // Appends the engine events an SDL event stands for: none for what is not
    // input (and for the mouse events SDL makes up from touches, which arrive
    // as touches). Opens a controller when it is plugged in, closes it when
    // it is pulled out.
    void Translate(const SDL_Event& event, const PointerGeometry& geometry, std::vector<InputEvent>& out);
    // Controllers open now.
    int controllerCount() const { return static_cast<int>(controllers_.size()); }

  private:
    glm::vec2 ToPixels(float x, float y, const PointerGeometry& g) const;
    int Finger(int64_t sdlFinger, bool release);

    bool started_ = false;
    std::map<int, _SDL_GameController*> controllers_;  // by joystick instance id
    std::map<int64_t, int> fingers_;                   // SDL finger -> touch id
    glm::vec2 mouse_{-1, -1};
};

}  // namespace trio
