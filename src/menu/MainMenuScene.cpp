// The main menu's scene: a canvas over the whole screen with one page for
// each group of the menu's states, built in the game's look.
#include "menu/MainMenuScene.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "interface/MenuWidgets.h"
#include "interface/ResetManager.h"
#include "interface/SettingsControls.h"
#include "menu/LevelButton.h"
#include "menu/MainMenuManager.h"
#include "menu/ScrollRectSnap.h"
#include "services/AchievementIcon.h"
#include "services/AchievementManager.h"
#include "services/AchievementsScreen.h"
#include "services/SlideToNext.h"
#include "services/StringReplace.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

constexpr int kMainMenuBuildIndex = 1;
// Canvas units for the whole scene: sizes and positions below are in these, not in screen pixels.
// The width is also the travel of the title slide, so that one page leaves the view just as the
// next one fills it.
constexpr glm::vec2 kReference{1280, 720};
constexpr glm::vec2 kTitleButton{300, 54};
// Buttons are 54 high and start 64 apart, which leaves a gap of 10 between neighbours.
constexpr float kTitleStep = 64;
constexpr glm::vec2 kPageButton{220, 54};
constexpr float kSettingsWidth = 640;
// The carousel: its height, and how far from its centre a level button shrinks to its least.
constexpr float kCarouselHeight = 400;
constexpr float kCarouselReach = 450;
// The achievements list: its view, one row an achievement, and its scroll bar beside it.
constexpr glm::vec2 kAchievementList{600, 500};
constexpr glm::vec2 kAchievementRow{560, 80};
// One row's top to the next row's top: a row of 80 and a gap of 6.
constexpr float kAchievementRowStep = 86;
constexpr float kScrollbarWidth = 20;
constexpr int kAmulets = 3;
const Color kBackdropTop{0.96f, 0.90f, 0.80f, 1};
// The page animator's state that a swipe across the title page scrubs: the
// title page goes off to the left as the level list comes in from the right.
constexpr const char* kTitleSlide = "TitleSlide";
// The amulets in the characters' colours: green, blue, orange.
const Color kAmuletColors[kAmulets] = {
    {0.45f, 0.72f, 0.42f, 1}, {0.40f, 0.60f, 0.86f, 1}, {0.93f, 0.62f, 0.30f, 1}};

// What the page builders share. It holds references and lives on BuildMainMenu's stack, so a
// callback that outlasts the build must capture a Ref to the manager and not this struct.
struct Menu {
    GameObject& root;
    Animator& anim;
    MainMenuManager& manager;
};

// Makes a button's action that switches the menu to the given state. The manager is held through a
// Ref and looked up at the press, so a press does nothing once the reference gives null.
std::function<void()> Go(MainMenuManager& manager, MenuStates state) {
    return [ref = Ref<MainMenuManager>(manager), state] {
        if (MainMenuManager* m = ref.get()) m->SwitchMenuState(state);
    };
}

// While the page animator is on the slide state, a page stands from `from` to
// `to` of the screen's width (in reference pixels) as the state's time runs
// from 0 to 1, shown throughout; off that state it is back in its place, shown
// as its page says.
class PageSlide : public Component {
  public:
    Ref<Animator> anim;
    Ref<MenuPage> page;
    Ref<RectTransform> rect;
    Ref<CanvasGroup> group;
    float from = 0;
    float to = 0;

    // Turns the animator's time into a position. At a quarter of the slide the title page (0 to
    // -1280) stands at -320 and the level list (1280 to 0) at 960, so the two stay one screen
    // width apart all the way. With a reference missing the page is left alone.
    void LateUpdate() override {
        if (!anim || !page || !rect || !group) return;
        const AnimatorStateInfo info = anim->GetCurrentStateInfo(0);
        const bool sliding = info.IsName(kTitleSlide);
        if (sliding) {
            // The clamp keeps the page between its two ends when the state's time runs below 0 or
            // past 1.
            rect->anchoredPosition.x = from + (to - from) * std::clamp(info.normalizedTime, 0.0f, 1.0f);
            // Both pages have to be visible during the slide, although the animator is then on
            // neither page's own state.
            group->alpha = 1;
        } else if (sliding_) {
            // Reached on the first frame after the slide and not again until another one, so the
            // page's usual showing and hiding is not overwritten frame after frame. Without this
            // step a page would stay wherever the swipe left it.
            rect->anchoredPosition.x = 0;
            group->alpha = page->shown() ? 1.0f : 0.0f;
        }
        sliding_ = sliding;
    }

