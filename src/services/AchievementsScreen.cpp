// The achievements screen: a canvas with a dimmed backdrop, a panel with the
// title, a grid of the seventeen achievements and the close button.
#include "services/AchievementsScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AchievementIcon.h"
#include "services/AchievementManager.h"
#include "services/LanguageManager.h"
#include "services/StringReplace.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

// The canvas scales from this size, so the sizes and offsets below are in units of a 1280 by 720
// screen.
constexpr glm::vec2 kReference{1280, 720};
// Over every page of the game, under the input dispatcher's overlay (its fade, banner and cursor).
constexpr int kSortingOrder = 95;
// These figures depend on each other. Three columns take 3 * 390 + 2 * 10 = 1190 of the panel's
// 1220, and six rows take 6 * 80 + 5 * 6 = 510. The grid starts 76 below the panel's top and ends
// at 586, while the close button begins at 680 - 16 - 50 = 614. A seventh row would run into the
// button.
constexpr int kColumns = 3;
constexpr glm::vec2 kCell{390, 80};
constexpr glm::vec2 kGap{10, 6};
constexpr glm::vec2 kPanel{1220, 680};
constexpr float kEmblemSize = 64;
const Color kInk{0.27f, 0.24f, 0.30f, 1};
const Color kPaper{0.99f, 0.96f, 0.90f, 0.97f};
const Color kCellPaper{0.95f, 0.91f, 0.84f, 1};
const Color kCheck{0.30f, 0.62f, 0.36f, 1};

// The anchor serves as pivot too, so position is the distance from a point of the parent to the
// same point of the object. With {1, 1} the top right corners are matched, and {-10, -6} moves the
// object 10 inward and 6 down. It adds the RectTransform itself, so call it once for an object
// that has none yet.
RectTransform& Place(GameObject& object, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchor);
    rect.pivot = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

// Makes a child object holding one Text and leaves its string to the caller. The label is no
// raycast target, so on a button it does not take the pointer from the face behind it.
Text& Label(GameObject& parent, const char* name, float size, TextAnchor alignment, glm::vec2 anchor,
            glm::vec2 position, glm::vec2 box) {
    GameObject& object = GameObject::Create(name, &parent);
    Place(object, anchor, position, box);
    Text& text = object.AddComponent<Text>();
    text.fontSize = size;
    text.alignment = alignment;
    text.color = kInk;
    text.raycastTarget = false;
    return text;
}

// For decoration only: the image ignores the pointer. Anything that must be clicked adds its Image
// directly, as CloseButton does.
Image& Picture(GameObject& object, const char* sprite, const Color& color) {
    Image& image = object.AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    image.raycastTarget = false;
    return image;
}

}  // namespace

// Builds the objects and hands their components to the AchievementIcon, which Refresh later asks
// to update itself; number, name and description have no text yet when this returns. The id is
// cast to AchievementTypes to name the object, so it should be 0 to 16.
AchievementIcon& BuildAchievementCell(GameObject& parent, int id, glm::vec2 position, glm::vec2 size) {
    GameObject& cell = GameObject::Create(std::string(EnumName(static_cast<AchievementTypes>(id))), &parent);
    Place(cell, {0, 1}, position, size);
    Picture(cell, "Button", kCellPaper);
    AchievementIcon& icon = cell.AddComponent<AchievementIcon>();
    icon.ID = id;

    GameObject& emblem = GameObject::Create("Emblem", &cell);
    Place(emblem, {0, 0.5f}, {8, 0}, glm::vec2(kEmblemSize));
    icon.sprite = &Picture(emblem, "", Color::White());
    emblem.AddComponent<AchievementEmblem>().image = icon.sprite;

    // The emblem covers 8 to 72 from the left edge, so text starting at 84 keeps a gap of 12.
    const float textLeft = kEmblemSize + 20;
    icon.numberText = &Label(cell, "Number", 14, TextAnchor::UpperRight, {1, 1}, {-10, -6}, {40, 20});
    icon.numberText->color.a = 0.6f;
    Text& name = Label(cell, "Name", 19, TextAnchor::UpperLeft, {0, 1}, {textLeft, -7}, {250, 26});
    name.bold = true;
    icon.nameText = &name.gameObject().AddComponent<StringReplace>();
    // The width leaves 44 free on the right for the check mark, which takes 26 plus its inset of
    // 10. A cell 390 wide gives the description 390 - 84 - 44 = 262, and a narrower cell shortens
    // only this box, as the name's 250 is fixed.
    Text& info =
        Label(cell, "Info", 14, TextAnchor::UpperLeft, {0, 1}, {textLeft, -34}, {size.x - textLeft - 44, 42});
    info.wordWrap = true;
    icon.descriptionText = &info.gameObject().AddComponent<StringReplace>();

    GameObject& check = GameObject::Create("Checkmark", &cell);
    Place(check, {1, 0}, {-10, 10}, {26, 26});
    Picture(check, "Button", kCheck);
    Text& tick = Label(check, "Tick", 18, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0, 0}, {26, 26});
    tick.text = "\u2713";
    tick.color = Color::White();
    tick.bold = true;
    // The tick is a child of this object, so the one reference stands for both the green face and
    // the tick on it.
    icon.checkmark = &check;
    return icon;
}

namespace {

// The face is added without Picture because that would turn off its raycastTarget, and the button
// needs the pointer. The label gets only a key here, not a text.
Button& CloseButton(GameObject& panel) {
    GameObject& object = GameObject::Create("Close", &panel);
    Place(object, {0.5f, 0}, {0, 16}, {220, 50});
    Image& face = object.AddComponent<Image>();
    face.sprite = "Button";
    face.color = {0.99f, 0.96f, 0.90f, 1};
    Button& button = object.AddComponent<Button>();
    button.colors.highlightedColor = {1, 0.97f, 0.86f, 1};
    button.colors.pressedColor = {0.86f, 0.82f, 0.74f, 1};
    button.colors.selectedColor = {1, 0.84f, 0.56f, 1};
    Text& label = Label(object, "Label", 22, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0, 0}, {200, 40});
    label.gameObject().AddComponent<StringReplace>().key = texts::kClose;
    return button;
}

