// The SDL2 audio device fed from the mixer's stream.
#include "platform/AudioDevice.h"

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"

namespace trio {

namespace {

// SDL's audio thread: interleaved stereo floats straight from the ring.
void Feed(void* userdata, Uint8* bytes, int length) {
    auto* stream = static_cast<AudioStream*>(userdata);
    stream->Read(reinterpret_cast<float*>(bytes), length / static_cast<int>(2 * sizeof(float)));
}

// Whether the kernel has a sound card for ALSA to open.
bool HasAlsaCard() {
    std::error_code ec;
    if (!std::filesystem::is_directory("/dev/snd", ec)) return false;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().starts_with("pcm")) return true;
    return false;
}

// Whether a sndio server listens (without one sndio opens the card itself).
bool HasSndioServer() {
    std::error_code ec;
    return std::filesystem::is_directory("/tmp/sndio", ec);
}

}  // namespace

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open(AudioSystem& audio) {
    Close();
    // The user's choice of driver stands; else each that can be there, in SDL's order.
    std::vector<std::string> drivers;
    if (const char* chosen = SDL_getenv("SDL_AUDIODRIVER"); chosen && *chosen) {
        drivers.emplace_back(chosen);
    } else {
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
            std::string name = SDL_GetAudioDriver(i);
            // ALSA (and sndio without its server) only print errors when there is no
            // card; the disk and dummy drivers play to nobody.
            bool needsCard = name == "alsa" || (name == "sndio" && !HasSndioServer());
            if ((needsCard && !HasAlsaCard()) || name == "disk" || name == "dummy") continue;
            drivers.push_back(std::move(name));
        }
    }
    for (const std::string& driver : drivers) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
        started_ = true;
        if (OpenDevice(audio)) return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        started_ = false;
    }
    return false;
}

bool AudioDevice::OpenDevice(AudioSystem& audio) {
    stream_ = std::make_shared<AudioStream>(kRingFrames);
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = Feed;
    want.userdata = stream_.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the card plays.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        stream_.reset();
        return false;
    }
    audio_ = &audio;
    audio.SetOutput(stream_);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::Close() {
    if (device_ != 0) {
        // Closing waits for a running callback, so the stream outlives it.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (audio_) audio_->SetOutput(nullptr);
    audio_ = nullptr;
    stream_.reset();
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    started_ = false;
}

void AudioDevice::Pause(bool paused) {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace trio