  private:
    // Whether the previous frame was on the slide state; it marks the one frame on which the page
    // is put back.
    bool sliding_ = false;
};

// Puts a PageSlide on a page and hands it the parts it moves. It looks for the MenuPage,
// RectTransform and CanvasGroup on the page itself, so call it with what Page returned; with one
// of them absent, PageSlide::LateUpdate does nothing.
void SlideWith(Menu& menu, GameObject& page, float from, float to) {
    PageSlide& slide = page.AddComponent<PageSlide>();
    slide.anim = &menu.anim;
    slide.page = page.GetComponent<MenuPage>();
    slide.rect = page.GetComponent<RectTransform>();
    slide.group = page.GetComponent<CanvasGroup>();
    slide.from = from;
    slide.to = to;
}

// A swipe to the left across the title page, begun anywhere on it (over a
// control too), brings the level list (once the legal terms are accepted);
// let go while moving back, the title page returns. The page takes the
// pointer beneath its controls.
void BuildTitleSlide(Menu& menu, GameObject& page) {
    // Invisible, but it gives the page a surface for the pointer where no control lies.
    page.AddComponent<Image>().color = Color::Clear();
    SlideToNext& slide = page.AddComponent<SlideToNext>();
    slide.mainMenuManager = &menu.manager;
    slide.canvasAnimator = &menu.anim;
    // The two ends of the swipe are passed as plain numbers of MenuStates: back to the title page,
    // or on to the level list.
    slide.defaultState = static_cast<int>(MenuStates::MainMenu);
    slide.targetState = static_cast<int>(MenuStates::LevelSelect);
    // This must be the same name that PageSlide tests for: SlideToNext is given the clip, and both
    // pages read their positions from the animator while it is on that state.
    slide.animationClipName = kTitleSlide;
    slide.blockForLegal = true;
    // The title page travels from its place to one screen width left; BuildLevelSelectPage sets
    // the matching half for the level list.
    SlideWith(menu, page, 0, -kReference.x);
}

// A page: shown while the menu's animation is on state.
GameObject& Page(Menu& menu, const char* name, const char* state) {
    GameObject& page = GameObject::Create(name, &menu.root);
    Fill(page);
    // Visibility follows layer 0 of the menu's animator, so the state's name here must match one
    // in the "MainMenu" controller. A misspelt name would leave the page without a state that
    // shows it.
    ShowOnState(page, menu.anim, 0, state);
    return page;
}

Text& Heading(GameObject& parent, std::string_view key, float y, float size = 34) {
    // The box grows with the type: at the default size of 34 it is 50 high.
    Text& title = KeyedLabel(parent, "Title", key, size, {0, y}, {900, size + 16});
    title.bold = true;
    return title;
}

// A small tag beside a title-page control: a label on a panel.
GameObject& Tag(GameObject& parent, const char* name, std::string_view key, glm::vec2 position) {
    // The label's box is 10 narrower and 4 lower than the panel, which leaves a margin of 5 at the
    // sides and 2 above and below.
    GameObject& tag = Panel(parent, name, position, {190, 34}, kAccent);
    Text& words = KeyedLabel(tag, "Label", key, 18, {0, 0}, {180, 30});
    words.bold = true;
    return tag;
}

void BuildBackdrop(GameObject& root) {
    GameObject& backdrop = GameObject::Create("Backdrop", &root);
    Fill(backdrop);
    Image& sky = backdrop.AddComponent<Image>();
    sky.color = kBackdropTop;
    // The backdrop is scenery and must not take the pointer from the pages.
    sky.raycastTarget = false;
}

