// The sound device: what the mixer makes reaches the device's callback (SDL's
// disk driver writes it to a file), and a missing sound card is no error.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/AudioDevice.h"

namespace trio::test {
namespace {

// Sets an environment variable for the life of the test.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_.empty())
            unsetenv(name_);
        else
            setenv(name_, old_.c_str(), 1);
    }

  private:
    const char* name_;
    std::string old_;
};

TEST(AudioDevice, TheMixReachesTheDevice) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "trio-audio-device-test.raw";
    std::filesystem::remove(file);
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", file.string());
    Log::SetEcho(false);
    {
        Engine engine;
        AudioSystem& audio = engine.System<AudioSystem>();
        ASSERT_TRUE(audio.LoadBank(std::filesystem::path(TRIO_CONTENT_DIR) / "audio" / "bank.json"));
        AudioDevice device;
        ASSERT_TRUE(device.Open(audio));
        EXPECT_TRUE(device.isOpen());
        EventInstance tap = audio.CreateInstance("event:/SFX/InGame/Tap");
        ASSERT_TRUE(tap.IsValid());
        tap.Start();
        // A third of a second of frames at their real pace, as the desktop loop runs them.
        for (int frame = 0; frame < 20; ++frame) {
            engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        device.Close();
        EXPECT_FALSE(device.isOpen());
    }
    Log::SetEcho(true);
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float value = 0;
    while (in.read(reinterpret_cast<char*>(&value), sizeof value)) samples.push_back(value);
    std::filesystem::remove(file);
    ASSERT_GT(samples.size(), 4000u) << "the device played for a while";
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    EXPECT_GT(loudest, 0.01f) << "the tap was heard";
}

TEST(AudioDevice, NoSoundDriverLeavesTheNullDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    Engine engine;
    AudioDevice device;
    EXPECT_FALSE(device.Open(engine.System<AudioSystem>()));
    EXPECT_FALSE(device.isOpen());
    // The mixer goes on into nothing.
    engine.Step(1.0 / 60);
    EXPECT_GT(engine.System<AudioSystem>().time(), 0);
}

}  // namespace
}  // namespace trio::test
