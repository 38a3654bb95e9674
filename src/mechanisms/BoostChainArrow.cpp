/*
 * Runs one step of a hint chain as a loop between game state and animation. Each update tells the
 * animator whether this arrow is the next step, reads the opacity back from the state being
 * played, then decides from the tile's occupant whose colour to show and whether the step is done.
 * Arrows are linked only through previousArrow, whose completion and colour the next one reads.
 * Dismissal goes through the animator too: its closing event is what switches the object off.
 */
#include "mechanisms/BoostChainArrow.h"

#include <algorithm>

#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Text.h"
#include "services/ColorManager.h"

namespace trio {

namespace {

// The opacity of the states of the arrow's animation: it fades in as it
// appears ("Appear"), waits half seen ("Waiting"), shows fully as the chain's
// next step ("Target") and fades out as it is dismissed ("Dismiss").
constexpr float kWaitingAlpha = 0.5f;
constexpr float kTargetAlpha = 1;

float Progress(const AnimatorStateInfo& state) {
    return std::clamp(state.normalizedTime, 0.0f, 1.0f);
}

}  // namespace

void BoostChainArrow::Awake() {
    if (Animator* animator = GetComponent<Animator>())
        animator->AddEventHandler("TurnOff", *this, &BoostChainArrow::TurnOff);
}

void BoostChainArrow::Start() {
    anim = GetComponent<Animator>();
    // Clear paint keeps the arrow from flashing at full strength when it is first shown.
    Paint(Color{startingColor.r, startingColor.g, startingColor.b, 0});
    gameObject().SetActive(false);
}

void BoostChainArrow::OnEnable() {
    // The first enable can come before Start has set `anim`; there is then nothing to rewind.
    if (anim) anim->Rebind();
}

void BoostChainArrow::Update() {
    // `complete` still holds last frame's answer here, because TargetColor resets it below. An
    // arrow with no predecessor is a target at once, and a completed one stops being a target.
    const bool target = complete ? false : !previousArrow || previousArrow->complete;
    if (anim) anim->SetBool("Target", target);
    // Must come before TargetColor, which copies `alpha` into the colour it returns.
    alpha = AlphaOfState();
    Paint(TargetColor());
}

void BoostChainArrow::Describe(Fields& f) {
    f("previousArrow", previousArrow);
    f("complete", complete);
    f("alpha", alpha);
    f("texts", texts);
    f("lines", lines);
    f("CurrentPlayerColor", CurrentPlayerColor);
    f("startingColor", startingColor);
    f("anim", anim);
    f("targetWaypoint", targetWaypoint);
    f("playerRequired", playerRequired);
    f("allowablePlayers", allowablePlayers);
}

void BoostChainArrow::Dismiss() {
    if (anim) anim->SetBool("Dismiss", true);
}

void BoostChainArrow::TurnOff() {
    gameObject().SetActive(false);
}

Color BoostChainArrow::TargetColor() {
    complete = false;
    CurrentPlayerColor = 0;
    allowablePlayers.clear();
    // This is the colour the previous arrow shows, whether or not its step is complete. If it
    // shows 1, a list of {1, 2} leaves only 2. The -1 stands for no previous arrow and excludes
    // nobody.
    const int before = previousArrow ? previousArrow->CurrentPlayerColor : -1;
    for (int player : playerRequired)
        if (player != before) allowablePlayers.push_back(player);

    const int occupant = targetWaypoint ? targetWaypoint->playerUsing : 0;
    const bool allowed =
        std::find(allowablePlayers.begin(), allowablePlayers.end(), occupant) != allowablePlayers.end();
    if (occupant != 0 && allowed) {
        CurrentPlayerColor = occupant;
        complete = true;
    } else {
        const PlayerManager* party = PlayerManager::Instance();
        const int selected = party ? party->activePlayer : 0;
        // Stops at the selected character or else ends on the last allowed one: for {1, 3},
        // selecting 1 gives 1 and selecting 2 gives 3. An empty list leaves 0, and so
        // startingColor.
        for (int player : allowablePlayers) {
            CurrentPlayerColor = player;
            if (player == selected) break;
        }
    }
    const PlayerColors::ColorProfile* profile =
        CurrentPlayerColor != 0 ? ColorManager::ProfileOf(CurrentPlayerColor) : nullptr;
    Color color = profile ? profile->accent : startingColor;
    color.a = alpha;
    return color;
}

void BoostChainArrow::Paint(const Color& color) {
    for (const Ref<Text>& text : texts)
        if (text) text->color = color;
    for (const Ref<LineRenderer>& line : lines)
        if (line) line->SetColors(color, color);
}

float BoostChainArrow::AlphaOfState() const {
    if (!anim) return alpha;
    const AnimatorStateInfo state = anim->GetCurrentStateInfo(0);
    if (state.IsName("Appear")) return kWaitingAlpha * Progress(state);
    if (state.IsName("Waiting")) return kWaitingAlpha;
    if (state.IsName("Target")) return kTargetAlpha;
    // Fading from wherever it stood, gone at the end.
    if (state.IsName("Dismiss")) return std::min(alpha, kTargetAlpha * (1 - Progress(state)));
    return 0;
}

}  // namespace trio
