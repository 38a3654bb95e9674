// AudioManager: the game's sound service over the engine's sound middleware.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Singleton.h"

namespace trio {

// One instance for the whole game; plays one-shot sound events by path.
class AudioManager : public Component, public Singleton<AudioManager> {
  public:
    // When false, nothing reaches the middleware.
    bool allowSoundCalls = true;

    // Becomes the instance, or destroys this duplicate's object.
    void Awake() override;
    void Describe(Fields& f) override;

    // Plays a one-shot event at the service's position; an unknown path plays nothing.
    void PlaySoundEffect(std::string_view path);
    // The same with one named parameter set before it starts; an unknown
    // parameter is logged by the middleware and the event plays unchanged.
    void PlaySoundEffect(std::string_view path, std::string_view parameter, float parameterValue);
};

}  // namespace trio
