/*
 * Builds the pocket menu's object tree in code and wires it to CameraUI. BuildPocketMenu makes the
 * root and its animator, then passes both, with a Ref to the interface, to a builder for each
 * part. A click calls a CameraUI handler or asks it for a state, and the parts show or hide by the
 * animator state they were given in ShowOnState. The builders also store controls in CameraUI's
 * fields, so the interface must exist before the menu is built.
 */
#include "interface/PocketMenu.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "interface/CameraUI.h"
#include "interface/MenuWidgets.h"
#include "interface/MessagePopUp.h"
#include "interface/SettingsControls.h"
#include "interface/TutorialMessage.h"
#include "services/ColorblindButton.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

using UIStates = CameraUI::UIStates;

// Where the colour-blind page's link leads: an introduction to colour vision deficiency.
constexpr const char* kColorBlindInfo = "https://www.colourblindawareness.org/";

// The bar: its buttons from the top, kBarStep apart.
constexpr glm::vec2 kBarButton{188, 52};
// Measured from centre to centre: with buttons 52 high, a step of 62 leaves a gap of 10.
constexpr float kBarStep = 62;
// Sizes both the entries array in BuildBar and the bar itself, so it changes together with the
// list of buttons.
constexpr int kBarButtons = 7;
constexpr float kBarPadding = 16;
constexpr float kBarWidth = kBarButton.x + 2 * kBarPadding;
// The last button has no gap below it, so one gap is taken off: 7 * 62 - 10 + 2 * 16 = 456.
constexpr float kBarHeight = kBarButtons * kBarStep - (kBarStep - kBarButton.y) + 2 * kBarPadding;
// Centre of the top button, measured up from the bar's middle: 228 - 16 - 26 = 186. The seventh
// then lies at 186 - 6 * 62 = -186, which leaves the same padding at both ends.
constexpr float kBarTop = kBarHeight * 0.5f - kBarPadding - kBarButton.y * 0.5f;
// The pocket menu's layers: the page shown, the bar, the undo highlight.
constexpr int kPageLayer = 0;
// An animator layer is in one state at a time, so the bar and the highlight have layers of their
// own: the bar can stay "Open" while the page layer moves from page to page.
constexpr int kBarLayer = 1;
constexpr int kHighlightLayer = 2;

constexpr float kPageWidth = 600;
// The colour-blind page: a row of profiles for each character.
constexpr int kCharacters = 3;
// Three rows of 128 fill an area 384 high, with their centres at 128, 0 and -128.
constexpr float kProfileRow = 128;
constexpr glm::vec2 kPageButton{220, 54};

// What the builders share. The root and the animator are plain references, good only while
// BuildPocketMenu runs; ui is a Ref, which click handlers copy to keep for later.
struct Menu {
    GameObject& root;
    Animator& anim;
    Ref<CameraUI> ui;
};

// Asks the interface for a state, as a page's button does.
std::function<void()> Ask(const Ref<CameraUI>& ui, UIStates state) {
    // Captures a copy of the Ref, since the click comes long after the builders have returned. If
    // the interface is gone by then, the click does nothing.
    return [ui, state] {
        if (CameraUI* c = ui.get()) c->ChangeUIState(static_cast<int>(state));
    };
}

Text& Title(GameObject& page, std::string_view key, float y) {
    Text& title = KeyedLabel(page, "Title", key, 30, {0, y}, {kPageWidth - 40, 44});
    title.bold = true;
    return title;
}

