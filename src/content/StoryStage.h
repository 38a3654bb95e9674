// The parts the story and end scenes are built from: the interface over the
// whole screen with its safe-area panel, the stage's camera, the floating
// islands and props of the story's pictures, the figures of the three
// friends, captions, the continue and skip buttons and the end screens' panels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Curve.h"
#include "look/StoryMotion.h"

namespace trio {

class Animator;
class Button;
class Camera;
class CanvasGroup;
class GameObject;
class Image;
class Parallax;
class SkipButton;
class Text;

namespace story {

// The interface of a story scene: its canvas over the whole screen (laid out
// for 1280 x 720, or 720 x 1280 held upright) and the panel inside it on the
// screen's safe area, where captions and buttons go.
struct Interface {
    GameObject& canvas;
    GameObject& safe;
};
Interface BuildInterface(const char* name);

// The camera of a story scene: the rig its tracks move (looking at the stage
// from +z), the mount that takes the rig's place for the screen's orientation,
// the shake under it, and the camera.
struct Stage {
    GameObject& rig;
    GameObject& mount;
    GameObject& shake;
    Camera& camera;
};
// landscape and portrait are the mount's places: on a wide screen the
// captions take the left side, held upright the bottom.
Stage BuildStage(const glm::vec3& landscape, const glm::vec3& portrait, float fieldOfView);

// A shape on the stage.
GameObject& Prop(GameObject& parent, const char* name, const char* shape, const glm::vec3& at,
                 const glm::vec3& size = glm::vec3(1), std::vector<Color> colors = {},
                 const glm::vec3& degrees = glm::vec3(0));
// A shape drawn without light (a flame, the sun, a crystal).
GameObject& Bright(GameObject& parent, const char* name, const char* shape, const glm::vec3& at,
                   const glm::vec3& size, const Color& color);
// A soft see-through ball of light.
GameObject& Halo(GameObject& parent, const char* name, const glm::vec3& at, float diameter,
                 const Color& color);
// One of the three friends (1 green, 2 blue, 3 orange), turned by yaw degrees
// from facing the camera, playing one of the story poses: "Idle",
// "Sitting_Idle", "Walk" or "HopUp".
GameObject& Figure(GameObject& parent, int number, const glm::vec3& at, float yaw, const char* pose);
// A floating island: a grassy plinth of size.x by size.y with rocks hanging under it.
GameObject& Island(GameObject& parent, const char* name, const glm::vec3& at, const glm::vec2& size,
                   std::vector<Color> colors = {});
// Embers, sparkles or dust rising from a point.
GameObject& Sparks(GameObject& parent, const char* name, const glm::vec3& at, const Color& color, float rate,
                   float spread);

// A caption of the story: the words of a language key on a panel, left on a
// wide screen and at the bottom held upright; it shows as its group's alpha
// says (hidden at first).
CanvasGroup& Caption(GameObject& safe, const std::string& name, std::string_view key);
// The button of a story's end over a scene object, named for Parallax
// ("06-DoorButton", "06-LantriButton"); shown by its object's activity.
GameObject& ContinueButton(GameObject& canvas, const char* name, std::string_view key, GameObject& target,
                           const glm::vec2& offset);
// The hold-to-skip button in the lower-right corner, with its fill and its
// fade (hidden at first).
SkipButton& BuildSkipButton(GameObject& safe, StoryMotion& fade);
// The invisible area drags begin on, under everything else of the canvas.
Parallax& DragArea(GameObject& canvas, Animator& animator);

// The end screens' panel in the middle of the screen, its words (a language
// key's, following the language; or plain, a text with a number in it) and
// buttons.
GameObject& Panel(GameObject& parent, const glm::vec2& at, const glm::vec2& size);
Text& Label(GameObject& parent, const char* name, std::string_view key, float size, const glm::vec2& at,
            const glm::vec2& box);
Text& PlainLabel(GameObject& parent, const char* name, const std::string& words, float size,
                 const glm::vec2& at, const glm::vec2& box);
Button& MenuButton(GameObject& parent, const char* name, std::string_view key, const glm::vec2& at,
                   const glm::vec2& size);

// The animator of a scene's root, playing a story controller.
Animator& StoryAnimator(GameObject& root, const char* controller);

}  // namespace story
}  // namespace trio
