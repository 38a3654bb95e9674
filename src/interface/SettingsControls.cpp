/*
 * Builds the sound, play and language rows of a settings panel and carries values between their
 * controls and the services. The build functions put the controls they create into a SettingsRows;
 * ShowStoredSettings sets them from the services, and the functions in settings take a changed
 * value back. Setting a control also runs its handler, which is why the test sounds first check
 * how long the scene has been loaded. The managers are looked up anew on each call, and a missing
 * one is passed over.
 */
#include "interface/SettingsControls.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "flow/GameManager.h"
#include "interface/InputHelper.h"
#include "interface/MenuWidgets.h"
#include "services/AudioManager.h"
#include "services/LanguageButton.h"
#include "services/LanguageManager.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

// The tests (sounds, the sample shake) keep quiet this long after the scene
// loaded, while the controls take their stored values.
constexpr float kQuietStart = 0.1f;
constexpr float kLanguageButtonWidth = 120;
constexpr float kLanguageButtonHeight = 44;
constexpr float kLanguageGap = 8;
constexpr float kLanguageButtonsBelow = 48;

void Play(const char* path) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundEffect(path);
}

}  // namespace

// Rows go down as y falls by kSettingsRowStep: top = 100 puts them at 100, 44 and -12. Only the
// three sound fields of rows are written, so BuildPlayRows can fill the same struct.
void BuildSoundRows(GameObject& panel, float top, const SettingsHandlers& handlers, SettingsRows& rows) {
    rows.music = &SliderRow(panel, "MusicSlider", texts::kMusic, {0, top}, 0, 1, handlers.music);
    rows.soundFX = &SliderRow(panel, "SoundFXSlider", texts::kSoundEffects, {0, top - kSettingsRowStep}, 0, 1,
                              handlers.soundFX);
    rows.voices = &SliderRow(panel, "VoicesSlider", texts::kVoices, {0, top - 2 * kSettingsRowStep}, 0, 1,
                             handlers.voices);
}

void BuildPlayRows(GameObject& panel, float top, const SettingsHandlers& handlers, SettingsRows& rows) {
    // The range starts at 0.5, so the slider cannot bring the cursor to a standstill.
    rows.cursor = &SliderRow(panel, "CursorSlider", texts::kCursorSpeed, {0, top}, 0.5f, 3, handlers.cursor);
    rows.cameraShake = &SliderRow(panel, "CameraShakeSlider", texts::kCameraShake,
                                  {0, top - kSettingsRowStep}, 0, 1, handlers.cameraShake);
    rows.landscape = &ToggleRow(panel, "AllowLandscapeToggle", texts::kAllowLandscape,
                                {0, top - 2 * kSettingsRowStep}, handlers.landscape);
    rows.dialogue = &ToggleRow(panel, "DialogueToggle", texts::kDialogue, {0, top - 3 * kSettingsRowStep},
                               handlers.dialogue);
}

void BuildLanguageRow(GameObject& panel, float y, float width) {
    KeyedLabel(panel, "LanguageLabel", texts::kLanguage, 22, {0, y}, {width, 36});
    const LanguageManager* languages = LanguageManager::Instance();
    const int count = languages ? static_cast<int>(languages->Languages.size()) : 0;
    // The label stays even without languages; returning here also keeps the division below from
    // meeting a count of 0.
    if (count == 0) return;
    const float step = width / static_cast<float>(count);
    // The buttons are centred on the panel's middle. Width 600 with 4 languages gives a step of
    // 150, buttons 120 wide and centres at -225, -75, 75 and 225. With 8 the step is 75 and the
    // buttons shrink to 67, which keeps the gap of 8.
    for (int i = 0; i < count; ++i)
        BuildLanguageButton(panel, i,
                            {std::min(step - kLanguageGap, kLanguageButtonWidth), kLanguageButtonHeight})
            .gameObject()
            .GetComponent<RectTransform>()
            ->anchoredPosition = {(static_cast<float>(i) - (count - 1) * 0.5f) * step,
                                  y - kLanguageButtonsBelow};
}

// Because each set runs the control's handler, a handler that calls its Take function writes the
// value just read back to the same service.
void ShowStoredSettings(const SettingsRows& rows) {
    if (const AudioManager* audio = AudioManager::Instance()) {
        if (rows.music) rows.music->SetValue(audio->MusicVolume());
        if (rows.soundFX) rows.soundFX->SetValue(audio->SoundFXVolume());
        if (rows.voices) rows.voices->SetValue(audio->VoicesVolume());
    }
    if (GameManager* game = GameManager::Instance()) {
        if (rows.cursor) rows.cursor->SetValue(game->CursorSpeed());
        if (rows.cameraShake) rows.cameraShake->SetValue(game->CameraShake());
        if (rows.landscape) rows.landscape->SetIsOn(game->AllowLandscape());
        if (rows.dialogue) rows.dialogue->SetIsOn(game->Dialogue());
    }
}

namespace settings {

// Each Take function reads its own control and no other. While ShowStoredSettings is at work, the
// controls it has not reached yet still hold their initial values, and a handler that took those
// as well would overwrite the stored settings.
void TakeMusicVolume(const SettingsRows& rows) {
    if (AudioManager* audio = AudioManager::Instance(); audio && rows.music)
        audio->SetMusicVolume(rows.music->value());
}

void TakeSoundFXVolume(const SettingsRows& rows) {
    if (AudioManager* audio = AudioManager::Instance(); audio && rows.soundFX)
        audio->SetSoundFXVolume(rows.soundFX->value());
}

void TakeVoicesVolume(const SettingsRows& rows) {
    if (AudioManager* audio = AudioManager::Instance(); audio && rows.voices)
        audio->SetVoicesVolume(rows.voices->value());
}

void TakeCursorSpeed(const SettingsRows& rows) {
    if (GameManager* game = GameManager::Instance(); game && rows.cursor)
        game->SetCursorSpeed(rows.cursor->value());
}

// Takes the strength itself, not the rows, so the caller decides where the value comes from.
void TakeCameraShake(float strength) {
    if (GameManager* game = GameManager::Instance()) game->SetCameraShake(strength);
}

void TakeLandscape(const SettingsRows& rows) {
    if (GameManager* game = GameManager::Instance(); game && rows.landscape)
        game->SetAllowLandscape(rows.landscape->isOn());
}

void TakeDialogue(const SettingsRows& rows) {
    if (GameManager* game = GameManager::Instance(); game && rows.dialogue)
        game->SetDialogue(rows.dialogue->isOn());
}

bool TestSoundsWanted() {
    const InputHelper* input = InputHelper::Instance();
    const GameManager* game = GameManager::Instance();
    // A missing service counts as "not in use": with neither an InputHelper nor a GameManager the
    // test sounds are wanted.
    const bool cursor = input && input->UsingCursor;
    const bool touch = game && game->InputMethod() == InputMethods::Touch;
    return !cursor && !touch;
}

bool PastQuietStart() {
    // Measured from the scene's load, not from the moment the page was built.
    return Time::timeSinceLevelLoad() > kQuietStart;
}

// Checks only the quiet start; whether the input device calls for a sound is a separate question,
// which the caller puts to TestSoundsWanted.
void PlayTestSound() {
    if (PastQuietStart()) Play(settings::kTestSound);
}

void PlayVoiceTestSound() {
    if (PastQuietStart()) Play(settings::kVoiceTestSound);
}

}  // namespace settings

}  // namespace trio
