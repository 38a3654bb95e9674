#include "app/StateDump.h"

#include <cmath>

#include "app/AutoPlayDump.h"
#include "app/MechanismDump.h"
#include "app/MenuDump.h"
#include "app/MessageDump.h"
#include "app/SmallMechanismDump.h"
#include "board/Player.h"
#include "board/PlayerAppearance.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "content/DoorBuilder.h"
#include "content/LevelBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "interface/CameraUI.h"
#include "interface/InputHelper.h"
#include "interface/Parallax.h"
#include "interface/ScreenLayout.h"
#include "interface/ScreenOverlay.h"
#include "look/LookSummary.h"
#include "look/StoryMotion.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Door.h"
#include "mechanisms/GroundButton.h"
#include "services/AchievementIcon.h"
#include "services/AchievementManager.h"
#include "services/AchievementsScreen.h"
#include "services/AudioManager.h"
#include "services/ColorManager.h"
#include "services/Dim.h"
#include "services/FrameCycler.h"
#include "services/LanguageManager.h"
#include "services/StringReplace.h"

namespace trio {

namespace {

using Json = nlohmann::json;

void Round(Json& value) {
    if (value.is_number_float()) {
        double rounded = std::round(value.get<double>() * 1e4) / 1e4;
        value = rounded == 0 ? 0.0 : rounded;
    } else if (value.is_structured()) {
        for (Json& item : value) Round(item);
    }
}

Json Vector(const glm::vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

template <NamedEnum E>
Json Name(E value) {
    return std::string(EnumName(value));
}

Json PlayerEntries() {
    Json out = Json::object();
    PlayerManager* party = PlayerManager::Instance();
    if (!party) return out;
    for (const Ref<Player>& slot : party->player) {
        Player* player = slot.get();
        if (!player) continue;
        Json path = Json::array();
        for (const Ref<Waypoint>& step : player->thePath) path.push_back(TileIdOf(step.get()));
        const GameObject* body = player->playerMovement.get();
        Waypoint* tile = player->currentWaypoint.get();
        out[std::to_string(player->playerNumber)] = {
            {"number", player->playerNumber},
            {"tile", tile ? Json(TileIdOf(tile)) : Json(nullptr)},
            {"state", Name(player->playerState)},
            {"boostedMode", player->boostedMode},
            {"position", Vector(body ? body->position() : player->gameObject().position())},
            {"path", path},
            {"canControl", player->canControl},
        };
    }
    return out;
}

// The run's mode and scene kind, the checkpoint the level was entered at, the
// device in use, pause, what the party lets taps do, the in-game interface's
// state and whether the gamepad cursor shows.
Json Game() {
    Json out = Json::object();
    if (GameManager* game = GameManager::Instance()) {
        out["gameMode"] = Name(game->gameMode);
        out["gameState"] = Name(game->gameState);
        out["CurrentCheckpoint"] = game->CurrentCheckpoint;
        out["inputMethod"] = Name(game->inputMethod);
        out["pause"] = game->Pause();
    }
    if (PlayerManager* party = PlayerManager::Instance()) {
        out["checkpoint_canMovePlayers"] = party->checkpoint_canMovePlayers;
        out["popup_canMovePlayers"] = party->popup_canMovePlayers;
        out["popup_canSwitchPlayers"] = static_cast<int>(party->popup_canSwitchPlayers);
    }
    if (CameraUI* ui = CameraUI::Instance()) out["UIState"] = Name(ui->UIState);
    if (InputHelper* input = InputHelper::Instance()) out["UsingCursor"] = input->UsingCursor;
    return out;
}

Json Tiles(Engine& engine) {
    Json out = Json::object();
    for (WaypointGlobals* tile : engine.FindObjectsOfType<WaypointGlobals>(true)) {
        bool activated = false;
        for (Waypoint* option : tile->gameObject().GetComponents<Waypoint>())
            activated = activated || option->activated;
        out[tile->gameObject().name()] = {
            {"playerUsing", tile->playerUsing},
            {"playerPathUsing", tile->playerPathUsing},
            {"walkable", tile->walkable},
            {"activated", activated},
            {"active", tile->gameObject().activeInHierarchy()},
        };
    }
    return out;
}

Json Checkpoints() {
    Json out = Json::array();
    CheckpointManager* manager = CheckpointManager::Instance();
    if (!manager) return out;
    for (const Ref<Checkpoint>& slot : manager->checkpoints) {
        Checkpoint* checkpoint = slot.get();
        if (!checkpoint) continue;
        out.push_back({
            {"index", checkpoint->checkpointIndex},
            {"checkpointMode", Name(checkpoint->checkpointMode)},
            {"checkpointState", Name(checkpoint->checkpointState)},
            {"restorePoints", checkpoint->restorePoints.size()},
            {"movesToSolve", checkpoint->movesToSolve},
            {"undoCounter", checkpoint->undoCounter},
            {"timeToSolve", checkpoint->timeToSolve},
            {"players", checkpoint->PlayersOnCheckpoint()},
        });
    }
    return out;
}

// Every ground button by the id of its tile.
Json Buttons(Engine& engine) {
    Json out = Json::object();
    for (GroundButton* button : engine.FindObjectsOfType<GroundButton>(true))
        out[button->gameObject().name()] = {
            {"currentState", Name(button->currentState)},
            {"active", button->active},
        };
    return out;
}

// The names of the unlocked achievements, in the list's order.
Json UnlockedAchievements() {
    Json out = Json::array();
    AchievementManager* achievements = AchievementManager::Instance();
    if (!achievements) return out;
    for (int id = 0; id < static_cast<int>(achievements->Achievements.size()); ++id)
        if (achievements->Achievements[static_cast<size_t>(id)].Unlocked)
            out.push_back(Name(static_cast<AchievementTypes>(id)));
    return out;
}

std::string TextOf(const Ref<StringReplace>& label) {
    const Text* text = label ? label->GetComponent<Text>() : nullptr;
    return text ? text->text : std::string();
}

// Whether the player is signed in, and the service's achievements screen when
// it is open: each achievement as it shows there.
Json GameServiceState() {
    AchievementManager* achievements = AchievementManager::Instance();
    Json out = {{"signedIn", achievements && achievements->Authenticated()}, {"screen", nullptr}};
    AchievementsScreen* screen = AchievementsScreen::Instance();
    if (!screen || screen->destroyed()) return out;
    Json rows = Json::array();
    for (const Ref<AchievementIcon>& icon : screen->icons) {
        if (!icon) continue;
        rows.push_back({
            {"achievement", Name(static_cast<AchievementTypes>(icon->ID))},
            {"unlocked", icon->checkmark && icon->checkmark->activeSelf()},
            {"emblem", icon->sprite ? icon->sprite->sprite : ""},
            {"name", TextOf(icon->nameText)},
            {"info", TextOf(icon->descriptionText)},
        });
    }
    out["screen"] = rows;
    return out;
}

// The unlock banner: whether it shows, and what it shows.
Json BannerState() {
    InputHelper* input = InputHelper::Instance();
    ScreenOverlay* overlay = input ? input->overlay.get() : nullptr;
    if (!overlay || !overlay->achievementAnimator) return nullptr;
    const CanvasGroup* group = overlay->achievementAnimator->GetComponent<CanvasGroup>();
    return {
        {"shown", group && group->alpha > 0},
        {"emblem", overlay->selectedAchievementImage ? overlay->selectedAchievementImage->sprite : ""},
        {"number", overlay->selectedAchievementNumber ? overlay->selectedAchievementNumber->text : ""},
        {"name", TextOf(overlay->selectedAchievementName)},
        {"info", TextOf(overlay->selectedAchievementInfo)},
    };
}

// The current song (its event, parameters, seconds played and whether the
// level's door was unlocked while it played), the three volumes, whether
// in-game sound is paused and whether a lost focus holds every sound, each
// bus's volume and pause by path, and the events of the instances playing.
Json Audio(Engine& engine) {
    Json out = Json::object();
    if (AudioManager* manager = AudioManager::Instance()) {
        Json song = nullptr;
        if (AudioManager::Song* current = manager->CurrentSong()) {
            Json parameters = Json::object();
            for (std::string_view name : {AudioManager::kLayer, AudioManager::kSolve, AudioManager::kEnding,
                                          AudioManager::kEnv, AudioManager::kEnvRotate})
                parameters[std::string(name)] = current->songEvent.GetParameter(name);
            song = {
                {"event", current->songName},
                {"parameters", parameters},
                {"position", current->songEvent.TimelinePosition()},
                {"completed", current->completed},
            };
        }
        out["song"] = song;
        out["songs"] = manager->songsPlaying.size();
        out["volumes"] = {
            {"Music", manager->MusicVolume()},
            {"SoundFX", manager->SoundFXVolume()},
            {"Voices", manager->VoicesVolume()},
        };
        out["paused"] = manager->PauseInGameAudio();
        out["focusHeld"] = manager->FocusHeld();
    }
    if (AudioSystem* audio = engine.FindSystem<AudioSystem>()) {
        Json buses = Json::object();
        for (const Bus& bus : audio->Buses())
            buses[bus.path()] = {{"volume", bus.volume()}, {"paused", bus.paused()}};
        out["buses"] = buses;
        Json playing = Json::array();
        for (const EventInstance& instance : audio->PlayingInstances()) playing.push_back(instance.path());
        out["playing"] = playing;
    }
    return out;
}

// Whether a canvas group above the object (or on it) hides it: an alpha of 0
// up to a group that ignores those above it.
bool HiddenByGroup(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        if (!group || !group->isActiveAndEnabled()) continue;
        if (group->alpha <= 0) return true;
        if (group->ignoreParentGroups) return false;
    }
    return false;
}

// The in-game interface's state: what it is on, the pocket menu's page and
// the level pop-up's state as their animations play them, whether an undo is
// forced and taps reach the board, the idle timer, and the selected control.
Json InterfaceState() {
    GameObject* selected = EventSystem::Current().currentSelectedGameObject();
    Json out = {{"selected", selected ? Json(selected->name()) : Json(nullptr)}};
    CameraUI* ui = CameraUI::Instance();
    if (!ui) return out;
    auto state = [](const Ref<Animator>& anim, int layer) {
        return anim ? Json(anim->GetCurrentStateInfo(layer).name) : Json(nullptr);
    };
    out["UIState"] = Name(ui->UIState);
    out["page"] = state(ui->pocketMenuAnim, 0);
    out["popUp"] = state(ui->demoPopUp, 0);
    out["forceUndo"] = ui->forceUndo;
    out["allowInGameInput"] = ui->AllowInGameInput();
    out["expoModeTimeOutTimer"] = ui->expoModeTimeOutTimer;
    return out;
}

// The controls shown, in draw order: name, label, whether they answer, and a
// slider's value or a toggle's state.
Json Widgets() {
    Json out = Json::array();
    for (const ShownControl& shown : ShownControls()) {
        Json entry = {{"name", shown.name}, {"text", shown.text}, {"interactable", shown.interactable}};
        if (const auto* slider = dynamic_cast<const Slider*>(shown.control)) entry["value"] = slider->value();
        if (const auto* toggle = dynamic_cast<const Toggle*>(shown.control)) entry["isOn"] = toggle->isOn();
        out.push_back(std::move(entry));
    }
    return out;
}

// Every text on the screen by its object's path: its text, font and size, its
// rectangle on the screen, and the language key of a text that follows the
// language; with the interface's state and the controls shown.
Json UiTexts(Engine& engine) {
    Json out = Json::object();
    for (Text* text : engine.FindObjectsOfType<Text>()) {
        if (!text->isActiveAndEnabled() || HiddenByGroup(text->gameObject())) continue;
        Json entry = {{"text", text->text}, {"font", text->font}, {"fontSize", text->fontSize}};
        if (const RectTransform* rect = text->rectTransform()) {
            const Rect r = rect->screenRect();
            entry["rect"] = {r.x, r.y, r.width, r.height};
        }
        if (const StringReplace* replace = text->GetComponent<StringReplace>()) entry["key"] = replace->key;
        out[text->gameObject().Path()] = std::move(entry);
    }
    out["state"] = InterfaceState();
    out["widgets"] = Widgets();
    return out;
}

// The words the story canvas shows now: every label drawn with more than half
// its opacity, in draw order.
Json ShownTexts(Engine& engine) {
    Json out = Json::array();
    GameObject* canvasObject = engine.Find("StoryCanvas");
    Canvas* canvas = canvasObject ? canvasObject->GetComponent<Canvas>() : nullptr;
    if (!canvas) return out;
    for (const UIElement& element : canvas->Layout(UIScreenSize())) {
        const auto* text = dynamic_cast<const Text*>(element.graphic);
        if (text && text->enabled() && element.alpha > 0.5f && !text->text.empty()) out.push_back(text->text);
    }
    return out;
}

// The language in use and every language the game ships.
Json Languages() {
    const LanguageManager* manager = LanguageManager::Instance();
    if (!manager) return nullptr;
    Json languages = Json::array();
    for (const Language& language : manager->Languages)
        languages.push_back({{"languageName", language.languageName},
                             {"nativeName", language.nativeName},
                             {"included", language.included}});
    const Language* current = manager->CurrentLanguage();
    return {{"currentLanguage", manager->currentLanguage},
            {"languageName", current ? Json(current->languageName) : Json(nullptr)},
            {"languages", languages}};
}

// A piece's turn as the player sees it: degrees clockwise, 0 to 359.
double Turn(const DoorPiece& piece) {
    const double degrees = std::fmod(static_cast<double>(piece.currentLerpRotation.y), 360.0);
    return degrees < 0 ? degrees + 360 : degrees;
}

// The level's door: its state, its statistics and each piece by its id
// ("column,row"): shape, turn, whether it turns now, its stone (0 none) and
// which of its channels are full. Null without a door.
Json DoorSection(Engine& engine) {
    std::vector<Door*> doors = engine.FindObjectsOfType<Door>(true);
    if (doors.empty()) return nullptr;
    const Door& door = *doors.front();
    Json pieces = Json::object();
    for (const Ref<DoorPiece>& slot : door.doorPieces) {
        DoorPiece* piece = slot.get();
        if (!piece) continue;
        Json lit = Json::array();
        for (const Channel& channel : piece->ChosenPiece().channels) lit.push_back(channel.fullPower);
        pieces[DoorPieceId(*piece)] = {
            {"piece", Name(piece->piece)},
            {"rotation", Turn(*piece)},
            {"rotating", piece->Rotating()},
            {"stone", piece->powerSource ? piece->stoneColor : 0},
            {"lit", lit},
            {"fullPower", piece->fullPower},
        };
    }
    return {
        {"doorState", Name(door.doorState)},
        {"movesToSolve", door.movesToSolve},
        {"timeToSolve", door.timeToSolve},
        {"pieces", pieces},
    };
}

// The colour profiles in use: whether unselected characters fade, the sky,
// and for each character its profile (index and name), the profile's body
// and primary colours, its highlight and the blend its body shows (the
// selection fade plus the portal darkening).
Json Colors() {
    ColorManager* colors = ColorManager::Instance();
    if (!colors) return nullptr;
    Json characters = Json::object();
    PlayerManager* party = PlayerManager::Instance();
    for (int n = 1; n <= 3; ++n) {
        const PlayerColors* profiles = colors->Colors(n);
        const PlayerColors::ColorProfile* profile = profiles ? profiles->CurrentProfile() : nullptr;
        if (!profile) continue;
        Player* player = party ? party->GetPlayer(n) : nullptr;
        const PlayerAppearance* look = player ? player->playerAppearance.get() : nullptr;
        characters[std::to_string(n)] = {
            {"profile", profiles->ActiveProfile()}, {"name", profile->name},
            {"player", profile->player.ToHex()},    {"primary", profile->primary.ToHex()},
            {"highlight", profiles->Highlight},     {"blend", look ? Json(look->Blend()) : Json(nullptr)},
        };
    }
    return {
        {"useFade", colors->useFade},
        {"sky",
         {{"top", colors->skyTop.ToHex()}, {"bottom", colors->skyBottom.ToHex()}, {"ramp", colors->skyRamp}}},
        {"characters", characters},
    };
}

// The first text on the object or beneath it, in draw order.
std::string LabelOf(const GameObject& object) {
    if (const Text* own = object.GetComponent<Text>()) return own->text;
    for (const GameObject* child : object.children())
        if (child->activeInHierarchy())
            if (std::string text = LabelOf(*child); !text.empty()) return text;
    return {};
}

// A story or end scene: the state of its animation and how far it has played,
// the scroll (time, dragging, left) and its hint's arrow ("Down", or "Up" with
// the scrolling inverted), the skip button (shown, fill, triggered, dimmed),
// the flip-books shown (the splash's loading dots: object, sprite), the
// buttons offered and the words shown. Null in other scenes.
Json Story(Engine& engine) {
    StoryMotion* motion = nullptr;
    for (GameObject* root : engine.roots())
        if (StoryMotion* found = root->GetComponent<StoryMotion>(); found && !root->persistent())
            motion = found;
    if (!motion) return nullptr;
    Json out = {
        {"state", motion->state()}, {"stateTime", motion->time()}, {"scroll", nullptr}, {"skip", nullptr}};
    if (Parallax* parallax = engine.FindObjectOfType<Parallax>()) {
        out["scroll"] = {
            {"animTime", parallax->AnimTime()},
            {"dragging", parallax->dragging},
            {"triggeredNextScene", parallax->triggeredNextScene},
        };
    }
    if (SkipButton* skip = engine.FindObjectOfType<SkipButton>()) {
        const Dim* dim = skip->gameObject().GetComponent<Dim>();
        out["skip"] = {{"visible", skip->Visible()},
                       {"fill", skip->FillAmount()},
                       {"triggered", skip->triggered},
                       {"dimmed", dim && dim->image && dim->image->color != dim->startColor}};
    }
    // The scroll hint's arrow: the way the wheel turns to read on.
    if (const Scroller* hint = engine.FindObjectOfType<Scroller>(true))
        if (const Animator* arrow = hint->gameObject().GetComponent<Animator>())
            out["scrollHint"] = arrow->GetCurrentStateInfo(0).name;
    Json flipBooks = Json::array();
    for (const FrameCycler* book : engine.FindObjectsOfType<FrameCycler>())
        flipBooks.push_back({{"object", book->gameObject().Path()},
                             {"sprite", book->target ? Json(book->target->sprite) : Json(nullptr)}});
    out["flipBooks"] = flipBooks;
    Json buttons = Json::array();
    for (Selectable* control : engine.FindObjectsOfType<Selectable>())
        buttons.push_back(control->gameObject().name());
    for (const char* name : {Parallax::kDoorButton, Parallax::kLantriButton})
        if (engine.Find(name)) buttons.push_back(name);
    out["buttons"] = buttons;
    GameObject* selected = EventSystem::Current().currentSelectedGameObject();
    out["selected"] = selected ? Json(selected->name()) : Json(nullptr);
    out["texts"] = ShownTexts(engine);
    return out;
}

// The screen: its size, its safe area, whether the main camera sees it wide
// (landscape) and where each safe-area panel's anchors lie.
Json ScreenState(Engine& engine) {
    const Rect safe = Screen::safeArea();
    Camera* camera = Camera::main();
    Json panels = Json::array();
    for (SafeAreaPanel* panel : engine.FindObjectsOfType<SafeAreaPanel>())
        if (RectTransform* rect = panel->rectTransform.get())
            panels.push_back({rect->anchorMin.x, rect->anchorMin.y, rect->anchorMax.x, rect->anchorMax.y});
    return {
        {"width", Screen::width()},
        {"height", Screen::height()},
        {"safeArea", {safe.x, safe.y, safe.width, safe.height}},
        {"landscape", camera ? Json(IsLandscape(*camera)) : Json(nullptr)},
        {"safeAreaPanels", panels},
    };
}

// Whether a pointer pressed on the element reaches a handler of its own (the
// story's skip button answers the press, not a click; the main menu's title
// page a drag across it).
bool AnswersAPress(const UIElement& element) {
    if (!element.blocksRaycasts || !element.graphic || !element.graphic->raycastTarget) return false;
    for (const auto& c : element.object->components())
        if ((dynamic_cast<IPointerDownHandler*>(c.get()) || dynamic_cast<IBeginDragHandler*>(c.get())) &&
            c->isActiveAndEnabled())
            return true;
    return false;
}

}  // namespace

std::vector<ShownControl> ShownControls() {
    std::vector<ShownControl> out;
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    for (Canvas* canvas : EventSystem::Current().SortedRootCanvases()) {
        for (const UIElement& element : canvas->Layout(screen)) {
            Selectable* control = element.selectable;
            if (element.alpha <= 0 || (control ? !control->isActiveAndEnabled() : !AnswersAPress(element)))
                continue;
            const Rect r = element.placement.screenRect();
            const glm::vec2 middle(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
            if (middle.x < 0 || middle.y < 0 || middle.x >= screen.x || middle.y >= screen.y) continue;
            out.push_back({control, element.object->name(), LabelOf(*element.object),
                           control ? control->IsInteractable() : element.interactable, middle});
        }
    }
    return out;
}

void StateDump::Add(const std::string& key, Section section) {
    sections_[key] = std::move(section);
}

StateDump::Json StateDump::Take() const {
    Json dump = Json::object();
    for (const auto& [key, section] : sections_) dump[key] = section();
    Round(dump);
    return dump;
}

std::string StateDump::Text(const Json& dump) {
    // Replacing bytes that are not UTF-8 (a log line can hold anything) rather than throwing.
    return dump.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void AddGameSections(StateDump& dump, Engine& engine, const std::vector<std::string>& log) {
    dump.Add("scene", [&engine] { return Json(engine.scenes().activeScene()); });
    dump.Add("frame", [&engine] { return Json(engine.clock().frameCount()); });
    dump.Add("time", [&engine] { return Json(engine.clock().time()); });
    dump.Add("activePlayer", [] {
        PlayerManager* party = PlayerManager::Instance();
        return party ? Json(party->activePlayer) : Json(nullptr);
    });
    dump.Add("playersMoving", [] {
        PlayerManager* party = PlayerManager::Instance();
        return party ? Json(party->playersMoving) : Json(nullptr);
    });
    dump.Add("inputMode", [] {
        PlayerManager* party = PlayerManager::Instance();
        return party ? Name(party->inputMode) : Json(nullptr);
    });
    dump.Add("game", [] { return Game(); });
    dump.Add("players", [] { return PlayerEntries(); });
    dump.Add("tiles", [&engine] { return Tiles(engine); });
    dump.Add("checkpoints", [] { return Checkpoints(); });
    dump.Add("buttons", [&engine] { return Buttons(engine); });
    AddSmallMechanismSections(dump, engine);
    AddMessageSections(dump, engine);
    AddMenuSections(dump);
    dump.Add("door", [&engine] { return DoorSection(engine); });
    AddMechanismSections(dump, engine);
    AddAutoPlaySection(dump, engine);
    dump.Add("look", [&engine] { return SummarizeLook(engine); });
    dump.Add("audio", [&engine] { return Audio(engine); });
    dump.Add("ui", [&engine] { return UiTexts(engine); });
    dump.Add("language", [] { return Languages(); });
    dump.Add("log", [&log] { return Json(log); });
    dump.Add("achievements", [] { return UnlockedAchievements(); });
    dump.Add("gameService", [] { return GameServiceState(); });
    dump.Add("achievementBanner", [] { return BannerState(); });
    dump.Add("colors", [] { return Colors(); });
    dump.Add("story", [&engine] { return Story(engine); });
    dump.Add("screen", [&engine] { return ScreenState(engine); });
}

}  // namespace trio
