// Reading small WAV files as sound sources.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/audio/Synth.h"

namespace trio {

// Reads a RIFF WAVE file of integer PCM (8, 16, 24 or 32 bits) or 32-bit float, with
// any number of channels (mixed down to mono) and any rate (resampled to
// kSampleRate). On failure returns nothing and puts the reason in `error`.
std::optional<Sound> LoadWav(const std::filesystem::path& file, std::string& error);

// The same, from the bytes of a file.
std::optional<Sound> DecodeWav(const std::string& bytes, std::string& error);

}  // namespace trio