// A page of the menu, shown while the menu is on state: its panel in the
// middle over the level and the bar, dimmed behind it.
GameObject& Page(Menu& menu, const char* name, const char* state, float height, MenuPage*& page) {
    // This outer object is the one shown and hidden, so the backdrop and the panel come and go
    // together. The caller gets the panel back, to put controls in, and the MenuPage through the
    // page parameter.
    GameObject& root = GameObject::Create(name, &menu.root);
    Fill(root);
    page = &ShowOnState(root, menu.anim, kPageLayer, state);
    GameObject& backdrop = GameObject::Create("Backdrop", &root);
    Fill(backdrop);
    Image& dim = backdrop.AddComponent<Image>();
    dim.color = {kMenuInk.r, kMenuInk.g, kMenuInk.b, 0.3f};
    // The backdrop covers the whole screen; if it took pointer hits, the bar beneath it could not
    // be clicked while a page is open.
    dim.raycastTarget = false;
    return Panel(root, "Panel", {0, 0}, {kPageWidth, height});
}

void BuildOpenButton(Menu& menu) {
    Button& open =
        MenuButton(menu.root, "Menu", texts::kMenu, {0, 0}, {150, 52}, Ask(menu.ui, UIStates::pocketMenu));
    // MenuButton puts the button at the middle; this moves it to the top left corner, 16 in from
    // both edges (y grows upwards, hence -16).
    Place(open.gameObject(), {0, 1}, {0, 1}, {16, -16}, {150, 52});
    ShowOnState(open.gameObject(), menu.anim, kPageLayer, "Closed");
}

void BuildBar(Menu& menu, CameraUI& ui) {
    GameObject& bar = Panel(menu.root, "Bar", {0, 0}, {kBarWidth, kBarHeight});
    Place(bar, {0, 0.5f}, {0, 0.5f}, {16, 0}, {kBarWidth, kBarHeight});
    MenuPage& shown = ShowOnState(bar, menu.anim, kBarLayer, "Open");

    GameObject& highlight = GameObject::Create("UndoHighlight", &bar);
    // Centred on the Undo button and 14 larger each way (202 by 66), so a rim of 7 shows around
    // it. It relies on Undo being the bar's top button.
    Place(highlight, {0.5f, 0.5f}, {0, kBarTop}, kBarButton + glm::vec2(14, 14));
    Image& ring = highlight.AddComponent<Image>();
    ring.sprite = "Highlight";
    ring.color = kAccent;
    // It lies over the same spot as Undo and must not take the clicks meant for it.
    ring.raycastTarget = false;
    ShowOnState(highlight, menu.anim, kHighlightLayer, "Undo");

    struct Entry {
        const char* name;
        std::string_view key;
        std::function<void()> onClick;
    };
    // Listed from top to bottom. Undo has to stay first: the loop below knows it by index 0, and
    // the highlight and the hint are placed at the top button's height. Undo calls its handler
    // directly, while the others ask for a state.
    const Entry entries[kBarButtons] = {
        {"Undo", texts::kUndo, CallOn(menu.ui, &CameraUI::LoadRestorePoint)},
        {"Restart", texts::kRestart, Ask(menu.ui, UIStates::pocketMenu_Restart)},
        {"Settings", texts::kSettings, Ask(menu.ui, UIStates::mainSettings)},
        {"Sound", texts::kSound, Ask(menu.ui, UIStates::pocketMenu_Audio)},
        {"Colours", texts::kColorBlind, Ask(menu.ui, UIStates::colorBlind)},
        {"MainMenu", texts::kMainMenu, Ask(menu.ui, UIStates::pocketMenu_MainMenuConfirm)},
        {"Resume", texts::kResume, Ask(menu.ui, UIStates::inGame)},
    };
    for (int i = 0; i < kBarButtons; ++i) {
        const Entry& entry = entries[i];
        Button& button =
            MenuButton(bar, entry.name, entry.key, {0, kBarTop - i * kBarStep}, kBarButton, entry.onClick);
        // All the buttons are listed, in bar order, because the first one, Undo, starts out unable
        // to be selected.
        shown.firstSelected.emplace_back(&button);
        if (i == 0) {
            // One restore point at a section's start: nothing to undo until a move is made.
            button.SetInteractable(false);
            ui.undoButton = &button;
        }
    }
    shown.holdSelection = true;
}

