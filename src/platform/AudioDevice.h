// The sound card: an SDL2 audio device that plays what the engine's mixer
// hands over through an AudioStream.
#pragma once

#include <cstdint>
#include <memory>

namespace trio {

class AudioStream;
class AudioSystem;

// The device's callback runs on SDL's audio thread and only reads the stream,
// which never blocks. Without a sound card the engine keeps its null device.
class AudioDevice {
  public:
    // About three frames of audio at 60 frames a second.
    static constexpr int kRingFrames = 4096;
    static constexpr int kDeviceFrames = 512;

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output (48 kHz stereo) through the first sound driver
    // that has one ($SDL_AUDIODRIVER when set) and makes it the mixer's output.
    // False, silently, when there is no sound card: the mixer keeps the null device.
    bool Open(AudioSystem& audio);
    // Stops the device and gives the mixer back its null device.
    void Close();
    bool isOpen() const { return device_ != 0; }
    // Holds the device (silence) or lets it play again.
    void Pause(bool paused);

  private:
    bool OpenDevice(AudioSystem& audio);

    uint32_t device_ = 0;
    bool started_ = false;
    AudioSystem* audio_ = nullptr;
    std::shared_ptr<AudioStream> stream_;
};

}  // namespace trio
