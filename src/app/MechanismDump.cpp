/*
 * Turns the scene's levers, moveables, walls and water wheels into JSON for the state dump, one
 * function and one named section for each group. AddMechanismSections hands the dump closures, and
 * each closure searches the engine for its objects when it is called. The sections are keyed by
 * tile id or object name and start as empty objects, so a level without such mechanisms gives {}
 * and not null.
 */
#include "app/MechanismDump.h"

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "content/LevelBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "interface/UIMessage.h"
#include "interface/WaitAndWoo.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"
#include "mechanisms/SinkingWall.h"
#include "mechanisms/WaterSpinner.h"

namespace trio {

namespace {

using Json = nlohmann::json;

Json Vector(const glm::vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

// Two levers with the same tile id would share one key, and the one found later would replace the
// earlier.
Json Levers(Engine& engine) {
    Json out = Json::object();
    for (Lever* lever : engine.FindObjectsOfType<Lever>(true)) {
        const Animator* animator = lever->activatedAnimator.get();
        out[TileIdOf(lever)] = {
            {"activated", lever->activated},
            {"pose",
             animator && animator->isValid() ? Json(animator->GetCurrentStateInfo(0).name) : Json(nullptr)},
            {"blocking", lever->capCol && lever->capCol->enabled()},
        };
    }
    return out;
}

// Where the moving part of a moveable is, by its kind.
void AddPlace(const Moveable& moveable, Json& entry) {
    // The first cast that matches wins, so a class derived from one of these would be reported as
    // its base unless tested before it. A moveable that matches none still gets a kind, from
    // moveableType, but no place.
    if (const auto* slider = dynamic_cast<const MoveableSlider*>(&moveable)) {
        entry["kind"] = "Slider";
        // Without a platform the key is left out and not set to null, so an expect on it fails as
        // not in the state dump.
        if (slider->platform) entry["position"] = Vector(slider->platform->position());
    } else if (const auto* spinner = dynamic_cast<const MoveableSpinner*>(&moveable)) {
        entry["kind"] = "Spinner";
        entry["currentRotation"] = spinner->currentRotation;
    } else if (const auto* weighted = dynamic_cast<const MoveableWeightedPlatform*>(&moveable)) {
        entry["kind"] = "WeightedPlatform";
        if (weighted->platform) entry["position"] = Vector(weighted->platform->position());
        // The bar that rides its ropes half way up to the pulley.
        if (const GameObject* spreader = weighted->gameObject().Find("Spreader"))
            entry["spreader"] = Vector(spreader->position());
        entry["partner"] = weighted->weightedPlatformPartner
                               ? Json(weighted->weightedPlatformPartner->gameObject().name())
                               : Json(nullptr);
        // Its chat line: still watching for the first sinking, and once said, who said it.
        if (const WaitAndWoo* woo = weighted->gameObject().GetComponentInChildren<WaitAndWoo>(true)) {
            const UIMessage* line = woo->uiMessage.get();
            entry["woo"] = {{"key", line ? Json(line->messageKey) : Json(nullptr)},
                            {"watching", woo->isActiveAndEnabled()},
                            {"said", line && line->addedToMessageList},
                            {"speaker", line ? Json(line->player) : Json(nullptr)}};
        }
    } else if (const auto* sled = dynamic_cast<const MoveableSled*>(&moveable)) {
        entry["kind"] = "Sled";
        const Animator* animator = sled->animator.get();
        entry["sledTime"] = animator && animator->isValid() ? animator->GetFloat("SledTime") : 0.0f;
        // A sled's position is that of the rider on its track, and is left out when there is no
        // track or no rider.
        if (const auto* track = sled->gameObject().GetComponent<SledTrack>(); track && track->rider)
            entry["position"] = Vector(track->rider->position());
        entry["riding"] = static_cast<bool>(sled->playerAnim);
    } else {
        entry["kind"] = std::string(EnumName(moveable.moveableType));
    }
}

Json Moveables(Engine& engine) {
    Json out = Json::object();
    for (Moveable* moveable : engine.FindObjectsOfType<Moveable>(true)) {
        Json entry = {
            {"currentMoveablePosition", moveable->currentMoveablePosition},
            {"currentTargetMoveablePosition", moveable->currentTargetMoveablePosition},
            {"targetMoveablePosition", moveable->targetMoveablePosition},
            {"startMoveablePosition", moveable->startMoveablePosition},
            {"moving", moveable->useLerp},
            {"lerpPercent", moveable->lerpPercent},
            {"safeToMove", moveable->SafeToMove()},
            {"canTriggerLerp", moveable->canTriggerLerp},
            {"audioPlaying", moveable->audioPlaying},
            {"playersOnPlatform", moveable->playersOnPlatform},
        };
        // AddPlace adds its keys to this entry, so it has to run before the entry is copied into
        // the section.
        AddPlace(*moveable, entry);
        out[moveable->gameObject().name()] = entry;
    }
    return out;
}

// The walls a level names: the blockers whose object has a name of its own.
Json Walls(Engine& engine) {
    Json out = Json::object();
    const int layer = Layers::NameToLayer("Blockers");
    GameObject* root = engine.Find("Blockers");
    // A missing root or an unknown layer (a negative number) gives an empty section and no error.
    if (!root || layer < 0) return out;
    for (GameObject* wall : root->children()) {
        // The trailing space matters: "Blocker 12" is skipped, while "BlockerGate" would be
        // listed.
        if (wall->layer() != layer || wall->name().starts_with("Blocker ")) continue;
        Json entry = {{"active", wall->activeInHierarchy()}};
        if (const auto* sinking = wall->GetComponent<SinkingWall>()) {
            entry["lowered"] = sinking->Lowered();
            // An enabled blocker does not count while its wall is inactive. A wall without a
            // SinkingWall has neither lowered nor blocking.
            entry["blocking"] = wall->activeInHierarchy() && sinking->blocker && sinking->blocker->enabled();
        }
        out[wall->name()] = entry;
    }
    return out;
}

Json WaterWheels(Engine& engine) {
    Json out = Json::object();
    for (WaterSpinner* wheel : engine.FindObjectsOfType<WaterSpinner>(true))
        out[wheel->gameObject().name()] = {
            {"angle", wheel->spinTransform ? wheel->spinTransform->localEulerAngles().z : 0.0f}};
    return out;
}

}  // namespace

// The closures refer to the engine itself, so they may be called after this function returns, but
// not after the engine is gone. RunHeadless declares the engine before the ScriptRun that owns the
// dump.
void AddMechanismSections(StateDump& dump, Engine& engine) {
    dump.Add("levers", [&engine] { return Levers(engine); });
    dump.Add("moveables", [&engine] { return Moveables(engine); });
    dump.Add("walls", [&engine] { return Walls(engine); });
    dump.Add("waterWheels", [&engine] { return WaterWheels(engine); });
}

}  // namespace trio
