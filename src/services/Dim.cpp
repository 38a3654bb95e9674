/*
 * Two small input hints: one recolours an image when an action goes down or up, and the other
 * copies the scroll direction to an animator as it is enabled.
 */
#include "services/Dim.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Graphic.h"
#include "services/GameStatus.h"

namespace trio {

namespace {

// How far a press darkens the image toward opaque black.
constexpr float kPressDim = 0.2f;
constexpr const char* kInvert = "Invert";

}  // namespace

void Dim::Start() {
    if (!image) image = gameObject().GetComponent<Image>();
    player_ = gameObject().engine().FindSystem<InputSystem>();
    if (image) startColor = image->color;
    // Update uses player_ and image untested, so it relies on this sleep where either is missing.
    if (!image || !player_ || player_->bindings().FindAction(action) < 0) Sleep();
}

void Dim::Update() {
    // Blends from startColor, not from the present colour, so repeated presses never add up: a
    // channel of 1 becomes 0.8 each time.
    if (player_->GetButtonDown(action)) image->color = Color::Lerp(startColor, Color::Black(), kPressDim);
    if (player_->GetButtonUp(action)) image->color = startColor;
}

void Dim::Describe(Fields& f) {
    f("image", image);
    f("action", action);
    f("startColor", startColor);
}

void Scroller::OnEnable() {
    Animator* animator = gameObject().GetComponent<Animator>();
    const GameStatus* status = GameStatus::Current();
    if (animator && status) animator->SetBool(kInvert, status->ScrollInverted());
}

}  // namespace trio
