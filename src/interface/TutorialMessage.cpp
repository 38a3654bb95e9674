/*
 * Turns animator state into colours for two kinds of interface element. The overlay reads its
 * alpha from the state playing on layer 0 and paints one shared colour on its labels, lines and
 * image each frame. The collectable icon runs on a deadline in game time, while its gem is blended
 * from layer 1. In both, the calls from outside mostly set animator bools, and the per-frame
 * methods read the result back.
 */
#include "interface/TutorialMessage.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace trio {

namespace {

// A collectable told within this long after the level loaded was found before.
constexpr float kOnLoadTime = 0.5f;

// How far an animator's layer has played its current state, 0..1.
float Played(const Animator& anim, int layer) {
    return math::Clamp01(anim.GetCurrentStateInfo(layer).normalizedTime);
}

}  // namespace

// The tutorial overlay.

void TutorialMessage::Describe(Fields& f) {
    f("texts", texts);
    f("UITexts", UITexts);
    f("lines", lines);
    f("image", image);
    f("vertexColor", vertexColor);
    f("anim", anim);
}

void TutorialMessage::OnEnable() {
    // The first enabling is spent on setup and ends hidden, before the counts are taken; an
    // overlay therefore needs a second enabling to appear.
    if (!enabledBefore_) {
        enabledBefore_ = true;
        if (!anim) anim = GetComponent<Animator>();
        if (anim) anim->AddEventHandler("TurnOff", *this, &TutorialMessage::TurnOff);
        gameObject().SetActive(false);
        return;
    }
    textCount = static_cast<int>(texts.size());
    uiTextCount = static_cast<int>(UITexts.size());
    lineCount = static_cast<int>(lines.size());
    if (anim) anim->Rebind();
    vertexColor.a = 0;
    ApplyColor();
}

void TutorialMessage::Update() {
    if (anim) {
        const AnimatorStateInfo state = anim->GetCurrentStateInfo(0);
        if (state.IsName("FadeIn")) vertexColor.a = Played(*anim, 0);
        if (state.IsName("Shown")) vertexColor.a = 1;
        // A fade-out 0.25 played gives alpha 0.75. In a state other than these three the alpha
        // keeps its last value.
        if (state.IsName("FadeOut")) vertexColor.a = 1 - Played(*anim, 0);
    }
    ApplyColor();
}

void TutorialMessage::ApplyColor() {
    // The counts date from the last enabling and the size check guards against a list that has
    // shrunk since. Entries added later stay uncoloured until the next enabling.
    for (int i = 0; i < textCount && i < static_cast<int>(texts.size()); ++i)
        if (Text* text = texts[static_cast<size_t>(i)].get()) text->color = vertexColor;
    for (int i = 0; i < uiTextCount && i < static_cast<int>(UITexts.size()); ++i)
        if (Text* text = UITexts[static_cast<size_t>(i)].get()) text->color = vertexColor;
    for (int i = 0; i < lineCount && i < static_cast<int>(lines.size()); ++i)
        if (LineRenderer* line = lines[static_cast<size_t>(i)].get())
            line->SetColors(vertexColor, vertexColor);
    if (image) image->color = vertexColor;
}

void TutorialMessage::Dismiss() {
    if (anim) anim->SetBool("Dismiss", true);
}

void TutorialMessage::TurnOff() {
    gameObject().SetActive(false);
}

// The collectables strip's icon.

void UI_Collectable::Describe(Fields& f) {
    f("anim", anim);
    f("visibleDuration", visibleDuration);
    f("gem", gem);
    f("foundColor", foundColor);
    f("emptyColor", emptyColor);
}

void UI_Collectable::SetCollected(bool collected) {
    if (Time::timeSinceLevelLoad() < kOnLoadTime) {
        if (anim) anim->SetBool("CollectedOnLoad", collected);
    } else {
        visible = true;
        // Each call moves the deadline: told at 10 s with a duration of 3, the icon hides on the
        // first Update after 13 s.
        invisibleTime = Time::time() + visibleDuration;
        if (anim) anim->SetBool("Visible", true);
    }
    if (anim) anim->SetBool("Collected", collected);
}

// The deadline is left alone here, so showing an icon whose invisibleTime has passed lasts only
// until the next Update.
void UI_Collectable::SetVisible(bool shown) {
    visible = shown;
    if (anim) anim->SetBool("Visible", shown);
}

void UI_Collectable::Update() {
    if (visible && Time::time() > invisibleTime) SetVisible(false);
}

void UI_Collectable::LateUpdate() {
    if (!anim || !gem) return;
    const AnimatorStateInfo fill = anim->GetCurrentStateInfo(1);
    float found = 0;
    if (fill.IsName("Found")) found = 1;
    // Halfway through "Collect" the default colours blend to an alpha of 0.675. States other than
    // "Found" and "Collect" leave the gem at emptyColor.
    if (fill.IsName("Collect")) found = Played(*anim, 1);
    gem->color = Color::Lerp(emptyColor, foundColor, found);
}

}  // namespace trio
