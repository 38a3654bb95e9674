// The level list scene: a canvas with a title and a grid of level buttons.
#include "app/LevelList.h"

#include <algorithm>
#include <cmath>

#include "content/LevelRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/StoryScreens.h"
#include "interface/ResetManager.h"
#include "services/AchievementManager.h"
#include "services/AchievementsScreen.h"
#include "services/AudioManager.h"
#include "services/LanguageManager.h"
#include "services/PlaySound.h"
#include "services/StringReplace.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

// The layout below is in units of this 1280 x 720 canvas, which scales with the window, and not in
// screen pixels.
constexpr glm::vec2 kReference{1280, 720};
constexpr glm::vec2 kButtonSize{360, 64};
constexpr float kGap = 14;
const Color kInk{0.27f, 0.24f, 0.30f, 1};

// Gives the object a RectTransform anchored at one point of its parent, (0, 0) being the bottom
// left and (1, 1) the top right. With both anchors in one place, size is the rectangle's own size,
// and position is counted from that point with y going up.
RectTransform& Place(GameObject& object, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchor);
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

Text& Label(GameObject& parent, const std::string& name, const std::string& words, float size,
            glm::vec2 anchor, glm::vec2 position, glm::vec2 box) {
    GameObject& object = GameObject::Create(name, &parent);
    Place(object, anchor, position, box);
    Text& text = object.AddComponent<Text>();
    text.text = words;
    text.fontSize = size;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = kInk;
    // The words take no pointer, so over a button it is the button's face that gets hit.
    text.raycastTarget = false;
    return text;
}

// The label follows the language: it shows key's text in the language's font and size.
void Localize(Text& text, std::string_view key) {
    text.gameObject().AddComponent<StringReplace>().key = std::string(key);
}

// A label that shows the current language's text of key.
Text& KeyedLabel(GameObject& parent, const std::string& name, std::string_view key, float size,
                 glm::vec2 anchor, glm::vec2 position, glm::vec2 box) {
    Text& text = Label(parent, name, "", size, anchor, position, box);
    Localize(text, key);
    return text;
}

// A button in the list's look, its label (the text of key) fitted to it.
Button& MenuButton(GameObject& parent, const std::string& name, std::string_view key, glm::vec2 position,
                   glm::vec2 size) {
    GameObject& object = GameObject::Create(name, &parent);
    Place(object, {0.5f, 0.5f}, position, size);
    Image& face = object.AddComponent<Image>();
    face.sprite = "Button";
    face.color = {0.99f, 0.96f, 0.90f, 1};
    Button& button = object.AddComponent<Button>();
    object.AddComponent<PlayHighlightSound>();
    button.colors.highlightedColor = {1, 0.97f, 0.86f, 1};
    button.colors.pressedColor = {0.86f, 0.82f, 0.74f, 1};
    button.colors.selectedColor = {1, 0.84f, 0.56f, 1};
    // The label's box keeps 10 units from the left and right of the button and 4 from its top and
    // bottom: a 360 x 64 button leaves 340 x 56. Longer translations shrink within it, from size
    // 24 down to 12.
    Text& label = Label(object, "Label", "", 24, {0.5f, 0.5f}, {0, 0}, size - glm::vec2(20, 8));
    label.autoSize = true;
    label.minSize = 12;
    label.maxSize = 24;
    Localize(label, key);
    return button;
}

// A level's button: its title (the text of the level's name) in bold, and its name beneath.
Button& LevelButton(GameObject& parent, const std::string& level, glm::vec2 position, LevelListMenu& menu) {
    // The level's name serves twice here, as the object's name and as the key of its title text.
    Button& button = MenuButton(parent, level, level, position, kButtonSize);
    GameObject& object = button.gameObject();
    // Relies on MenuButton naming its child "Label" and giving it a RectTransform and a Text; the
    // result is used unchecked, so a change of that name must be made in both places.
    RectTransform& title = *object.Find("Label")->GetComponent<RectTransform>();
    // The two lines share the button's 64 units without overlapping: the title covers -10 to 26
    // about the centre, and the name below it -28 to -10.
    title.anchoredPosition = {0, 8};
    title.sizeDelta = {kButtonSize.x - 20, 36};
    title.GetComponent<Text>()->bold = true;
    Text& name = Label(object, "Name", level, 14, {0.5f, 0.5f}, {0, -19}, {kButtonSize.x - 20, 18});
    name.color = {kInk.r, kInk.g, kInk.b, 0.7f};
    // The listener keeps its own copy of the level's name and a Ref to the menu that is tested at
    // the click, so a click after the menu is gone does nothing.
    button.onClick.AddListener([ref = Ref<LevelListMenu>(menu), level] {
        if (LevelListMenu* m = ref.get()) m->Choose(level);
    });
    return button;
}

