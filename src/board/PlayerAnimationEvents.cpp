/*
 * Turns named events of the body's animator into sounds and into calls on the character, so a
 * lever pull or a boost lands on the right moment of the clip. Enabling looks up the character and
 * registers the handlers, and disabling takes them off again; both classes remember the animator
 * they registered on to keep the two in step. The handlers read the character's path and tiles at
 * the moment the event fires, and they do nothing to a character that was not found.
 */
#include "board/PlayerAnimationEvents.h"

#include "board/Player.h"
#include "board/Waypoint.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "mechanisms/Lever.h"
#include "services/AudioManager.h"

namespace trio {

void PlayerAnimationEvents::OnEnable() {
    if (!player) player = gameObject().GetComponentInParent<Player>(true);
    if (!audioManager) audioManager = AudioManager::Instance();
    Animator* animator = GetComponent<Animator>();
    // A remembered animator means the handlers are already on it; adding them again would run each
    // event twice.
    if (!animator || registeredOn_) return;
    registeredOn_ = animator;
    animator->AddEventHandler("PlayLoseBalance", *this, &PlayerAnimationEvents::PlayLoseBalance);
    animator->AddEventHandler("PlayHop", *this, &PlayerAnimationEvents::PlayHop);
    animator->AddEventHandler("TriggerLever", *this, &PlayerAnimationEvents::TriggerLever);
    animator->AddEventHandler("BoostedOn", *this, &PlayerAnimationEvents::BoostedOn);
    animator->AddEventHandler("BoostedOff", *this, &PlayerAnimationEvents::BoostedOff);
    animator->AddEventHandler("BoosterLockOff", *this, &PlayerAnimationEvents::BoosterLockOff);
    animator->AddEventHandler("PlayFootstep", *this, &PlayerAnimationEvents::PlayFootstep);
    animator->AddEventHandler("PlaySoundEffect", *this, &PlayerAnimationEvents::PlaySoundEffect);
    animator->AddEventHandler("DisableButtonPress", *this, &PlayerAnimationEvents::DisableButtonPress);
}

void PlayerAnimationEvents::OnDisable() {
    // Removal goes to the remembered animator instead of a new lookup, and the reset below lets
    // the next OnEnable register again.
    if (Animator* animator = registeredOn_.get()) animator->RemoveEventHandlers(*this);
    registeredOn_.reset();
}

// The player and audioManager references are not listed here; OnEnable fills them when they are
// empty.
void PlayerAnimationEvents::Describe(Fields& f) {
    f("footstepStone", footstepStone);
    f("footstepWood", footstepWood);
    f("footstepSnow", footstepSnow);
    f("footstepLaser", footstepLaser);
    f("characterHit", characterHit);
    f("loseBalance", loseBalance);
    f("hop", hop);
}

void PlayerAnimationEvents::Play(const std::string& path) {
    // Falls back to the current instance when OnEnable found no manager.
    AudioManager* audio = audioManager ? audioManager.get() : AudioManager::Instance();
    if (audio) audio->PlaySoundEffect(path);
}

void PlayerAnimationEvents::PlayLoseBalance() {
    Play(loseBalance);
}

void PlayerAnimationEvents::PlayHop() {
    // The upper bound is exclusive: draws of 0, 1 and 2 play the hop, and 3 stays silent.
    if (Random::Range(0, 4) != 3) Play(hop);
}

void PlayerAnimationEvents::TriggerLever() {
    // The lever has to be still at the front of the path when the event fires; once the path has
    // moved past it, nothing is pulled.
    Waypoint* next = player ? player->NextWaypoint() : nullptr;
    if (!next || !next->Is(Waypoint::TileType::Lever) || next->activated) return;
    if (Lever* lever = dynamic_cast<Lever*>(next)) lever->ActivateTile(true);
}

void PlayerAnimationEvents::BoostedOn() {
    if (!player) return;
    // Without a booster this call does nothing, yet the hit still sounds.
    player->UseBooster(true);
    Play(characterHit);
}

void PlayerAnimationEvents::BoostedOff() {
    // Each call takes the first booster off the list, so a second event for the same descent would
    // let go of the next one.
    if (player) player->UseBooster(false);
}

void PlayerAnimationEvents::BoosterLockOff() {
    if (player) player->LockBooster(false);
}

void PlayerAnimationEvents::PlayFootstep() {
    Waypoint* master = player ? player->Master() : nullptr;
    if (!master || !master->globals) return;
    switch (master->globals->SurfaceType) {
        case WaypointGlobals::SurfaceTypes::Stone:
            Play(footstepStone);
            break;
        case WaypointGlobals::SurfaceTypes::Wood:
            Play(footstepWood);
            break;
        case WaypointGlobals::SurfaceTypes::Snow:
            Play(footstepSnow);
            break;
        case WaypointGlobals::SurfaceTypes::Laser:
            Play(footstepLaser);
            break;
    }
}

void PlayerAnimationEvents::PlaySoundEffect(const std::string& effect) {
    Play(effect);
}

void PlayerAnimationEvents::DisableButtonPress() {
    if (player && player->anim) player->anim->SetInteger("DoorPress", 0);
}

void Footsteps::OnEnable() {
    if (!myPlayer) myPlayer = gameObject().GetComponentInParent<Player>(true);
    Animator* animator = GetComponent<Animator>();
    if (!animator || registeredOn_) return;
    registeredOn_ = animator;
    animator->AddEventHandler("PlayFootstepSound", *this, &Footsteps::PlayFootstepSound);
}

void Footsteps::OnDisable() {
    if (Animator* animator = registeredOn_.get()) animator->RemoveEventHandlers(*this);
    registeredOn_.reset();
}

void Footsteps::Describe(Fields& f) {
    f("myPlayer", myPlayer);
    f("m_EventPath", m_EventPath);
}

void Footsteps::PlayFootstepSound() {
    Waypoint* current = myPlayer ? myPlayer->currentWaypoint.get() : nullptr;
    // A missing character, tile or globals counts as not stone, which gives Wood 1 and Stone 0.
    const bool stone =
        current && current->globals && current->globals->SurfaceType == WaypointGlobals::SurfaceTypes::Stone;
    m_Stone = stone ? 1.0f : 0.0f;
    m_Wood = stone ? 0.0f : 1.0f;
    // The check comes after the two weights are stored, so they follow the surface even when no
    // sound is set.
    if (m_EventPath.empty()) return;
    EventInstance sound = gameObject().engine().System<AudioSystem>().CreateInstance(m_EventPath);
    sound.SetPosition(gameObject().position());
    sound.SetParameter("Wood", m_Wood);
    sound.SetParameter("Stone", m_Stone);
    sound.Start();
    sound.Release();
}

}  // namespace trio