void BuildAmulets(Menu& menu, GameObject& page) {
    GameObject& row = GameObject::Create("Amulets", &page);
    Place(row, {0.5f, 0}, {0, 70}, {260, 70});
    // Counted from 1 because n is also the amulet's Player number. The offsets come out as -80, 0
    // and 80, which centres the three stones in the row, and the colour is taken at n - 1.
    for (int n = 1; n <= kAmulets; ++n) {
        GameObject& object = GameObject::Create("Amulet" + std::to_string(n), &row);
        Place(object, {0.5f, 0.5f}, {(n - 2) * 80.0f, 0}, {56, 56});
        Image& stone = object.AddComponent<Image>();
        stone.sprite = "Knob";
        stone.color = kAmuletColors[n - 1];
        Button& button = object.AddComponent<Button>();
        button.colors.highlightedColor = {1, 0.97f, 0.86f, 1};
        button.colors.selectedColor = {1, 0.84f, 0.56f, 1};
        // An animator for each stone, apart from the page animator, lets one glow without the
        // others.
        Animator& anim = object.AddComponent<Animator>();
        anim.controller = "AmuletGlow";
        GameObject& glowObject = GameObject::Create("Glow", &object);
        Place(glowObject, {0.5f, 0.5f}, {0, 0}, {40, 40});
        Image& glow = glowObject.AddComponent<Image>();
        glow.sprite = "Knob";
        glow.color = {1, 0.98f, 0.90f, 1};
        // The glow lies over the stone, so it lets the pointer through to the stone's button.
        glow.raycastTarget = false;
        StateFade& fade = glowObject.AddComponent<StateFade>();
        fade.anim = &anim;
        fade.image = &glow;
        // Ties the glow's opacity to the "Pressed" state of this stone's own animator.
        fade.opaqueStates = {"Pressed"};
        AmuletGlow& amulet = object.AddComponent<AmuletGlow>();
        amulet.mainMenuManager = &menu.manager;
        amulet.Player = n;
        amulet.anim = &anim;
        // Appended in the order of n, so index 0 in the manager's list is the amulet with Player
        // 1.
        menu.manager.amuletGlows.emplace_back(&amulet);
    }
}

