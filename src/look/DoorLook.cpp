/*
 * Gives doors their visible meshes and plays a one-time celebration when a lock opens. DressDoors
 * visits the Door objects it finds, adds a shape where an object has no Renderer yet, and puts a
 * DoorCelebration on the lock with a spark system and a set of dark lamps. That component sleeps
 * while the door is unsolved, then watches the door's animator and bursts once when it reaches
 * "Unlocking". The lamps and sparks are built in advance, so the burst only has to switch them on
 * and emit.
 */
#include "look/DoorLook.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "look/DioramaShapes.h"
#include "look/LevelDressing.h"
#include "mechanisms/Door.h"
#include "services/ColorManager.h"
#include "services/FrameCycler.h"
#include "services/TurnOnObjects.h"

namespace trio {

namespace {

const Color kLockStone{0.38f, 0.34f, 0.38f, 1};
const Color kPieceStone{0.78f, 0.74f, 0.69f, 1};
const Color kChannelBed{0.27f, 0.24f, 0.29f, 1};
// Sparks per stone, and how they fly.
constexpr int kSparksPerStone = 28;
constexpr float kSparkLifetime = 1.6f;
// The lamps on the frame, lit in order: up both posts in pairs, then the
// keystone of the lintel; the first a moment after the sparks.
const glm::vec3 kLampSpots[] = {{-0.85f, 0.5f, 0.26f}, {0.85f, 0.5f, 0.26f},  {-0.85f, 1.2f, 0.26f},
                                {0.85f, 1.2f, 0.26f},  {-0.85f, 1.9f, 0.26f}, {0.85f, 1.9f, 0.26f},
                                {0, 2.4f, 0.3f}};
// Used as the lamp's local scale. The "Lamp" shape is 1 across at size 1, so this is also its
// diameter within the shell.
constexpr float kLampSize = 0.14f;
constexpr float kLampDelay = 0.2f;
constexpr float kLampInterval = 0.15f;
const Color kLampLight{1.0f, 0.86f, 0.52f, 1};
constexpr const char* kLampController = "DoorLamp";

// Leaving colors empty keeps the shape's own palette, as the door's shell and the power stones do.
MeshRenderer& Draw(GameObject& object, const char* name, std::vector<Color> colors = {}) {
    return DrawShape(object, Shape(name, glm::vec3(1), std::move(colors)));
}

// Empty, like a value outside the enum, leaves the switch and gets the plain stone without a
// channel.
const char* PieceShape(DoorPiece::Pieces piece) {
    switch (piece) {
        case DoorPiece::Pieces::Straight:
            return shapes::kPieceStraight;
        case DoorPiece::Pieces::Corner:
            return shapes::kPieceCorner;
        case DoorPiece::Pieces::EndCap:
            return shapes::kPieceEndCap;
        case DoorPiece::Pieces::T:
            return shapes::kPieceT;
        case DoorPiece::Pieces::Empty:
            break;
    }
    return shapes::kPieceEmpty;
}

// Dresses only the piece's chosen variant. Objects that already have a Renderer are skipped, so
// authored looks stay and a second pass adds nothing.
void DressPiece(DoorPiece& piece, const Color& unlit) {
    Piece& chosen = piece.ChosenPiece();
    if (GameObject* shape = chosen.mainObject.get(); shape && !shape->GetComponent<Renderer>())
        Draw(*shape, PieceShape(piece.piece), {kPieceStone, kChannelBed});
    for (Channel& channel : chosen.channels)
        for (const Ref<ChangeVertexColors>& fill : channel.primaryFillObjects)
            if (fill && !fill->gameObject().GetComponent<Renderer>())
                Draw(fill->gameObject(), shapes::kGroove, {unlit});
    // The new renderer is recorded inside the same check that creates it, so dressing the piece
    // again cannot list it twice.
    for (const Ref<ChangeVertexColors>& part : piece.mainPowerStoneCols)
        if (part && !part->gameObject().GetComponent<Renderer>())
            piece.mainPowerStoneObjects.emplace_back(&Draw(part->gameObject(), shapes::kPowerStone));
    for (const Ref<ChangeVertexColors>& part : piece.accentPowerStoneCols)
        if (part && !part->gameObject().GetComponent<Renderer>())
            piece.accentPowerStoneObjects.emplace_back(&Draw(part->gameObject(), shapes::kPowerStoneRim));
}

// The sparks: thrown out of the lock's face, falling and fading.
ParticleSystem& Sparks(GameObject& lock) {
    GameObject& object = GameObject::Create("Sparks", &lock);
    ParticleSystem& sparks = object.AddComponent<ParticleSystem>();
    sparks.playOnAwake = false;
    sparks.looping = false;
    // With emission off and a zero rate, sparks come only from the explicit Emit calls in
    // LateUpdate.
    sparks.emissionEnabled = false;
    sparks.rateOverTime = 0;
    sparks.simulationSpace = ParticleSpace::World;
    sparks.startLifetime = kSparkLifetime;
    sparks.startSpeed = 1.8f;
    sparks.startSize = 0.09f;
    sparks.gravityModifier = 0.35f;
    sparks.shape.type = ParticleShapeType::Sphere;
    sparks.shape.radius = 0.35f;
    sparks.colorOverLifetimeEnabled = true;
    // White keys leave the start colour's hue alone; only alpha changes. Over a 1.6 s life it
    // eases to 0.8 at 1.12 s (0.7 of the life), then drops to 0.
    sparks.colorOverLifetime =
        Gradient({{0, Color::White()}, {1, Color::White()}}, {{0, 1}, {0.7f, 0.8f}, {1, 0}});
    return sparks;
}

// The frame's lamps, dark until the celebration shows them; once lit each
// flickers from its own point of the flicker, so that they do not beat in step.
GameObject& Lamps(GameObject& shell) {
    GameObject& lamps = GameObject::Create("Lamps", &shell);
    lamps.SetActive(false);
    TurnOnObjects& lighting = lamps.AddComponent<TurnOnObjects>();
    lighting.startDelay = kLampDelay;
    lighting.interval = kLampInterval;
    for (const glm::vec3& spot : kLampSpots) {
        GameObject& lamp = GameObject::Create("Lamp", &lamps);
        lamp.SetLocalPosition(spot);
        lamp.SetLocalScale(glm::vec3(kLampSize));
        lamp.AddComponent<Animator>().controller = kLampController;
        lamp.AddComponent<RandomizeStartFrame>();
        Draw(lamp, shapes::kLamp, {kLampLight});
        // Each lamp is also off by itself, so activating the parent shows none of them until the
        // lighting component turns them on in the order they were added.
        lamp.SetActive(false);
        lighting.targetObjects.emplace_back(&lamp);
    }
    return lamps;
}

// A door without a lock object gets only its shell: the pieces and the celebration are skipped.
void DressDoor(Door& door) {
    if (GameObject* shell = door.outerDoor.get(); shell && !shell->GetComponent<Renderer>())
        Draw(*shell, shapes::kDoor);
    GameObject* lock = door.innerDoor.get();
    if (!lock) return;
    if (GameObject* face = lock->Find("Face"); face && !face->GetComponent<Renderer>())
        Draw(*face, "Box", {kLockStone});
    for (const Ref<DoorPiece>& piece : door.doorPieces)
        if (piece) DressPiece(*piece, door.unlitColor);
    // The component doubles as the mark that this lock is done; without the check, another pass
    // would create a second set of sparks and lamps.
    if (!lock->GetComponent<DoorCelebration>()) {
        DoorCelebration& celebration = lock->AddComponent<DoorCelebration>();
        celebration.door = &door;
        celebration.sparks = &Sparks(*lock);
        // The lamps hang on the outer door while the sparks hang on the lock. Without an outer
        // door lamps stays null, which the celebration accepts.
        if (GameObject* shell = door.outerDoor.get()) celebration.lamps = &Lamps(*shell);
    }
}

}  // namespace

void DressDoors(Engine& engine) {
    for (Door* door : engine.FindObjectsOfType<Door>(true)) DressDoor(*door);
}

// Moves through three stages: asleep while unsolved, awake each frame until the unlocking
// animation starts, then asleep for good after the burst.
void DoorCelebration::LateUpdate() {
    // Nothing to wait for once burst, or while the lock is unsolved.
    if (burst_) {
        Sleep();
        return;
    }
    // Returns without sleeping, so a reference that is still missing is looked for again on the
    // next update.
    if (!door || !sparks || !door->doorAnim) return;
    if (door->doorState != Door::DoorStates::Solved) {
        // Joins the door's followers before sleeping, because nothing in this class wakes it
        // again.
        door->stateFollowers.Add(*this);
        Sleep();
        return;
    }
    // The door can be Solved before its animator enters this state, so the component stays awake
    // and checks again.
    if (!door->doorAnim->GetCurrentStateInfo(0).IsName("Unlocking")) return;
    burst_ = true;
    if (lamps) lamps->SetActive(true);
    bool any = false;
    for (const Ref<DoorPiece>& piece : door->doorPieces) {
        if (!piece || !piece->powerSource) continue;
        // Set before each Emit so that every batch takes its own stone's colour: two powered
        // pieces throw 56 sparks, 28 in each colour.
        sparks->startColor = CharacterColor(piece->stoneColor);
        sparks->Emit(kSparksPerStone);
        any = true;
    }
    // A lock with no powered piece still celebrates, with one batch in the door's lit colour.
    if (!any) {
        sparks->startColor = door->litColor;
        sparks->Emit(kSparksPerStone);
    }
}

void DoorCelebration::Describe(Fields& f) {
    f("door", door);
    f("sparks", sparks);
    f("lamps", lamps);
}

// Reports the lamps' progress. The total counts them even while their parent is off, so before the
// burst a door with a shell gives lit 0, lamps 7 and an empty flicker list.
nlohmann::json DoorCelebration::LampsSummary() const {
    int lit = 0, all = 0;
    nlohmann::json flicker = nlohmann::json::array();
    if (lamps && lamps->activeInHierarchy())
        for (int i = 0; i < lamps->childCount(); ++i) {
            const GameObject* lamp = lamps->GetChild(i);
            if (!lamp->activeSelf()) continue;
            ++lit;
            const Animator* animator = lamp->GetComponent<Animator>();
            const float played = animator ? animator->GetCurrentStateInfo(0).normalizedTime : 0;
            // Keeps the position within the current cycle, to two decimals: 2.374 cycles played
            // gives 0.37. Rounding can yield 1 just before a cycle ends.
            flicker.push_back(std::round((played - std::floor(played)) * 100) / 100);
        }
    if (lamps) all = lamps->childCount();
    return {{"door", door ? door->gameObject().Path() : std::string()},
            {"lit", lit},
            {"lamps", all},
            {"flicker", flicker}};
}

}  // namespace trio
