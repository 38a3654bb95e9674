// A fixture for tiny boards with the game's sound: the sound bank loaded and
// the audio service created, and the sound events the game started.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "services/AudioManager.h"
#include "support/BoardTest.h"

namespace trio::test {

class SoundBoardTest : public BoardTest {
  protected:
    SoundBoardTest() : audio(engine.System<AudioSystem>()) {
        audio.LoadBank(TRIO_CONTENT_DIR "/audio/bank.json");
        Engine::Construction construction(engine);
        GameObject::Create("Audio").AddComponent<AudioManager>();
    }

    // The paths of the sound events started since the last call.
    std::vector<std::string> Started() {
        std::vector<std::string> paths;
        for (const AudioLogEntry& entry : audio.eventLog())
            if (entry.kind == AudioLogEntry::Kind::Start) paths.push_back(entry.path);
        audio.ClearEventLog();
        return paths;
    }

    AudioSystem& audio;
};

}  // namespace trio::test