// Creates the whole tree under one root object, so destroying the root in Close takes the
// backdrop, the panel and an event system made here with it. It does not look for a screen already
// open; ShowAchievementsScreen does that first.
AchievementsScreen& Build() {
    Engine& engine = Engine::Current();
    Engine::Construction construction(engine);
    GameObject& root = GameObject::Create("AchievementsScreen");
    RectTransform& rootRect = root.AddComponent<RectTransform>();
    rootRect.sizeDelta = kReference;
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = kReference;
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = kSortingOrder;
    AchievementsScreen& screen = root.AddComponent<AchievementsScreen>();
    // Its buttons answer through the scene's event system, or one of its own.
    if (!engine.FindObjectOfType<InputModule>(true))
        GameObject::Create("EventSystem", &root).AddComponent<InputModule>();

    // The backdrop takes the pointer, so nothing beneath is clicked through the screen.
    GameObject& backdrop = GameObject::Create("Backdrop", &root);
    backdrop.AddComponent<RectTransform>().Stretch();
    backdrop.AddComponent<Image>().color = {0, 0, 0, 0.55f};

    GameObject& panel = GameObject::Create("Panel", &root);
    Place(panel, {0.5f, 0.5f}, {0, 0}, kPanel);
    Picture(panel, "Panel", kPaper);
    Text& title = Label(panel, "Title", 34, TextAnchor::UpperCenter, {0.5f, 1}, {0, -14}, {600, 46});
    title.bold = true;
    title.gameObject().AddComponent<StringReplace>().key = texts::kAchievements;
    screen.summary = &Label(panel, "Summary", 16, TextAnchor::UpperRight, {1, 1}, {-24, -26}, {300, 24});

    GameObject& grid = GameObject::Create("Grid", &panel);
    // Division rounded up, so a last row that is not full still counts: (17 + 3 - 1) / 3 = 6.
    const int rows = (AchievementManager::kCount + kColumns - 1) / kColumns;
    const glm::vec2 size{kColumns * kCell.x + (kColumns - 1) * kGap.x, rows * kCell.y + (rows - 1) * kGap.y};
    Place(grid, {0.5f, 1}, {0, -76}, size);
    for (int id = 0; id < AchievementManager::kCount; ++id) {
        // Cells fill row by row from the top left, and y is negative because rows go down from the
        // grid's top edge. Id 4 is column 1, row 1, at {400, -86}; the last, id 16, is column 1,
        // row 5, at {400, -430}.
        const int column = id % kColumns, row = id / kColumns;
        screen.icons.emplace_back(&BuildAchievementCell(
            grid, id,
            {static_cast<float>(column) * (kCell.x + kGap.x), -static_cast<float>(row) * (kCell.y + kGap.y)},
            kCell));
    }
    screen.closeButton = &CloseButton(panel);
    // The listener holds a Ref and tests it, so a click that arrives when the screen is gone does
    // nothing.
    screen.closeButton->onClick.AddListener([ref = Ref<AchievementsScreen>(screen)] {
        if (ref) ref->Close();
    });
    return screen;
}

}  // namespace

void AchievementsScreen::Awake() {
    ClaimSceneInstance();
}

void AchievementsScreen::Describe(Fields& f) {
    f("icons", icons);
    f("summary", summary);
    f("closeButton", closeButton);
}

// The cells are filled before the first selection is made. A screen without a close button still
// shows its list but selects nothing.
void AchievementsScreen::Start() {
    Refresh();
    if (closeButton) EventSystem::Current().SetSelectedGameObject(&closeButton->gameObject());
}

// Polled each frame next to the button's own listener; both ways end in Close. Without an input
// system only the button remains.
void AchievementsScreen::Update() {
    const InputSystem* input = gameObject().engine().FindSystem<InputSystem>();
    if (!input) return;
    if (input->GetKeyDown(Key::Escape) || input->GetButtonDown("UICancel") || input->GetButtonDown("Quit"))
        Close();
}

// Updates the icons and counts in the same pass. Icons that no longer exist are skipped and not
// counted, and without an achievement manager the count stays 0.
void AchievementsScreen::Refresh() {
    int unlocked = 0;
    const AchievementManager* achievements = AchievementManager::Instance();
    for (const Ref<AchievementIcon>& icon : icons) {
        if (!icon) continue;
        icon->UpdateImage();
        if (achievements && achievements->AchievementUnlocked(icon->ID)) ++unlocked;
    }
    // The total is the manager's kCount and not the number of icons, so five unlocked reads "5/17"
    // after the label. The label is looked up on each call, so a change of language shows here at
    // the next Refresh.
    if (summary)
        summary->text = LocalizedText(texts::kAchievementsUnlocked) + " " + std::to_string(unlocked) + "/" +
                        std::to_string(AchievementManager::kCount);
}

void AchievementsScreen::Close() {
    Destroy(gameObject());
}

// At most one live screen is kept: an open one is refreshed and returned. An instance that already
// reports destroyed() is passed over and a new screen is built, so the caller does not get one
// that is on its way out.
AchievementsScreen& ShowAchievementsScreen() {
    AchievementsScreen* open = AchievementsScreen::Instance();
    if (open && !open->destroyed()) {
        open->Refresh();
        return *open;
    }
    return Build();
}

}  // namespace trio
