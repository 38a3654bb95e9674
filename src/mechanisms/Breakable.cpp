/*
 * Replaces a whole object with its shards and grants whatever breaking it earns. Start gives the
 * shards the look of the whole object; SetBroken(true) later does the swap, the sounds, the
 * achievement and the collectable. Whether a collectable counts depends on the found flag in the
 * level's progress, not on broken, so one already found is not counted twice.
 */
#include "mechanisms/Breakable.h"

#include "board/LevelView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "flow/LevelManager.h"
#include "services/AudioManager.h"

namespace trio {

void Breakable::Describe(Fields& f) {
    f("hasCollectable", hasCollectable);
    f("ID", ID);
    f("normalObject", normalObject);
    f("smashedObject", smashedObject);
    f("smashSound", smashSound);
    f("shinySound", shinySound);
    f("particles", particles);
    f("broken", broken);
    f("triggersAchievement", triggersAchievement);
    f("achievement", achievement);
    f("collectionDelay", collectionDelay);
}

void Breakable::Start() {
    if (!normalObject || !smashedObject || normalObject->childCount() == 0) return;
    // Only the first child's renderer supplies materials, so the whole object's mesh has to sit
    // there; without one the shards keep their own.
    MeshRenderer* whole = normalObject->GetChild(0)->GetComponent<MeshRenderer>();
    if (!whole) return;
    for (GameObject* shard : smashedObject->children())
        if (MeshRenderer* renderer = shard->GetComponent<MeshRenderer>())
            renderer->SetSharedMaterials(whole->sharedMaterials());
}

void Breakable::SetBroken(bool value) {
    if (!value) {
        broken = false;
        return;
    }
    AchievementManager* achievements = AchievementManager::Instance();
    const int id = static_cast<int>(achievement);
    if (triggersAchievement && achievements && !achievements->AchievementUnlocked(id))
        achievements->UnlockAchievement(id, collectionDelay);

    AudioManager* audio = AudioManager::Instance();
    if (audio && !smashSound.empty()) audio->PlaySoundEffect(smashSound);
    if (Collider* own = GetComponent<Collider>()) own->SetEnabled(false);
    if (normalObject) normalObject->SetActive(false);
    if (smashedObject) smashedObject->SetActive(true);

    if (hasCollectable) {
        LevelManager* progress = LevelManager::Instance();
        LevelManager::Level* level = progress ? progress->CurrentLevel() : nullptr;
        // With three entries in the list, IDs 0 to 2 pass and 3 is logged.
        if (!level || ID < 0 || ID >= static_cast<int>(level->collectablesFound.size())) {
            Log::Line("Not a valid ID on breakable");
        } else if (!level->collectablesFound[static_cast<size_t>(ID)]) {
            // Flag and count change before SaveData, so that both are in place when it runs, and
            // before the strip updates.
            level->collectablesFound[static_cast<size_t>(ID)] = true;
            progress->IncrementCollectableCount();
            progress->SaveData();
            if (audio && !shinySound.empty()) audio->PlaySoundEffect(shinySound);
            if (particles) particles->SetActive(true);
            if (CollectablesStrip* strip = CollectablesStrip::Current()) strip->UpdateCollectables();
        }
    }
    broken = true;
}

}  // namespace trio