void BuildUndoHint(Menu& menu, CameraUI& ui) {
    GameObject& hint = GameObject::Create("UndoHint", &menu.root);
    // The bar spans 16 to 236 from the left edge, so starting at 220 + 34 = 254 leaves a gap of
    // 18. The height is that of the Undo button.
    Place(hint, {0, 0.5f}, {0, 0.5f}, {kBarWidth + 34, kBarTop}, {440, 76});
    TutorialMessage& message = TutorialText(hint, std::string(texts::kUndoHint), 22, TextAnchor::MiddleLeft);
    // It stays up on the colour-blind page, which pauses the game.
    message.anim->updateMode = AnimatorUpdateMode::UnscaledTime;
    ui.undoMessage = &message;
}

// A page's way back to the pocket menu, at y.
Button& BackButton(GameObject& panel, Menu& menu, float y) {
    return MenuButton(panel, "Back", texts::kBack, {0, y}, kPageButton, Ask(menu.ui, UIStates::pocketMenu));
}

// What the settings pages' controls call: the interface's handlers.
SettingsHandlers Handlers(const Ref<CameraUI>& ui) {
    // Matched by position to the members of SettingsHandlers, so the order must follow that type.
    return {CallOn(ui, &CameraUI::UpdateMusicVolume), CallOn(ui, &CameraUI::UpdateSoundFXVolume),
            CallOn(ui, &CameraUI::UpdateVoiceVolume), CallOn(ui, &CameraUI::UpdateCursorSpeed),
            CallOn(ui, &CameraUI::UpdateCameraShake), CallOn(ui, &CameraUI::AllowLandscape),
            CallOn(ui, &CameraUI::AllowDialogue)};
}

void BuildSettingsPage(Menu& menu, CameraUI& ui) {
    // Null until Page sets it through its reference parameter.
    MenuPage* page = nullptr;
    GameObject& panel = Page(menu, "SettingsPage", "Settings", 540, page);
    Title(panel, texts::kSettings, 228);
    SettingsRows rows;
    // Fills rows with the controls it makes; they can be handed to the interface only after this
    // call.
    BuildPlayRows(panel, 160, Handlers(menu.ui), rows);
    ui.CursorSlider = rows.cursor;
    ui.CameraShake = rows.cameraShake;
    ui.AllowLandscapeToggle = rows.landscape;
    ui.DialogueToggle = rows.dialogue;
    BuildLanguageRow(panel, -70, kPageWidth - 60);
    Button& back = BackButton(panel, menu, -204);
    // The slider comes first and Back second, as on the sound page.
    page->firstSelected = {ui.CursorSlider, back};
}

void BuildSoundPage(Menu& menu, CameraUI& ui) {
    MenuPage* page = nullptr;
    GameObject& panel = Page(menu, "SoundPage", "Audio", 380, page);
    Title(panel, texts::kSound, 148);
    SettingsRows rows;
    BuildSoundRows(panel, 80, Handlers(menu.ui), rows);
    ui.MusicSlider = rows.music;
    ui.SoundFXSlider = rows.soundFX;
    ui.VoicesSlider = rows.voices;
    Button& back = BackButton(panel, menu, -124);
    page->firstSelected = {ui.MusicSlider, back};
}

