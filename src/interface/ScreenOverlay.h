// The on-screen overlay: the presentation drawn above every other interface
// and shared by the whole game — the full-screen fade, the version label, the
// on-screen log, the achievement-unlocked banner and the quality notice — and
// the small components whose look follows their animator's state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "flow/SceneFade.h"
#include "services/AchievementDisplay.h"

namespace trio {

class Animator;
class CanvasGroup;
class GameObject;
class Image;
class StringReplace;
class Text;

// Lives on the input dispatcher's canvas, so it is created once and survives
// every scene load with it. Other parts set the fade's triggers ("FadeOut",
// "FadeOutSlow", "FadeOutQuick"). Every reference is content: a missing one
// is skipped. The achievement service reaches its log and banner as its
// AchievementDisplay, and the scenes of the game's flow its fade as their
// SceneFade.
class ScreenOverlay : public Component, public AchievementDisplay, public SceneFade {
  public:
    Ref<Animator> FadeAnimator;
    Ref<Animator> achievementAnimator;
    Ref<Image> selectedAchievementImage;
    Ref<StringReplace> selectedAchievementName;
    Ref<StringReplace> selectedAchievementInfo;
    Ref<Text> selectedAchievementNumber;
    Ref<Text> versionText;
    Ref<Text> logText;
    Ref<GameObject> qualityNotice;
    // Unlocks waiting for the banner, first first.
    std::vector<int> pendingAchievements;

    // Provides the input dispatcher's overlay as the achievement display and the scenes' fade.
    void Awake() override;
    // The version label reads "v" and the game's version; the log starts empty.
    void Start() override;
    void Describe(Fields& f) override;

    // Returns the fade to its default state (clear); each scene's start.
    void RebindFade();
    // Sets one of the fade's triggers.
    void Fade(std::string_view trigger) override;
    // Appends a line break and text to the log label.
    void Log(std::string_view text) override;
    // Fills and plays the achievement-unlocked banner: the achievement's
    // emblem, number, name and description. An ID outside the list logs
    // "Achievement not found".
    void ShowAchievementUnlock(int ID);
    // Shows each unlock in turn, the next once the banner has hidden again.
    void QueueAchievementUnlock(int ID) override;
    Sequence ShowPendingAchievements();
    // Shows the quality notice for 6 seconds.
    void IssueQualityNotice();
    Sequence WaitAndDisableObject(float waitTime, Ref<GameObject> target);
    // Hides the quality notice (the object passed is not consulted).
    void DisableObject(GameObject* target);

  private:
    SequenceId pendingSequence_ = 0;
};

// Clear in the animator's state "Clear", opaque in "Faded", and in any other
// state (the fades "FadeOut", "FadeOutSlow", "FadeOutQuick") as far as the
// state has played.
class ScreenFade : public Component {
  public:
    Ref<Animator> anim;
    Ref<Image> image;

    void LateUpdate() override;
    void Describe(Fields& f) override;
};

// Shows its canvas group (alpha 1, taking pointer hits) while the animator's
// layer 0 is in `state`, and hides it (alpha 0, no hits) otherwise.
class StateVisibility : public Component {
  public:
    Ref<Animator> anim;
    Ref<CanvasGroup> group;
    std::string state;

    void LateUpdate() override;
    void Describe(Fields& f) override;
};

// Hides object (its canvas group at alpha 0, taking no pointer hits) except
// while layer 0 of anim is in state: the StateVisibility that shows it then.
StateVisibility& ShowInState(GameObject& object, Animator& anim, const std::string& state);

// The overlay's template on `canvas` (an object with a canvas): the fade,
// beneath everything else on the canvas, then the version and log labels in
// the lower and upper left corners, the banner (a panel with the emblem on its
// left) at the top and the notice in the middle, above what the canvas
// already holds.
ScreenOverlay& BuildScreenOverlay(GameObject& canvas);

}  // namespace trio
