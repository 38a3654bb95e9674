// The message pop-up's template (the chat window, the hint and count labels,
// the button that asks for the next message, the pool of speech bubbles) and
// MessagePopUpFade, the pop-up's look by its animation.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class CameraUI;
class CanvasGroup;
class GameObject;

// The pop-up's opacity by layer 0 of anim: clear in "Hidden", rising in
// "Appear", whole in "Shown", dipping and back in "Next", falling in
// "Disappear". It takes pointer hits only while whole.
class MessagePopUpFade : public Component {
  public:
    Ref<Animator> anim;
    Ref<CanvasGroup> group;

    void LateUpdate() override;
    void Describe(Fields& f) override;
};

// Under canvas: the pop-up "MessagePopUp" at the bottom of the screen (its
// animation "MessagePopUp"), holding the chat window "ChatWindow" (portrait,
// name, line), the labels "Hint" and "CollectableCount", and the button
// "MessageNext" that asks for the next message; and the pool "ChatBubbles"
// of speech bubbles (controller "ChatBubble"), each kept inside the screen's
// safe area. Wires them into ui's queue.
void BuildMessagePopUp(GameObject& canvas, CameraUI& ui);

class TutorialMessage;
enum class TextAnchor;

// On object: key's text in bold white with a shadow, aligned as given, drawn
// as a tutorial overlay (controller "TutorialMessage"), hidden until shown.
TutorialMessage& TutorialText(GameObject& object, const std::string& key, float fontSize,
                              TextAnchor alignment);

// A tutorial's overlay on ui's canvas: key's text across the top of the
// screen, in white with a shadow (controller "TutorialMessage"), hidden until
// its message shows it.
TutorialMessage& BuildTutorialOverlay(CameraUI& ui, const std::string& key);

}  // namespace trio