void BuildColorBlindPage(Menu& menu, CameraUI& ui) {
    MenuPage* page = nullptr;
    GameObject& panel = Page(menu, "ColorBlindPage", "ColorBlind", 620, page);
    Title(panel, texts::kColorBlindTitle, 272);
    Text& hint = KeyedLabel(panel, "Hint", texts::kColorBlindHint, 18, {0, 232}, {kPageWidth - 60, 30});
    hint.color.a = 0.75f;
    // A row of profiles for each character, top to bottom.
    GameObject& profiles = GameObject::Create("Profiles", &panel);
    Place(profiles, {0.5f, 0.5f}, {0, 24}, {kPageWidth - 40, kProfileRow * kCharacters});
    // Characters count from 1, but the interface's list from 0: character 1 is
    // ColorblindButtons[0], in the top row.
    for (int n = 1; n <= kCharacters; ++n) {
        ColorblindButton& row = BuildColorblindButton(profiles, n);
        row.gameObject().GetComponent<RectTransform>()->anchoredPosition = {
            0, kProfileRow * static_cast<float>(2 - n)};
        ui.ColorblindButtons.emplace_back(&row);
        // Each row offers its first profile for selection; a row without a "Profile0" adds
        // nothing.
        if (GameObject* first = row.gameObject().Find("Profile0"))
            page->firstSelected.emplace_back(first->GetComponent<Selectable>());
    }
    // Copied out of menu, which is a local of BuildPocketMenu and no longer exists when the link
    // is pressed.
    const Ref<CameraUI> owner = menu.ui;
    Button& link = MenuButton(panel, "Link", texts::kColorBlindLink, {0, -212}, {320, 46}, [owner] {
        if (CameraUI* c = owner.get()) c->LinkPressed(kColorBlindInfo);
    });
    Button& back = BackButton(panel, menu, -272);
    page->firstSelected.emplace_back(&back);
    page->firstSelected.emplace_back(&link);
}

// A question with two answers, the safe one selected first.
void BuildQuestionPage(Menu& menu, const char* name, const char* state, std::string_view question,
                       Button& (*answers)(GameObject&, Menu&)) {
    MenuPage* page = nullptr;
    GameObject& panel = Page(menu, name, state, 240, page);
    Text& words = KeyedLabel(panel, "Question", question, 28, {0, 46}, {kPageWidth - 60, 90});
    words.bold = true;
    // The answers function makes both buttons and returns the one to select, so a stray confirm
    // press neither restarts nor leaves the level.
    page->firstSelected = {answers(panel, menu)};
}

// Cancel, on the left, is returned and leads back to the pocket menu.
Button& RestartAnswers(GameObject& panel, Menu& menu) {
    MenuButton(panel, "ConfirmRestart", texts::kRestart, {140, -60}, kPageButton,
               CallOn(menu.ui, &CameraUI::FadeAndRestartCheckpoint));
    return MenuButton(panel, "CancelRestart", texts::kCancel, {-140, -60}, kPageButton,
                      Ask(menu.ui, UIStates::pocketMenu));
}

// The sides are the other way round from RestartAnswers: the button that leaves is on the left.
// Keep playing is returned, and it closes the menu altogether by asking for inGame.
Button& LeaveAnswers(GameObject& panel, Menu& menu) {
    MenuButton(panel, "Leave", texts::kMainMenu, {-140, -60}, kPageButton,
               CallOn(menu.ui, &CameraUI::FadeAndLoadMainMenu));
    return MenuButton(panel, "KeepPlaying", texts::kKeepPlaying, {140, -60}, kPageButton,
                      Ask(menu.ui, UIStates::inGame));
}

}  // namespace

GameObject& BuildPocketMenu(GameObject& canvas, CameraUI& ui) {
    GameObject& root = GameObject::Create("PocketMenu", &canvas);
    Fill(root);
    Animator& anim = root.AddComponent<Animator>();
    anim.controller = "PocketMenu";
    // The settings pages pause the game; the menu still answers.
    anim.updateMode = AnimatorUpdateMode::UnscaledTime;
    ui.pocketMenuAnim = &anim;
    Menu menu{root, anim, &ui};

    BuildOpenButton(menu);
    BuildBar(menu, ui);
    BuildUndoHint(menu, ui);
    BuildSettingsPage(menu, ui);
    BuildSoundPage(menu, ui);
    BuildColorBlindPage(menu, ui);
    BuildQuestionPage(menu, "RestartPage", "Restart", texts::kRestartQuestion, RestartAnswers);
    BuildQuestionPage(menu, "MainMenuPage", "MainMenuConfirm", texts::kLeaveLevel, LeaveAnswers);
    root.SetActive(false);
    return root;
}

}  // namespace trio