void BuildTitlePage(Menu& menu) {
    MainMenuManager& m = menu.manager;
    GameObject& page = Page(menu, "TitlePage", "Title");
    // The slide's parts go on the page object itself and the controls below become its children,
    // which is how a swipe can begin over a control.
    BuildTitleSlide(menu, page);
    Text& title = KeyedLabel(page, "Title", "", 96, {0, 230}, {800, 120});
    title.text = "Trio";
    title.bold = true;

    // Like Go, this looks the manager up at the press. It calls PlayButtonPressed instead of
    // switching the state directly; the winter button below uses the same call with 3.
    const auto play = [ref = Ref<MainMenuManager>(m)] {
        if (MainMenuManager* menuManager = ref.get()) menuManager->PlayButtonPressed(1);
    };
    Button& playButton = MenuButton(page, "Play", texts::kPlay, {0, 90}, kTitleButton, play);
    m.playButton = &playButton;
    // The manager keeps the label's StringReplace as well as the button. This relies on MenuButton
    // naming its label child "Label", since the result of Find is used directly; rename the two
    // together.
    m.playText = playButton.gameObject().Find("Label")->GetComponent<StringReplace>();
    m.mainMenuHighlightButton = &playButton;
    // The tag's left edge is at 250 - 95 = 155, just clear of the Play button's right edge at 150,
    // and it sits 22 higher than the button's centre.
    m.storyCompleteTag = &Tag(page, "StoryComplete", texts::kStoryComplete, {250, 112});

    // Runs down the column from Play at 90: Levels at 26, Settings at -38, Achievements at -102
    // and the winter entry at -166. A button put in between needs its own step before it.
    float y = 90 - kTitleStep;
    m.levelsButton =
        &MenuButton(page, "Levels", texts::kLevels, {0, y}, kTitleButton, Go(m, MenuStates::LevelSelect));
    y -= kTitleStep;
    m.settingsButton =
        &MenuButton(page, "Settings", texts::kSettings, {0, y}, kTitleButton, Go(m, MenuStates::Settings));
    y -= kTitleStep;
    m.achievementsButton = &MenuButton(page, "Achievements", texts::kAchievements, {0, y}, kTitleButton,
                                       Go(m, MenuStates::Achievements));
    // The winter world's entry comes last: shown only once the story is complete.
    y -= kTitleStep;
    const auto winter = [ref = Ref<MainMenuManager>(m)] {
        if (MainMenuManager* menuManager = ref.get()) menuManager->PlayButtonPressed(3);
    };
    Button& winterButton = MenuButton(page, "Winter", texts::kWinter, {0, y}, kTitleButton, winter);
    m.winterButton = &winterButton;
    // The winter entry is handed over twice, as a button and as an object, so the manager can
    // treat the whole entry as one, tags included.
    m.winterHighlightButton = &winterButton.gameObject();
    m.winterText = winterButton.gameObject().Find("Label")->GetComponent<StringReplace>();
    // Children of the winter button, so their offsets count from its centre and match the story
    // tag's place beside Play. Both winter tags use the same spot and would cover each other if
    // shown together.
    m.newNotice = &Tag(winterButton.gameObject(), "NewNotice", texts::kNewContent, {250, 22});
    m.winterCompleteTag =
        &Tag(winterButton.gameObject(), "WinterComplete", texts::kWinterComplete, {250, 22});
    Button& quit = MenuButton(page, "Quit", texts::kQuit, {0, 0}, {160, 48},
                              CallOn(m, &MainMenuManager::QuitButtonPressed));
    // MenuButton lays its button out from the centre, so a corner button is placed a second time.
    // Anchor and pivot are both the bottom right corner, which makes {-24, 24} a margin of 24 from
    // both edges at any screen shape.
    Place(quit.gameObject(), {1, 0}, {1, 0}, {-24, 24}, {160, 48});
    BuildAmulets(menu, page);
}

// A line of the statistics panel: its label at the left, its value at the right.
StatLine StatisticsLine(GameObject& panel, const char* name, std::string_view key, float y) {
    // Two boxes on one line: the label's text starts from its left edge and the value's text ends
    // at its right edge, so values of different length stay aligned from line to line.
    Text& label = KeyedLabel(panel, std::string(name) + "Label", key, 20, {-50, y}, {160, 30});
    label.alignment = TextAnchor::MiddleLeft;
    Text& value = KeyedLabel(panel, std::string(name) + "Value", "", 20, {90, y}, {100, 30});
    value.alignment = TextAnchor::MiddleRight;
    value.bold = true;
    StatLine line;
    line.label = &label.gameObject();
    line.value = &value;
    // A line starts hidden and without a value; the manager gets the handles it needs to fill and
    // show it.
    line.Hide();
    return line;
}

