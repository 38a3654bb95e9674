/*
 * Describes the main menu, the player's progress and the level's title as JSON for the state dump.
 * Menu, Progress and LevelTitle take no arguments and find their objects themselves on each call,
 * through Instance() or Engine::Current(). Each returns null when its object is missing, which
 * keeps "not in this scene" apart from an empty list. Menu has Button build the entry of each
 * level button, and LevelTitle has View work out where the title stands in the picture.
 */
#include "app/MenuDump.h"

#include "app/StateDump.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "flow/LevelManager.h"
#include "look/LevelName.h"
#include "menu/LevelButton.h"
#include "menu/MainMenuManager.h"
#include "menu/ScrollRectSnap.h"
#include "services/SlideToNext.h"

namespace trio {

namespace {

using Json = nlohmann::json;

Json Button(const LevelButton& button) {
    const LevelManager::Level* level = button.level;
    Json checkpoints = Json::array();
    // Hidden checkpoint buttons and those without a button control are passed over without leaving
    // a gap, so a place in this list is not a checkpoint's number. With the first of three hidden
    // and only the second usable, the list is [true, false].
    for (const Ref<LevelCheckpointButton>& ref : button.checkpointButtons)
        if (const LevelCheckpointButton* checkpoint = ref.get();
            checkpoint && checkpoint->gameObject().activeSelf() && checkpoint->button)
            checkpoints.push_back(checkpoint->button->interactable());
    // This also guards the read of CoinsText below, which happens only when the text exists and
    // the level asks for coins.
    const bool gated = level && level->requiresCoins && button.CoinsText;
    // The number is the label's text and not a JSON number, so a script must compare it with a
    // quoted string. A button without a level reports complete as false.
    return {{"name", button.gameObject().name()},
            {"number", button.LevelText ? Json(button.LevelText->text) : Json(nullptr)},
            {"locked", button.Locked()},
            {"coinsNeeded", button.CoinsNeeded()},
            {"coins", gated ? Json(button.CoinsText->text) : Json(nullptr)},
            {"checkpointReached", button.checkpointReached},
            {"complete", level && level->complete},
            {"clickable", button.button && button.button->interactable()},
            {"continue", button.anim && button.anim->GetBool("Continue")},
            {"checkpoints", checkpoints}};
}

Json Menu() {
    const MainMenuManager* menu = MainMenuManager::Instance();
    if (!menu) return nullptr;
    Json levels = Json::array();
    // Empty references are skipped, so after one the places in levels no longer match those in
    // levelButtons.
    for (const Ref<LevelButton>& ref : menu->levelButtons)
        if (const LevelButton* button = ref.get()) levels.push_back(Button(*button));
    const LevelButton* highlighted = menu->LevelSelectHighlightButton();
    const ScrollRectSnap* snap = menu->snap.get();
    Json carousel = nullptr;
    if (snap && snap->panel)
        carousel = {{"position", snap->panel->anchoredPosition.x},
                    {"dragging", snap->dragging},
                    {"snapping", snap->useLerp}};
    // The title page's swipe: how far it has gone, and the page animation it scrubs.
    Json slide = nullptr;
    if (const SlideToNext* swipe = menu->gameObject().GetComponentInChildren<SlideToNext>(true)) {
        const Animator* pages = swipe->canvasAnimator.get();
        // The percentage is reported even without an animator; dragging is then false and page
        // null.
        slide = {{"dragging", pages && pages->GetBool("Dragging")},
                 {"slidePercent", swipe->slidePercent},
                 {"page", pages ? Json(pages->GetCurrentStateInfo(0).name) : Json(nullptr)}};
    }
    // These keys are there whenever the menu is, with null for a part that is missing. A pointer
    // to the carousel therefore still resolves without one, but a pointer to its position does
    // not.
    return {{"menuState", std::string(EnumName(menu->MenuState()))},
            {"hasAgreed", menu->HasAgreed()},
            {"canInteract", menu->CanInteract()},
            {"canOpenLevels", menu->CanOpenLevels},
            {"playPressed", menu->playPressed},
            {"currentUnlockCode", menu->currentUnlockCode},
            {"highlighted", highlighted ? Json(highlighted->gameObject().name()) : Json(nullptr)},
            {"carousel", carousel},
            {"slide", slide},
            {"levels", levels},
            {"achievementsScroll",
             menu->achievementsScrollbar ? Json(menu->achievementsScrollbar->value()) : Json(nullptr)}};
}

// Where a point stands in the main camera's view: x and y from 0 to 1 over
// it (0 the left and the bottom); null without a camera or behind it.
Json View(const glm::vec3& point) {
    const Camera* camera = Camera::main();
    if (!camera) return nullptr;
    const glm::vec3 view = camera->WorldToViewportPoint(point);
    // A point behind the camera can still project to x and y that look like a place in the view,
    // so depth is tested first. The values below are not clamped here.
    if (view.z <= 0) return nullptr;
    return Json::array({view.x, view.y});
}

Json LevelTitle() {
    const LevelName* title = Engine::Current().FindObjectOfType<LevelName>(true);
    if (!title) return nullptr;
    // The first text stands for the whole title. The list is tested first because front() on an
    // empty one is undefined, and the reference it holds may itself be empty.
    const Text* text = title->texts.empty() ? nullptr : title->texts.front().get();
    return {{"shown", title->gameObject().activeInHierarchy()},
            {"state", title->anim ? Json(title->anim->GetCurrentStateInfo(0).name) : Json(nullptr)},
            {"alpha", title->alpha},
            {"text", text ? Json(text->text) : Json(nullptr)},
            {"color", text ? Json(text->color.ToHex()) : Json(nullptr)},
            {"view", View(title->gameObject().position())}};
}

Json Progress() {
    const LevelManager* progress = LevelManager::Instance();
    if (!progress) return nullptr;
    Json worlds = Json::array();
    for (const LevelManager::World& world : progress->WorldList) {
        Json levels = Json::array();
        // Levels keep their order in the world, counted from 0. The coinsRequired value is written
        // even when requiresCoins is false, so read the two together.
        for (const LevelManager::Level& level : world.LevelList)
            levels.push_back({{"complete", level.complete},
                              {"checkpointReached", level.CheckpointReached()},
                              {"collectables", level.collectablesFound},
                              {"requiresCoins", level.requiresCoins},
                              {"coinsRequired", level.coinsRequired},
                              {"alwaysUnlocked", level.alwaysUnlocked},
                              {"music", level.music}});
        worlds.push_back({{"worldName", world.worldName},
                          {"complete", world.Complete()},
                          {"maxLevel", world.MaxLevel()},
                          {"levels", levels}});
    }
    return {{"collectablesFound", progress->collectablesFound},
            {"collectablesInGame", progress->collectablesInGame},
            {"lastWorldOpened", progress->lastWorldOpened},
            {"lastLevelOpened", progress->lastLevelOpened},
            {"unlockedWorld", progress->UnlockedWorldInt()},
            {"unlockedLevel", progress->UnlockedLevelInt()},
            {"gameComplete", progress->GameComplete()},
            {"worlds", worlds}};
}

}  // namespace

// No engine is passed in, so LevelTitle depends on Engine::Current() being the right one when the
// section is taken.
void AddMenuSections(StateDump& dump) {
    dump.Add("menu", Menu);
    dump.Add("progress", Progress);
    dump.Add("levelName", LevelTitle);
}

}  // namespace trio
