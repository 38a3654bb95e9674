// WAV decoding: the RIFF chunks, sample formats, mix-down and resampling.
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace trio {

namespace {

// Turns the bytes of a WAV file into a mono Sound at kSampleRate. LoadWav reads the whole file
// into a string and passes it to DecodeWav, which walks the chunks first, noting the format fields
// and where the data lies. Only after the walk does it check them and decode, so the two chunks
// may come in either order. Channels are averaged into one, then resampled if the rate differs. A
// failure returns nullopt with the reason in `error`.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Little-endian on any host. The caller must have checked that four bytes remain. Going through
// unsigned char keeps bytes of 0x80 and up from sign-extending over the higher bits.
uint32_t ReadU32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t ReadU16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1])
                                                                         << 8);
}

// One sample of the given width as a value in [-1, 1].
float DecodeSample(const unsigned char* p, uint16_t format, uint16_t bits) {
    if (format == kFormatFloat) {
        float v;
        // Copied because p may not be aligned for a float. Finite values pass unclamped; NaN and
        // infinity become silence, or they would spoil the channel average and the interpolation.
        std::memcpy(&v, p, sizeof v);
        return std::isfinite(v) ? v : 0.0f;
    }
    switch (bits) {
        case 8:
            // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<int16_t>(p[0] | p[1] << 8) / 32768.0f;
        case 24: {
            int32_t v = p[0] | p[1] << 8 | p[2] << 16;
            // Extends the sign of 24 bits: 0xFFFFFF is 16777215, less 16777216 gives -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        default: {
            uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
            return static_cast<float>(static_cast<int32_t>(u) / 2147483648.0);
        }
    }
}

}  // namespace

std::optional<Sound> DecodeWav(const std::string& bytes, std::string& error) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF WAVE file";
        return std::nullopt;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t dataAt = 0, dataSize = 0;
    bool haveData = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::string id = bytes.substr(at, 4);
        size_t size = ReadU32(bytes, at + 4);
        size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > bytes.size()) {
                error = "format chunk is too short";
                return std::nullopt;
            }
            format = ReadU16(bytes, body);
            channels = ReadU16(bytes, body + 2);
            rate = ReadU32(bytes, body + 4);
            bits = ReadU16(bytes, body + 14);
            // The extensible form keeps the real format code at offset 24. If the chunk is too
            // short for it, the code stays 0xFFFE and is refused below.
            if (format == kFormatExtensible && size >= 26 && body + 26 <= bytes.size())
                format = ReadU16(bytes, body + 24);
            haveFormat = true;
        } else if (id == "data") {
            dataAt = body;
            // A writer that was cut off leaves a size past the end: keep what is there.
            dataSize = std::min(size, bytes.size() - body);
            haveData = true;
        }
        // Compared with the bytes left, so the step below cannot pass the end by more than the pad
        // byte.
        if (size > bytes.size() - body) break;
        // Chunks start on even offsets: a size of 5 advances by 6.
        at = body + size + (size & 1);
    }
    if (!haveFormat) {
        error = "no format chunk";
        return std::nullopt;
    }
    if (!haveData) {
        error = "no data chunk";
        return std::nullopt;
    }
    bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    bool floating = format == kFormatFloat && bits == 32;
    if (!pcm && !floating) {
        error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) +
                " bits (integer PCM of 8, 16, 24 or 32 bits, or 32-bit float)";
        return std::nullopt;
    }
    if (channels == 0 || rate == 0) {
        error = "format chunk gives no channels or no rate";
        return std::nullopt;
    }
    size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    // Rounds down, dropping a partial last frame: 10 bytes of 16-bit stereo make 2 frames. The
    // checks above keep frameBytes above zero.
    size_t frames = dataSize / frameBytes;
    std::vector<float> mono(frames);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data() + dataAt);
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (uint16_t c = 0; c < channels; ++c)
            sum += DecodeSample(data + f * frameBytes + c * (bits / 8), format, bits);
        mono[f] = sum / channels;
    }
    Sound sound;
    if (rate == static_cast<uint32_t>(kSampleRate)) {
        sound.samples = std::move(mono);
        return sound;
    }
    // Linear resampling is enough for short effects.
    double step = static_cast<double>(rate) / kSampleRate;
    // Counts the positions up to the last input frame: 3 frames at 24000 Hz have step 0.5, so 2 /
    // 0.5 + 1 = 5 outputs. The zero test keeps frames - 1 from wrapping.
    size_t outFrames = frames == 0 ? 0 : static_cast<size_t>(static_cast<double>(frames - 1) / step) + 1;
    sound.samples.resize(outFrames);
    for (size_t i = 0; i < outFrames; ++i) {
        double pos = static_cast<double>(i) * step;
        size_t k = static_cast<size_t>(pos);
        double frac = pos - static_cast<double>(k);
        float a = mono[k];
        // The last input frame has no successor, so its own value is held.
        float b = k + 1 < frames ? mono[k + 1] : a;
        sound.samples[i] = static_cast<float>(a + (b - a) * frac);
    }
    return sound;
}

std::optional<Sound> LoadWav(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return std::nullopt;
    }
    std::ostringstream bytes;
    // An empty file leaves an empty string, which DecodeWav refuses as not RIFF.
    bytes << in.rdbuf();
    return DecodeWav(bytes.str(), error);
}

}  // namespace trio
