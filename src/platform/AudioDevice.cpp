// The SDL2 audio device fed from the mixer's stream.
#include "platform/AudioDevice.h"

#include <SDL.h>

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

}  // namespace

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open(AudioSystem& audio) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    started_ = true;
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
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        started_ = false;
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