void BuildLevelSelectPage(Menu& menu) {
    MainMenuManager& m = menu.manager;
    GameObject& page = Page(menu, "LevelSelectPage", "Levels");
    // The other half of the title slide: the list starts one screen width to the right and ends in
    // its place.
    SlideWith(menu, page, kReference.x, 0);
    Heading(page, texts::kChooseLevel, 300);

    GameObject& carousel = GameObject::Create("Carousel", &page);
    Place(carousel, {0.5f, 0.5f}, {0, 20}, {kReference.x, kCarouselHeight});
    // The buttons' panel is moved far past both sides, so whatever leaves the carousel's rectangle
    // is clipped.
    carousel.AddComponent<RectMask>();
    // Its children in order: the drag area, the distance marker, the centre, the buttons' panel.
    GameObject& area = GameObject::Create("ButtonDragArea", &carousel);
    Fill(area);
    // Gives the area something for a raycast to hit. ScrollRectSnap starts a pointer drag when a
    // hit bears the name "ButtonDragArea", so renaming the object would end dragging by mouse and
    // touch.
    area.AddComponent<Image>().color = Color::Clear();
    GameObject& marker = GameObject::Create("DistanceMarker", &carousel);
    // A point 450 right of the centre: the carousel's reach is kept as an object in the scene,
    // where it can be measured against the centre.
    Place(marker, {0.5f, 0.5f}, {kCarouselReach, 0}, {1, 1});
    GameObject& center = GameObject::Create("Center", &carousel);
    RectTransform& centerRect = Place(center, {0.5f, 0.5f}, {0, 0}, {1, 1});
    GameObject& levels = GameObject::Create("Levels", &carousel);
    // The scrolled panel, whose x is the scroll position: 0 is the start, and negative values
    // bring buttons from the right to the centre. It is created empty here and handed to the
    // manager as levelContent.
    RectTransform& levelsRect = Place(levels, {0.5f, 0.5f}, {0, 0}, {1, 1});
    ScrollRectSnap& snap = carousel.AddComponent<ScrollRectSnap>();
    snap.mainMenuManager = &m;
    snap.panel = &levelsRect;
    snap.center = &centerRect;
    // The manager and the snap know each other: the snap reads the menu's state and sets
    // CanOpenLevels, and the manager reaches the snap through this field.
    m.snap = &snap;
    m.levelContent = &levelsRect;

    GameObject& stats = Panel(page, "StatisticsPanel", {0, 0}, {260, 130});
    // Stands above the toggle button in the same corner: the button's top is at 24 + 48 = 72 and
    // the panel begins at 90.
    Place(stats, {1, 0}, {1, 0}, {-24, 90}, {260, 130});
    // The three lines are 36 apart around the panel's middle; at 30 high they leave gaps of 6.
    m.timeLine = StatisticsLine(stats, "Time", texts::kBestTime, 36);
    m.movesLine = StatisticsLine(stats, "Moves", texts::kMoves, 0);
    m.undoLine = StatisticsLine(stats, "Undos", texts::kUndos, -36);
    m.statsPanel = &stats;
    Button& toggle = MenuButton(page, "Statistics", texts::kStatistics, {0, 0}, {200, 48},
                                CallOn(m, &MainMenuManager::ToggleStats));
    Place(toggle.gameObject(), {1, 0}, {1, 0}, {-24, 24}, {200, 48});
    m.statsButton = &toggle.gameObject();
    Button& back = MenuButton(page, "Back", texts::kBack, {0, 0}, kPageButton, Go(m, MenuStates::MainMenu));
    Place(back.gameObject(), {0, 0}, {0, 0}, {24, 24}, kPageButton);
}

// The list's scroll bar: a track with its handle, the top at 1.
Scrollbar& AchievementsScrollbar(GameObject& page) {
    GameObject& track = GameObject::Create("AchievementsScrollbar", &page);
    // The centre is half the list's width plus one bar width to the right, 300 + 20 = 320, so the
    // bar covers 310 to 330 and leaves 10 beside the list. Its y and height repeat the list's and
    // must change with them.
    Place(track, {0.5f, 0.5f}, {kAchievementList.x * 0.5f + kScrollbarWidth, -10},
          {kScrollbarWidth, kAchievementList.y});
    Image& groove = track.AddComponent<Image>();
    groove.sprite = "Button";
    groove.color = kButtonFace;
    GameObject& handle = GameObject::Create("Handle", &track);
    RectTransform& handleRect = Fill(handle);
    Image& grip = handle.AddComponent<Image>();
    grip.sprite = "Button";
    grip.color = kAccent;
    // The track holds the Scrollbar component, so the handle lets the pointer through to it.
    grip.raycastTarget = false;
    Scrollbar& bar = track.AddComponent<Scrollbar>();
    bar.handleRect = &handleRect;
    // The value grows upwards, in step with the list's vertical position, where 1 is the first row
    // and 0 the last.
    bar.SetDirection(SliderDirection::BottomToTop);
    return bar;
}