// A canvas over the whole screen, laid out for the reference size.
GameObject& ScreenCanvas(const char* name, int sortingOrder) {
    GameObject& root = GameObject::Create(name);
    RectTransform& rootRect = root.AddComponent<RectTransform>();
    rootRect.sizeDelta = kReference;
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = kReference;
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = sortingOrder;
    return root;
}

// The panel behind a page's words and buttons, the scene showing through it by 1 - opacity.
GameObject& Panel(GameObject& parent, glm::vec2 position, glm::vec2 size, float opacity) {
    GameObject& panel = GameObject::Create("Panel", &parent);
    Place(panel, {0.5f, 0.5f}, position, size);
    Image& backdrop = panel.AddComponent<Image>();
    backdrop.sprite = "Panel";
    backdrop.color = {1, 1, 1, opacity};
    backdrop.raycastTarget = false;
    return panel;
}

// Builds the whole scene anew at each load, so the names are the registry's at that moment. It has
// no way to fail: an empty registry still gives a list, with a line saying so in place of the
// buttons.
bool BuildList(LevelRegistry& levels, std::string& /*error*/) {
    GameObject& events = GameObject::Create("EventSystem");
    events.AddComponent<InputModule>();

    GameObject& root = ScreenCanvas("LevelList", 0);
    LevelListMenu& menu = root.AddComponent<LevelListMenu>();
    // The list stands in for the main menu: its state, and the song of the first unfinished level.
    root.AddComponent<ResetManager>().gameState = GameStates::MainMenu;

    const std::vector<std::string> names = levels.Names();
    const int count = static_cast<int>(names.size());
    // Up to 5 levels make one column, up to 12 two, more than that three. The rows are rounded up:
    // 7 levels in 2 columns need (7 + 1) / 2 = 4 rows. Without levels one row remains, which
    // leaves room for the line about the empty list.
    const int columns = count <= 5 ? 1 : count <= 12 ? 2 : 3;
    const int rows = std::max(1, (count + columns - 1) / columns);
    const glm::vec2 grid{columns * kButtonSize.x + (columns - 1) * kGap,
                         rows * kButtonSize.y + (rows - 1) * kGap};

    // Adds 40 units on each side of the grid and 95 above and below. For 7 levels the grid is 734
    // x 298 and the panel 814 x 488.
    GameObject& panel = Panel(root, {0, -20}, grid + glm::vec2(80, 190), 0.5f);

    // The panel's upper edge from its centre: half the grid plus the 95 added above it. The title
    // and subtitle hang from it, so they keep their distance from the grid whatever the number of
    // rows.
    const float top = grid.y * 0.5f + 95;
    Text& title = Label(panel, "Title", "Trio", 60, {0.5f, 0.5f}, {0, top - 40}, {600, 80});
    title.bold = true;
    KeyedLabel(panel, "Subtitle", texts::kChooseLevel, 24, {0.5f, 0.5f}, {0, top - 92}, {600, 34});

    for (int i = 0; i < count; ++i) {
        // The buttons fill one column downwards before the next begins. With 7 levels in 4 rows, i
        // = 4 is column 1, row 0, at x = 0.5 * 374 = 187 and y = 1.5 * 78 - 40 = 77. The 40 lowers
        // the grid to make room for the titles.
        const int column = i / rows, row = i % rows;
        glm::vec2 at{(column - (columns - 1) * 0.5f) * (kButtonSize.x + kGap),
                     ((rows - 1) * 0.5f - row) * (kButtonSize.y + kGap) - 40};
        Button& button = LevelButton(panel, names[static_cast<size_t>(i)], at, menu);
        // An empty list leaves firstButton unset, which is why Start and Update test it before
        // use.
        if (i == 0) menu.firstButton = &button;
    }
    if (count == 0)
        KeyedLabel(panel, "Empty", texts::kNoLevels, 22, {0.5f, 0.5f}, {0, -40}, {grid.x + 40, 60});

    // The main menu's achievements button, shown while the player is signed in to the game service.
    const AchievementManager* achievements = AchievementManager::Instance();
    // Asked once, while the list is built, so a change of sign-in shows when the list is next
    // loaded.
    if (achievements && achievements->Authenticated()) {
        Button& button = MenuButton(root, "Achievements", texts::kAchievements, {0, 0}, {220, 50});
        RectTransform& rect = *button.gameObject().GetComponent<RectTransform>();
        // MenuButton anchors to the centre. Moving both the anchors and the pivot to the upper
        // right corner makes the -24, -24 below the gap between the two corners.
        rect.SetAnchors({1, 1});
        rect.pivot = {1, 1};
        rect.anchoredPosition = {-24, -24};
        button.onClick.AddListener([] {
            if (AchievementManager* manager = AchievementManager::Instance()) manager->ShowAchievementsUI();
        });
    }

    // Stays empty until Start or Choose has a failure to report.
    Text& status = Label(root, "Status", "", 20, {0.5f, 0}, {0, 60}, {1100, 30});
    status.color = {0.62f, 0.20f, 0.18f, 1};
    menu.status = &status;
    Text& hint = KeyedLabel(root, "Hint", texts::kLevelListHint, 18, {0.5f, 0}, {0, 28}, {1100, 28});
    hint.color = {kInk.r, kInk.g, kInk.b, 0.7f};
    return true;
}

}  // namespace

