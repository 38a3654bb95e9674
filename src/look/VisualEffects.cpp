/*
 * Attaches dust and sparkles to a level's objects and reports their state as JSON. Dressing
 * creates one shared pool of puffs and gives each character a watcher that takes a puff when its
 * animator's airborne flags drop; the puff switches itself off after its lifetime, and the report
 * counts a puff as in use while it is active. Sparkles are instead bound to a range of checkpoint
 * indices through a ParticleController. Both dressing steps look for objects they made before, so
 * a repeated call does not double them.
 */
#include "look/VisualEffects.h"

#include <algorithm>
#include <functional>
#include <string>

#include "board/Player.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "look/DoorLook.h"
#include "look/LevelDressing.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Rune.h"
#include "services/ObjectPooler.h"
#include "services/ParticleController.h"

namespace trio {

namespace {

constexpr const char* kHop = "Hop";
constexpr const char* kUseBoost = "UseBoost";
constexpr const char* kDustName = "Dust";
constexpr const char* kSparklesName = "Sparkles";

// Three characters rarely land at once; the pool grows when they do.
constexpr int kPuffs = 3;
constexpr int kPuffParticles = 12;
// A puff's particles live this long; then it goes back to the pool.
constexpr float kPuffLifetime = 0.55f;
const Color kDust{0.86f, 0.80f, 0.70f, 0.8f};

// Sparkles rise slowly over the rune's pad.
const glm::vec3 kSparkleArea{0.7f, 0.2f, 0.7f};
constexpr float kSparkleHeight = 0.5f;
constexpr float kSparkleRate = 4;
constexpr float kSparkleWhiten = 0.45f;

// The rate is zero, so a puff is a single burst of twelve particles. They share kPuffLifetime with
// DustPuff::Settle, and the two must stay equal or the puff is switched off before its dust has
// faded. The slight negative gravity lets the dust hang and rise, and the alpha runs from 0.8 to 0
// over each particle's life.
ParticleSystem& DustCloud(GameObject& object) {
    ParticleSystem& dust = object.AddComponent<ParticleSystem>();
    dust.looping = false;
    dust.duration = 0.1f;
    dust.rateOverTime = 0;
    dust.burstCount = kPuffParticles;
    dust.simulationSpace = ParticleSpace::World;
    dust.shape.type = ParticleShapeType::Sphere;
    dust.shape.radius = 0.12f;
    dust.startSpeed = 0.55f;
    dust.startLifetime = kPuffLifetime;
    dust.startSize = 0.09f;
    dust.gravityModifier = -0.05f;
    dust.colorOverLifetimeEnabled = true;
    dust.colorOverLifetime = Gradient({{0, kDust}, {1, kDust}}, {{0, 0.8f}, {1, 0}});
    return dust;
}

// The level's pool of puffs: a hidden template and its copies under "Dust".
ObjectPooler& DustPool() {
    GameObject& dust = GameObject::Create(kDustName);
    GameObject& puff = GameObject::Create("DustPuff", &dust);
    // The template is switched off before DustPuff is added, so that it does not start settling
    // itself.
    puff.SetActive(false);
    DustCloud(puff);
    puff.AddComponent<DustPuff>();
    ObjectPooler& pool = dust.AddComponent<ObjectPooler>();
    pool.pooledObject = &puff;
    pool.pooledAmount = kPuffs;
    return pool;
}

void DressDust(Engine& engine) {
    std::vector<Player*> players = engine.FindObjectsOfType<Player>(true);
    // The object named "Dust" doubles as the mark that the level is dressed. Characters must
    // therefore exist by the call that creates it, as later calls return here.
    if (players.empty() || engine.Find(kDustName)) return;
    ObjectPooler& pool = DustPool();
    for (Player* player : players) {
        if (player->gameObject().GetComponent<LandingDust>()) continue;
        LandingDust& dust = player->gameObject().AddComponent<LandingDust>();
        dust.anim = player->anim;
        dust.body = player->playerMovement;
        dust.puffs = &pool;
    }
}

// A rune sparkles while its section is played: from the moment its checkpoint
// is the one played for until it is reached. The sparkles stay over the pad
// (beside the rune, under its checkpoint) when the rune flies off.
void DressSparkles(Rune& rune) {
    GameObject& object = rune.gameObject();
    GameObject* section = object.parent();
    // The rune's own checkpoint wins; without one, the parent's CheckpointRunes is used. A rune
    // with neither gets no sparkles.
    const Checkpoint* checkpoint = rune.checkpoint ? rune.checkpoint.get()
                                   : section       ? section->GetComponent<CheckpointRunes>()
                                                   : nullptr;
    // The name is built from the rune's, "Rune" giving "Rune Sparkles", so several runes can share
    // a section and each is still recognised as dressed.
    const std::string name = object.name() + " " + kSparklesName;
    if (!checkpoint || !section || section->Find(name)) return;
    GameObject& sparkles = GameObject::Create(name, section);
    sparkles.SetPosition(object.position() + glm::vec3(0, kSparkleHeight, 0));
    ParticleSystem& particles = sparkles.AddComponent<ParticleSystem>();
    // Nothing is emitted at first; switching the emission on is left to the ParticleController
    // added below.
    particles.emissionEnabled = false;
    particles.shape.type = ParticleShapeType::Box;
    particles.shape.size = kSparkleArea;
    // Four a second living 1.4 seconds keep five or six particles in the air, well under the limit
    // of 30.
    particles.rateOverTime = kSparkleRate;
    particles.startLifetime = 1.4f;
    particles.startSpeed = 0.3f;
    particles.startSize = 0.05f;
    particles.maxParticles = 30;
    // Seeding from the path gives runes at different places different patterns, while the same
    // path gives the same seed throughout a run.
    particles.randomSeed = static_cast<uint32_t>(std::hash<std::string>{}(object.Path()));
    particles.SetColorOverLifetime(Color::Lerp(CharacterColor(rune.player), Color::White(), kSparkleWhiten));
    ParticleController& controller = sparkles.AddComponent<ParticleController>();
    controller.particles = &particles;
    const float index = static_cast<float>(checkpoint->CheckpointIndex());
    // The range spans one index: checkpoint 3 gives 3 to 4, and the next checkpoint's range begins
    // where this one ends.
    controller.ActiveDuration = {index, index + 1};
}

}  // namespace

// Detects the frame on which both flags have become false. A hop that passes straight into a boost
// counts as one flight, so flags reading off, on, on, off raise one puff, on the fourth frame.
void LandingDust::LateUpdate() {
    if (!anim || !body || !puffs) return;
    const bool airborne = anim->GetBool(kHop) || anim->GetBool(kUseBoost);
    if (airborne_ && !airborne) {
        // When the pool hands out nothing, the landing is skipped and not counted.
        if (GameObject* puff = puffs->GetPooledObject()) {
            // The puff bursts as it is enabled and its particles live in world space, so it has to
            // be moved first or the dust would appear at its previous landing.
            puff->SetPosition(body->position());
            puff->SetActive(true);
            ++landings;
        }
    }
    // Updated whether or not a puff was found, so a missed landing is not tried again on the next
    // frame.
    airborne_ = airborne;
}

void LandingDust::Describe(Fields& f) {
    f("anim", anim);
    f("body", body);
    f("puffs", puffs);
    f("landings", landings);
}

// Runs at each reuse, so every time the puff is taken it gets a fresh countdown.
void DustPuff::OnEnable() {
    StartSequence(Settle());
}

Sequence DustPuff::Settle() {
    co_await Wait(kPuffLifetime);
    gameObject().SetActive(false);
}

void DressEffects(Engine& engine) {
    // Stays alive until the function returns, so it covers every object and component made below.
    Engine::Construction construction(engine);
    DressDust(engine);
    for (Rune* rune : engine.FindObjectsOfType<Rune>(true)) DressSparkles(*rune);
}

Json SummarizeEffects(Engine& engine) {
    // Stays null when the level has no pool, which tells "no dust here" from a pool with nothing
    // in use.
    Json dust = nullptr;
    if (GameObject* pool = engine.Find(kDustName))
        if (const ObjectPooler* pooler = pool->GetComponent<ObjectPooler>()) {
            const auto inUse = std::count_if(pooler->pooledObjects.begin(), pooler->pooledObjects.end(),
                                             [](const Ref<GameObject>& p) { return p && p->activeSelf(); });
            // The count is kept on the characters, not on the puffs, so reusing a puff loses
            // nothing.
            int raised = 0;
            for (const LandingDust* character : engine.FindObjectsOfType<LandingDust>(true))
                raised += character->landings;
            dust = {{"pooled", pooler->pooledObjects.size()}, {"inUse", inUse}, {"raised", raised}};
        }
    std::vector<std::pair<std::string, const ParticleController*>> controllers;
    for (const ParticleController* controller : engine.FindObjectsOfType<ParticleController>(true))
        controllers.emplace_back(controller->gameObject().Path(), controller);
    // Sorting by path makes the output independent of the order in which the engine finds the
    // controllers.
    std::stable_sort(controllers.begin(), controllers.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Json sparkles = Json::array();
    for (const auto& [path, controller] : controllers) {
        const ParticleSystem* particles = controller->particles.get();
        sparkles.push_back({{"object", path},
                            {"start", controller->start},
                            {"end", controller->end},
                            {"started", controller->started},
                            {"ended", controller->ended},
                            {"shown", controller->gameObject().activeInHierarchy()},
                            {"emitting", particles && particles->isEmitting()}});
    }
    // With no door celebrations this is an empty array rather than null, as is the sparkles' list.
    Json lamps = Json::array();
    for (const DoorCelebration* celebration : engine.FindObjectsOfType<DoorCelebration>(true))
        lamps.push_back(celebration->LampsSummary());
    return {{"dust", dust}, {"sparkles", sparkles}, {"doorLamps", lamps}};
}

}  // namespace trio
