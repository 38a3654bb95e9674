// The languages as the game makes them with its global services, over small
// language files: the lookup rules of the keys with a meaning of their own,
// the fonts and sizes of each kind of text, the language picked on a start
// (the saved choice, else the device's) and the choice stored, a switch that
// rewrites every registered text, and the language buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Application.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "interface/InputHelper.h"
#include "interface/ScreenOverlay.h"
#include "services/AchievementManager.h"
#include "services/LanguageButton.h"
#include "services/LanguageManager.h"
#include "services/StringReplace.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// A language file: its place, names, whether it can be chosen, its size
// factor, its fonts and its texts (the inside of the texts object, as JSON).
std::string LanguageFile(int index, const std::string& name, const std::string& native, bool included,
                         double adjust, const std::string& mainFont, const std::string& richFont,
                         const std::string& texts) {
    return "{\"index\": " + std::to_string(index) + ", \"languageName\": \"" + name +
           "\", \"nativeName\": \"" + native + "\", \"included\": " + (included ? "true" : "false") +
           ", \"adjustMainFontSize\": " + std::to_string(adjust) + ", \"mainFont\": \"" + mainFont +
           "\", \"richTextFont\": \"" + richFont +
           "\", \"dropShadowMaterial\": \"TextDropShadow\", \"worldMaterial\": \"TextWorld\", "
           "\"worldDropShadowMaterial\": \"TextWorldDropShadow\", \"texts\": {" +
           texts + "}}";
}

class LanguageTest : public EngineTest {
  protected:
    LanguageTest() {
        Application::ResetHeadless();
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        engine.scenes().Register("Level1_2", -1, [](std::string&) { return true; });
    }
    ~LanguageTest() override { Application::ResetHeadless(); }