void RegisterLevelList(SceneManager& scenes, LevelRegistry& levels) {
    ComponentTypes::Register<LevelListMenu>("LevelListMenu");
    // Asked before registering, so a scene that already holds index 1 keeps it.
    int index = scenes.NameAt(1).empty() ? 1 : -1;
    scenes.Register(kLevelListScene, index,
                    [&levels](std::string& error) { return BuildList(levels, error); });
}

void RegisterMainMenu(SceneManager& scenes, LevelRegistry& levels) {
    RegisterLevelList(scenes, levels);
}

// Runs each time the list is loaded, and so also when it comes back after a level that failed.
void LevelListMenu::Start() {
    if (Button* first = firstButton.get()) EventSystem::Current().SetSelectedGameObject(&first->gameObject());
    LevelChoice& choice = Engine::Current().System<LevelChoice>();
    // The last error counts only when it names the chosen level in quotes. The quotes keep a name
    // from matching inside a longer one, as L1 would in 'L10'.
    const std::string& failure = Engine::Current().scenes().lastError();
    if (!choice.chosen.empty() && failure.find("'" + choice.chosen + "'") != std::string::npos)
        if (Text* text = status.get()) text->text = LocalizedText(texts::kLevelFailed) + " " + failure;
    // Forgotten once looked at, so that a later return to the list does not show the same failure
    // again.
    choice.chosen.clear();
}

void LevelListMenu::Update() {
    // The achievements screen over the list takes the keys while it is open.
    if (AchievementsScreen::Instance()) return;
    InputSystem& input = Engine::Current().System<InputSystem>();
    if (input.GetKeyDown(Key::Escape) || input.GetButtonDown("Quit")) {
        Application::Quit();
        return;
    }
    // A click on nothing drops the selection; the keys or the pad bring it back.
    EventSystem& events = EventSystem::Current();
    // Half of the axis's travel either way is needed, so a slightly drifting stick does not bring
    // the selection back.
    if (!events.currentSelectedGameObject() && firstButton &&
        (std::abs(input.GetAxisRaw("UIHorizontal")) > 0.5f ||
         std::abs(input.GetAxisRaw("UIVertical")) > 0.5f))
        events.SetSelectedGameObject(&firstButton->gameObject());
}

void LevelListMenu::Describe(Fields& f) {
    f("firstButton", firstButton);
    f("status", status);
}

void LevelListMenu::Choose(const std::string& level) {
    Engine& engine = Engine::Current();
    // Set before the load, so that the level starts from its beginning and not at a checkpoint
    // left from earlier play.
    if (GameManager* game = GameManager::Instance()) game->CurrentCheckpoint = 0;
    int world = 0;
    int number = 0;
    // A name without level numbers becomes 0, 0, whatever the call left in them. World 0 then
    // loads the scene by the level's own name, while a numbered level goes through SceneToPlay,
    // which may answer with the introduction instead.
    if (!LevelNumbers(level, world, number)) world = number = 0;
    const std::string scene = world > 0 ? SceneToPlay(world, number) : level;
    // The story has a song of its own; a level keeps the menu's when it is the same.
    if (AudioManager* audio = AudioManager::Instance()) {
        if (scene == scenes::kIntro)
            audio->StopCurrentSong(true);
        else
            audio->LevelButtonPressed(world, number);
    }
    // Recorded before the load is asked for, since it is the next list's Start that compares it
    // with the error.
    engine.System<LevelChoice>().chosen = level;
    // A refusal here leaves this list on show, so the message goes straight to its status line; a
    // failure during the load itself is reported by Start.
    if (!engine.scenes().LoadScene(scene))
        if (Text* text = status.get()) text->text = LocalizedText(texts::kNoSuchLevel) + " " + level;
}

// Takes the level registry from the engine's systems, the same one LevelWatch reads a changed
// level through.
void RegisterMenuScenes(Engine& engine) {
    RegisterMainMenu(engine.scenes(), engine.System<LevelRegistry>());
}

}  // namespace trio