// The achievements page: every achievement in a list that its bar, a drag and
// the gamepad's moves through it scroll; Back, and the way to the game
// service's own achievements screen.
void BuildAchievementsPage(Menu& menu) {
    MainMenuManager& m = menu.manager;
    GameObject& page = Page(menu, "AchievementsPage", "Achievements");
    Heading(page, texts::kAchievements, 300);

    GameObject& list = GameObject::Create("AchievementList", &page);
    Place(list, {0.5f, 0.5f}, {0, -10}, kAchievementList);
    list.AddComponent<Image>().color = kPanelFace;
    // The rows together can be taller than the view; the mask hides those outside it.
    list.AddComponent<RectMask>();
    GameObject& rows = GameObject::Create("Rows", &list);
    // A full step for every row, less the gap after the last one: ten rows would give 860 - 6 =
    // 854.
    const float height =
        AchievementManager::kCount * kAchievementRowStep - (kAchievementRowStep - kAchievementRow.y);
    // Hung from the middle of the view's top edge with its own top there, so the list opens on the
    // first row and extends downwards.
    RectTransform& content = Place(rows, {0.5f, 1}, {0.5f, 1}, {0, 0}, {kAchievementRow.x, height});
    for (int id = 0; id < AchievementManager::kCount; ++id) {
        // Rows go down from the content's top by one step each, so row 2 stands at -172. Creating
        // them from top to bottom also gives the order that ScrollRectAutoScroll counts in.
        GameObject& cell = BuildAchievementCell(rows, id, {0, -static_cast<float>(id) * kAchievementRowStep},
                                                kAchievementRow)
                               .gameObject();
        // Each row takes the selection, so that the keys and the gamepad move through the list.
        cell.GetComponent<Image>()->raycastTarget = true;
        Button& row = cell.AddComponent<Button>();
        row.colors.highlightedColor = {1, 0.97f, 0.86f, 1};
        row.colors.selectedColor = {1, 0.84f, 0.56f, 1};
        // Up and down move between the rows; sideways moves are left out of their navigation.
        row.navigation.mode = NavigationMode::Vertical;
        // The first row is the control the manager holds for this page.
        if (id == 0) m.achievementsControl = &row;
    }
    ScrollRect& scroll = list.AddComponent<ScrollRect>();
    // ScrollRectAutoScroll gathers its controls from this content, so Back and the game service's
    // button, being outside it, do not count as rows.
    scroll.content = &content;
    scroll.horizontal = false;
    Scrollbar& bar = AchievementsScrollbar(page);
    scroll.verticalScrollbar = &bar;
    m.achievementsScrollbar = &bar;
    // Scrolls the view after the selection. Its Start collects the rows, which are all in place by
    // then.
    list.AddComponent<ScrollRectAutoScroll>().scrollView = &scroll;

    // Anchored to the bottom left corner below, the same place as on the level page.
    Button& back = MenuButton(page, "Back", texts::kBack, {0, 0}, kPageButton, Go(m, MenuStates::MainMenu));
    Place(back.gameObject(), {0, 0}, {0, 0}, {24, 24}, kPageButton);
    Button& service = MenuButton(page, "GameService", texts::kGameService, {0, 0}, {260, 54},
                                 CallOn(m, &MainMenuManager::AchievementButtonPressed));
    Place(service.gameObject(), {1, 0}, {1, 0}, {-24, 24}, {260, 54});
}

SettingsHandlers MenuHandlers(MainMenuManager& m) {
    // Captured by value in the handler below, so it does not depend on this function's parameter
    // staying alive.
    const Ref<MainMenuManager> ref(m);
    // UpdateCameraShake takes the value as an argument, so the handler has to read the slider. It
    // does so when called, because the handlers are made before the rows are built and
    // rows.cameraShake may still be empty at that time.
    auto shake = [ref] {
        if (MainMenuManager* menu = ref.get())
            if (Slider* slider = menu->rows.cameraShake.get()) menu->UpdateCameraShake(slider->value());
    };
    // The values go in by position: music, sound effects, voice, cursor speed, camera shake,
    // landscape, dialogue. The order must match the members of SettingsHandlers; two entries
    // swapped could still compile and would tie a slider to the wrong setting.
    return {CallOn(m, &MainMenuManager::UpdateMusicVolume),
            CallOn(m, &MainMenuManager::UpdateSoundFXVolume),
            CallOn(m, &MainMenuManager::UpdateVoiceVolume),
            CallOn(m, &MainMenuManager::UpdateCursorSpeed),
            shake,
            CallOn(m, &MainMenuManager::AllowLandscape),
            CallOn(m, &MainMenuManager::AllowDialogue)};
}