    // English (the default), German, a French that cannot be chosen, and Spanish.
    void WriteLanguages(bool germanIncluded = true) {
        folder.Write("English.json",
                     LanguageFile(0, "English", "English", true, 1, "DejaVuSans", "DejaVuSans",
                                  R"("Greeting": "Hello", "Level1_2": "Into the woods", "High": "High",
                                     "Low": "Low", "Tutorial_Climb": "Climb up",
                                     "achievement_03_name": "Around I Go",
                                     "Twice": "first", "Twice": "second")"));
        folder.Write(
            "German.json",
            LanguageFile(1, "German", "Deutsch", germanIncluded, 0.9, "DejaVuSerif", "DejaVuSansMono",
                         R"("Greeting": "Hallo", "Level1_2": "In den Wald", "High": "Hoch",
                                     "Low": "Niedrig", "Tutorial_Climb": "Klettere hinauf")"));
        folder.Write("French.json", LanguageFile(2, "French", "Français", false, 1, "DejaVuSans",
                                                 "DejaVuSans", R"("Greeting": "Bonjour")"));
        folder.Write("Spanish.json", LanguageFile(3, "Spanish", "Español", true, 1.1, "DejaVuSans",
                                                  "DejaVuSans", R"("Greeting": "Hola")"));
    }

    // The global services over the languages of the folder, in place of the content's.
    LanguageManager& Start() {
        LanguageLibrary& library = engine.System<LanguageLibrary>();
        library.languages.clear();
        library.Load(folder.path());
        game = &CreateGlobalServices();
        return *LanguageManager::Instance();
    }
    // The language manager of the next run: the settings read again from their file.
    LanguageManager& Restart() {
        engine.DestroyImmediate(LanguageManager::Instance()->gameObject());
        TempDataFolder::ReopenSettings();
        return Start();
    }

    // A label that follows the language, started; on a canvas of the render mode given.
    Text& Label(const std::string& key, const std::string& authored = "",
                RenderMode mode = RenderMode::ScreenSpaceOverlay,
                const std::function<void(Text&, StringReplace&)>& setup = {}) {
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>().renderMode = mode;
        GameObject& object = GameObject::Create("Label", &canvas);
        Text& text = object.AddComponent<Text>();
        text.text = authored;
        StringReplace& replace = object.AddComponent<StringReplace>();
        replace.key = key;
        if (setup) setup(text, replace);
        Step();
        return text;
    }

    TempDataFolder data;
    TempFolder folder;
    GameManager* game = nullptr;
};

// Each key with a meaning of its own, a key the language lacks and one its
// file writes twice, in the scene Level1_2.
TEST_F(LanguageTest, TheKeysLookUpByTheirRules) {
    WriteLanguages();
    LogCapture log;
    Start();
    ASSERT_TRUE(engine.scenes().LoadNow("Level1_2"));
    struct Case {
        const char* key;
        const char* authored;
        std::function<void()> setup;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"Greeting", "", {}, "Hello"},
        {"NoSuchKey", "", {}, "Missing"},
        {"LevelName", "", {}, "Into the woods"},
        {"achievement_03_name", "", {}, "Around I Go"},
        // The third level of world 2, after a world 1 of 8 levels.
        {"LevelNumber", "",
         [this] {
             std::vector<LevelManager::World>& worlds = LevelManager::Instance()->WorldList;
             worlds.resize(2);
             worlds[0].LevelList.resize(8);
             worlds[1].LevelList.resize(3);
             game->loadedWorld = 2;
             game->loadedLevel = 3;
         },
         "11"},
        {"CurrentQuality", "as authored", [this] { game->SetQuality(1); }, "High"},
        {"CurrentQuality", "as authored", [this] { game->SetQuality(0); }, "Low"},
        {"GetQuality", "Tutorial_Climb", {}, "Climb up"},
        {"Twice", "", {}, "second"},
    };
    for (const Case& c : cases) {
        if (c.setup) c.setup();
        EXPECT_EQ(Label(c.key, c.authored).text, c.shown) << c.key;
    }
    EXPECT_TRUE(log.Contains("English.json /texts/Twice: repeated key: only its last value is read"));
}

// A "GetQuality" label keeps the key it found for later switches.
TEST_F(LanguageTest, AGetQualityLabelKeepsTheKeyItFound) {
    WriteLanguages();
    LanguageManager& languages = Start();
    Text& label = Label("GetQuality", "Tutorial_Climb");
    EXPECT_EQ(label.GetComponent<StringReplace>()->key, "Tutorial_Climb");
    languages.SwitchLanguage(1);
    EXPECT_EQ(label.text, "Klettere hinauf");
}

// Plain text takes the main font and whole sizes (halves to even); rich text
// the rich-text font, the sizes as scaled, and the material of its kind.
TEST_F(LanguageTest, EachKindOfTextTakesItsFontSizesAndMaterial) {
    WriteLanguages();
    LanguageManager& languages = Start();
    struct Case {
        int language;
        bool rich;
        RenderMode mode;
        bool shadow;
        const char* font;
        float fontSize, maxSize;  // authored 15 and 25
        const char* material;     // "" for none
    };
    const Case cases[] = {
        {1, false, RenderMode::ScreenSpaceOverlay, false, "DejaVuSerif", 14, 22, ""},  // 13.5, 22.5
        {3, false, RenderMode::ScreenSpaceOverlay, false, "DejaVuSans", 16, 28, ""},   // 16.5, 27.5
        {1, true, RenderMode::ScreenSpaceOverlay, false, "DejaVuSansMono", 13.5f, 22.5f, ""},
        {1, true, RenderMode::ScreenSpaceOverlay, true, "DejaVuSansMono", 13.5f, 22.5f, "TextDropShadow"},
        {1, true, RenderMode::WorldSpace, false, "DejaVuSansMono", 13.5f, 22.5f, "TextWorld"},
        {1, true, RenderMode::WorldSpace, true, "DejaVuSansMono", 13.5f, 22.5f, "TextWorldDropShadow"},
    };
    for (const Case& c : cases) {
        languages.SwitchLanguage(c.language);
        Text& text = Label("Greeting", "", c.mode, [&c](Text& t, StringReplace& replace) {
            t.richText = c.rich;
            t.fontSize = 15;
            t.maxSize = 25;
            replace.useShadow = c.shadow;
        });
        SCOPED_TRACE(std::string(c.font) + (c.rich ? " rich" : " plain") + (c.shadow ? " shadow" : ""));
        EXPECT_EQ(text.font, c.font);
        EXPECT_FLOAT_EQ(text.fontSize, c.fontSize);
        EXPECT_FLOAT_EQ(text.maxSize, c.maxSize);
        EXPECT_EQ(text.material ? text.material->name() : "", c.material);
        // Back to the default language, the authored sizes again.
        languages.SwitchLanguage(0);
        EXPECT_FLOAT_EQ(text.fontSize, 15);
        EXPECT_FLOAT_EQ(text.maxSize, 25);
    }
}

// The first start takes the device's language when the game has it (without
// storing it); a stored choice wins over the device; one that names no
// language the game offers is passed over.
TEST_F(LanguageTest, AStartTakesTheSavedChoiceElseTheDevicesLanguage) {
    struct Case {
        SystemLanguage device;
        bool germanIncluded;
        int saved;  // -1: none
        int picked;
    };
    const Case cases[] = {
        {SystemLanguage::German, true, -1, 1},   {SystemLanguage::German, false, -1, 0},
        {SystemLanguage::Spanish, true, -1, 3},  {SystemLanguage::French, true, -1, 0},
        {SystemLanguage::Japanese, true, -1, 0}, {SystemLanguage::German, true, 3, 3},
        {SystemLanguage::German, true, 2, 1},    {SystemLanguage::English, true, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.device)) + " saved " + std::to_string(c.saved));
        PlayerPrefs::DeleteAll();
        if (c.saved >= 0) PlayerPrefs::SetInt("Language", c.saved);
        Application::SetSystemLanguage(c.device);
        WriteLanguages(c.germanIncluded);
        LogCapture log;
        LanguageManager& languages = LanguageManager::Instance() ? Restart() : Start();
        EXPECT_EQ(languages.currentLanguage, c.picked);
        EXPECT_EQ(PlayerPrefs::HasKey("Language"), c.saved >= 0) << "a start stores nothing";
        EXPECT_EQ(log.Contains("is no language the game offers"), c.saved == 2 || c.saved == 9);
    }
}

