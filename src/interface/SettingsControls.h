// SettingsControls: the rows of the settings pages — sound (music, sound
// effects, voices), play (cursor speed, camera shake, landscape, dialogue) and
// the languages — and what their controls do, shared by the in-game
// interface's pages and the main menu's.
#pragma once

#include <functional>

#include "engine/core/Ref.h"

namespace trio {

class GameObject;
class Slider;
class Toggle;

// The controls of the settings; any may be missing.
struct SettingsRows {
    Ref<Slider> music;
    Ref<Slider> soundFX;
    Ref<Slider> voices;
    Ref<Slider> cursor;
    Ref<Slider> cameraShake;
    Ref<Toggle> landscape;
    Ref<Toggle> dialogue;
};

// What the controls call when their value changes.
struct SettingsHandlers {
    std::function<void()> music, soundFX, voices, cursor, cameraShake, landscape, dialogue;
};

// The rows' distance from one to the next.
inline constexpr float kSettingsRowStep = 56;

// Under panel, from y = top down: the music, sound-effect and voice sliders
// ("MusicSlider", "SoundFXSlider", "VoicesSlider", 0 to 1) into rows.
void BuildSoundRows(GameObject& panel, float top, const SettingsHandlers& handlers, SettingsRows& rows);
// Under panel, from y = top down: the cursor-speed slider ("CursorSlider",
// 0.5 to 3), the camera-shake slider ("CameraShakeSlider", 0 to 1), and the
// landscape and dialogue toggles ("AllowLandscapeToggle", "DialogueToggle")
// into rows.
void BuildPlayRows(GameObject& panel, float top, const SettingsHandlers& handlers, SettingsRows& rows);
// Under panel: the "Language" label at y and a button for each language of
// the language manager beneath it, spread over width.
void BuildLanguageRow(GameObject& panel, float y, float width);

// Each control shows the value the services keep now (its handler runs).
void ShowStoredSettings(const SettingsRows& rows);

// The handlers' work: each takes its control's value into the service that
// keeps it, which stores it at once; nothing without the control or the service.
namespace settings {
inline constexpr const char* kTestSound = "event:/SFX/UI/Undo";
inline constexpr const char* kVoiceTestSound = "event:/SFX/Voices/Test";

void TakeMusicVolume(const SettingsRows& rows);
void TakeSoundFXVolume(const SettingsRows& rows);
void TakeVoicesVolume(const SettingsRows& rows);
void TakeCursorSpeed(const SettingsRows& rows);
void TakeCameraShake(float strength);
void TakeLandscape(const SettingsRows& rows);
void TakeDialogue(const SettingsRows& rows);
// The test sounds play while the mouse or the keys move the controls, not the
// gamepad cursor or a finger.
bool TestSoundsWanted();
// The test sounds stay quiet in the scene's first 0.1 s, while the controls
// take their stored values.
void PlayTestSound();
void PlayVoiceTestSound();
// Whether a scene's first moments have passed, for tests that would sound as
// the controls start.
bool PastQuietStart();
}  // namespace settings

}  // namespace trio