void BuildSettingsPage(Menu& menu) {
    MainMenuManager& m = menu.manager;
    GameObject& page = Page(menu, "SettingsPage", "Settings");
    GameObject& panel = Panel(page, "Panel", {0, 0}, {kSettingsWidth, 680});
    Heading(panel, texts::kSettings, 300, 30);
    // The sound rows and the play rows are built by separate calls but fill the same m.rows,
    // through which the manager later finds the controls.
    BuildSoundRows(panel, 240, MenuHandlers(m), m.rows);
    // Starts three row steps lower, leaving room for the three sound rows.
    BuildPlayRows(panel, 240 - 3 * kSettingsRowStep, MenuHandlers(m), m.rows);
    BuildLanguageRow(panel, -172, kSettingsWidth - 60);
    // This button erases nothing: it switches to the SettingsReset state, and the confirm button
    // in the question below is the one that calls ResetProgress.
    Button& reset = MenuButton(panel, "ResetProgress", texts::kResetProgress, {-130, -290}, {240, 54},
                               Go(m, MenuStates::SettingsReset));
    m.resetButton = &reset.gameObject();
    // The same button serves as the control to return to when the question is closed.
    m.resetReturnControl = &reset;
    MenuButton(panel, "Back", texts::kBack, {130, -290}, kPageButton, Go(m, MenuStates::MainMenu));

    // A child of the settings page, created after the panel, so it belongs to that page and lies
    // over its controls.
    GameObject& question = GameObject::Create("ResetConfirmation", &page);
    Fill(question);
    GameObject& dim = GameObject::Create("Backdrop", &question);
    Fill(dim);
    // Unlike the scene's backdrop, this image stays a raycast target, so the settings under the
    // question do not get the pointer.
    Image& shade = dim.AddComponent<Image>();
    // The menu's ink colour at 35 percent opacity: the settings stay visible but recede.
    shade.color = {kMenuInk.r, kMenuInk.g, kMenuInk.b, 0.35f};
    GameObject& box = Panel(question, "Panel", {0, 0}, {600, 250});
    Text& words = KeyedLabel(box, "Question", texts::kResetQuestion, 24, {0, 46}, {540, 110});
    words.bold = true;
    MenuButton(box, "ConfirmReset", texts::kReset, {140, -66}, kPageButton,
               CallOn(m, &MainMenuManager::ResetProgress));
    // The control held for the question is Cancel, the answer that changes nothing, and not the
    // one that resets.
    m.resetConfirmationControl = &MenuButton(box, "CancelReset", texts::kCancel, {-140, -66}, kPageButton,
                                             Go(m, MenuStates::Settings));
    m.resetConfirmation = &question;
    // Closed at the start; the manager holds the object and opens it when needed.
    question.SetActive(false);
}

