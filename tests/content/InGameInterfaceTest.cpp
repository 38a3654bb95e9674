// The in-game interface of a shipped level on the game's own path (the global
// services, the level file, its scene's start): the settings pages' controls
// and the store, the collectables strip, the colour-blind page's link, and the
// way out through the level pop-up.
#include <gtest/gtest.h>

#include <string>

#include "content/GameContent.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "interface/CameraUI.h"
#include "interface/TutorialMessage.h"
#include "services/AudioManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"

namespace trio::test {

namespace {

using UIStates = CameraUI::UIStates;

class InGameInterfaceTest : public EngineTest {
  protected:
    InGameInterfaceTest() {
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        game = &CreateGlobalServices();
        Step();
    }
    ~InGameInterfaceTest() override { Application::ResetHeadless(); }

    CameraUI& Enter(const char* level) {
        game->CurrentCheckpoint = 0;
        EXPECT_TRUE(engine.scenes().LoadNow(level)) << engine.scenes().lastError();
        Step(2);
        return *CameraUI::Instance();
    }
    static Bus BusAt(std::string_view path) { return Engine::Current().System<AudioSystem>().GetBus(path); }

    TempDataFolder data;
    GameManager* game = nullptr;
};

// Each control of the settings pages changes its setting at once, as it is
// heard and seen, and stores it; the level's next start shows the controls
// where they were left and leaves the stored settings as they are.
TEST_F(InGameInterfaceTest, TheSettingsControlsTakeEffectAtOnceAndAreKept) {
    CameraUI& ui = Enter("Playground");
    AudioManager& audio = *AudioManager::Instance();
    Run(1);
    ui.ChangeUIState(static_cast<int>(UIStates::mainSettings));
    Run(0.2);
    ui.MusicSlider->SetValue(0.3f);
    ui.SoundFXSlider->SetValue(0.4f);
    ui.VoicesSlider->SetValue(0.6f);
    ui.CursorSlider->SetValue(2.5f);
    ui.CameraShake->SetValue(0.25f);
    ui.AllowLandscapeToggle->SetIsOn(false);
    ui.DialogueToggle->SetIsOn(false);

    struct Stored {
        const char* key;
        float value;
    };
    const Stored floats[] = {
        {"Music", 0.3f}, {"SoundFX", 0.4f}, {"Voices", 0.6f}, {"CursorSpeed", 2.5f}, {"CameraShake", 0.25f}};
    for (const Stored& s : floats) EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(s.key, -1), s.value) << s.key;
    EXPECT_EQ(PlayerPrefs::GetInt("AllowLandscape", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Dialogue", -1), 0);

    EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(BusAt("bus:/Master/Music").volume(), 0.3f);
    EXPECT_FLOAT_EQ(BusAt("bus:/Master/SFX").volume(), 0.4f);
    EXPECT_FLOAT_EQ(BusAt("bus:/Master/Voices-SFX").volume(), 0.6f);
    EXPECT_FLOAT_EQ(game->CursorSpeed(), 2.5f);
    EXPECT_FALSE(game->AllowLandscape());
    EXPECT_FALSE(game->Dialogue());
    // The camera shakes a quarter as hard, and a sample shake shows it as
    // soon as the game (paused on the settings page) goes on.
    ASSERT_TRUE(ui.ShakeAnim);
    EXPECT_FLOAT_EQ(ui.ShakeAnim->GetLayerWeight(1), 0.25f);
    ui.ChangeUIState(static_cast<int>(UIStates::inGame));
    Step();
    EXPECT_TRUE(ui.ShakeAnim->GetCurrentStateInfo(1).IsName("Test"));

    ui.expoModeTimeOut = 99;  // marks the interface of this start
    game->RestartLevel(false);
    Step(2);
    CameraUI& again = *CameraUI::Instance();
    ASSERT_FLOAT_EQ(again.expoModeTimeOut, 23) << "the level's next start has an interface of its own";
    EXPECT_FLOAT_EQ(again.MusicSlider->value(), 0.3f);
    EXPECT_FLOAT_EQ(again.SoundFXSlider->value(), 0.4f);
    EXPECT_FLOAT_EQ(again.VoicesSlider->value(), 0.6f);
    EXPECT_FLOAT_EQ(again.CursorSlider->value(), 2.5f);
    EXPECT_FLOAT_EQ(again.CameraShake->value(), 0.25f);
    EXPECT_FALSE(again.AllowLandscapeToggle->isOn());
    EXPECT_FALSE(again.DialogueToggle->isOn());
    EXPECT_FLOAT_EQ(again.ShakeAnim->GetLayerWeight(1), 0.25f);
    for (const Stored& s : floats) EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(s.key, -1), s.value) << s.key;
    EXPECT_FALSE(again.ShakeAnim->GetCurrentStateInfo(1).IsName("Test")) << "no sample shake at the start";
}

// Moving the sound page's voice slider with the mouse plays the voice test on
// every change; with a finger, or the gamepad's cursor, it does not.
TEST_F(InGameInterfaceTest, TheVoiceTestPlaysForTheMouseAndNotForTouch) {
    CameraUI& ui = Enter("Playground");
    Run(1);
    ui.ChangeUIState(static_cast<int>(UIStates::pocketMenu_Audio));
    auto tests = [this] {
        int count = 0;
        for (const EventInstance& instance : engine.System<AudioSystem>().PlayingInstances())
            count += instance.path() == settings::kVoiceTestSound;
        return count;
    };
    const struct {
        InputMethods method;
        int played;
    } cases[] = {{InputMethods::Touch, 0}, {InputMethods::Mouse, 2}, {InputMethods::Keyboard, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(EnumName(c.method));
        const int before = tests();
        game->inputMethod = c.method;
        ui.VoicesSlider->SetValue(0.2f);
        ui.VoicesSlider->SetValue(0.7f);
        EXPECT_EQ(tests() - before, c.played);
        Run(3);
    }
}

// The strip shows an icon per collectable of the level, filled for those
// found, when the pocket menu opens; they hide again after their time, and
// the icons beyond the level's collectables stay off.
TEST_F(InGameInterfaceTest, TheCollectablesStripShowsTheLevelsCollectablesWhenTheMenuOpens) {
    LevelManager& progress = *LevelManager::Instance();
    Enter("Level1_1");
    LevelManager::Level& level = *progress.CurrentLevel();
    level.collectablesFound = {true, false, true};
    CameraUI& ui = Enter("Level1_1");
    Run(1);
    ui.ChangeUIState(static_cast<int>(UIStates::pocketMenu));
    Run(0.5);
    ASSERT_GE(ui.inGameCollectables.size(), 4u);
    for (size_t i = 0; i < ui.inGameCollectables.size(); ++i) {
        UI_Collectable& icon = *ui.inGameCollectables[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(icon.gameObject().activeSelf(), i < 3);
        if (i >= 3) continue;
        EXPECT_TRUE(icon.visible);
        EXPECT_EQ(icon.anim->GetBool("Collected"), i != 1);
        EXPECT_EQ(icon.anim->GetCurrentStateInfo(0).name, "Shown");
    }
    Run(3);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(ui.inGameCollectables[i]->visible) << i;
    ui.ChangeUIState(static_cast<int>(UIStates::inGame));
}

// The colour-blind page's link opens its address in the browser; an address
// that is not a plain web address is refused with a log line.
TEST_F(InGameInterfaceTest, TheColourBlindPagesLinkOpensItsAddress) {
    CameraUI& ui = Enter("Playground");
    ui.ChangeUIState(static_cast<int>(UIStates::colorBlind));
    Step();
    GameObject* link = ui.gameObject().Find("PocketMenu/ColorBlindPage/Panel/Link");
    ASSERT_TRUE(link);
    link->GetComponent<Button>()->Press();
    EXPECT_EQ(Application::lastOpenedURL(), "https://www.colourblindawareness.org/");
    LogCapture log;
    ui.LinkPressed("file:///etc/passwd");
    EXPECT_EQ(Application::lastOpenedURL(), "https://www.colourblindawareness.org/");
    EXPECT_EQ(log.lines().size(), 1u);
}

// Leaving through the pocket menu's question fades the pop-up out quickly
// and then loads the main menu; the booth's question after a level answers
// no the same way.
TEST_F(InGameInterfaceTest, ThePopUpFadesOutBeforeTheMainMenuLoads) {
    engine.scenes().Register("MainMenu", 1, [](std::string&) { return true; });
    for (bool booth : {false, true}) {
        SCOPED_TRACE(booth ? "the booth's question" : "the pocket menu's question");
        CameraUI& ui = Enter("Playground");
        Run(1);
        if (booth) {
            ui.demoPopUp->SetBool("ConfirmNext", true);
            ui.demoPopUp->SetTrigger("FadeOut");
            Run(2.5);
            ASSERT_EQ(ui.demoPopUp->GetCurrentStateInfo(0).name, "ConfirmNext");
            ui.gameObject().Find("LevelPopUp/NextLevelQuestion/No")->GetComponent<Button>()->Press();
        } else {
            ui.ChangeUIState(static_cast<int>(UIStates::pocketMenu_MainMenuConfirm));
            Run(0.2);
            ui.gameObject().Find("PocketMenu/MainMenuPage/Panel/Leave")->GetComponent<Button>()->Press();
            Step();
            EXPECT_EQ(ui.demoPopUp->GetCurrentStateInfo(0).name, "QuickFadeOut");
            EXPECT_EQ(engine.scenes().activeScene(), "Playground") << "not before the fade";
        }
        Run(1);
        EXPECT_EQ(engine.scenes().activeScene(), "MainMenu");
    }
}

}  // namespace
}  // namespace trio::test
