/*
 * Builds the carousel's level buttons and runs them. BuildLevelButton assembles the object tree
 * and wires its references; the menu then hands over the level record and calls the setters and
 * update methods that match the button to it. Update works out the look each frame from the
 * distance to the centre. A click reaches LevelSelected, which refuses, loads at once or moves the
 * selection to a checkpoint button, whose own click comes back to LoadLevel. The level record
 * belongs to the progress store and may be null, so it is tested before use.
 */
#include "menu/LevelButton.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "interface/MenuWidgets.h"
#include "menu/MainMenuManager.h"
#include "services/AudioManager.h"

namespace trio {

namespace {

// A level button is clickable only this near the carousel's centre.
constexpr float kClickableDistance = 80;
// Collectable icons: the first and last of a row of two or more drawn smaller, a found one larger.
constexpr float kEdgeIconScale = 0.8f;
constexpr float kFoundIconScale = 1.3f;
// The darkest a button far from the centre is tinted.
constexpr float kFarTint = 0.6f;

constexpr glm::vec2 kButtonSize{220, 250};
// These two are build limits: BuildLevelButton makes this many icons and checkpoint buttons, and
// the update methods walk only what was built, so a level with seven checkpoints would show six.
constexpr int kMostCollectables = 5;
constexpr int kMostCheckpoints = 6;
constexpr float kIconSize = 26;
constexpr float kCheckpointSize = 34;
constexpr float kCheckpointGap = 6;
const Color kLockFace{0.55f, 0.52f, 0.58f, 1};

bool InBooth() {
    // Without a game manager this is false, and the ordinary rules for reached checkpoints apply.
    const GameManager* game = GameManager::Instance();
    return game && game->GameMode() == GameModes::Exhibitor;
}

Image& Picture(GameObject& parent, const std::string& name, const std::string& sprite, glm::vec2 position,
               glm::vec2 size, const Color& color) {
    GameObject& object = GameObject::Create(name, &parent);
    Place(object, {0.5f, 0.5f}, position, size);
    Image& image = object.AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    // The picture takes no raycasts, so the pointer reaches the button it decorates instead of
    // stopping at the image.
    image.raycastTarget = false;
    return image;
}

}  // namespace

// LevelButton.

void LevelButton::Describe(Fields& f) {
    f("mainMenuManager", mainMenuManager);
    f("LevelText", LevelText);
    f("LevelImage", LevelImage);
    f("collectableFound", collectableFound);
    f("collectableNotFound", collectableNotFound);
    f("doorButton", doorButton);
    f("myWorld", myWorld);
    f("myLevel", myLevel);
    f("checkpointReached", checkpointReached);
    f("collectables", collectables);
    f("darken", darken);
    f("buttonScale", buttonScale);
    f("checkpointButtons", checkpointButtons);
    f("CoinsText", CoinsText);
    f("minScale", minScale);
    f("maxParallax", maxParallax);
    f("lockedSound", lockedSound);
    f("anim", anim);
    f("button", button);
}

void LevelButton::Awake() {
    if (!button) button = GetComponent<Button>();
    if (!anim) anim = GetComponent<Animator>();
    // The listener holds a Ref rather than a bare this and tests it at each click, so a click that
    // comes after the component has gone does nothing.
    if (Button* b = button.get())
        b->onClick.AddListener([self = Ref<LevelButton>(*this)] {
            if (LevelButton* s = self.get()) s->LevelSelected();
        });
}

void LevelButton::OnSelect(BaseEventData&) {
    if (MainMenuManager* menu = mainMenuManager.get(); menu && level) menu->UpdateLevelStats(*level);
}

void LevelButton::SetLocked(bool value) {
    // The mark is stored before ShowPicture runs, because ShowPicture reads both marks to decide
    // whether the level is open.
    locked_ = value;
    ShowPicture();
    if (anim) anim->SetBool("Locked", value);
}

void LevelButton::SetCoinsNeeded(bool value) {
    coinsNeeded_ = value;
    ShowPicture();
    if (anim) anim->SetBool("NeedCoins", value);
}

void LevelButton::ShowPicture() {
    // Both marks must be clear. A level without a sprite leaves the image as it was built,
    // switched off, so no blank picture covers the face.
    if (coinsNeeded_ || locked_ || !level || level->LevelSprite.empty() || !LevelImage) return;
    LevelImage->sprite = level->LevelSprite;
    LevelImage->SetEnabled(true);
}

void LevelButton::UpdateCollectables() {
    // No level counts as no collectables: n is 0, every icon is hidden, and the code below that
    // reads the level is not reached.
    const int n = level ? static_cast<int>(level->collectablesFound.size()) : 0;
    for (int i = 0; i < static_cast<int>(collectables.size()); ++i) {
        Image* icon = collectables[static_cast<size_t>(i)].get();
        if (!icon) continue;
        GameObject& object = icon->gameObject();
        object.SetActive(i < n);
        if (i >= n) continue;
        float scale = 1;
        if (n >= 2 && (i == 0 || i == n - 1)) scale = kEdgeIconScale;
        icon->sprite = collectableNotFound;
        if (level->collectablesFound[static_cast<size_t>(i)]) {
            // Being found outweighs standing at the edge. With three collectables of which only
            // the first is found, the scales are 1.3, 1 and 0.8.
            icon->sprite = collectableFound;
            scale = kFoundIconScale;
        }
        object.SetLocalScale(glm::vec3(scale, scale, 1));
    }
}

void LevelButton::UpdateCheckpointButtons() {
    if (!level) return;
    const int t = level->totalCheckpoints;
    const int r = level->CheckpointReached();
    const bool booth = InBooth();
    Selectable* furthest = nullptr;
    for (int i = 0; i < static_cast<int>(checkpointButtons.size()); ++i) {
        LevelCheckpointButton* checkpoint = checkpointButtons[static_cast<size_t>(i)].get();
        if (!checkpoint) continue;
        checkpoint->gameObject().SetActive(i < t);
        if (i >= t) continue;
        if (Button* b = checkpoint->button.get()) {
            // With r checkpoints reached, the first r buttons are usable: r = 3 of 5 opens indices
            // 0, 1 and 2. The first is usable even when r is 0.
            b->SetInteractable(level->complete || i == 0 || i < r || booth);
            if (i == t - 1)
                if (Image* face = b->GetComponent<Image>()) face->sprite = doorButton;
        }
        // The reached count can go one past the total, and then it still means the last button:
        // with t = 4, r = 5 gives index 3, the same as r = 4.
        const int reachedIndex = r == t + 1 ? r - 2 : r - 1;
        if (r >= 1 && !level->complete && i == reachedIndex) furthest = checkpoint->button.get();
    }
    // The furthest checkpoint keeps the neighbours the gamepad found for it.
    if (furthest) {
        Navigation& nav = furthest->navigation;
        // All four neighbours are looked up before the mode changes to Explicit, so the searches
        // still run under the button's old navigation mode.
        Selectable* up = furthest->FindSelectableOnUp();
        Selectable* down = furthest->FindSelectableOnDown();
        Selectable* left = furthest->FindSelectableOnLeft();
        Selectable* right = furthest->FindSelectableOnRight();
        nav.mode = NavigationMode::Explicit;
        nav.selectOnUp = up;
        nav.selectOnDown = down;
        nav.selectOnLeft = left;
        nav.selectOnRight = right;
    }
}

void LevelButton::LevelSelected() {
    MainMenuManager* menu = mainMenuManager.get();
    // LoadLevel repeats this test, since a checkpoint button calls it without passing through
    // here.
    if (!menu || !menu->CanOpenLevels || !menu->CanInteract()) return;
    if (locked_ || coinsNeeded_) {
        if (anim) anim->SetTrigger("Selected");
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundEffect(lockedSound);
        return;
    }
    const bool complete = level && level->complete;
    // With nothing beyond the first checkpoint there is no choice to offer, so the level loads
    // directly. A complete level and booth mode have every checkpoint open and go on to the choice
    // below.
    if ((checkpointReached == 0 || checkpointReached == 1) && !complete && !InBooth()) {
        menu->SwitchMenuState(MenuStates::LevelSelected);
        LoadLevel(checkpointReached);
        return;
    }
    menu->SwitchMenuState(MenuStates::LevelSelected);
    // The selection is set after SwitchMenuState because that call clears it.
    if (anim) anim->SetBool("Continue", true);
    const int total = level ? level->totalCheckpoints : 0;
    // Turns the 1-based checkpoint into an index, with 0 also meaning the first button. One past
    // the total steps back once more: a total of 4 and a reached value of 5 give 4, then 3, the
    // last button.
    int index = checkpointReached == 0 ? 0 : checkpointReached - 1;
    if (checkpointReached == total + 1) --index;
    // Guards the cases where no button matches, such as a level with more checkpoints than
    // buttons, or a missing level with checkpoint 1, which gives index -1.
    if (index < 0 || index >= static_cast<int>(checkpointButtons.size())) return;
    if (LevelCheckpointButton* checkpoint = checkpointButtons[static_cast<size_t>(index)].get()) {
        EventSystem::Current().SetSelectedGameObject(&checkpoint->gameObject());
        EventSystem::Current().SendSelectEvent(checkpoint->gameObject());
    }
}

void LevelButton::LoadLevel(int checkpoint) {
    MainMenuManager* menu = mainMenuManager.get();
    if (!menu || !menu->CanOpenLevels || !menu->CanInteract()) return;
    // The game manager is told the world, level and checkpoint before the load begins, as
    // WaitAndLoadLevel is given only the world and level.
    if (GameManager* game = GameManager::Instance()) {
        game->CurrentCheckpoint = checkpoint;
        game->loadedWorld = myWorld;
        game->loadedLevel = myLevel;
    }
    if (LevelManager* progress = LevelManager::Instance()) {
        progress->lastLevelOpened = myLevel;
        progress->lastWorldOpened = myWorld;
    }
    PlayerPrefs::SetInt(kLastLoadedLevelKey, myLevel);
    PlayerPrefs::SetInt(kLastLoadedWorldKey, myWorld);
    gameObject().SetAsLastSibling();
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundEffect(MainMenuManager::kLevelSelectedSound);
    // From here further clicks are refused, because both LevelSelected and LoadLevel ask
    // CanInteract first. WaitAndLoadLevel turns it on again if the scene cannot be loaded.
    menu->SetCanInteract(false);
    if (anim) anim->SetTrigger("Selected");
    menu->StartSequence(menu->WaitAndLoadLevel(myWorld, myLevel));
}

void LevelButton::Update() {
    const RectTransform* rect = gameObject().GetComponent<RectTransform>();
    const GameObject* content = gameObject().parent();
    const RectTransform* panel = content ? content->GetComponent<RectTransform>() : nullptr;
    const GameObject* viewport = content ? content->parent() : nullptr;
    if (!rect || !panel || !viewport) return;
    // The offset from the centre is the panel's scroll plus the button's own place on it: a panel
    // at -600 puts the button at 600 in the middle.
    const float p = panel->anchoredPosition.x + rect->anchoredPosition.x;
    const float a = std::abs(p);
    // The viewport's second child is the marker whose x sets how far the centre's influence
    // reaches. Without it D is 0 and the buttons take the far look, minScale and no shift.
    const GameObject* marker = viewport->GetChild(1);
    const RectTransform* markerRect = marker ? marker->GetComponent<RectTransform>() : nullptr;
    const float D = markerRect ? markerRect->anchoredPosition.x : 0;

    if (Button* b = button.get()) {
        b->SetInteractable(a < kClickableDistance);
        // Scrolling a button out of clicking range also closes its row of checkpoint buttons. At
        // exactly 80 it already counts as out of range.
        if (a >= kClickableDistance && anim) anim->SetBool("Continue", false);
    }
    // The picture shifts against the offset: a button left of the centre moves its picture right,
    // one right of it moves it left, and one exactly in the centre not at all.
    const float side = p < 0 ? 1.0f : p > 0 ? -1.0f : 0.0f;
    float shift = 0;
    float scale = minScale;
    if (D > 0 && a < D) {
        // Closeness runs from 0 at the marker to 1 at the centre. With D = 400, a = 100, minScale
        // 0.6, maxParallax 400 and a linear curve: c = 0.75, the shift is 100 and the scale 0.6 +
        // 0.4 * 0.75 = 0.9, as is the tint.
        const float c = math::Clamp01((D - a) / D);
        shift = maxParallax * (1 - c) * side;
        const float s = math::Clamp01(buttonScale.Evaluate(c));
        scale = minScale + (1 - minScale) * s;
        if (a > 1)
            for (const Ref<Image>& image : darken)
                if (Image* i = image.get()) {
                    const float tint = kFarTint + (1 - kFarTint) * s;
                    i->color = {tint, tint, tint, 1};
                }
    } else {
        shift = D * side;
    }
    if (LevelImage)
        if (RectTransform* picture = LevelImage->rectTransform()) picture->anchoredPosition.x = shift;
    gameObject().SetLocalScale(glm::vec3(scale, scale, 1));
    // The decoration is found by position, not by name, so it has to stay the first child of the
    // button.
    if (GameObject* decoration = gameObject().GetChild(0)) decoration->SetActive(a <= D);
}

// LevelCheckpointButton.

void LevelCheckpointButton::Describe(Fields& f) {
    f("checkpoint", checkpoint);
    f("levelButton", levelButton);
    f("button", button);
}

void LevelCheckpointButton::Awake() {
    if (!button) button = GetComponent<Button>();
    if (Button* b = button.get())
        b->onClick.AddListener([self = Ref<LevelCheckpointButton>(*this)] {
            if (LevelCheckpointButton* s = self.get()) s->LoadLevelFromCheckpoint();
        });
}

void LevelCheckpointButton::LoadLevelFromCheckpoint() {
    if (LevelButton* owner = levelButton.get()) owner->LoadLevel(checkpoint);
}

void LevelCheckpointButton::SelectOnHover() {
    // A checkpoint not yet reached is not interactable, and hovering over it leaves the selection
    // where it was.
    if (button && button->IsInteractable()) EventSystem::Current().SetSelectedGameObject(&gameObject());
}

void LevelCheckpointButton::OnPointerEnter(PointerEventData&) {
    SelectOnHover();
}

void LevelCheckpointButton::OnSelect(BaseEventData&) {
    LevelButton* owner = levelButton.get();
    MainMenuManager* menu = owner ? owner->mainMenuManager.get() : nullptr;
    // Checkpoints count from 1 here but the statistics are indexed from 0, so checkpoint 3 asks
    // for entry 2.
    if (menu && owner->level) menu->UpdateCheckpointStats(*owner->level, checkpoint - 1);
}

// The button.

LevelButton& BuildLevelButton(GameObject& parent) {
    GameObject& root = GameObject::Create("LevelButton", &parent);
    Place(root, {0.5f, 0.5f}, {0, 0}, kButtonSize);
    // The decoration first: the carousel shows it only near the centre.
    Image& glow = Picture(root, "Decoration", "Highlight", {0, 0}, kButtonSize + glm::vec2(18, 18), kAccent);
    glow.color.a = 0.5f;
    Image& face = root.AddComponent<Image>();
    face.sprite = "Button";
    face.color = kButtonFace;
    // The button and the animator are added before LevelButton, so its Awake can find them with
    // GetComponent whenever it runs.
    Button& button = root.AddComponent<Button>();
    button.colors.selectedColor = {1, 0.84f, 0.56f, 1};
    button.colors.highlightedColor = {1, 0.97f, 0.86f, 1};
    button.navigation.mode = NavigationMode::Vertical;
    Animator& anim = root.AddComponent<Animator>();
    anim.controller = "LevelButton";
    LevelButton& level = root.AddComponent<LevelButton>();
    level.button = &button;
    level.anim = &anim;
    // The face and, further down, the picture are the two images that Update tints with distance.
    level.darken.emplace_back(&face);

    Image& picture = Picture(root, "Picture", "", {0, 24}, {180, 120}, {0.80f, 0.88f, 0.82f, 1});
    // Switched off until ShowPicture has a sprite for it.
    picture.SetEnabled(false);
    level.LevelImage = &picture;
    level.darken.emplace_back(&picture);
    Text& number = KeyedLabel(root, "Number", "", 64, {0, 24}, {180, 90});
    number.bold = true;
    level.LevelText = &number;
    Text& title = KeyedLabel(root, "Title", "", 20, {0, 100}, {kButtonSize.x - 16, 30});
    title.autoSize = true;
    title.minSize = 12;
    title.maxSize = 20;

    GameObject& lock = GameObject::Create("Lock", &root);
    Place(lock, {0.5f, 0.5f}, {0, 24}, {180, 120});
    Picture(lock, "Padlock", "Lock", {0, 0}, {70, 80}, kLockFace);
    ShowOnState(lock, anim, 0, "Locked");
    GameObject& coins = GameObject::Create("Coins", &root);
    Place(coins, {0.5f, 0.5f}, {0, 24}, {180, 120});
    Picture(coins, "Coin", "CollectableFound", {0, 14}, {46, 46}, kAccent);
    Text& count = KeyedLabel(coins, "Count", "", 26, {0, -34}, {170, 34});
    count.bold = true;
    level.CoinsText = &count;
    ShowOnState(coins, anim, 0, "NeedCoins");

    GameObject& icons = GameObject::Create("Collectables", &root);
    Place(icons, {0.5f, 0.5f}, {0, -62}, {kButtonSize.x, kIconSize});
    for (int i = 0; i < kMostCollectables; ++i) {
        // Centres the row on its parent: with a step of 26 + 8 = 34, five icons stand at -68, -34,
        // 0, 34 and 68.
        const float x = (static_cast<float>(i) - (kMostCollectables - 1) * 0.5f) * (kIconSize + 8);
        Image& icon = Picture(icons, "Collectable" + std::to_string(i), level.collectableNotFound, {x, 0},
                              glm::vec2(kIconSize), kAccent);
        level.collectables.emplace_back(&icon);
    }

    GameObject& row = GameObject::Create("Checkpoints", &root);
    Place(row, {0.5f, 0.5f}, {0, -kButtonSize.y * 0.5f - 30}, {kButtonSize.x + 60, kCheckpointSize});
    ShowOnState(row, anim, 1, "Continue");
    for (int i = 0; i < kMostCheckpoints; ++i) {
        // The same centring for an even count: a step of 34 + 6 = 40 puts the six buttons at -100
        // up to 100, none of them in the middle.
        const float x =
            (static_cast<float>(i) - (kMostCheckpoints - 1) * 0.5f) * (kCheckpointSize + kCheckpointGap);
        Button& stage =
            MenuButton(row, "Checkpoint" + std::to_string(i + 1), "", {x, 0}, glm::vec2(kCheckpointSize), {});
        stage.navigation.mode = NavigationMode::Horizontal;
        if (Text* label = stage.gameObject().Find("Label")->GetComponent<Text>())
            label->text = std::to_string(i + 1);
        LevelCheckpointButton& checkpoint = stage.gameObject().AddComponent<LevelCheckpointButton>();
        // The button at index i of checkpointButtons carries checkpoint i + 1; LevelSelected and
        // UpdateCheckpointButtons count on that order.
        checkpoint.checkpoint = i + 1;
        checkpoint.levelButton = &level;
        checkpoint.button = &stage;
        level.checkpointButtons.emplace_back(&checkpoint);
    }
    return level;
}

void RegisterLevelButtonComponents() {
    ComponentTypes::Register<LevelButton>("LevelButton");
    ComponentTypes::Register<LevelCheckpointButton>("LevelCheckpointButton");
}

}  // namespace trio