void BuildLegalPage(Menu& menu) {
    MainMenuManager& m = menu.manager;
    GameObject& page = Page(menu, "LegalPage", "Legal");
    GameObject& first = Panel(page, "LegalPage1", {0, 0}, {760, 520});
    Heading(first, texts::kLegalTitle, 220, 30);
    Text& terms = KeyedLabel(first, "Terms", texts::kLegalTerms, 20, {0, 80}, {680, 190});
    terms.alignment = TextAnchor::MiddleLeft;
    // The tick box has a row of its own so that the bounce animator moves it without the text
    // around it.
    GameObject& agreeRow = GameObject::Create("Agreement", &first);
    Place(agreeRow, {0.5f, 0.5f}, {0, -50}, {600, 48});
    Animator& bounce = agreeRow.AddComponent<Animator>();
    bounce.controller = "AgreeBounce";
    m.agreeAnim = &bounce;
    m.agreeToggle = &ToggleRow(agreeRow, "AgreeToggle", texts::kLegalAgree, {0, 0}, {});
    GameObject& hint = GameObject::Create("TickFirst", &first);
    Place(hint, {0.5f, 0.5f}, {0, -92}, {600, 30});
    KeyedLabel(hint, "Label", texts::kLegalTickFirst, 18, {0, 0}, {600, 30}).color = {0.62f, 0.20f, 0.18f, 1};
    // The hint watches the row's animator and not the menu's: it is visible while the "Bounce"
    // state plays, so the movement and the words come together.
    ShowOnState(hint, bounce, 0, "Bounce");
    m.legalControl = &MenuButton(first, "Accept", texts::kAccept, {140, -180}, kPageButton,
                                 CallOn(m, &MainMenuManager::AcceptLegalTerms));
    // Declining is a menu state too; the second panel's Back returns to Legal, where the terms can
    // still be accepted.
    MenuButton(first, "Decline", texts::kDecline, {-140, -180}, kPageButton, Go(m, MenuStates::LegalDecline));
    const Ref<MainMenuManager> ref(m);
    MenuButton(first, "PrivacyPolicy", texts::kPrivacyPolicy, {0, -128}, {260, 40}, [ref] {
        // The string tells LinkPressed which link is meant, so it must stay as that method expects
        // it. It is not the button's translated label.
        if (MainMenuManager* menuManager = ref.get()) menuManager->LinkPressed("Privacy Policy");
    });
    m.legalPage1 = &first;

    GameObject& second = Panel(page, "LegalPage2", {0, 0}, {640, 300});
    KeyedLabel(second, "Declined", texts::kLegalDeclined, 24, {0, 50}, {560, 120}).bold = true;
    m.legalDeclineControl =
        &MenuButton(second, "Back", texts::kBack, {0, -90}, kPageButton, Go(m, MenuStates::Legal));
    m.legalPage2 = &second;
    // Both panels are centred on the same page, so the second starts inactive and the terms are
    // what shows first.
    second.SetActive(false);
}

bool BuildMainMenu(std::string&) {
    // Created without a parent, so the input module stands beside the menu's root and not under
    // it.
    GameObject::Create("EventSystem").AddComponent<InputModule>();
    GameObject& root = GameObject::Create(kMainMenuScene);
    RectTransform& rootRect = root.AddComponent<RectTransform>();
    rootRect.sizeDelta = kReference;
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = kReference;
    // Width and height weigh equally in the scale, so a screen wider or taller than 16:9 is a
    // compromise between fitting one side and fitting the other.
    canvas.matchWidthOrHeight = 0.5f;
    root.AddComponent<ResetManager>().gameState = GameStates::MainMenu;
    Animator& anim = root.AddComponent<Animator>();
    anim.controller = "MainMenu";
    MainMenuManager& manager = root.AddComponent<MainMenuManager>();
    // Set before the pages are built, as are the other parts in Menu, because the builders pass
    // the animator and the manager on to their components.
    manager.anim = &anim;
    Menu menu{root, anim, manager};

    // First among the root's children, so that the pages created after it lie over it.
    BuildBackdrop(root);
    BuildTitlePage(menu);
    BuildLevelSelectPage(menu);
    BuildSettingsPage(menu);
    BuildLegalPage(menu);
    BuildAchievementsPage(menu);
    // A child of the root and not of a page, so a message can be read whichever page is shown. It
    // is then moved to the bottom edge, 8 above it.
    Text& status = KeyedLabel(root, "Status", "", 20, {0, 0}, {1100, 30});
    Place(status.gameObject(), {0.5f, 0}, {0, 8}, {1100, 30});
    status.color = {0.62f, 0.20f, 0.18f, 1};
    manager.status = &status;
    // No step here reports a failure, so the string parameter stays unnamed and the result is
    // true.
    return true;
}

}  // namespace

void RegisterMainMenu(SceneManager& scenes) {
    // The components are registered before the scene that uses them, so they are known by the time
    // it can be built.
    RegisterMainMenuComponents();
    scenes.Register(kMainMenuScene, kMainMenuBuildIndex, BuildMainMenu);
}

}  // namespace trio