// Choosing a language stores it at once; the next run starts in it whatever
// the device speaks, and a language that cannot be chosen is not switched to.
TEST_F(LanguageTest, AChosenLanguageIsStoredAndKept) {
    WriteLanguages();
    Application::SetSystemLanguage(SystemLanguage::German);
    LanguageManager& languages = Start();
    EXPECT_EQ(languages.currentLanguage, 1);
    languages.SwitchLanguage(0);
    EXPECT_EQ(PlayerPrefs::GetInt("Language", -1), 0);
    languages.SwitchLanguage(2);  // French is not included
    EXPECT_EQ(languages.currentLanguage, 0);
    languages.SwitchLanguage(7);
    EXPECT_EQ(languages.currentLanguage, 0);
    EXPECT_EQ(Restart().currentLanguage, 0);
}

// A switch rewrites every registered text and skips those gone; the register
// drops them when the next scene starts.
TEST_F(LanguageTest, ASwitchRewritesTheRegisteredTexts) {
    WriteLanguages();
    LanguageManager& languages = Start();
    Step();
    // The texts that live across scenes (the achievement banner's).
    const size_t lasting = languages.stringReplacers.size();
    Text& greeting = Label("Greeting");
    Text& title = Label("Level1_2");
    Text& gone = Label("Greeting");
    EXPECT_EQ(languages.stringReplacers.size(), lasting + 3);
    engine.DestroyImmediate(gone.gameObject());
    languages.SwitchLanguage(1);
    EXPECT_EQ(greeting.text, "Hallo");
    EXPECT_EQ(title.text, "In den Wald");
    EXPECT_EQ(greeting.font, "DejaVuSansMono");
    languages.SwitchLanguage(3);
    EXPECT_EQ(greeting.text, "Hola");
    EXPECT_EQ(title.text, "Missing");
    // A level's scene starts with its reset object, which prunes the register.
    ASSERT_TRUE(engine.scenes().LoadNow("Level1_1")) << engine.scenes().lastError();
    Step();
    for (const Ref<StringReplace>& label : languages.stringReplacers)
        EXPECT_TRUE(label) << "the labels went with their scene";
    EXPECT_EQ(languages.stringReplacers.size(), engine.FindObjectsOfType<StringReplace>().size())
        << "the level's own labels are registered, the lasting ones stay";
}

// A language button shows its language's own name in that language's font,
// bold while selected, and switches to it when pressed.
TEST_F(LanguageTest, ALanguageButtonShowsItsLanguageAndChoosesIt) {
    WriteLanguages();
    LanguageManager& languages = Start();
    GameObject& page = GameObject::Create("Settings");
    page.AddComponent<RectTransform>();
    page.AddComponent<Canvas>();
    Button& german = BuildLanguageButton(page, 1, {200, 60});
    Button& english = BuildLanguageButton(page, 0, {200, 60});
    Text& label = *german.gameObject().Find("Label")->GetComponent<Text>();
    Text& registered = Label("Greeting");
    Step();
    EXPECT_EQ(german.gameObject().name(), "Language1");
    EXPECT_EQ(label.text, "Deutsch");
    EXPECT_EQ(label.font, "DejaVuSansMono") << "the German rich-text font";
    EXPECT_FALSE(label.bold);
    EventSystem::Current().SetSelectedGameObject(&german.gameObject());
    EXPECT_TRUE(label.bold);
    german.Press();
    EXPECT_EQ(languages.currentLanguage, 1);
    EXPECT_EQ(registered.text, "Hallo");
    EXPECT_EQ(PlayerPrefs::GetInt("Language", -1), 1);
    EventSystem::Current().SetSelectedGameObject(&english.gameObject());
    EXPECT_FALSE(label.bold);
}

// The shipped languages name the achievements: the unlock banner shows the
// name in the language chosen, and follows a later switch.
TEST_F(LanguageTest, TheAchievementBannerSpeaksTheChosenLanguage) {
    game = &CreateGlobalServices();
    LanguageManager& languages = *LanguageManager::Instance();
    Step();
    ScreenOverlay& overlay = *InputHelper::Instance()->overlay;
    languages.SwitchLanguage(1);
    overlay.ShowAchievementUnlock(static_cast<int>(AchievementTypes::AllAboard));
    const Text& name = *overlay.selectedAchievementName->GetComponent<Text>();
    const Text& info = *overlay.selectedAchievementInfo->GetComponent<Text>();
    EXPECT_EQ(name.text, "Alle einsteigen");
    EXPECT_EQ(info.text, "Nimm alle mit auf die Fahrt.");
    languages.SwitchLanguage(4);
    EXPECT_EQ(name.text, "全員乗車");
    EXPECT_EQ(name.font, "NotoSansCJK");
}

}  // namespace
}  // namespace trio::test
