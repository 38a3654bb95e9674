#include "services/AudioManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

namespace trio {

void AudioManager::Awake() {
    ClaimSingleton();
}

void AudioManager::Describe(Fields& f) {
    f("allowSoundCalls", allowSoundCalls);
}

void AudioManager::PlaySoundEffect(std::string_view path) {
    if (!allowSoundCalls || path.empty()) return;
    EventInstance sound = gameObject().engine().System<AudioSystem>().CreateInstance(path);
    sound.SetPosition(gameObject().position());
    sound.Start();
    sound.Release();
}

void AudioManager::PlaySoundEffect(std::string_view path, std::string_view parameter, float parameterValue) {
    if (!allowSoundCalls || path.empty()) return;
    EventInstance sound = gameObject().engine().System<AudioSystem>().CreateInstance(path);
    sound.SetPosition(gameObject().position());
    sound.SetParameter(parameter, parameterValue);
    sound.Start();
    sound.Release();
}

}  // namespace trio
